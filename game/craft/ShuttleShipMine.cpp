// The player's craft: its attitude jets and their sounds, the chase camera and its shake, the place.
#include "craft/ShuttleShipMine.h"

#include <cstdlib>

#include "craft/CraftAngles.h"

using namespace irr;
using craftangles::cosDeg;
using craftangles::sinDeg;

// Moves the player's craft by one step and hangs the camera behind it. control runs the motion
// first, then reads position and velocity back for the exhaust, the chase position and the shake,
// so the picture shows where the craft has just arrived. The shake count carries over from step to
// step, while the jets and flames are updated by separate calls.
int32_t ShuttleShipMine::brakeShake = 40;

ShuttleShipMine::ShuttleShipMine() : cameraTarget(0, 0, 0), shakeRandom(&std::rand) {
    hullRow = thrusterRow = batteryRow = engineRow = sideEngineRow = 0;
    isPlayer = 1;
}

bool ShuttleShipMine::enterRace(video::IVideoDriver* driver, scene::ISceneManager* manager, int32_t) {
    isPlayer = 1;
    if (!setUpFromParts()) return false;
    updatePerformance();
    return assembleCraft(driver, manager);
}

void ShuttleShipMine::addJets(scene::ISceneManager* manager, int32_t j) {
    flames.addJets(manager, bodyNode, j, hullRow);
}

bool ShuttleShipMine::control(uint32_t elapsedMs, scene::ICameraSceneNode* camera, const CraftTrack& track) {
    if (finished) pilot(elapsedMs, track);
    step(elapsedMs, track);

    const core::vector3df P = bodyNode->getPosition();
    const f32 speed = velocity.getLength();
    core::vector3df travel = velocity.getHorizontalAngle();
    // Below 1 unit per second the velocity gives no steady heading, so the camera lines up with
    // the ring at ringsPassed.
    if (speed < 1.0f && track.ringCount > 0) travel = track.rotations[track.wrap(ringsPassed)];
    const core::vector3df chase(P.X - 600.0f * sinDeg(travel.Y), P.Y + 200.0f + 400.0f * sinDeg(travel.X),
                                P.Z - 600.0f * cosDeg(travel.Y));

    const bool engineOn = thrustKey == 1 || steerThrust == 1;
    const bool brakeOn = brakeKey == 1 || steerBrake == 1;
    flames.showExhaust(engineOn, brakeOn);

    cameraTarget = P;
    if (!camera) return true;
    if (cameraMode != 1) camera->setPosition(chase);
    // Refilled while no brake is on. Braking alone then shakes for 80 steps, 2 seconds at 25 ms.
    if (!brakeKey && !steerBrake) brakeShake = 80;
    f32 rel = travel.Y - bodyNode->getRotation().Y;
    // Brings the angle between travel and nose above zero for the test below: travel 10 and nose
    // 350 give -340, then 20, which counts as flying forwards.
    if (rel < 0.0f) rel += 360.0f;
    const bool hard = (rel < 90.0f || rel > 270.0f) && engineOn && brakeOn && speed > 15000.0f;
    const bool shake = (engineOn && speed < 5000.0f) || (brakeOn && brakeShake > 0) || hard;
    if (shake) {
        const f32 div = hard ? 1.0f : 1.0f + speed / 3000.0f;
        // With rand() each offset is -2 to 1 before the division; at speed 3000 the divisor is 2,
        // which halves it.
        const f32 o1 = static_cast<f32>(shakeRandom() % 4 - 2);
        const f32 o2 = static_cast<f32>(shakeRandom() % 4 - 2);
        const f32 o3 = static_cast<f32>(shakeRandom() % 4 - 2);
        cameraTarget = P + core::vector3df(o1 / div, o2 / div, o3 / div);
        if (brakeOn) --brakeShake;
    }
    if (cameraMode != 1) camera->setTarget(cameraTarget);
    camera->updateAbsolutePosition();
    return true;
}

bool ShuttleShipMine::updateEffects(uint32_t elapsedMs) {
    updateFlames(elapsedMs);
    return true;
}

bool ShuttleShipMine::updateJets(uint32_t) {
    flames.updateJets(*this, soundBank, soundChannels);
    return true;
}

int32_t ShuttleShipMine::currentPlace(int32_t count, ShuttleShip* const* rivals) const {
    int32_t place = 1;
    for (int32_t r = 0; r < count; ++r) {
        const ShuttleShip* rival = rivals[r];
        if (!rival) continue;
        // Rings decide first: a rival with 12 rings leads a craft with 11 whatever their
        // ringProgress.
        if (rival->ringsPassed > ringsPassed ||
            (rival->ringsPassed == ringsPassed && rival->ringProgress > ringProgress))
            ++place;
    }
    return place;
}
