// The course table: names, unlock levels, prizes and music of the fourteen courses.
#include "career/data/CourseTable.h"

// Economy of the championship (prices of the parts: career/data/CraftCatalogue.cpp). Tuned
// with vantrel-career-sim, whose --help states the buying and racing policy it plays by.
// - Open from the start: ARIES, TAURUS and GEMINI (levels 1 to 3) and the practice track. With
//   the starting craft an Easy career can reach the podium on all three and wins GEMINI; a
//   Normal career wins GEMINI when flown well and is outpaced on the other two.
// - A win on a course of level L opens level L + 1; two courses share each level from 4 up, so a
//   career has a choice at every step. The ending asks for wins on ARIES, GEMINI and
//   CAPRICORN (level 6): three wins up the ladder (level 3, 4, 5) open CAPRICORN, where the
//   rivals are 300 lighter. On Easy it takes the strongest engine and thruster; on Normal the
//   whole top set-up. AQUARIUS and PISCES (level 7) follow for the rest of the career.
// - Prizes rise with the level, from 700 to 4000 (LEO's 1000 and PISCES's 4000 are fixed
//   points). Second place pays half, third a quarter, a retire costs a tenth.
// Units: prize in credits, music as a sound bank music slot. The tutorial track flies the
// practice track's rings.
const CourseRow courseTable[kCourseCount] = {
    //  name               level  prize  music  ring layout      object list
    {"Practice Track",    3,      0,     0,    &ringLayouts[0], &objectLists[0]},
    {"ARIES",             1,    700,     1,    &ringLayouts[1], &objectLists[1]},
    {"TAURUS",            2,    800,     2,    &ringLayouts[2], &objectLists[2]},
    {"GEMINI",            3,    900,     3,    &ringLayouts[3], &objectLists[3]},
    {"CANCER",            4,   1200,     0,    &ringLayouts[4], &objectLists[4]},
    {"LEO",               4,   1000,     1,    &ringLayouts[5], &objectLists[5]},
    {"VIRGO",             5,   1500,     2,    &ringLayouts[6], &objectLists[6]},
    {"LIBRA",             5,   1700,     3,    &ringLayouts[7], &objectLists[7]},
    {"SCORPIO",           6,   1900,     0,    &ringLayouts[8], &objectLists[8]},
    {"SAGITTARIUS",       6,   2100,     1,    &ringLayouts[9], &objectLists[9]},
    {"CAPRICORN",         6,   2500,     2,    &ringLayouts[10],&objectLists[10]},
    {"AQUARIUS",          7,   3000,     3,    &ringLayouts[11],&objectLists[11]},
    {"PISCES",            7,   4000,     5,    &ringLayouts[12],&objectLists[12]},
    {"Tutorial Track",    3,      0,     0,    &ringLayouts[0], &objectLists[0]},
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
