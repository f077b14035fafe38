// The ring layouts and object lists of the courses: fixed blocks of 32-byte records.
#pragma once

#include <cstdint>

// Units: positions in layout units (world units = 50 x layout units), angles in degrees in the
// engine's rotation convention (pitch, yaw, roll), ring size s dimensionless (100 everywhere:
// the ring node's scale is s * 50 / 250, the tunnel radius 48 * s world units).
constexpr float kLayoutToWorld = 50.0f;
constexpr int32_t kLayoutRingSlots = 128;
constexpr int32_t kObjectListSlots = 64;
// A record whose roll is exactly this ends a ring layout or an object list.
constexpr float kEndOfListRoll = -1.0f;

struct RingRecord {
    float position[3];  // ring centre, layout units
    float rotation[3];  // pitch, yaw, roll in degrees: the ring node's rotation
    float size;         // s
    int32_t visible;    // low byte: the ring node's visibility (0: the ring counts, unseen)
};

struct ObjectRecord {
    float position[3];  // layout units
    float rotation[3];  // degrees
    float unusedSize;
    int32_t unusedFlag;
};

static_assert(sizeof(RingRecord) == 32, "ring records are 32 bytes");
static_assert(sizeof(ObjectRecord) == 32, "object records are 32 bytes");

// One block per layout: 128 ring records (4096 bytes) / 64 object records (2048 bytes), the
// list ended by a record with roll -1 (a full block has no terminator).
struct RingLayout {
    RingRecord rings[kLayoutRingSlots];
};
struct ObjectList {
    ObjectRecord objects[kObjectListSlots];
};

// Layout and list n (0 to 12): layout 0 serves the practice and the tutorial track, layout n the
// championship course n.
constexpr int32_t kLayoutCount = 13;
extern const RingLayout ringLayouts[kLayoutCount];
extern const ObjectList objectLists[kLayoutCount];

// Number of records before the terminator (the whole block when there is none).
int32_t ringLayoutCount(const RingLayout& layout);
int32_t objectListCount(const ObjectList& list);
