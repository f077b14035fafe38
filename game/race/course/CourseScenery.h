// What surrounds each course's rings: sky box, lights and space structures, one row per course.
#pragma once

#include <cstdint>

#include "career/data/CourseTable.h"

// Units: positions in world units (not layout units), radii in world units, angles in degrees.
struct SceneryPoint {
    float x, y, z;
};

struct CourseScenery {
    // Sky box faces: top, bottom, left, right, front, back; the texture is "data/model/<face>.jpg".
    const char* skyFaces[6];
    bool hasSun;
    SceneryPoint sunPosition;
    bool hasFill;
    SceneryPoint fillPosition;
    int32_t ringLightStep;    // every ring whose index is a multiple of this carries a light; 0: none
    bool hasExtraLight;       // a light that only darkens (ambient -0.1)
    SceneryPoint extraPosition;
    float extraRadius;
    // Stands ("data/model/stand03_0.x", scale 25).
    int32_t standCount;
    SceneryPoint stands[2];
    float standYaw;
    // Rails (scale 50): railCount meshes at railOrigin + i * railStep.
    const char* railMesh;
    int32_t railCount;
    SceneryPoint railOrigin;
    SceneryPoint railStep;
    // The station (scale 50); stationSpotlight adds a spotlight pointing up out of it.
    const char* stationMesh;
    SceneryPoint stationPosition;
    bool stationSpotlight;
    bool containerYard;  // 48 containers and two container ships
    bool panelFields;    // the solar panel fields
};

extern const CourseScenery courseScenery[kCourseCount];

// Sun, fill and extra-light radii where those lights exist; ring lights and spotlights.
constexpr float kSunRadius = 5500000.0f;
constexpr float kFillRadius = 1500000.0f;
constexpr float kRingLightRadius = 50000.0f;
constexpr float kSpotlightRadius = 50000.0f;
constexpr float kStationSpotlightRadius = 100000.0f;
constexpr int32_t kMaxRingLights = 32;
constexpr int32_t kSpotlightCount = 4;
// Ring lights hang this far above their ring (world units).
constexpr float kRingLightHeight = 5000.0f;

// The container yard (courses with containerYard): 48 containers in 8 columns x 3 rows x 2
// layers, and two ships; positions in world units.
constexpr int32_t kContainerCount = 48;
SceneryPoint containerPosition(int32_t i);
constexpr SceneryPoint kContainerShipPositions[2] = {{0.0f, -5000.0f, -150000.0f}, {110000.0f, 5000.0f, -150000.0f}};

// The panel fields (courses with panelFields): 20 panels ahead of the start's far side and 12
// behind it. The x of each panel is jittered by up to 4950 units at random.
constexpr int32_t kFrontPanelCount = 20;
constexpr int32_t kBackPanelCount = 12;
SceneryPoint frontPanelBase(int32_t i);  // before the jitter, which adds to x
SceneryPoint backPanelBase(int32_t i);   // before the jitter, which subtracts from x
