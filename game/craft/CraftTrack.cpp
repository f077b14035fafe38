// Copies the course's rings into the plain form the craft read every step.
#include "craft/CraftTrack.h"

#include "race/course/RaceCourse.h"

using namespace irr;

// Stops at the first missing node, even if later ones exist, so that ringCount covers an unbroken
// run of filled slots.
void CraftTrack::readCourse(const RaceCourse& course) {
    ringCount = 0;
    for (int32_t i = 0; i < course.ringCount && i < kLayoutRingSlots; ++i) {
        if (!course.ringNodes[i]) break;
        positions[i] = course.ringNodes[i]->getPosition();
        rotations[i] = course.ringNodes[i]->getRotation();
        sizes[i] = course.rings[i].size;
        ++ringCount;
    }
    computeHeadings();
}

// The end marker is compared with the raw roll before anything is stored, so the closing record
// never becomes a ring.
void CraftTrack::readLayout(const RingLayout& layout) {
    ringCount = 0;
    for (int32_t i = 0; i < kLayoutRingSlots; ++i) {
        const RingRecord& ring = layout.rings[i];
        if (ring.rotation[2] == kEndOfListRoll) break;
        positions[i].set(ring.position[0] * kLayoutToWorld, ring.position[1] * kLayoutToWorld,
                         ring.position[2] * kLayoutToWorld);
        rotations[i].set(ring.rotation[0], ring.rotation[1], ring.rotation[2]);
        sizes[i] = ring.size;
        ++ringCount;
    }
    computeHeadings();
}

// Must run after ringCount and the positions are final. Rings with coinciding centres leave a
// segment without direction and get a zero heading.
void CraftTrack::computeHeadings() {
    for (int32_t i = 0; i < ringCount; ++i) {
        const core::vector3df segment = positions[wrap(i + 1)] - positions[i];
        headings[i] = segment.getLengthSQ() > 0.0f ? segment.getHorizontalAngle() : core::vector3df(0.0f, 0.0f, 0.0f);
    }
}
