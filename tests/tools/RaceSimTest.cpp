// The simulators: the same seed gives the same race and the same career; the good pilot spends its
// battery down to about a tenth where the battery, not the corners, limits the craft.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "career/data/CourseTable.h"
#include "career/data/ProgressRecord.h"
#include "career_sim/CareerSim.h"
#include "race_sim/RaceSim.h"
#include "support/NullDevice.h"

using playerpilot::PilotSkill;

namespace {

class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = createNullDevice(&log);
        ASSERT_NE(device, nullptr);
        manager = device->getSceneManager();
    }
    void TearDown() override {
        if (device) device->drop();
    }
    racesim::RaceReport race(const racesim::RaceSetup& setup) {
        racesim::RaceReport report;
        racesim::raceCourse(manager, setup, report);
        return report;
    }
    CapturedLog log;
    irr::IrrlichtDevice* device = nullptr;
    irr::scene::ISceneManager* manager = nullptr;
};

TEST_F(SimulatorTest, SameSeedSameRace) {
    for (PilotSkill skill : {PilotSkill::Cautious, PilotSkill::Best}) {
        racesim::RaceSetup setup;
        setup.courseIndex = 3;
        setup.mode = 0;
        setup.seed = 5;
        setup.skill = skill;
        const racesim::RaceReport a = race(setup), b = race(setup);
        ASSERT_TRUE(a.playerFinished());
        for (int32_t c = 0; c <= racesim::kRivals; ++c) {
            EXPECT_EQ(a.craft[c].finishTick, b.craft[c].finishTick) << "craft " << c;
            EXPECT_EQ(a.craft[c].wallTicks, b.craft[c].wallTicks) << "craft " << c;
        }
        EXPECT_EQ(a.player.place, b.player.place);
        EXPECT_EQ(a.player.batteryLeft, b.player.batteryLeft);
        EXPECT_EQ(a.player.engine, b.player.engine);
    }
}

// The ring times the segment report reads: every craft counts its rings in order, and the last
// ring of lap 3 is counted on the tick the craft finishes.
TEST_F(SimulatorTest, RingTimesFollowEachCraftRoundTheCourse) {
    racesim::RaceSetup setup;
    setup.courseIndex = 3;
    setup.mode = 1;
    setup.skill = PilotSkill::Good;
    std::unique_ptr<racesim::RingTimes> rings(new racesim::RingTimes());
    setup.ringTimes = rings.get();
    const racesim::RaceReport report = race(setup);
    const int32_t last = racesim::kLaps * report.ringCount;
    for (int32_t c = 0; c <= racesim::kRivals; ++c) {
        ASSERT_GE(report.craft[c].finishTick, 0) << "craft " << c;
        for (int32_t k = 1; k <= last; ++k) {
            ASSERT_GT(rings->tick[c][k], rings->tick[c][k - 1]) << "craft " << c << ", ring " << k;
            EXPECT_GT(rings->speed[c][k], 0.0f) << "craft " << c << ", ring " << k;
        }
        EXPECT_EQ(rings->tick[c][last], report.craft[c].finishTick) << "craft " << c;
    }
}

// With the strongest engines the battery limits the craft: the good pilot plans it down to a tenth.
TEST_F(SimulatorTest, GoodPilotFinishesWithAboutATenthOfItsBattery) {
    for (int32_t course : {3, 5}) {
        racesim::RaceSetup setup;
        setup.courseIndex = course;
        setup.mode = 1;
        setup.skill = PilotSkill::Good;
        const int32_t parts[kPartCategoryCount] = {0, 0, 1, 2, 2};
        for (int32_t c = 0; c < kPartCategoryCount; ++c) setup.parts[c] = parts[c];
        setup.stopWhenPlayerDone = true;
        const racesim::RaceReport report = race(setup);
        ASSERT_TRUE(report.playerFinished()) << courseTable[course].name;
        const float left = report.player.batteryLeft / report.player.batteryCapacity;
        EXPECT_GE(left, 0.03f) << courseTable[course].name;
        EXPECT_LE(left, 0.25f) << courseTable[course].name;
    }
}

TEST_F(SimulatorTest, RaceResultPaysByPlaceAndFinesARetire) {
    racesim::RaceReport report;
    report.craft[0].finishTick = 8000;
    report.player.lapEndTick[0] = 2600;
    report.player.lapEndTick[1] = 5300;
    report.player.lapEndTick[2] = 8000;
    const struct {
        int32_t place, credits;
    } cases[] = {{1, 1000}, {2, 500}, {3, 250}, {4, 0}, {14, 0}};
    for (const auto& c : cases) {
        report.player.place = c.place;
        const racesim::CareerRaceResult r = racesim::careerResult(report, 1000);
        EXPECT_EQ(r.creditsEarned, c.credits) << "place " << c.place;
        EXPECT_EQ(r.finalPlace, c.place);
        EXPECT_EQ(r.lapsAtEnd, 3);
        EXPECT_EQ(r.finishTime, 200000);
    }
    report.craft[0].finishTick = -1;
    report.player.retired = true;
    report.player.lapEndTick[2] = -1;
    const racesim::CareerRaceResult retired = racesim::careerResult(report, 1800);
    EXPECT_EQ(retired.creditsEarned, -180);
    EXPECT_EQ(retired.finalPlace, 13);
    EXPECT_LT(retired.lapsAtEnd, 3);
}

TEST_F(SimulatorTest, SameSeedSameCareer) {
    careersim::CareerSetup setup;
    setup.mode = 0;
    setup.skill = PilotSkill::Good;
    setup.seed = 9;
    setup.raceLimit = 12;
    careersim::ProbeTimes probes;
    careersim::CareerLog a, b;
    careersim::playCareer(manager, setup, probes, a);
    careersim::ProbeTimes freshProbes;  // nothing carried over between the two
    careersim::playCareer(manager, setup, freshProbes, b);
    ASSERT_EQ(a.races.size(), b.races.size());
    ASSERT_FALSE(a.races.empty());
    for (size_t i = 0; i < a.races.size(); ++i) {
        EXPECT_EQ(a.races[i].course, b.races[i].course) << "race " << i;
        EXPECT_EQ(a.races[i].place, b.races[i].place) << "race " << i;
        EXPECT_EQ(a.races[i].creditsAfter, b.races[i].creditsAfter) << "race " << i;
    }
    ASSERT_EQ(a.purchases.size(), b.purchases.size());
    EXPECT_EQ(a.longestDryRun, b.longestDryRun);
    EXPECT_EQ(a.endingReached, b.endingReached);

    // The log adds up: places counted once per race, credits never below 0, purchases paid.
    int32_t places = 0, credits = a.startCredits;
    for (int32_t p : a.places) places += p;
    EXPECT_EQ(places, static_cast<int32_t>(a.races.size()));
    size_t bought = 0;
    for (size_t i = 0; i < a.races.size(); ++i) {
        while (bought < a.purchases.size() && a.purchases[bought].afterRace == static_cast<int32_t>(i))
            credits -= a.purchases[bought++].price;
        credits = std::max(0, credits + a.races[i].creditsEarned);
        EXPECT_EQ(credits, a.races[i].creditsAfter) << "race " << i;
    }
}

}  // namespace

namespace {

// The career's tuning, as a table: every row is a mode and a pilot, with the races to the ending
// and the longest run without a prize that a career of that pilot may take (over two seeds), and
// what the starting craft must manage on the courses open at the start (over three seeds).
enum class OpenCourses { Any, PodiumOnEveryNotWinOnEvery, PodiumOnOne, WinOnOne };

// The career policy counts a win double where it opens a course: not on a course of a level
// already won or open anyway, nor on the top level, which opens nothing.
TEST(CareerPolicy, AWinLeadsOnOnlyWhereItOpensACourse) {
    const struct {
        int8_t unlockLevel;
        int32_t course;
        bool opens;
    } cases[] = {
        {0, 1, false},   // ARIES: levels 1 to 3 are open from the start
        {0, 3, true},    // GEMINI opens level 4
        {3, 4, true},    // CANCER opens level 5
        {4, 5, false},   // LEO: level 4 already won
        {5, 10, true},   // CAPRICORN opens AQUARIUS and PISCES
        {6, 12, false},  // PISCES: no course above level 7
        {7, 11, false},
    };
    for (const auto& c : cases) {
        ProgressRecord record;
        initProgressRecord(record);
        startCareer(record);
        record.unlockLevel = c.unlockLevel;
        EXPECT_EQ(careersim::winOpensACourse(record, c.course), c.opens)
            << "course " << c.course << " at unlock level " << int(c.unlockLevel);
    }
}

TEST_F(SimulatorTest, CareerGridHoldsForEveryModeAndPilot) {
    const struct {
        int32_t mode;
        PilotSkill skill;
        int32_t maxRaces;  // races to the ending
        int32_t maxDry;    // races in a row without a prize
        OpenCourses open;
    } rows[] = {
        {0, PilotSkill::Cautious, 25, 3, OpenCourses::PodiumOnEveryNotWinOnEvery},
        {1, PilotSkill::Good, 35, 5, OpenCourses::PodiumOnOne},
        {1, PilotSkill::Best, 25, 3, OpenCourses::WinOnOne},
        {1, PilotSkill::Cautious, 120, 8, OpenCourses::Any},  // it must get there; no bound asked
    };
    const unsigned careerSeeds[] = {1, 2};
    const unsigned raceSeeds[] = {1, 2, 3};
    ProgressRecord fresh;
    initProgressRecord(fresh);
    startCareer(fresh);
    careersim::ProbeTimes probes;  // shared: same set-up, same probe times
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.mode == 0 ? "Easy " : "Normal ") + playerpilot::pilotSkillName(row.skill));
        for (unsigned seed : careerSeeds) {
            careersim::CareerSetup setup;
            setup.mode = row.mode;
            setup.skill = row.skill;
            setup.seed = seed;
            setup.raceLimit = row.maxRaces;
            careersim::CareerLog log;
            careersim::playCareer(manager, setup, probes, log);
            EXPECT_TRUE(log.endingReached) << "no ending within " << row.maxRaces << " races, seed " << seed;
            EXPECT_LE(log.longestDryRun, row.maxDry) << "seed " << seed;
        }
        if (row.open == OpenCourses::Any) continue;
        int32_t podiums = 0, wins = 0, open = 0;
        bool podiumOnEvery = true, winOnEvery = true;
        for (int32_t c = kFirstChampionshipCourse; c <= kLastChampionshipCourse; ++c) {
            if (courseLocked(c, fresh.unlockLevel)) continue;
            ++open;
            int32_t bestPlace = 14, worstPlace = 1;
            for (unsigned seed : raceSeeds) {
                racesim::RaceSetup race;
                race.courseIndex = c;
                race.mode = row.mode;
                race.seed = seed;
                race.skill = row.skill;
                race.stopWhenPlayerDone = true;
                for (int32_t k = 0; k < kPartCategoryCount; ++k) race.parts[k] = fresh.equipped[k];
                const racesim::RaceReport report = this->race(race);
                const int32_t place = report.playerFinished() ? report.player.place : 14;
                bestPlace = std::min(bestPlace, place);
                worstPlace = std::max(worstPlace, place);
            }
            if (bestPlace <= 3) ++podiums;
            else podiumOnEvery = false;
            if (bestPlace == 1) ++wins;
            if (worstPlace != 1) winOnEvery = false;
        }
        ASSERT_GT(open, 0);
        switch (row.open) {
            case OpenCourses::PodiumOnEveryNotWinOnEvery:
                EXPECT_TRUE(podiumOnEvery) << "a podium on " << podiums << " of " << open << " open courses";
                EXPECT_FALSE(winOnEvery) << "the starting craft wins every open course every time";
                break;
            case OpenCourses::PodiumOnOne: EXPECT_GE(podiums, 1); break;
            case OpenCourses::WinOnOne: EXPECT_GE(wins, 1); break;
            case OpenCourses::Any: break;
        }
    }
}

}  // namespace

// A fresh Normal career flown well is a race, not a time trial: on the practice track, ARIES and
// TAURUS, all open from the start, the starting craft finishes in the middle of the field (4th
// to 12th) on every seed tried (on GEMINI it wins). CANCER, the first course a win opens, and
// LIBRA open later, when a player may have better parts; the starting craft, the slowest it can
// be raced with, is mid-field there too.
TEST_F(SimulatorTest, WellFlownStartingCraftFinishesMidFieldOnNormal) {
    ProgressRecord fresh;
    initProgressRecord(fresh);
    startCareer(fresh);
    const struct {
        int32_t course;
        bool openFromStart;
    } courses[] = {{kPracticeCourse, true}, {1, true}, {2, true}, {4, false}, {7, false}};
    for (const auto& [course, openFromStart] : courses) {
        EXPECT_EQ(courseLocked(course, fresh.unlockLevel), !openFromStart) << courseTable[course].name;
        for (unsigned seed : {1u, 2u, 3u}) {
            racesim::RaceSetup setup;
            setup.courseIndex = course;
            setup.mode = 1;
            setup.seed = seed;
            setup.skill = PilotSkill::Good;
            setup.stopWhenPlayerDone = true;
            for (int32_t k = 0; k < kPartCategoryCount; ++k) setup.parts[k] = fresh.equipped[k];
            const racesim::RaceReport report = race(setup);
            ASSERT_TRUE(report.playerFinished()) << courseTable[course].name << ", seed " << seed;
            EXPECT_GE(report.player.place, 4) << courseTable[course].name << ", seed " << seed;
            EXPECT_LE(report.player.place, 12) << courseTable[course].name << ", seed " << seed;
        }
    }
}
