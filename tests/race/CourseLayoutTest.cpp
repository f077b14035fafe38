// The course data: every layout against the course table and its fixed rows, and against what a
// craft can fly (spacing, turns, climbs, lap closure, clearance from itself and the structures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "career/data/CraftCatalogue.h"
#include "race/layouts/CourseLayouts.h"
#include "race/course/CourseScenery.h"
#include "career/data/CourseTable.h"

namespace {

struct Vec {
    double x, y, z;
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
    double length() const { return std::sqrt(dot(*this)); }
};

Vec at(const RingRecord& r) { return {r.position[0], r.position[1], r.position[2]}; }

std::vector<Vec> ringPositions(int32_t course) {
    const RingLayout& layout = *courseTable[course].ringLayout;
    std::vector<Vec> out;
    for (int32_t i = 0; i < ringLayoutCount(layout); ++i) out.push_back(at(layout.rings[i]));
    return out;
}

double angleDeg(const Vec& a, const Vec& b) {
    const double c = a.dot(b) / (a.length() * b.length());
    return std::acos(std::max(-1.0, std::min(1.0, c))) * 180.0 / M_PI;
}

// Radius of the circle through three points (huge when they are in line).
double radiusThrough(const Vec& a, const Vec& b, const Vec& c) {
    const double turn = angleDeg(b - a, c - b) * M_PI / 180.0;
    if (turn < 1e-6) return 1e12;
    return (c - a).length() / (2.0 * std::sin(turn));
}

double segmentDistance(const Vec& p, const Vec& q, const Vec& r, const Vec& s) {
    double best = 1e18;
    for (int i = 0; i <= 16; ++i) {
        const Vec a = p + (q - p) * (i / 16.0);
        for (int j = 0; j <= 16; ++j) best = std::min(best, (a - (r + (s - r) * (j / 16.0))).length());
    }
    return best;
}

// A structure's space, layout units, as the course meshes are built (tools/assets/vantrel_art/
// course_meshes.py: mesh size x node scale / 50), with the point's rotation left out where it is
// random (ships: the disc they can turn in).
struct Footprint {
    const char* what;
    Vec low, high;
    double radius = 0.0;  // above 0: an upright cylinder of this radius between low.y and high.y
};

double distanceTo(const Vec& p, const Footprint& f) {
    if (f.radius > 0.0) {
        const double cx = (f.low.x + f.high.x) / 2, cz = (f.low.z + f.high.z) / 2;
        const double across = std::max(0.0, std::hypot(p.x - cx, p.z - cz) - f.radius);
        const double up = std::max({0.0, f.low.y - p.y, p.y - f.high.y});
        return std::hypot(across, up);
    }
    const Vec q{std::max(f.low.x, std::min(p.x, f.high.x)), std::max(f.low.y, std::min(p.y, f.high.y)),
                std::max(f.low.z, std::min(p.z, f.high.z))};
    return (p - q).length();
}

Vec layoutOf(const SceneryPoint& p) { return {p.x / kLayoutToWorld, p.y / kLayoutToWorld, p.z / kLayoutToWorld}; }

std::vector<Footprint> footprints(int32_t course) {
    const CourseScenery& s = courseScenery[course];
    std::vector<Footprint> out;
    auto around = [&](const char* what, const Vec& c, const Vec& low, const Vec& high) {
        out.push_back({what, c + low, c + high});
    };
    for (int32_t i = 0; i < s.standCount; ++i) {
        around("stand", layoutOf(s.stands[i]), {-200, -150, -310}, {200, 255, 310});
    }
    for (int32_t i = 0; i < s.railCount; ++i) {
        const Vec c = layoutOf({s.railOrigin.x + s.railStep.x * i, s.railOrigin.y + s.railStep.y * i,
                                s.railOrigin.z + s.railStep.z * i});
        if (s.railStep.y != 0.0f) {
            around("rail", c, {-50, -1000, -50}, {50, 1000, 50});
            out.back().radius = 50.0;
        } else {
            around("rail", c, {-1000, -30, -45}, {1000, 36, 45});
        }
    }
    if (s.stationMesh) {
        const std::string mesh = s.stationMesh;
        const Vec c = layoutOf(s.stationPosition);
        if (mesh.find("station00") != std::string::npos) around("station", c, {-275, -400, -400}, {275, 400, 400});
        if (mesh.find("station01") != std::string::npos) {
            around("station", c, {-405, -250, -405}, {405, 265, 405});
            out.back().radius = 405.0;  // round: a stack of drums and a deck on an upright axis
            around("station mast", c, {-30, 265, -30}, {30, 445, 30});
            out.back().radius = 30.0;
        }
        if (mesh.find("station02") != std::string::npos) around("station", c, {-365, -335, -335}, {365, 335, 335});
    }
    if (s.containerYard) {
        // 250 x 250 x 600 turned to lie along x, tilted by up to 4 degrees.
        for (int32_t i = 0; i < kContainerCount; ++i) {
            around("container", layoutOf(containerPosition(i)), {-310, -150, -150}, {310, 150, 150});
        }
        // Ships turn at random by up to 90 degrees: the disc they can sweep.
        for (const SceneryPoint& p : kContainerShipPositions) around("container ship", layoutOf(p), {-470, -95, -470}, {470, 95, 470});
    }
    if (s.panelFields) {
        // Moved along x at random by up to 99, the back ones also pitched by up to 5 degrees.
        for (int32_t i = 0; i < kFrontPanelCount; ++i) around("panel", layoutOf(frontPanelBase(i)), {-12, -212, -359}, {111, 212, 359});
        for (int32_t i = 0; i < kBackPanelCount; ++i) around("panel", layoutOf(backPanelBase(i)), {-159, -216, -325}, {60, 216, 348});
    }
    return out;
}

constexpr double kTubeRadius = 96.0;  // 48 x s world units / 50, s = 100

TEST(CourseLayouts, CountsAndFixedRowsOfTheTable) {
    struct Row {
        int32_t course, rings, hidden, objects;
    };
    const Row rows[] = {{0, 84, 0, 13},  {1, 76, 6, 17},  {2, 91, 14, 17}, {3, 104, 0, 8}, {4, 56, 0, 6},
                        {5, 89, 0, 6},   {6, 54, 0, 9},   {7, 72, 0, 16},  {8, 54, 0, 10}, {9, 74, 0, 9},
                        {10, 58, 0, 14}, {11, 66, 0, 7},  {12, 60, 0, 8},  {13, 84, 0, 13}};
    for (const Row& r : rows) {
        SCOPED_TRACE(courseTable[r.course].name);
        const RingLayout& layout = *courseTable[r.course].ringLayout;
        ASSERT_EQ(ringLayoutCount(layout), r.rings);
        int32_t hidden = 0;
        for (int32_t i = 0; i < r.rings; ++i) {
            hidden += (layout.rings[i].visible & 0xFF) == 0;
            EXPECT_EQ(layout.rings[i].size, 100.0f) << "ring " << i;
        }
        EXPECT_EQ(hidden, r.hidden);
        EXPECT_EQ(objectListCount(*courseTable[r.course].objectList), r.objects);
        const RingRecord& first = layout.rings[0];
        EXPECT_EQ(at(first).length(), 0.0);
        EXPECT_EQ(first.rotation[0], 0.0f);
        EXPECT_EQ(first.rotation[1], 180.0f);
        EXPECT_EQ(first.rotation[2], 0.0f);
    }
    EXPECT_EQ(courseTable[kTutorialCourse].ringLayout, courseTable[kPracticeCourse].ringLayout);
    EXPECT_EQ(courseTable[kTutorialCourse].objectList, courseTable[kPracticeCourse].objectList);

    struct Fixed {
        int32_t course, ring;
        float x, y, z, yaw;  // yaw < 0: not fixed
    };
    const Fixed fixedRings[] = {{0, 1, 0, 0, -250, -1}, {0, 2, 0, 0, -500, -1}, {5, 1, 7, 0, -175, 175},
                                {5, 2, 30, 0, -348, 170}, {12, 1, 0, 0, -500, -1}, {12, 2, 0, 0, -1000, -1}};
    for (const Fixed& f : fixedRings) {
        const RingRecord& r = courseTable[f.course].ringLayout->rings[f.ring];
        EXPECT_EQ(r.position[0], f.x) << courseTable[f.course].name << " ring " << f.ring;
        EXPECT_EQ(r.position[1], f.y) << courseTable[f.course].name << " ring " << f.ring;
        EXPECT_EQ(r.position[2], f.z) << courseTable[f.course].name << " ring " << f.ring;
        if (f.yaw >= 0) {
            EXPECT_EQ(r.rotation[1], f.yaw) << courseTable[f.course].name << " ring " << f.ring;
        }
    }
    const Fixed fixedObjects[] = {{0, 0, 0, 0, -1000, 180},   {0, 1, 0, 0, -1400, 180},  {0, 2, 0, 0, -1800, 180},
                                  {0, 3, -121, 0, -3684, 20}, {12, 0, 0, 0, 400, 180},   {12, 1, -400, 0, -1750, 90},
                                  {12, 2, 0, 0, -1750, 90},   {12, 3, 400, 0, -1750, 90}};
    for (const Fixed& f : fixedObjects) {
        const ObjectRecord& o = courseTable[f.course].objectList->objects[f.ring];
        EXPECT_EQ(o.position[0], f.x) << courseTable[f.course].name << " object " << f.ring;
        EXPECT_EQ(o.position[1], f.y) << courseTable[f.course].name << " object " << f.ring;
        EXPECT_EQ(o.position[2], f.z) << courseTable[f.course].name << " object " << f.ring;
        EXPECT_EQ(o.rotation[1], f.yaw) << courseTable[f.course].name << " object " << f.ring;
    }
}

// What the slowest-turning craft can do: the starting parts (row 0 of every table) give the
// lowest engine thrust per mass, and turning the velocity takes the main engine's whole thrust
// across it (in the motion model only the engines change the velocity). Per 25 ms step the
// engine adds engineAccel * 1.25 world units/s, so the sideways acceleration is engineAccel * 50
// world units/s^2 = engineAccel layout units/s^2. A corner of radius R is then taken at up to
// sqrt(engineAccel * R) layout units/s.
double weakestSidewaysAcceleration() {
    const float mass = hullTable[0].mass + thrusterTable[0].mass + batteryTable[0].mass + engineTable[0].mass +
                       sideEngineTable[0].mass;
    return engineTable[0].thrust / mass;
}

TEST(CourseLayouts, EveryCourseIsFlyable) {
    // Racing speed the sharpest corner of any course must still allow (layout units per second;
    // 170 = 8500 world units/s; the computer pilot averages 230 to 370 over a lap).
    constexpr double kCornerSpeed = 170.0;
    const double sideways = weakestSidewaysAcceleration();
    ASSERT_GT(sideways, 50.0);
    const double minRadius = kCornerSpeed * kCornerSpeed / sideways;
    for (int32_t c = 0; c <= kLastChampionshipCourse; ++c) {
        SCOPED_TRACE(courseTable[c].name);
        const std::vector<Vec> p = ringPositions(c);
        const size_t n = p.size();
        const RingLayout& layout = *courseTable[c].ringLayout;
        for (size_t i = 0; i < n; ++i) {
            const Vec& prev = p[(i + n - 1) % n];
            const Vec& next = p[(i + 1) % n];
            const Vec in = p[i] - prev;
            const Vec out = next - p[i];
            // Spacing: no two rings coincide, no gap the tunnel stretches thin over.
            EXPECT_GT(out.length(), 150.0) << "ring " << i;
            EXPECT_LT(out.length(), 520.0) << "ring " << i;
            // Turns: at most 30 degrees at one ring (the pilot reads the next segments), and no
            // corner, over one or two rings either side, tighter than the craft can take.
            EXPECT_LE(angleDeg(in, out), 30.0) << "ring " << i;
            EXPECT_GE(radiusThrough(prev, p[i], next), minRadius) << "ring " << i;
            EXPECT_GE(radiusThrough(p[(i + n - 2) % n], p[i], p[(i + 2) % n]), minRadius) << "ring " << i;
            // Climbs: the tunnel's circles stand upright, so the line stays within 32 degrees of level.
            EXPECT_LE(std::fabs(std::asin(out.y / out.length())) * 180.0 / M_PI, 32.0) << "ring " << i;
            // The gate faces along the line: its yaw is the heading between its neighbours.
            const Vec along = next - prev;
            const double heading = std::atan2(along.x, along.z) * 180.0 / M_PI;
            double diff = std::fmod(std::fabs(heading - layout.rings[i].rotation[1]), 360.0);
            if (diff > 180.0) diff = 360.0 - diff;
            EXPECT_LE(diff, 12.0) << "ring " << i;
        }
        // The lap closes smoothly: from the last ring into ring 0 and on to ring 1.
        EXPECT_LE(angleDeg(p[0] - p[n - 1], p[1] - p[0]), 15.0);
        EXPECT_LE(angleDeg(p[n - 1] - p[n - 2], p[0] - p[n - 1]), 15.0);
    }
}

TEST(CourseLayouts, TunnelsKeepClearOfThemselvesAndOfTheStructures) {
    for (int32_t c = 0; c < kCourseCount; ++c) {
        SCOPED_TRACE(courseTable[c].name);
        const std::vector<Vec> p = ringPositions(c);
        const size_t n = p.size();
        // Where the line passes over or under itself, the two tunnels stay apart.
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = i + 3; j < n; ++j) {
                if ((i + n - j) % n < 3) continue;
                if (((p[i] + p[(i + 1) % n]) * 0.5 - (p[j] + p[(j + 1) % n]) * 0.5).length() > 1500.0) continue;
                EXPECT_GE(segmentDistance(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]), 2 * kTubeRadius + 40.0)
                    << "segments " << i << " and " << j;
            }
        }
        // No structure reaches into the tunnel.
        for (const Footprint& f : footprints(c)) {
            for (size_t i = 0; i < n; ++i) {
                for (int k = 0; k <= 16; ++k) {
                    const Vec q = p[i] + (p[(i + 1) % n] - p[i]) * (k / 16.0);
                    ASSERT_GT(distanceTo(q, f), kTubeRadius + 15.0) << f.what << " at segment " << i;
                }
            }
        }
    }
}

}  // namespace
