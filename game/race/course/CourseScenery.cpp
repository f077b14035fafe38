// The scenery table: sky boxes, lights, stands, rails, stations, container yards, panel fields.
#include "race/course/CourseScenery.h"

namespace {

// Sky box face sets (top, bottom, left, right, front, back). "left" is the +x face of the box,
// "right" -x, "front" -z (ahead at the start), "back" +z. A craft on the grid faces -z, so +x
// is on its left.
#define SKY_EARTH {"earth_up", "earth_dn", "earth_lf", "earth_rt", "earth_ft", "earth_bk"}
#define SKY_EARTH_OVERHEAD {"earth_rt", "earth_lf", "earth_up2", "earth_dn2", "earth_ft2", "earth_bk2"}
#define SKY_EARTH_3 {"earth_up3", "earth_dn3", "earth_lf3", "earth_rt3", "earth_ft3", "earth_bk3"}
#define SKY_EARTH_5 {"earth_up5", "earth_dn5", "earth_lf5", "earth_rt5", "earth_ft5", "earth_bk5"}

constexpr SceneryPoint kNone{0.0f, 0.0f, 0.0f};
constexpr SceneryPoint kSunWest{-5000000.0f, 0.0f, 0.0f};
constexpr SceneryPoint kSunAhead{0.0f, 0.0f, -5000000.0f};
constexpr SceneryPoint kSunOverhead{0.0f, 5000000.0f, 0.0f};
constexpr SceneryPoint kFillEast{1000000.0f, 0.0f, 0.0f};
constexpr SceneryPoint kFillBelow{0.0f, -1000000.0f, 0.0f};

// Rails along X every 100000 units, going west from x = 200000; rails along Y every 100000
// units, going down from y = 100000.
constexpr SceneryPoint kRailStepWest{-100000.0f, 0.0f, 0.0f};
constexpr SceneryPoint kRailStepDown{0.0f, -100000.0f, 0.0f};

}  // namespace

// clang-format off
const CourseScenery courseScenery[kCourseCount] = {
    // 0 Practice Track: the sun to the right of the start (-x), the planet's light from the left
    // (+x); a rail line with a station just behind the start, solar panel fields far ahead and
    // far behind.
    {SKY_EARTH, true, kSunWest, true, kFillEast, 0, false, kNone, 0.0f,
     2, {{40000.0f, 0.0f, -60000.0f}, {40000.0f, 0.0f, -95000.0f}}, 0.0f,
     "data/model/rail00.x", 8, {200000.0f, -15000.0f, 25000.0f}, kRailStepWest,
     "data/model/station00.x", {-100000.0f, -15000.0f, 25000.0f}, false, false, true},
    // 1 ARIES: a low sun behind on the right; a rail line far ahead, no station.
    {{"earth_up5", "earth_dn5", "earth_lf5", "earth_rt6", "earth_bk5", "earth_bk5"},
     true, {-2500000.0f, -300000.0f, 1500000.0f}, false, kNone, 0, false, kNone, 0.0f,
     2, {{40000.0f, 0.0f, -60000.0f}, {40000.0f, 0.0f, -95000.0f}}, 0.0f,
     "data/model/rail02.x", 8, {200000.0f, -25000.0f, -265000.0f}, kRailStepWest,
     nullptr, kNone, false, false, false},
    // 2 TAURUS: the sun ahead; a raised rail line with its station at the +x end.
    {SKY_EARTH_3, true, kSunAhead, true, kFillEast, 0, false, kNone, 0.0f,
     2, {{40000.0f, 0.0f, -60000.0f}, {40000.0f, 0.0f, -95000.0f}}, 0.0f,
     "data/model/rail00.x", 8, {200000.0f, 20000.0f, 25000.0f}, kRailStepWest,
     "data/model/station00.x", {200000.0f, 20000.0f, 25000.0f}, false, false, false},
    // 3 GEMINI: the sun overhead; an upright rail tower through a station lit from below.
    {SKY_EARTH_OVERHEAD, true, kSunOverhead, true, kFillBelow, 0, false, kNone, 0.0f,
     2, {{40000.0f, 0.0f, 0.0f}, {40000.0f, 25000.0f, 0.0f}}, 0.0f,
     "data/model/rail01.x", 4, {-25000.0f, 100000.0f, 0.0f}, kRailStepDown,
     "data/model/station01.x", {-25000.0f, 45000.0f, 0.0f}, true, false, false},
    // 4 CANCER: the sun behind on the left; lamps over every eighth ring.
    {{"earth_up7", "earth_dn7", "earth_lf4", "earth_rt7", "earth_ft7", "earth_bk7"},
     true, {1500000.0f, 0.0f, 2200000.0f}, false, kNone, 8, false, kNone, 0.0f,
     2, {{40000.0f, 0.0f, -60000.0f}, {40000.0f, 0.0f, -95000.0f}}, 0.0f,
     nullptr, 0, kNone, kNone, nullptr, kNone, false, false, false},
    // 5 LEO: the sun overhead; an upright rail tower with its station low down.
    {SKY_EARTH_OVERHEAD, true, kSunOverhead, true, kFillBelow, 0, false, kNone, 0.0f,
     1, {{40000.0f, 0.0f, 0.0f}, kNone}, 0.0f,
     "data/model/rail01.x", 4, {-100000.0f, 100000.0f, -50000.0f}, kRailStepDown,
     "data/model/station01.x", {-100000.0f, -25000.0f, -50000.0f}, false, false, false},
    // 6 VIRGO: the night side, no sun; lamps over every sixth ring and a light that darkens.
    {{"earth_up4", "earth_dn4", "earth_lf4", "earth_rt4", "earth_ft4", "earth_bk3"},
     false, kNone, false, kNone, 6, true, {1000000.0f, 0.0f, 0.0f}, 1500000.0f,
     2, {{40000.0f, 0.0f, -60000.0f}, {40000.0f, 0.0f, -95000.0f}}, 0.0f,
     nullptr, 0, kNone, kNone, nullptr, kNone, false, false, false},
    // 7 LIBRA: the sun ahead; a raised rail line across the first straight, its station on it.
    {SKY_EARTH_5, true, kSunAhead, false, kNone, 0, false, kNone, 0.0f,
     2, {{40000.0f, 0.0f, 60000.0f}, {40000.0f, 0.0f, 25000.0f}}, 0.0f,
     "data/model/rail02.x", 8, {200000.0f, 20000.0f, -50000.0f}, kRailStepWest,
     "data/model/station02.x", {-50000.0f, 20000.0f, -50000.0f}, false, false, false},
    // 8 SCORPIO: the sun ahead; the practice track's rail line with another station.
    {SKY_EARTH_3, true, kSunAhead, true, kFillEast, 0, false, kNone, 0.0f,
     2, {{40000.0f, 0.0f, -60000.0f}, {40000.0f, 0.0f, -95000.0f}}, 0.0f,
     "data/model/rail00.x", 8, {200000.0f, -15000.0f, 25000.0f}, kRailStepWest,
     "data/model/station02.x", {-100000.0f, -15000.0f, 25000.0f}, false, false, false},
    // 9 SAGITTARIUS: the sun ahead; open space with two stands.
    {SKY_EARTH_5, true, kSunAhead, false, kNone, 0, false, kNone, 0.0f,
     2, {{40000.0f, 0.0f, 0.0f}, {40000.0f, 25000.0f, 0.0f}}, 0.0f,
     nullptr, 0, kNone, kNone, nullptr, kNone, false, false, false},
    // 10 CAPRICORN: near the moon; the container yard, stands turned to face +x.
    {{"moon_bk", "moon_bk", "moon_lf2", "moon_bk", "moon_bk", "moon_bk2"},
     true, {2500000.0f, -300000.0f, -1300000.0f}, true, {0.0f, 0.0f, 1000000.0f}, 0, false, kNone, 0.0f,
     2, {{-35000.0f, 0.0f, 65000.0f}, {-35000.0f, 0.0f, 30000.0f}}, 180.0f,
     nullptr, 0, kNone, kNone, nullptr, kNone, false, true, false},
    // 11 AQUARIUS: the practice track's sky and rail line, with the stands raised.
    {SKY_EARTH, true, kSunWest, true, kFillEast, 0, false, kNone, 0.0f,
     2, {{35000.0f, 10000.0f, 15000.0f}, {35000.0f, 10000.0f, -20000.0f}}, 0.0f,
     "data/model/rail00.x", 8, {200000.0f, -15000.0f, 25000.0f}, kRailStepWest,
     "data/model/station00.x", {-100000.0f, -15000.0f, 25000.0f}, false, false, false},
    // 12 PISCES: over the moon, sun overhead; the container yard.
    {{"moon_up", "moon_dn", "moon_lf", "moon_bk", "moon_bk", "moon_bk"},
     true, kSunOverhead, true, kFillBelow, 0, false, kNone, 0.0f,
     1, {{25000.0f, 0.0f, 25000.0f}, kNone}, 0.0f,
     nullptr, 0, kNone, kNone, nullptr, kNone, false, true, false},
    // 13 Tutorial Track: the practice track's sky and lights, nothing built around it.
    {SKY_EARTH, true, kSunWest, true, kFillEast, 0, false, kNone, 0.0f,
     0, {kNone, kNone}, 0.0f,
     nullptr, 0, kNone, kNone, nullptr, kNone, false, false, false},
};
// clang-format on

SceneryPoint containerPosition(int32_t i) {
    return {75000.0f - 35000.0f * static_cast<float>(i % 8), 10000.0f - 40000.0f * static_cast<float>(i / 24),
            -125000.0f - 40000.0f * static_cast<float>((i / 8) % 3)};
}

SceneryPoint frontPanelBase(int32_t i) {
    return {17500.0f, -100000.0f + 50000.0f * static_cast<float>(i % 4), 200000.0f + 50000.0f * static_cast<float>(i / 4)};
}

SceneryPoint backPanelBase(int32_t i) {
    return {-150000.0f, -100000.0f + 50000.0f * static_cast<float>(i % 4), -275000.0f - 50000.0f * static_cast<float>(i / 4)};
}
