// The player's craft: attitude jets, the chase camera and its shake, jet sounds and the place.
#include "craft/ShuttleShipMine.h"

#include <cmath>
#include <cstdlib>

#include "craft/ThEffectSceneNode.h"
#include "shell/SoundBank.h"

using namespace irr;

int32_t ShuttleShipMine::brakeShake = 40;

namespace {
f32 sinDeg(f32 a) { return std::sin(a * core::DEGTORAD); }
f32 cosDeg(f32 a) { return std::cos(a * core::DEGTORAD); }

// Jet anchors in body coordinates per nozzle: [hull variant][j]; variants: 0 other, 1 hull 3, 2 hull 4.
const core::vector3df kPitchAnchors[3][4] = {
    {{0, -5, -100}, {0, -30, -100}, {0, 50, 50}, {0, -50, 50}},
    {{0, -5, -100}, {0, -30, -100}, {0, 15, 64}, {0, -15, 64}},
    {{0, -20, -105}, {0, -35, -105}, {0, 15, 125}, {0, -15, 125}},
};
const core::vector3df kYawAnchors[3][4] = {
    {{10, -20, -100}, {-10, -20, -100}, {20, 0, 50}, {-20, 0, 50}},
    {{10, -20, -100}, {-10, -20, -100}, {20, 0, 50}, {-20, 0, 50}},
    {{10, -27, -105}, {-10, -27, -105}, {20, 0, 115}, {-20, 0, 115}},
};

// Sound-channel entries (and mixer channels) of the jet sounds.
constexpr int32_t kPitchStartSlot = 7, kYawStartSlot = 9;
}  // namespace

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
    const int variant = hullRow == 3 ? 1 : (hullRow == 4 ? 2 : 0);
    ThEffectSceneNode* pitch = new ThEffectSceneNode(bodyNode, manager);
    ThEffectSceneNode* yaw = new ThEffectSceneNode(bodyNode, manager);
    // The scene graph keeps them; the craft only points at them.
    pitch->drop();
    yaw->drop();
    const core::vector3df A = kPitchAnchors[variant][j];
    const core::vector3df Y = kYawAnchors[variant][j];
    for (int s = 0; s < 4; ++s) {
        if (s % 2 == 0) {  // strips 1 and 3
            pitch->strips[s][0].Pos.set(A.X, A.Y, A.Z + 3);
            pitch->strips[s][1].Pos.set(A.X, A.Y, A.Z - 3);
            yaw->strips[s][0].Pos.set(Y.X, Y.Y + 3, Y.Z);
            yaw->strips[s][1].Pos.set(Y.X, Y.Y - 3, Y.Z);
        } else {  // strips 2 and 4
            pitch->strips[s][0].Pos.set(A.X + 3, A.Y, A.Z);
            pitch->strips[s][1].Pos.set(A.X - 3, A.Y, A.Z);
            yaw->strips[s][0].Pos.set(Y.X, Y.Y, Y.Z + 3);
            yaw->strips[s][1].Pos.set(Y.X, Y.Y, Y.Z - 3);
        }
    }
    pitchJets[j] = pitch;
    yawJets[j] = yaw;
}

bool ShuttleShipMine::control(uint32_t elapsedMs, scene::ICameraSceneNode* camera, const CraftTrack& track) {
    if (finished) pilot(elapsedMs, track);
    step(elapsedMs, track);

    const core::vector3df P = bodyNode->getPosition();
    const f32 speed = velocity.getLength();
    core::vector3df travel = velocity.getHorizontalAngle();
    if (speed < 1.0f && track.ringCount > 0) travel = track.rotations[track.wrap(ringsPassed)];
    const core::vector3df chase(P.X - 600.0f * sinDeg(travel.Y), P.Y + 200.0f + 400.0f * sinDeg(travel.X),
                                P.Z - 600.0f * cosDeg(travel.Y));

    const bool engineOn = thrustKey == 1 || steerThrust == 1;
    const bool brakeOn = brakeKey == 1 || steerBrake == 1;
    for (int j = 0; j < 4; ++j)
        if (exhaustParticles[j]) exhaustParticles[j]->setVisible(j < 2 ? engineOn : brakeOn);

    cameraTarget = P;
    if (!camera) return true;
    if (cameraMode != 1) camera->setPosition(chase);
    if (!brakeKey && !steerBrake) brakeShake = 80;
    f32 rel = travel.Y - bodyNode->getRotation().Y;
    if (rel < 0.0f) rel += 360.0f;
    const bool hard = (rel < 90.0f || rel > 270.0f) && engineOn && brakeOn && speed > 15000.0f;
    const bool shake = (engineOn && speed < 5000.0f) || (brakeOn && brakeShake > 0) || hard;
    if (shake) {
        const f32 div = hard ? 1.0f : 1.0f + speed / 3000.0f;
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

void ShuttleShipMine::bendJets(ThEffectSceneNode* const* jets, int32_t held, int32_t released, int32_t ramp,
                               int32_t lastDir, bool yaw, int32_t startSlot) {
    const bool building = held >= 1 && held <= ramp;
    const bool dying = !building && released >= 1 && released <= ramp;
    // Which pair fires: "first pair" is jets 0 (+20) and 3 (-20), the other jets 1 (-20) and 2 (+20).
    bool firstPair = building == (lastDir <= 0);
    if (yaw) firstPair = !firstPair;
    for (int32_t i = 0; i < 4; ++i) {
        ThEffectSceneNode* jet = jets[i];
        if (!jet) continue;
        jet->setVisible(true);
        f32 b = 0.0f;
        if (building || dying) {
            if (firstPair && i == 0) b = 20.0f;
            if (firstPair && i == 3) b = -20.0f;
            if (!firstPair && i == 1) b = -20.0f;
            if (!firstPair && i == 2) b = 20.0f;
        }
        const core::vector3df offset = yaw ? core::vector3df(b, 0, 0) : core::vector3df(0, b, 0);
        for (auto& strip : jet->strips) {
            for (int32_t m = ThEffectSceneNode::kRows - 1; m >= 1; --m) {
                strip[2 * m].Pos = strip[2 * m - 2].Pos + offset;
                strip[2 * m + 1].Pos = strip[2 * m - 1].Pos + offset;
            }
        }
        // The hiss of the jets at the first step of each phase (each start restarts the channel).
        if (held == 1 && held <= ramp) {
            sound::playEffect(soundBank, sound::kCutOff, startSlot);
            soundChannels[startSlot] = startSlot;
        }
        if (released == 1 && released <= ramp) {
            sound::playEffect(soundBank, sound::kCutOff, startSlot + 1);
            soundChannels[startSlot + 1] = startSlot + 1;
        }
    }
}

bool ShuttleShipMine::updateJets(uint32_t) {
    bendJets(pitchJets, pitchHeld, pitchReleased, pitchRamp, lastPitchDir, false, kPitchStartSlot);
    bendJets(yawJets, yawHeld, yawReleased, yawRamp, lastYawDir, true, kYawStartSlot);
    return true;
}

int32_t ShuttleShipMine::currentPlace(int32_t count, ShuttleShip* const* rivals) const {
    int32_t place = 1;
    for (int32_t r = 0; r < count; ++r) {
        const ShuttleShip* rival = rivals[r];
        if (!rival) continue;
        if (rival->ringsPassed > ringsPassed ||
            (rival->ringsPassed == ringsPassed && rival->ringProgress > ringProgress))
            ++place;
    }
    return place;
}
