// The course table: fixed rows, the unlock rule and the climb through the championship.
#include <gtest/gtest.h>

#include <string>

#include "career/data/CourseTable.h"

namespace {

TEST(CourseTable, FixedRows) {
    struct Row {
        int32_t index;
        const char* name;
        int32_t unlockLevel;  // -1: chosen for the economy, checked elsewhere
        int32_t prize;        // -1: likewise
        int32_t musicIndex;
    };
    const Row rows[] = {
        {0, "Practice Track", 3, 0, 0}, {1, "ARIES", -1, -1, 1},      {2, "TAURUS", -1, -1, 2},
        {3, "GEMINI", -1, -1, 3},       {4, "CANCER", -1, -1, 0},     {5, "LEO", -1, 1000, 1},
        {6, "VIRGO", -1, -1, 2},        {7, "LIBRA", -1, -1, 3},      {8, "SCORPIO", -1, -1, 0},
        {9, "SAGITTARIUS", -1, -1, 1},  {10, "CAPRICORN", -1, -1, 2}, {11, "AQUARIUS", -1, -1, 3},
        {12, "PISCES", -1, 4000, 5},    {13, "Tutorial Track", 3, 0, 0},
    };
    for (const Row& r : rows) {
        // The lookup goes by index and may return null, so the assertion ends the test before the
        // row is read.
        const CourseRow* row = courseRow(r.index);
        ASSERT_NE(row, nullptr);
        // Wrapping the name in a string compares the text, not two pointers.
        EXPECT_EQ(std::string(row->name), r.name);
        if (r.unlockLevel >= 0) {
            EXPECT_EQ(row->unlockLevel, r.unlockLevel) << r.name;
        }
        // Zero is a real expectation here, only -1 skips: course 0 must pay exactly 0, while
        // course 1's prize is left open.
        if (r.prize >= 0) {
            EXPECT_EQ(row->prize, r.prize) << r.name;
        }
        EXPECT_EQ(row->musicIndex, r.musicIndex) << r.name;
    }
    // Indices run from 0 to 13, so these two probe just past each end, where the lookup must give
    // null.
    EXPECT_EQ(courseRow(14), nullptr);
    EXPECT_EQ(courseRow(-1), nullptr);
}

TEST(CourseTable, LockRule) {
    struct Case {
        int32_t course;
        int32_t unlockLevel;
        bool locked;
    };
    // Pairs on either side of a threshold pin it exactly: course 4 is locked at level 2 and open
    // at 3, course 12 turns at 6. Indices outside the table stay locked even at level 127.
    const Case cases[] = {
        {0, 0, false},   {1, 0, false},   {2, 0, false},   {3, 0, false},  // open from the start
        {4, 0, true},    {4, 2, true},    {4, 3, false},   {5, 2, true},   {5, 3, false},
        {12, 5, true},   {12, 6, false},  {12, 12, false}, {4, -128, true}, {14, 127, true},
        {-1, 127, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(courseLocked(c.course, c.unlockLevel), c.locked) << c.course << " at level " << c.unlockLevel;
    }
}

// Winning every open course, again and again, must open all twelve championship courses; each
// must pay a first-place prize, and prizes rise with the unlock level.
TEST(CourseTable, EveryChampionshipCourseIsReachableAndPrizesRiseWithLevel) {
    int32_t unlockLevel = 0;
    bool progress = true;
    while (progress) {
        progress = false;
        for (int32_t c = 0; c <= kLastChampionshipCourse; ++c) {
            // Winning a course lifts the level to its row's value and never lowers it. From level
            // 0, course 0 is open and holds 3, so the first step reaches 3, which opens courses 4
            // and 5 later in the same pass. Each repeat needs a strict rise, so the loop ends once
            // the table's values are used up.
            if (!courseLocked(c, unlockLevel) && courseTable[c].unlockLevel > unlockLevel) {
                unlockLevel = courseTable[c].unlockLevel;
                progress = true;
            }
        }
    }
    for (int32_t c = kFirstChampionshipCourse; c <= kLastChampionshipCourse; ++c) {
        EXPECT_FALSE(courseLocked(c, unlockLevel)) << courseTable[c].name;
        EXPECT_GT(courseTable[c].prize, 0) << courseTable[c].name;
        for (int32_t d = kFirstChampionshipCourse; d <= kLastChampionshipCourse; ++d) {
            // Courses sharing a level may pay differently; only a strictly higher level demands a
            // strictly higher prize.
            if (courseTable[d].unlockLevel > courseTable[c].unlockLevel) {
                EXPECT_GT(courseTable[d].prize, courseTable[c].prize)
                    << courseTable[d].name << " vs " << courseTable[c].name;
            }
        }
    }
}

}  // namespace
