// The craft base: set-up from the catalogue, its nodes, and the scene side of motion and pilots.
//
// The motion step, the collisions and the pilots run on the plain motion state (CraftBody); this
// file moves the body node's pose in and out around them and shows what they leave for the scene.
#include "craft/ShuttleShip.h"

#include <cstring>

#include "career/data/CraftCatalogue.h"
#include "craft/CraftAngles.h"
#include "craft/CraftMotion.h"
#include "craft/PlayerPilot.h"
#include "craft/RivalPilot.h"

using namespace irr;

// The initialiser list nulls the mesh and node pointers before the body runs, because leaveRace
// tests shieldMesh and would otherwise drop a garbage pointer.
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
      engineLoopsInPhase(0),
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
    std::memset(soundChannels, 0, sizeof(soundChannels));
    ShuttleShip::leaveRace();
}

// Only the shield mesh copy is released here; the scene nodes were added through the manager and
// live as long as the scene keeps them.
ShuttleShip::~ShuttleShip() { ShuttleShip::leaveRace(); }

// Clears what one race leaves behind. Battery, mass and the hold counters stay as they are until
// setUpFromParts; the accelerations keep their old values until updatePerformance runs with the
// factors reset here.
void ShuttleShip::leaveRace() {
    velocity.set(0, 0, 0);
    pitchInput = yawInput = 0;
    lastPitchDir = lastYawDir = 0;
    wallBounce.set(-1.0f, -1.0f, -1.0f);
    thrustKey = brakeKey = steerThrust = steerBrake = 0;
    thrustFactor = brakeFactor = 1.0f;
    lapsCompleted = ringsPassed = 0;
    easyMode = tutorialMode = 0;
    flames.dropTrails();
    // The craft holds its own reference to this copy and gives it back once; nulling the pointer
    // lets leaveRace run again, as the destructor does, without a second drop.
    if (shieldMesh) shieldMesh->drop();
    shieldMesh = nullptr;
}

// Acceleration is thrust times factor over mass, so setUpFromParts must have set the mass first,
// and a changed factor has no effect until this runs. Thrust 300 at factor 1 and mass 100 gives 3,
// which the pilots multiply by 50 and plan with as 150 units per second squared.
void ShuttleShip::updatePerformance() {
    // The leading :: selects the catalogue lookup; the plain name is the member holding the row
    // index.
    const EngineSpec* engine = ::engineRow(engineRow);
    const EngineSpec* side = ::sideEngineRow(sideEngineRow);
    engineAccel = engine ? engine->thrust * thrustFactor / mass : 0.0f;
    brakeAccel = side ? side->thrust * brakeFactor / mass : 0.0f;
}

// All five parts are looked up before anything is written, so a false return leaves the craft
// unchanged. The accelerations are not computed here.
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
    // The battery starts full: the player's pilot takes capacity minus charge as the energy used
    // so far.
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
        // Set before the node is created, because an animated mesh node copies its materials from
        // the mesh at that moment.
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
    // A private copy, since flashShield rewrites vertex colours; on the manager's cached mesh a
    // strike would light the shield of every craft sharing it.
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

    video::ITexture* glow = driver ? driver->getTexture(CraftFlames::kNozzleTexture) : nullptr;
    video::ITexture* fireball = driver ? driver->getTexture(CraftFlames::kParticleTexture) : nullptr;
    for (int32_t j = 0; j < 4; ++j) {
        // Nozzles 0 and 1 hang on the body, 2 and 3 on the side node, so the latter pair tilts
        // with the pods when step turns them.
        scene::ISceneNode* parent = j < 2 ? static_cast<scene::ISceneNode*>(bodyNode) : sideNode;
        flames.addNozzle(manager, j, parent, player, hullRow, glow, fireball);
        addJets(manager, j);
    }
    return true;
}

void ShuttleShip::readPose() {
    position = bodyNode->getPosition();
    rotation = bodyNode->getRotation();
}

// The body node holds the pose between steps: it is read first and written back after the motion,
// so a position set only in the motion state is overwritten here.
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
        // The ring inherits the body's yaw, so that is subtracted; the half turn is there because
        // the models' noses point along negative Z. Travel at yaw 30 with the craft at 200 gives
        // 30 + 180 - 200 = 10 degrees.
        if (ringNode) ringNode->setRotation(core::vector3df(0.0f, a.Y + 180.0f - rotation.Y, rotation.Z));
        // Travel pitch and craft pitch run in opposite senses: climbing at 10 degrees reads as
        // 350, while a nose raised to match has rotation.X = 10. The sum is then -360, a full
        // turn, and the pods lie in line with the craft.
        if (sideNode) sideNode->setRotation(core::vector3df(-a.X - rotation.X, 0.0f, rotation.Z));
    }

    // Every node of the craft where the step left it, for the flames and the camera that follow.
    bodyNode->updateAbsolutePosition();
    // Parents go before children, because each node builds its absolute transform from the one its
    // parent has stored; another order would leave ring, pods or nozzles a step behind.
    if (ringNode) ringNode->updateAbsolutePosition();
    if (sideNode) sideNode->updateAbsolutePosition();
    if (shieldNode) shieldNode->updateAbsolutePosition();
    for (scene::IBillboardSceneNode* nozzle : flames.nozzles)
        if (nozzle) nozzle->updateAbsolutePosition();
    return true;
}

// Colours each vertex by the cosine between its normal and the direction to the strike, so the
// side facing it glows and the far side turns black, which additive blending leaves invisible.
void ShuttleShip::flashShield(const core::vector3df& from, const core::vector3df& craftPosition) {
    if (!shieldMesh || shieldMesh->getMeshBufferCount() == 0) return;
    scene::IMeshBuffer* buffer = shieldMesh->getMeshBuffer(0);
    // The cast below fits only the standard vertex layout; other types have a different stride.
    if (buffer->getVertexType() != video::EVT_STANDARD) return;
    const core::vector3df g = from - craftPosition;
    const f32 gLength = g.getLength();
    video::S3DVertex* vertices = static_cast<video::S3DVertex*>(buffer->getVertices());
    for (u32 v = 0; v < buffer->getVertexCount(); ++v) {
        const core::vector3df& n = vertices[v].Normal;
        const f32 denominator = n.getLength() * gLength;
        f32 e = denominator > 0.0f ? n.dotProduct(g) / denominator : 0.0f;
        // Written as a negated test so that a NaN also becomes 0 before the conversion to
        // unsigned.
        if (!(e > 0.0f)) e = 0.0f;
        // Facing the strike squarely, e = 1 gives 256, capped to 255, with soft at 128; e = 0.5
        // gives 128 and 64. Blue takes the strong value, red and green the soft one.
        const u32 strong = core::min_(255u, static_cast<u32>(e * 256.0f));
        const u32 soft = static_cast<u32>(e * 128.0f);
        vertices[v].Color.set(strong, soft, soft, strong);
    }
    buffer->setDirty(scene::EBT_VERTEX);
}

// Stops once collided is set, even if it was set before the call. Null entries and the craft
// itself may be in the list; each other craft needs its body node.
bool ShuttleShip::collideWith(uint32_t, ShuttleShip* const* others, int32_t count) {
    for (int32_t n = 0; n < count; ++n) {
        if (collided) break;
        ShuttleShip* O = others[n];
        if (!O || O == this) continue;
        position = bodyNode->getPosition();
        O->position = O->bodyNode->getPosition();
        // Both centres are kept from before the collision, which may move the craft, so each
        // shield lights toward where the other was at contact.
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

// Sets only the controls; the craft moves in step. Without rings or a body node they are all
// released, so no old key stays pressed.
void ShuttleShip::pilot(uint32_t elapsedMs, const CraftTrack& track) {
    if (track.ringCount <= 0 || !bodyNode) {
        pitchInput = yawInput = thrustKey = brakeKey = 0;
        return;
    }
    readPose();
    if (isPlayer) playerpilot::fly(*this, elapsedMs, track);
    else rivalpilot::fly(*this, track);
}

// Needs no readPose, since the target speed depends on ring progress, battery and engine figures,
// not on the pose. It uses the same default cautious style as pilot.
float ShuttleShip::pilotTargetSpeed(uint32_t elapsedMs, const CraftTrack& track) const {
    return playerpilot::targetSpeed(*this, elapsedMs, track);
}

// Belongs after step, which brings the absolute positions of the body, pods and nozzles up to
// date.
void ShuttleShip::updateFlames(uint32_t elapsedMs) {
    rotation = bodyNode->getRotation();
    flames.update(elapsedMs, *this);
}
