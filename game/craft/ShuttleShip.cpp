// The craft base: set-up from the catalogue, assembly, the scene side of the motion step and the
// collisions (which run on the plain motion state), shield glow and the automatic pilots.
#include "craft/ShuttleShip.h"

#include <cmath>
#include <cstring>

#include "career/CraftCatalogue.h"
#include "craft/CraftAngles.h"
#include "craft/CraftMotion.h"
#include "craft/EnEffect2SceneNode.h"
#include "craft/EnEffectSceneNode.h"
#include "craft/ThEffectSceneNode.h"

using namespace irr;

using craftangles::cosDeg;
using craftangles::noseOf;
using craftangles::signedOnce;
using craftangles::sinDeg;
using craftangles::steerBy;
using craftangles::wrapOnce;

namespace {

// Speed bands of the pilot: upper speed (units of 50 per second), thrust, gain, window a; b..c-1.
struct PilotBand {
    f32 upTo;
    bool thrust;
    f32 gain;
    int32_t a, b, c;
};
const PilotBand kBands[] = {
    {155.0f, true, 2.0f, 0, 1, 2},    {232.5f, true, 3.0f, 1, 1, 3},  {310.0f, true, 3.5f, 1, 2, 4},
    {387.5f, true, 4.0f, 1, 2, 4},    {465.0f, true, 4.5f, 1, 2, 5},  {542.5f, true, 5.0f, 1, 2, 5},
    {697.5f, true, 5.5f, 1, 3, 5},    {775.0f, true, 16.0f, 1, 4, 7}, {852.5f, true, 16.0f, 1, 5, 10},
    {3.4e38f, false, 30.0f, 1, 8, 11},
};
constexpr f32 kDirectAimSpeed = 77.5f;

// The player's pilot (pilotWithinAbility). The player's craft slides along the tube wall, losing
// speed and energy while it scrapes, and retires when its battery runs flat; a rival bounces off
// for free on a battery that never ends its race. The speed-band pilot leans on both (it thrusts
// almost all the time, brakes often and lets the wall turn it in the hard corners), which runs
// the player's battery flat, so the player's craft holds a speed it can turn and brake at, points
// its thrust where the course needs it and coasts when nothing needs correcting.
constexpr f32 kAccelPerSecond = 50.0f;  // the motion step's k = 50 dt: engine factors x 50 = units/s^2
constexpr f32 kCornerGrip = 0.9f;       // share of the main engine planned for turning through a corner
constexpr f32 kBrakeShare = 0.6f;       // share of the side engine counted on when slowing for a corner
constexpr f32 kCornerEntry = 0.5f;      // a corner begins this share of its incoming segment before the ring
constexpr f32 kSwingAngle = 90.0f;      // degrees the nose swings to push sideways
constexpr f32 kSwingDrift = 0.45f;      // share of the usable tube radius the craft may drift meanwhile
constexpr int32_t kCornersAhead = 9;    // corners weighed: the ring just passed and the next eight
constexpr f32 kTopSpeed = 852.5f * 50.0f;  // the speed above which the speed-band pilot coasts
constexpr f32 kCrawlSpeed = 2000.0f;    // never aim slower (a course too tight for any speed)
constexpr f32 kGovernorFrom = 0.1f;     // share of the race flown before the pace is judged
constexpr f32 kBatteryReserve = 0.15f;  // share of the battery kept for the unforeseen
constexpr f32 kSlowestPace = 0.6f;      // the energy governor lowers the speed at most to this share
constexpr f32 kLookAheadSeconds = 2.0f;  // the aim point lies this far ahead along the course line,
constexpr f32 kLookAheadMin = 3000.0f;   // and at least this far
constexpr int32_t kSegmentsAhead = 11;  // segments walked to find it
constexpr f32 kCorrectionSeconds = 1.0f;  // the wanted velocity is reached over this time
constexpr f32 kBrakeTilt = 0.3f;       // while slowing, the nose leans back at most this share of the sideways push
constexpr f32 kThrustThreshold = 0.3f;  // thrust only for a wanted acceleration above this share of the engine's
constexpr f32 kThrustCone = 40.0f;     // and with the nose within this many degrees of it
constexpr f32 kBrakeAbove = 1.1f;      // the side engine fires above this share of the target speed
constexpr f32 kNosePitchLimit = 60.0f;  // the nose is kept this far from straight up or down

}  // namespace

ShuttleShip::ShuttleShip()
    : bodyMesh(nullptr),
      ringMesh(nullptr),
      sideMesh(nullptr),
      shieldMesh(nullptr),
      bodyNode(nullptr),
      ringNode(nullptr),
      sideNode(nullptr),
      shieldNode(nullptr),
      soundBank(nullptr),
      cameraMode(0),
      racerIndex(0),
      shieldFrames(0),
      gridSlot(0),
      hullRow(0),
      thrusterRow(0),
      batteryRow(0),
      engineRow(0),
      sideEngineRow(0),
      stencilShadows(0),
      finished(0) {
    for (int j = 0; j < 4; ++j) {
        nozzleNodes[j] = nullptr;
        exhaustParticles[j] = nullptr;
        flameTrails[j] = nullptr;
        flameGlows[j] = nullptr;
        pitchJets[j] = nullptr;
        yawJets[j] = nullptr;
    }
    exhaustAnchors[0] = exhaustAnchors[1] = nullptr;
    std::memset(soundChannels, 0, sizeof(soundChannels));
    ShuttleShip::leaveRace();
}

ShuttleShip::~ShuttleShip() { ShuttleShip::leaveRace(); }

void ShuttleShip::leaveRace() {
    velocity.set(0, 0, 0);
    pitchInput = yawInput = 0;
    lastPitchDir = lastYawDir = 0;
    wallBounce.set(-1.0f, -1.0f, -1.0f);
    thrustKey = brakeKey = steerThrust = steerBrake = 0;
    thrustFactor = brakeFactor = 1.0f;
    lapsCompleted = ringsPassed = 0;
    easyMode = tutorialMode = 0;
    for (int j = 0; j < 4; ++j) {
        if (flameTrails[j]) flameTrails[j]->drop();
        flameTrails[j] = nullptr;
        if (flameGlows[j]) flameGlows[j]->drop();
        flameGlows[j] = nullptr;
    }
    if (shieldMesh) shieldMesh->drop();
    shieldMesh = nullptr;
}

void ShuttleShip::updatePerformance() {
    const EngineSpec* engine = ::engineRow(engineRow);
    const EngineSpec* side = ::sideEngineRow(sideEngineRow);
    engineAccel = engine ? engine->thrust * thrustFactor / mass : 0.0f;
    brakeAccel = side ? side->thrust * brakeFactor / mass : 0.0f;
}

bool ShuttleShip::setUpFromParts() {
    const HullSpec* H = ::hullRow(hullRow);
    const ThrusterSpec* T = ::thrusterRow(thrusterRow);
    const BatterySpec* B = ::batteryRow(batteryRow);
    const EngineSpec* E = ::engineRow(engineRow);
    const EngineSpec* S = ::sideEngineRow(sideEngineRow);
    if (!H || !T || !B || !E || !S) return false;
    ringsPassed = yawHeld = pitchHeld = yawReleased = pitchReleased = 0;
    brakeHeld = engineHeld = brakeReleased = engineReleased = 0;
    hitCount = shieldFrames = 0;
    pitchRate = T->turnRate1;
    yawRate = T->turnRate2;
    pitchRamp = T->turnRamp1;
    yawRamp = T->turnRamp2;
    mass = B->mass + H->mass + T->mass + E->mass + S->mass;
    bounce = H->bounceFactor;
    radius = H->collisionRadius;
    engineDrain = E->drain;
    brakeDrain = S->drain;
    batteryCapacity = battery = B->capacity;
    return true;
}

bool ShuttleShip::assembleCraft(video::IVideoDriver* driver, scene::ISceneManager* manager) {
    const HullSpec* H = ::hullRow(hullRow);
    const EngineSpec* S = ::sideEngineRow(sideEngineRow);
    if (!H || !S || !manager) return false;
    const bool player = isPlayer != 0;

    bodyMesh = manager->getMesh(H->bodyModel);
    if (!bodyMesh) return false;
    if (player) {
        // The canopy glass is drawn with its alpha channel; a body without that buffer stays opaque.
        scene::IMesh* frame = bodyMesh->getMesh(0);
        if (frame && frame->getMeshBufferCount() > 6)
            frame->getMeshBuffer(6)->getMaterial().MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    }
    bodyNode = manager->addAnimatedMeshSceneNode(bodyMesh, nullptr, -1);

    ringMesh = manager->getMesh(H->ringModel);
    if (!ringMesh) return false;
    ringNode = manager->addAnimatedMeshSceneNode(ringMesh, bodyNode, -1);

    sideMesh = manager->getMesh(player && hullRow == 4 ? kHull4SideMeshFile : S->model);
    if (!sideMesh) return false;
    sideNode = manager->addAnimatedMeshSceneNode(sideMesh, ringNode, -1);

    scene::IAnimatedMesh* shieldSource = manager->getMesh(kShieldMeshFile);
    if (!shieldSource) return false;
    if (shieldMesh) shieldMesh->drop();
    shieldMesh = manager->getMeshManipulator()->createMeshCopy(shieldSource->getMesh(0));
    if (shieldMesh->getMeshBufferCount() > 0) {
        video::SMaterial& m = shieldMesh->getMeshBuffer(0)->getMaterial();
        m.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
        m.Lighting = false;
    }
    shieldNode = manager->addMeshSceneNode(shieldMesh, nullptr, -1);
    shieldNode->setVisible(!player);

    if (player) ringNode->setMaterialType(video::EMT_SPHERE_MAP);
    bodyNode->setPosition(core::vector3df(0, 0, 0));
    bodyNode->setScale(core::vector3df(1, 1, 1));
    bodyNode->setMaterialFlag(video::EMF_NORMALIZE_NORMALS, true);
    if (player) {
        ringNode->setMaterialFlag(video::EMF_NORMALIZE_NORMALS, true);
        sideNode->setMaterialFlag(video::EMF_NORMALIZE_NORMALS, true);
        if (stencilShadows) {
            ringNode->addShadowVolumeSceneNode(nullptr, -1, true, 10000.0f);
            manager->setShadowColor(video::SColor(150, 0, 0, 0));
        }
    }

    video::ITexture* glow = driver ? driver->getTexture(kNozzleTexture) : nullptr;
    video::ITexture* fireball = driver ? driver->getTexture(kParticleTexture) : nullptr;
    const f32 size = player ? 25.0f : 75.0f;
    for (int32_t j = 0; j < 4; ++j) {
        scene::ISceneNode* parent = j < 2 ? static_cast<scene::ISceneNode*>(bodyNode) : sideNode;
        core::vector3df at;
        if (j < 2) {
            at.set(0.0f, 25.0f - 50.0f * j, 125.0f);
            if (player && hullRow == 3) at.set(0.0f, 81.0f - 160.0f * j, 84.0f);
            if (player && hullRow == 4) at.set(0.0f, 81.0f - 160.0f * j, 100.0f);
        } else {
            at.set((j - 2) * 450.0f - 225.0f, 0.0f, -80.0f);
            if (player)
                exhaustAnchors[j - 2] =
                    manager->addEmptySceneNode(sideNode, -1);
            if (player) exhaustAnchors[j - 2]->setPosition(core::vector3df((j - 2) * 450.0f - 225.0f, 0.0f, 0.0f));
        }
        scene::IBillboardSceneNode* nozzle = manager->addBillboardSceneNode(
            parent, core::dimension2df(size, size), at, -1, video::SColor(255, 255, 255, 255),
            video::SColor(255, 255, 255, 255));
        nozzle->setMaterialFlag(video::EMF_LIGHTING, false);
        nozzle->setMaterialFlag(video::EMF_ZWRITE_ENABLE, false);
        nozzle->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
        nozzle->setMaterialTexture(0, glow);
        nozzleNodes[j] = nozzle;

        scene::IParticleSystemSceneNode* particles = manager->addParticleSystemSceneNode(false, nozzle, -1);
        const core::aabbox3df emitBox = j < 2 ? core::aabbox3df(-10, -10, 0, 10, 10, 300)
                                              : core::aabbox3df(-10, -10, -300, 10, 10, 0);
        scene::IParticleEmitter* emitter = particles->createBoxEmitter(
            emitBox, core::vector3df(0, 0, 0), 200, 240, video::SColor(0, 255, 255, 255),
            video::SColor(0, 255, 255, 255), 400, 800, 0, core::dimension2df(2, 2), core::dimension2df(2, 2));
        particles->setEmitter(emitter);
        emitter->drop();
        scene::IParticleAffector* fade = particles->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1000);
        particles->addAffector(fade);
        fade->drop();
        particles->setMaterialFlag(video::EMF_LIGHTING, false);
        particles->setMaterialFlag(video::EMF_ZWRITE_ENABLE, false);
        particles->setMaterialTexture(0, fireball);
        particles->setMaterialType(video::EMT_TRANSPARENT_VERTEX_ALPHA);
        exhaustParticles[j] = particles;

        if (flameTrails[j]) flameTrails[j]->drop();
        if (flameGlows[j]) flameGlows[j]->drop();
        flameTrails[j] = new EnEffectSceneNode(manager->getRootSceneNode(), manager, player);
        flameGlows[j] = new EnEffect2SceneNode(manager->getRootSceneNode(), manager, player);
        addJets(manager, j);
    }
    return true;
}

void ShuttleShip::readPose() {
    position = bodyNode->getPosition();
    rotation = bodyNode->getRotation();
}

bool ShuttleShip::step(uint32_t elapsedMs, const CraftTrack& track) {
    readPose();
    const craftmotion::StepOutcome outcome = craftmotion::step(*this, elapsedMs, track);
    bodyNode->setPosition(position);
    bodyNode->setRotation(rotation);

    // Shield: hidden inside the tube, lit toward the wall the player's craft has just met.
    if (outcome.insideTube && shieldNode) shieldNode->setVisible(false);
    if (outcome.wallStruck) flashShield(outcome.strikeFrom, outcome.strikeCentre);

    // The ring turns to face the travel, the pods pitch into it.
    if (outcome.travelling) {
        const core::vector3df a = velocity.getHorizontalAngle();
        if (ringNode) ringNode->setRotation(core::vector3df(0.0f, a.Y + 180.0f - rotation.Y, rotation.Z));
        if (sideNode) sideNode->setRotation(core::vector3df(-a.X - rotation.X, 0.0f, rotation.Z));
    }

    // Every node of the craft where the step left it, for the flames and the camera that follow.
    bodyNode->updateAbsolutePosition();
    if (ringNode) ringNode->updateAbsolutePosition();
    if (sideNode) sideNode->updateAbsolutePosition();
    if (shieldNode) shieldNode->updateAbsolutePosition();
    for (scene::IBillboardSceneNode* nozzle : nozzleNodes)
        if (nozzle) nozzle->updateAbsolutePosition();
    return true;
}

void ShuttleShip::flashShield(const core::vector3df& from, const core::vector3df& craftPosition) {
    if (!shieldMesh || shieldMesh->getMeshBufferCount() == 0) return;
    scene::IMeshBuffer* buffer = shieldMesh->getMeshBuffer(0);
    if (buffer->getVertexType() != video::EVT_STANDARD) return;
    const core::vector3df g = from - craftPosition;
    const f32 gLength = g.getLength();
    video::S3DVertex* vertices = static_cast<video::S3DVertex*>(buffer->getVertices());
    for (u32 v = 0; v < buffer->getVertexCount(); ++v) {
        const core::vector3df& n = vertices[v].Normal;
        const f32 denominator = n.getLength() * gLength;
        f32 e = denominator > 0.0f ? n.dotProduct(g) / denominator : 0.0f;
        if (!(e > 0.0f)) e = 0.0f;
        const u32 strong = core::min_(255u, static_cast<u32>(e * 256.0f));
        const u32 soft = static_cast<u32>(e * 128.0f);
        vertices[v].Color.set(strong, soft, soft, strong);
    }
    buffer->setDirty(scene::EBT_VERTEX);
}

bool ShuttleShip::collideWith(uint32_t, ShuttleShip* const* others, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        if (collided) break;
        ShuttleShip* O = others[n];
        if (!O || O == this) continue;
        position = bodyNode->getPosition();
        O->position = O->bodyNode->getPosition();
        const core::vector3df PA = position, PO = O->position;
        if (!craftmotion::collide(*this, *O)) continue;
        bodyNode->setPosition(position);
        O->bodyNode->setPosition(O->position);
        O->flashShield(PA, PO);
        flashShield(PO, PA);
    }
    return true;
}

void ShuttleShip::blendAngles(const core::vector3df& a, const core::vector3df& b, core::vector3df& out) const {
    craftangles::blendAngles(a, b, out);
}

void ShuttleShip::pilot(uint32_t elapsedMs, const CraftTrack& track) {
    pitchInput = yawInput = thrustKey = brakeKey = 0;
    if (track.ringCount <= 0 || !bodyNode) return;
    if (isPlayer) {
        pilotWithinAbility(elapsedMs, track);
        return;
    }
    bool overSteer = false;

    const int32_t i = ringsPassed;
    core::vector3df R[5];
    for (int32_t k = 0; k < 5; ++k) R[k] = track.positions[track.wrap(i + k)];
    core::vector3df L[12];
    for (int32_t k = 0; k < 12; ++k) L[k] = track.headings[track.wrap(i + k)];
    const core::vector3df P = bodyNode->getPosition();
    const core::vector3df v = velocity;
    const f32 sp = v.getLength() / 50.0f;
    const f32 s1 = track.sizes[track.wrap(i + 1)];
    const core::vector3df travel = v.getHorizontalAngle();
    const core::vector3df nose = noseOf(bodyNode->getRotation());
    core::vector3df target = nose;

    // 2. Speed band.
    if (sp <= kDirectAimSpeed) {
        thrustKey = 1;
        const core::vector3df aim = (R[1] - P).getHorizontalAngle();
        target.X = aim.X;
        target.Y = aim.Y;
    } else {
        const PilotBand* band = &kBands[0];
        for (const PilotBand& candidate : kBands) {
            band = &candidate;
            if (sp <= candidate.upTo) break;
        }
        if (band->thrust) thrustKey = 1;
        const int32_t a = band->a, b = band->b, c = band->c;
        // 3. Does the window cross 0/360?
        bool yawWrap = std::fabs(L[b].Y - L[a].Y) > 180.0f;
        bool pitchWrap = std::fabs(L[b].X - L[a].X) > 180.0f;
        for (int32_t k = b; k <= c - 2; ++k) {
            if (std::fabs(L[k].Y - L[k + 1].Y) > 180.0f) yawWrap = true;
            if (std::fabs(L[k].X - L[k + 1].X) > 180.0f) pitchWrap = true;
        }
        // 4. Mean direction of the window.
        auto lift = [](f32 angle, bool wrap) { return wrap && angle <= 90.0f ? angle + 360.0f : angle; };
        f32 sumY = lift(L[a].Y, yawWrap), sumX = lift(L[a].X, pitchWrap);
        for (int32_t k = b; k < c; ++k) {
            sumY += lift(L[k].Y, yawWrap);
            sumX += lift(L[k].X, pitchWrap);
        }
        const f32 count = static_cast<f32>(c - b + 1);
        const f32 meanY = sumY / count, meanX = sumX / count;
        // 5. Yaw, over-corrected by the band's gain.
        f32 e = signedOnce(meanY - travel.Y) * band->gain;
        if (std::fabs(e) > 75.0f) brakeKey = 1;
        if (e > 180.0f) {
            e = 175.0f;
            overSteer = true;
        } else if (e < -180.0f) {
            e = -175.0f;
            overSteer = true;
        }
        target.Y = wrapOnce(travel.Y + e);
        // 6. Pitch.
        e = core::clamp(signedOnce(meanX - travel.X) * band->gain, -90.0f, 90.0f);
        target.X = wrapOnce(travel.X + e);
    }

    // 7. Keep to the tube near the rings at low speed.
    const core::vector3df Q = R[0] + (R[1] - R[0]) * ringProgress;
    const f32 d = (P - Q).getLength();
    const f32 W = 50.0f * s1;
    const core::vector3df afterNext = (R[2] - P).getHorizontalAngle();
    if (d > W - 1250.0f && sp < 300.0f) {
        target.X = afterNext.X;
        target.Y = afterNext.Y;
    } else if (d > W - 2500.0f && sp < 300.0f) {
        blendAngles(target, afterNext, target);
    }

    // 8. Two seconds ahead.
    const core::vector3df F = P + v * 2.0f;
    f32 uAlong = 0.0f;
    core::vector3df A, Bk;
    for (int32_t k = 0; k < 4; ++k) {
        A = R[k];
        Bk = R[k + 1];
        const core::vector3df seg = Bk - A;
        uAlong = (F - A).dotProduct(seg) / seg.getLengthSQ();
        if (uAlong >= 0.0f && uAlong < 1.0f) break;
    }
    const core::vector3df Pq = A + (Bk - A) * uAlong;
    if ((F - Pq).getLength() > W - 500.0f && sp > 100.0f && sp < 300.0f) {
        const core::vector3df aim = (Pq - F).getHorizontalAngle();
        target.X = aim.X;
        target.Y = aim.Y;
        brakeKey = 1;
    }

    // 9. Steer the nose toward the target.
    const f32 dY = wrapOnce(target.Y - nose.Y);
    const f32 dX = wrapOnce(target.X - nose.X);
    steerBy(dY, dX, yawInput, pitchInput);
    if (overSteer && ((dY > 90.0f && dY < 270.0f) || (dX > 90.0f && dX < 270.0f))) thrustKey = 0;
}

float ShuttleShip::pilotTargetSpeed(uint32_t elapsedMs, const CraftTrack& track) const {
    if (track.ringCount <= 0) return kCrawlSpeed;
    const int32_t i = ringsPassed;
    const f32 t = core::clamp(ringProgress, 0.0f, 1.0f);
    const f32 cornerAccel = engineAccel * kAccelPerSecond * kCornerGrip;
    const f32 brakeDecel = brakeAccel * kAccelPerSecond * kBrakeShare;
    // Seconds the nose needs to swing round and push sideways, on its slower axis with the ramp.
    const f32 degreesPerSecond = core::max_(core::min_(pitchRate, yawRate) * 360.0f, 1.0f);
    const f32 rampSeconds = static_cast<f32>(core::max_(pitchRamp, yawRamp)) * static_cast<f32>(elapsedMs) / 1000.0f;
    const f32 swing = kSwingAngle / degreesPerSecond + rampSeconds;

    // Each corner allows v^2 = the lesser of: the planned sideways push times the corner's radius
    // (a bend of `turn` radians over its two half segments), and what keeps the drift while the
    // nose swings round within the tube (drift = v^2 swing^2 / 2 radius); plus what the brake can
    // shed on the way there.
    f32 best = kTopSpeed * kTopSpeed;
    core::vector3df inDir = track.positions[track.wrap(i)] - track.positions[track.wrap(i - 1)];
    f32 inLength = inDir.getLength();
    f32 toRing = 0.0f;  // distance to ring i + m; the ring just passed lies behind
    for (int32_t m = 0; m < kCornersAhead; ++m) {
        const core::vector3df outDir = track.positions[track.wrap(i + m + 1)] - track.positions[track.wrap(i + m)];
        const f32 outLength = outDir.getLength();
        if (m == 0) toRing = -t * outLength;
        if (inLength > 0.0f && outLength > 0.0f) {
            const f32 turn = std::acos(core::clamp(inDir.dotProduct(outDir) / (inLength * outLength), -1.0f, 1.0f));
            if (turn > 1e-4f) {
                const f32 radius = 0.5f * (inLength + outLength) / turn;
                const f32 usable = CraftTrack::kTubePerSize * track.sizes[track.wrap(i + m)] - kWallMargin;
                const f32 drift = kSwingDrift * core::max_(usable, 0.0f);
                const f32 corner = core::min_(cornerAccel * radius, 2.0f * drift * radius / (swing * swing));
                const f32 brakeRun = core::max_(toRing - kCornerEntry * inLength, 0.0f);
                best = core::min_(best, corner + 2.0f * brakeDecel * brakeRun);
            }
        }
        toRing += outLength;
        inDir = outDir;
        inLength = outLength;
    }
    f32 speed = std::sqrt(best);

    // Energy: at the average use so far, would the rest of the race leave the reserve? If not,
    // fly slower in proportion (turning costs less thrust at a lower speed).
    const f32 total = static_cast<f32>(kRaceLaps * track.ringCount);
    const f32 done = static_cast<f32>(ringsPassed) + t;
    if (done > kGovernorFrom * total && done < total) {
        const f32 need = (batteryCapacity - battery) / done * (total - done);
        const f32 spare = battery - kBatteryReserve * batteryCapacity;
        if (need > 0.0f && spare < need) speed *= core::clamp(spare / need, kSlowestPace, 1.0f);
    }
    return core::max_(speed, kCrawlSpeed);
}

void ShuttleShip::pilotWithinAbility(uint32_t elapsedMs, const CraftTrack& track) {
    const int32_t i = ringsPassed;
    const core::vector3df P = bodyNode->getPosition();
    const f32 speed = velocity.getLength();
    const f32 target = pilotTargetSpeed(elapsedMs, track);

    // Aim point: on the course line, the look-ahead distance on from the point abreast of the craft.
    const f32 t = core::clamp(ringProgress, 0.0f, 1.0f);
    core::vector3df from = track.positions[track.wrap(i)];
    from += (track.positions[track.wrap(i + 1)] - from) * t;
    core::vector3df aim = from;
    f32 ahead = core::max_(kLookAheadMin, speed * kLookAheadSeconds);
    for (int32_t k = 1; k <= kSegmentsAhead; ++k) {
        const core::vector3df to = track.positions[track.wrap(i + k)];
        const f32 left = (to - from).getLength();
        if (ahead <= left) {
            aim = from + (to - from) * (ahead / left);
            break;
        }
        ahead -= left;
        from = aim = to;
    }

    // The acceleration wanted to be heading for the aim point at the target speed. Slowing down is
    // left to the side engine: the nose keeps pushing sideways, leaning back only a little, so it
    // never swings round to point backwards while the course bends.
    core::vector3df toAim = aim - P;
    toAim.normalize();
    core::vector3df want = (toAim * target - velocity) / kCorrectionSeconds;
    if (speed > 1.0f) {
        const core::vector3df along = velocity / speed;
        const f32 slowing = -want.dotProduct(along);
        if (slowing > 0.0f) {
            const core::vector3df sideways = want + along * slowing;
            want = sideways - along * core::min_(slowing, sideways.getLength() * kBrakeTilt);
        }
    }
    if (speed > target * kBrakeAbove) brakeKey = 1;
    const f32 wantSize = want.getLength();
    if (wantSize <= 1.0f) return;

    // Point the nose along it (not near straight up or down, where yaw loses its meaning) and fire
    // the main engine only when the push is worth it and the nose is close to it; else coast.
    core::vector3df heading = want.getHorizontalAngle();
    if (heading.X > kNosePitchLimit && heading.X < 180.0f) heading.X = kNosePitchLimit;
    if (heading.X >= 180.0f && heading.X < 360.0f - kNosePitchLimit) heading.X = 360.0f - kNosePitchLimit;
    const core::vector3df rotation = bodyNode->getRotation();
    const core::vector3df thrustDir(-cosDeg(rotation.X) * sinDeg(rotation.Y), sinDeg(rotation.X),
                                    -cosDeg(rotation.X) * cosDeg(rotation.Y));
    if (wantSize > engineAccel * kAccelPerSecond * kThrustThreshold &&
        thrustDir.dotProduct(want) > wantSize * cosDeg(kThrustCone))
        thrustKey = 1;
    const core::vector3df nose = noseOf(rotation);
    steerBy(wrapOnce(heading.Y - nose.Y), wrapOnce(heading.X - nose.X), yawInput, pitchInput);
}

void ShuttleShip::updateFlames(uint32_t elapsedMs) {
    const f32 dt = static_cast<f32>(elapsedMs) / 1000.0f;
    const f32 k = 50.0f * dt;
    const f32 vMin = 30.0f * k;
    const bool player = isPlayer != 0;
    const core::vector3df rotation = bodyNode->getRotation();
    const f32 p = rotation.X, y = rotation.Y;
    const core::vector3df a = velocity.getHorizontalAngle();
    const f32 w = player ? 12.0f : 15.0f;
    const core::vector3df Wh(-w * cosDeg(a.Y), 0.0f, w * sinDeg(a.Y));
    const core::vector3df Wv(0.0f, w, 0.0f);

    const bool onE = player ? (thrustKey != 0 || steerThrust != 0) : thrustKey != 0;
    const bool onS = player ? (brakeKey != 0 || steerBrake != 0) : brakeKey != 0;
    const core::vector3df Xe =
        core::vector3df(cosDeg(p) * sinDeg(y), -sinDeg(p), cosDeg(p) * cosDeg(y)) * (engineAccel * k * (onE ? 1.0f : 0.0f));
    core::vector3df Xs(0, 0, 0);
    const f32 speed = velocity.getLength();
    if (speed > vMin) {
        core::vector3df dir;
        if (player && exhaustAnchors[0] && nozzleNodes[2]) {
            exhaustAnchors[0]->updateAbsolutePosition();
            nozzleNodes[2]->updateAbsolutePosition();
            dir = nozzleNodes[2]->getAbsolutePosition() - exhaustAnchors[0]->getAbsolutePosition();
        } else {
            dir = velocity;
        }
        dir.normalize();
        Xs = dir * (brakeAccel * k * (onS ? 1.0f : 0.0f));
    }

    const core::vector3df drift = velocity * dt;
    core::vector3df circleA[13], circleB[13];
    for (int32_t c = 0; c < 13; ++c) {
        const f32 cx = 5.0f * cosDeg(30.0f * c), cy = 5.0f * sinDeg(30.0f * c);
        circleA[c].set(cx * cosDeg(y), cy, -cx * sinDeg(y));
        circleB[c].set(cx * cosDeg(a.Y), cy, -cx * sinDeg(a.Y));
    }

    for (int32_t j = 0; j < 4; ++j) {
        if (!nozzleNodes[j]) continue;
        const core::vector3df N = nozzleNodes[j]->getAbsolutePosition();
        const core::vector3df& X = j < 2 ? Xe : Xs;
        if (EnEffectSceneNode* trail = flameTrails[j]) {
            trail->setVisible(true);
            for (int32_t m = EnEffectSceneNode::kRows - 1; m >= 1; --m) {
                core::vector3df D;
                if (player) {
                    D = X * 2.0f + drift;
                } else if (j >= 2) {
                    D = X * 3.0f + drift;
                } else {
                    const f32 f = 0.9f + static_cast<f32>(16 - m) / 160.0f;
                    D = X * 3.0f + drift * (f * f);
                }
                for (auto& strip : trail->strips) {
                    strip[2 * m].Pos = strip[2 * m - 2].Pos + D;
                    strip[2 * m + 1].Pos = strip[2 * m - 1].Pos + D;
                }
            }
            trail->strips[0][0].Pos = N + Wh;
            trail->strips[0][1].Pos = N - Wh;
            trail->strips[2][0].Pos = N + Wh;
            trail->strips[2][1].Pos = N - Wh;
            trail->strips[1][0].Pos = N + Wv;
            trail->strips[1][1].Pos = N - Wv;
            trail->strips[3][0].Pos = N + Wv;
            trail->strips[3][1].Pos = N - Wv;
        }
        if (EnEffect2SceneNode* glowNode = flameGlows[j]) {
            const bool lit = j < 2 ? (engineHeld > 0 || engineReleased < 8) : (brakeHeld > 0 || brakeReleased < 8);
            glowNode->setVisible(lit);
            const core::vector3df G = X * (player ? 0.15f : 0.3f) + drift;
            for (int32_t r = EnEffect2SceneNode::kRings - 1; r >= 1; --r) {
                for (int32_t c = 0; c < EnEffect2SceneNode::kColumns; ++c) {
                    core::vector3df pos = glowNode->grid[13 * (r - 1) + c].Pos + G;
                    if (j < 2 && engineHeld >= r) pos += circleA[c];
                    else if (j >= 2 && brakeHeld >= r && speed > k) pos += circleB[c];
                    glowNode->grid[13 * r + c].Pos = pos;
                }
            }
            for (int32_t c = 0; c < EnEffect2SceneNode::kColumns; ++c) glowNode->grid[c].Pos = N + circleA[c];
        }
    }
}
