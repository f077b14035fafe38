// Progress record: its byte image, the start of a career and the update after a race.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <limits>

#include "career/data/CourseTable.h"
#include "career/data/ProgressRecord.h"

namespace {

// Pins down the saved career: the layout of the record in memory, the values a new career starts
// from and what one race result changes. Layout tests read the record as raw bytes, so moving or
// resizing a field fails here. Race tests share a fixture that starts a career and passes made-up
// results to applyRaceResult, one after another on the same record, so the order of the calls
// within a test matters. The last test rebuilds the unlock level from the win counters alone, as
// is done on loading.
const uint8_t* bytes(const ProgressRecord& record) { return reinterpret_cast<const uint8_t*>(&record); }

TEST(CareerRecord, FreshRecordIsZerosAfterTheMarker) {
    ProgressRecord record;
    // Filled with a non-zero pattern first, so that a byte the initialisation leaves out shows up
    // below.
    std::memset(&record, 0xAB, sizeof record);
    initProgressRecord(record);
    const uint8_t marker[] = {0x50, 0x2C, 0x0D, 0x39};  // little-endian 0x390D2C50
    EXPECT_EQ(std::memcmp(bytes(record), marker, 4), 0);
    for (size_t i = 4; i < sizeof record; ++i) ASSERT_EQ(bytes(record)[i], 0) << "byte " << i;
}

TEST(CareerRecord, FieldsLandAtTheirFileOffsets) {
    ProgressRecord record;
    initProgressRecord(record);
    // The bytes of each of these values differ, so a wrong offset or byte order shows. In
    // little-endian order the low byte 0x04 lands at 36 and the high byte 0x01 at 39.
    record.credits = 0x01020304;
    record.equipped[4] = 0x0A0B0C0D;
    record.results[12][3] = 7;
    record.bestTimes[15].finishTime = 0x11223344;
    const uint8_t* b = bytes(record);
    EXPECT_EQ(b[36], 0x04);
    EXPECT_EQ(b[39], 0x01);
    EXPECT_EQ(b[68], 0x0D);
    // Results start at 212 with four 4-byte counters per course, so course 12's last counter is at
    // 212 + 51 * 4 = 416.
    EXPECT_EQ(b[212 + (12 * 4 + 3) * 4], 7);
    // Best times are 16 bytes each from 468, with the finish time 8 bytes in: entry 15 starts at
    // 708 and its finish time at 716.
    EXPECT_EQ(b[468 + 15 * 16 + 8], 0x44);
    EXPECT_EQ(b[468 + 15 * 16 + 11], 0x11);
}

// A record full of leftovers from an earlier career.
ProgressRecord usedRecord(int32_t gameMode, uint8_t tutorialPlayed) {
    ProgressRecord record;
    initProgressRecord(record);
    // Each leftover differs from what a new career should hold, so a field that is not reset is
    // noticed.
    record.gameMode = gameMode;
    record.tutorialPlayed = tutorialPlayed;
    record.credits = 123456;
    record.unlockLevel = 9;
    record.completedCourses = 7;
    for (int32_t i = 0; i < kOwnedItemSlots; ++i) record.ownedItems[i] = 1000 + i;
    for (auto& course : record.results) {
        for (int32_t& counter : course) counter = 3;
    }
    for (BestTime& best : record.bestTimes) best = {1, 2, 3, 0};
    record.equipped[0] = 4;
    record.reserved72[0] = 0x5A;  // the bytes after equipped are not the career's to clear
    return record;
}

TEST(CareerRecord, StartCareerByModeAndTutorial) {
    struct Case {
        int32_t gameMode;
        uint8_t tutorialPlayed;
        int32_t credits;
    };
    // The tutorial adds 1000 in modes 0 and 1. The unknown mode shows that 5000 is taken off
    // whatever balance there is: 123456 becomes 118456.
    const Case cases[] = {
        {0, 0, 5000}, {0, 1, 6000}, {1, 0, 3000}, {1, 1, 4000},
        {2, 0, 123456 - 5000},  // an unknown mode keeps the balance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.gameMode << " tutorial " << int(c.tutorialPlayed));
        ProgressRecord record = usedRecord(c.gameMode, c.tutorialPlayed);
        startCareer(record);
        EXPECT_EQ(record.credits, c.credits);
        EXPECT_EQ(record.unlockLevel, 0);
        EXPECT_EQ(record.completedCourses, 0);
        const int32_t equipped[] = {0, 0, 1, 0, 0};
        EXPECT_EQ(std::memcmp(record.equipped, equipped, sizeof equipped), 0);
        const int32_t owned[] = {1000, 1100, 1200, 1300, 1400, 1201};
        EXPECT_EQ(std::memcmp(record.ownedItems, owned, sizeof owned), 0);
        // The six starting parts must be followed by zeros, or parts of the earlier career would
        // still count as owned.
        for (int32_t i = 6; i < kOwnedItemSlots; ++i) EXPECT_EQ(record.ownedItems[i], 0);
        for (int32_t c2 = 0; c2 < kRecordCourseSlots; ++c2) {
            for (int32_t k = 0; k < kPlaceCounters; ++k) EXPECT_EQ(record.results[c2][k], 0);
            EXPECT_EQ(record.bestTimes[c2].lap1Split, 0);
            EXPECT_EQ(record.bestTimes[c2].finishTime, 0);
        }
        EXPECT_EQ(record.reserved72[0], 0x5A);
        // The mode decides the starting credits and has to outlive the start.
        EXPECT_EQ(record.gameMode, c.gameMode);
    }
}

class CareerRaceUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        initProgressRecord(record);
        // Mode 0 without the tutorial gives the tests a career with 5000 credits and no wins.
        record.gameMode = 0;
        startCareer(record);
    }
    // `named` is the scene that would come next anyway. applyRaceResult takes it by reference and
    // may replace it, so the return value shows whether the ending was chosen.
    int32_t race(int32_t course, RaceResult result, int32_t named = 5) {
        int32_t next = named;
        applyRaceResult(record, course, result, next);
        return next;
    }
    // Builds a full three-lap result. The splits are counted from the start, not per lap: 90000
    // gives 30000, 60000 and 90000.
    static RaceResult finished(int32_t place, int32_t credits, int32_t finishTime) {
        return {credits, place, 3, finishTime / 3, 2 * finishTime / 3, finishTime};
    }
    // A craft that left the race: place 13, -1 for the laps and no times.
    static RaceResult retired(int32_t credits) { return {credits, 13, -1, 0, 0, 0}; }
    ProgressRecord record;
};

TEST_F(CareerRaceUpdate, CreditsNeverFallBelowZero) {
    struct Case {
        int32_t before;
        int32_t earned;
        int32_t after;
    };
    const Case cases[] = {
        {0, -60, 0},
        {200, -500, 0},
        {200, -200, 0},
        {5000, 800, 5800},
        {5000, -80, 4920},
        {kMaxCareerCredits - 10, 4000, kMaxCareerCredits},  // the most a career holds
    };
    for (const Case& c : cases) {
        // Set anew for each case, as the record carries over from one to the next.
        record.credits = c.before;
        race(1, c.earned < 0 ? retired(c.earned) : finished(1, c.earned, 100000));
        EXPECT_EQ(record.credits, c.after) << c.before << " + " << c.earned;
    }
}

TEST_F(CareerRaceUpdate, PlacesCountPerCourse) {
    // Places 1, 2 and 3 have a counter each and whatever else comes goes to the fourth: here 4,
    // 14, 13, 0 and -1 make five.
    const int32_t places[] = {1, 2, 3, 4, 14, 13, 0, -1, 2};
    for (int32_t place : places) race(6, finished(place, 0, 100000));
    EXPECT_EQ(record.results[6][0], 1);
    EXPECT_EQ(record.results[6][1], 2);
    EXPECT_EQ(record.results[6][2], 1);
    EXPECT_EQ(record.results[6][3], 5);
    race(6, retired(-140));
    EXPECT_EQ(record.results[6][3], 6);
    for (int32_t c = 0; c < kRecordCourseSlots; ++c) {
        if (c == 6) continue;
        for (int32_t k = 0; k < kPlaceCounters; ++k) EXPECT_EQ(record.results[c][k], 0);
    }
}

// A career at the top of a counter or of its credits stays there, and so stays one that loads.
TEST_F(CareerRaceUpdate, CountersAndCreditsStopAtTheMostACareerHolds) {
    record.results[4][0] = kMaxPlaceCount - 1;
    record.results[4][3] = kMaxPlaceCount;
    record.credits = kMaxCareerCredits;
    // The first win brings the counter to its limit and the second must leave it there. Credits
    // are already full, so both prizes are lost, while the two retirements still take 120 each.
    race(4, finished(1, 1200, 100000));
    race(4, finished(1, 1200, 100000));
    race(4, retired(-120));
    race(4, retired(-120));
    EXPECT_EQ(record.results[4][0], kMaxPlaceCount);
    EXPECT_EQ(record.results[4][3], kMaxPlaceCount);
    EXPECT_EQ(record.credits, kMaxCareerCredits - 240);
    EXPECT_TRUE(careerRecordConsistent(record));
}

TEST_F(CareerRaceUpdate, OnlyAWinRaisesTheUnlockLevelAndNothingLowersIt) {
    race(4, finished(2, 450, 100000));
    EXPECT_EQ(record.unlockLevel, 0);
    race(4, finished(1, 900, 100000));
    EXPECT_EQ(record.unlockLevel, 4);
    race(1, finished(1, 600, 100000));  // a lower course won afterwards
    EXPECT_EQ(record.unlockLevel, 4);
    race(0, finished(1, 0, 100000));  // the practice track has level 3
    EXPECT_EQ(record.unlockLevel, 4);
    // Compared as unsigned, -5 would be a huge number and the win on course 2 could not raise it.
    record.unlockLevel = -5;  // signed comparison
    race(2, finished(1, 700, 100000));
    EXPECT_EQ(record.unlockLevel, 2);
}

TEST_F(CareerRaceUpdate, BestTimes) {
    // Fifth place is enough: best times do not depend on the place.
    race(3, finished(5, 0, 90000));
    EXPECT_EQ(record.bestTimes[3].lap1Split, 30000);
    EXPECT_EQ(record.bestTimes[3].lap2Split, 60000);
    EXPECT_EQ(record.bestTimes[3].finishTime, 90000);

    race(3, {0, 1, 3, 29000, 61000, 90000});  // equal finish time: the stored entry stays
    EXPECT_EQ(record.bestTimes[3].lap1Split, 30000);
    race(3, finished(2, 0, 95000));  // slower
    EXPECT_EQ(record.bestTimes[3].finishTime, 90000);
    // A retired result has finish time 0, which would beat any stored time if the laps were not
    // looked at.
    race(3, retired(-80));  // left early
    race(3, {0, 14, 2, 1000, 2000, 3000});  // only two laps
    EXPECT_EQ(record.bestTimes[3].finishTime, 90000);
    race(3, finished(3, 0, 89999));
    EXPECT_EQ(record.bestTimes[3].finishTime, 89999);
    // The splits are replaced along with the finish time, so an entry describes one single race.
    EXPECT_EQ(record.bestTimes[3].lap1Split, 89999 / 3);
    EXPECT_EQ(record.bestTimes[3].reserved, 0);

    // An empty entry (lap1Split 0) takes any finished race, however slow.
    record.bestTimes[8] = {0, 0, 1, 0};
    race(8, finished(4, 0, 200000));
    EXPECT_EQ(record.bestTimes[8].finishTime, 200000);
}

TEST_F(CareerRaceUpdate, EndingOnceCoursesOneThreeAndTenAreWonThenOncePerCareer) {
    EXPECT_EQ(race(1, finished(1, 600, 100000)), 5);
    EXPECT_EQ(race(10, finished(1, 3000, 100000)), 5);
    // Second place with course 3 still unwon leaves the named scene alone, whatever its number.
    EXPECT_EQ(race(10, finished(2, 1500, 100000), 10), 10);
    // The third of the required wins brings the ending, in whatever order they come; from then on
    // endingSeen holds it back.
    EXPECT_EQ(race(3, finished(1, 800, 100000)), kEndingSceneId);
    EXPECT_EQ(record.endingSeen, 1);
    EXPECT_EQ(race(3, finished(1, 800, 100000)), 5);
    EXPECT_EQ(race(1, finished(1, 600, 100000)), 5);

    // A new career: the game mode select clears endingSeen, the hub starts the career.
    record.endingSeen = 0;
    startCareer(record);
    // startCareer cleared the win counters, so three new wins are needed.
    race(1, finished(1, 600, 100000));
    race(3, finished(1, 800, 100000));
    EXPECT_EQ(race(10, finished(1, 3000, 100000)), kEndingSceneId);
}

TEST_F(CareerRaceUpdate, WinsFromALoadedCareerCountTowardsTheEnding) {
    // The wins are written straight into the counters, as if loaded, so the ending has to be
    // worked out from these and not from races seen in this session.
    record.results[1][0] = 2;
    record.results[10][0] = 1;
    EXPECT_EQ(race(3, retired(-80)), 5);  // course 3 still not won
    EXPECT_EQ(race(3, finished(1, 800, 100000)), kEndingSceneId);
}

TEST_F(CareerRaceUpdate, CourseOutsideTheRecordChangesOnlyCredits) {
    ProgressRecord before = record;
    // Both results are wins, so a course that was wrongly accepted would show in the counters or
    // the unlock level.
    race(13, finished(1, 100, 100000));
    race(-1, finished(1, 100, 100000));
    EXPECT_EQ(record.credits, before.credits + 200);
    // With the credits made equal, the byte comparison covers the rest of the record, including
    // fields not named here.
    before.credits = record.credits;
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

TEST(CareerRecord, LoadRecomputeOfTheUnlockLevel) {
    ProgressRecord record;
    initProgressRecord(record);
    // A stored level without wins behind it must not survive, so the result comes from the
    // counters, not from the larger of the two.
    record.unlockLevel = 12;
    recomputeUnlockLevel(record);
    EXPECT_EQ(record.unlockLevel, 0);

    record.results[2][0] = 1;
    record.results[7][1] = 4;   // places other than first do not count
    record.results[9][0] = -3;  // nor negative counters
    record.results[13][0] = 1;  // nor the tutorial track
    recomputeUnlockLevel(record);
    EXPECT_EQ(record.unlockLevel, 2);
    EXPECT_EQ(completedCourseCount(record), 1);

    record.results[0][0] = 1;  // the practice track counts, at level 3
    record.results[5][0] = 1;
    recomputeUnlockLevel(record);
    // The level is the highest among the won courses, not the number of wins; course 5's is read
    // from the table so that this follows a change there.
    EXPECT_EQ(record.unlockLevel, std::max(3, courseTable[5].unlockLevel));
    // Courses 0, 2 and 5.
    EXPECT_EQ(completedCourseCount(record), 3);
}

}  // namespace
