// The simulators: the same seed gives the same race and the same career; the good pilot spends its
// battery down to about a tenth where the battery, not the corners, limits the craft.
#include <gtest/gtest.h>

#include "career/data/CourseTable.h"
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
