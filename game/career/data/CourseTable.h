// The course table: one row per course index with the name, unlock level, prize, music, ring
// layout and object list (what is built around the rings: race/course/CourseScenery.h).
#pragma once

#include <cstdint>

#include "race/layouts/CourseLayouts.h"

// Course indices: 0 the practice track, 1 to 12 the championship courses, 13 the tutorial track.
constexpr int32_t kCourseCount = 14;
constexpr int32_t kPracticeCourse = 0;
constexpr int32_t kFirstChampionshipCourse = 1;
constexpr int32_t kLastChampionshipCourse = 12;
constexpr int32_t kTutorialCourse = 13;

// Courses of this unlock level or lower can always be raced.
constexpr int32_t kAlwaysOpenLevel = 3;

struct CourseRow {
    const char* name;
    int32_t unlockLevel;  // winning the course raises the career's unlock level to this
    int32_t prize;        // credits for first place; second place earns half, third a quarter
    int32_t musicIndex;   // music slot of the sound bank played during the race
    const RingLayout* ringLayout;  // the rings, in racing order (race/layouts/CourseLayouts.cpp)
    const ObjectList* objectList;  // the gantries placed along the course
};

extern const CourseRow courseTable[kCourseCount];

// The row of a course index, or nullptr outside 0 to 13.
const CourseRow* courseRow(int32_t courseIndex);

// Whether the course select refuses a course for a career at the given unlock level: its level
// is above the always-open level and above unlockLevel + 1. Indices outside the table are locked.
bool courseLocked(int32_t courseIndex, int32_t unlockLevel);
