// The craft base: set-up from the catalogue, its nodes, and the scene side of motion and pilots.
//
// The motion step, the collisions and the pilots run on the plain motion state (CraftBody); this
// file moves the body node's pose in and out around them and shows what they leave for the scene.
#include "craft/ShuttleShip.h"

#include <cstring>

#include "career/CraftCatalogue.h"
#include "craft/CraftAngles.h"
#include "craft/CraftMotion.h"
#include "craft/EnEffect2SceneNode.h"
#include "craft/EnEffectSceneNode.h"
#include "craft/PlayerPilot.h"
#include "craft/RivalPilot.h"
#include "craft/ThEffectSceneNode.h"

using namespace irr;
using craftangles::cosDeg;
using craftangles::sinDeg;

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
    if (track.ringCount <= 0 || !bodyNode) {
        pitchInput = yawInput = thrustKey = brakeKey = 0;
        return;
    }
    readPose();
    if (isPlayer) playerpilot::fly(*this, elapsedMs, track);
    else rivalpilot::fly(*this, track);
}

float ShuttleShip::pilotTargetSpeed(uint32_t elapsedMs, const CraftTrack& track) const {
    return playerpilot::targetSpeed(*this, elapsedMs, track);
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
