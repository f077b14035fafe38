// The motion state of one craft: pose, velocity, controls, engines, battery, wall and ring counters.
#pragma once

#include <irrlicht.h>

#include <cstdint>

// Plain numbers only, so the motion step, the collisions and the pilots run without an engine
// device. Angles are degrees in the engine's rotation convention; the nose points along the body's
// -Z. A racing craft keeps its pose on its body node between steps: position and rotation here are
// that node's, copied in before each step, pilot and collision and written back after.
struct CraftBody {
    static constexpr float kWallMargin = 500.0f;  // the wall stands this far inside the drawn tunnel
    static constexpr int32_t kRaceLaps = 3;        // a race is finished after this many laps

    irr::core::vector3df position{0, 0, 0};
    irr::core::vector3df rotation{0, 0, 0};
    irr::core::vector3df velocity{0, 0, 0};  // units per second
    irr::core::vector3df lastPosition{0, 0, 0};

    int32_t pitchInput = 0, yawInput = 0;  // -1, 0, +1
    int32_t lastPitchDir = 0, lastYawDir = 0;
    int32_t pitchHeld = 0, yawHeld = 0;
    int32_t pitchReleased = 0, yawReleased = 0;
    int32_t thrustKey = 0, brakeKey = 0;      // main engine / side engine requested
    int32_t steerThrust = 0, steerBrake = 0;  // the same, requested by drive-mode steering
    int32_t engineHeld = 0, brakeHeld = 0;
    int32_t engineReleased = 0, brakeReleased = 0;

    float pitchRate = 0.0f, yawRate = 0.0f;  // turns per second at full rate
    int32_t pitchRamp = 1, yawRamp = 1;      // steps to reach / lose the full rate
    float engineAccel = 0.0f, brakeAccel = 0.0f;
    float engineDrain = 0.0f, brakeDrain = 0.0f;  // energy per second
    float mass = 1.0f;
    float bounce = 0.0f;
    float radius = 0.0f;
    float battery = 0.0f, batteryCapacity = 0.0f;

    int32_t lapsCompleted = 0;  // -1 once retired
    int32_t ringsPassed = 0;
    float ringProgress = 0.0f;
    uint8_t collided = 0;
    int32_t hitCount = 0;                              // consecutive steps outside the tube
    irr::core::vector3df wallBounce{-1.0f, -1.0f, -1.0f};  // -1 each when not in wall contact

    // The player's craft slides along the wall and pays for it (half in Easy and in the tutorial);
    // a rival bounces off for free.
    uint8_t isPlayer = 0;
    uint8_t easyMode = 0, tutorialMode = 0;
};
