// The course table: names, unlock levels, prizes and music of the fourteen courses.
#include "career/data/CourseTable.h"

// Economy of the championship (prices of the parts: career/data/CraftCatalogue.cpp).
// - Unlock levels follow the zodiac: course i has level i. Levels 1 to 3 (ARIES, TAURUS,
//   GEMINI) and the practice track are open from the start; a win on a course of level L opens
//   level L + 1, so each win on the newest course opens the next one, and every course is
//   reachable. The ending asks for wins on ARIES, GEMINI and CAPRICORN, which is the climb
//   through CANCER to SAGITTARIUS first; AQUARIUS and PISCES stay as the last two steps.
// - Prizes rise with the level, from 600 to 4000 (LEO's 1000 and PISCES's 4000 are fixed
//   points), in small steps at first and steps of 400 to 500 once the good parts cost
//   10000 and more. Second place pays half, third a quarter, a retire costs a tenth.
// - Winning every championship course once pays 22500: the full best set-up (66500) needs
//   repeated races on the late, well-paid courses, as it should come late in the career.
// Units: prize in credits, music as a sound bank music slot. The tutorial track flies the
// practice track's rings.
const CourseRow courseTable[kCourseCount] = {
    //  name               level  prize  music  ring layout      object list
    {"Practice Track",      3,     0,     0,    &ringLayouts[0],  &objectLists[0]},
    {"ARIES",               1,   600,     1,    &ringLayouts[1],  &objectLists[1]},
    {"TAURUS",              2,   700,     2,    &ringLayouts[2],  &objectLists[2]},
    {"GEMINI",              3,   800,     3,    &ringLayouts[3],  &objectLists[3]},
    {"CANCER",              4,   900,     0,    &ringLayouts[4],  &objectLists[4]},
    {"LEO",                 5,  1000,     1,    &ringLayouts[5],  &objectLists[5]},
    {"VIRGO",               6,  1400,     2,    &ringLayouts[6],  &objectLists[6]},
    {"LIBRA",               7,  1800,     3,    &ringLayouts[7],  &objectLists[7]},
    {"SCORPIO",             8,  2200,     0,    &ringLayouts[8],  &objectLists[8]},
    {"SAGITTARIUS",         9,  2600,     1,    &ringLayouts[9],  &objectLists[9]},
    {"CAPRICORN",          10,  3000,     2,    &ringLayouts[10], &objectLists[10]},
    {"AQUARIUS",           11,  3500,     3,    &ringLayouts[11], &objectLists[11]},
    {"PISCES",             12,  4000,     5,    &ringLayouts[12], &objectLists[12]},
    {"Tutorial Track",      3,     0,     0,    &ringLayouts[0],  &objectLists[0]},
};

const CourseRow* courseRow(int32_t courseIndex) {
    if (courseIndex < 0 || courseIndex >= kCourseCount) return nullptr;
    return &courseTable[courseIndex];
}

bool courseLocked(int32_t courseIndex, int32_t unlockLevel) {
    const CourseRow* row = courseRow(courseIndex);
    if (row == nullptr) return true;
    // Widened so that unlockLevel + 1 cannot overflow.
    return row->unlockLevel > kAlwaysOpenLevel &&
           static_cast<int64_t>(row->unlockLevel) > static_cast<int64_t>(unlockLevel) + 1;
}
