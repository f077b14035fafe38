// The ring gates as the craft read them: positions, rotations, tube sizes and segment headings.
#pragma once

#include <irrlicht.h>

#include <cstdint>

#include "race/layouts/CourseLayouts.h"

class RaceCourse;

// A plain copy of the course's rings in world units, so the motion model and the pilot need no
// scene nodes: the race fills it from its course after setUp, tools and tests from a layout.
struct CraftTrack {
    int32_t ringCount = 0;
    irr::core::vector3df positions[kLayoutRingSlots];
    irr::core::vector3df rotations[kLayoutRingSlots];  // pitch, yaw, roll of each ring node
    float sizes[kLayoutRingSlots] = {};                 // s: the tube radius at a ring is 48 s
    irr::core::vector3df headings[kLayoutRingSlots];   // direction (pitch, yaw) of segment i -> i + 1

    static constexpr float kTubePerSize = 48.0f;

    // From the course's ring nodes and records (after RaceCourse::setUp).
    void readCourse(const RaceCourse& course);
    // From a ring layout (positions scaled from layout to world units), as the course builds it.
    void readLayout(const RingLayout& layout);
    // Recomputes the headings from the positions (readCourse and readLayout call it).
    void computeHeadings();

    // Ring index i modulo the ring count (0 on a course without rings).
    int32_t wrap(int32_t i) const {
        if (ringCount <= 0) return 0;
        const int32_t m = i % ringCount;
        return m < 0 ? m + ringCount : m;
    }
};
