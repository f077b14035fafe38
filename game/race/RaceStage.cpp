// The race stage: set-up and tear-down of what a race stands on, the player's controls, the
// steps of the craft and the racing frame.
#include "race/RaceStage.h"

#include "KVXConf.h"
#include "career/data/CraftCatalogue.h"
#include "craft/EnEffect2SceneNode.h"
#include "craft/EnEffectSceneNode.h"
#include "craft/ShuttleShipEnemy.h"
#include "craft/ShuttleShipMine.h"
#include "effects/ISimpleMotionBlur2.h"
#include "effects/LensFlareEffect.h"
#include "race/RaceAxisIndicator.h"
#include "race/SkyHandOff.h"
#include "race/course/NextGateMarker.h"
#include "race/course/RaceCourse.h"
#include "race/RaceSpeedIndicator.h"
#include "shell/framework/FrameLoop.h"
#include "shell/framework/SceneBase.h"
#include "shell/framework/SoundBank.h"

#include <SDL_mixer.h>

using namespace irr;

namespace {
constexpr u32 kStepMs = frameloop::kStepMs;
// The least time between two instrument redraws: a step and a half, so at 40 frames a second
// every other frame redraws one, whatever the jitter in the frame times.
constexpr u32 kGaugeRedrawGapMs = kStepMs + kStepMs / 2;
}

RaceStage::RaceStage(SceneBase& owner) : owner(owner) {}

RaceStage::~RaceStage() { release(); }

bool RaceStage::buildCourse(int32_t courseIndex) {
    if (!course) course = new RaceCourse();
    if (!course->setUp(owner.videoDriver, owner.sceneManager, courseIndex)) return false;
    track.readCourse(*course);
    // Added after the course's sky box, so drawn right after it.
    (new SkyHandOff(owner.sceneManager))->drop();
    // The scene was cleared since the last race: a new sign, owned by the scene from here on.
    gateMarker = new NextGateMarker(owner.sceneManager);
    gateMarker->drop();
    markNextGate();
    return true;
}

int32_t RaceStage::nextGate() const {
    if (track.ringCount <= 0) return 0;
    const int32_t passed = player ? player->ringsPassed : 0;
    const int32_t next = (passed + 1) % track.ringCount;
    return next < 0 ? next + track.ringCount : next;
}

void RaceStage::markNextGate() {
    if (!gateMarker || !course || track.ringCount <= 0) return;
    if (player && player->lapsCompleted >= ShuttleShip::kRaceLaps) {
        gateMarker->setVisible(false);
        return;
    }
    // The gate to fly at, as the flight guide shows it: once through the next gate's plane in a
    // sharp bend, already the one after it.
    const int32_t aim = player ? FlightAdvice::assess(*player, track).aimGate : nextGate();
    const scene::ISceneNode* gate = course->ringNodes[aim];
    if (!gate) return;
    gateMarker->markGate(gate->getPosition(), gate->getRotation());  // ring nodes have no parent
    gateMarker->advance();
}

const char* RaceStage::missingFile() const { return course ? course->missingFile() : nullptr; }

ShuttleShipMine& RaceStage::playerCraft() {
    if (!player) player = new ShuttleShipMine();
    return *player;
}

bool RaceStage::enterPlayer(int32_t courseIndex) {
    playerCraft();
    if (!player->enterRace(owner.videoDriver, owner.sceneManager, courseIndex)) return false;
    player->soundBank = owner.soundBank;
    player->finished = 0;
    player->cameraMode = 0;
    return true;
}

bool RaceStage::enterRivals(int32_t count, int32_t courseIndex, bool easy) {
    rivalCount = count;
    bool built = true;
    for (int32_t i = 0; i < rivalCount; ++i) {
        if (!rivals[i]) rivals[i] = new ShuttleShipEnemy();
        ShuttleShip* rival = rivals[i];
        rival->hullRow = ShuttleShipEnemy::kHullRow + i % 3;
        if (rival->hullRow == 7 && courseIndex != 1 && courseIndex != 3) {
            rival->engineRow = 4;
            rival->sideEngineRow = 4;
        }
        if (!rival->enterRace(owner.videoDriver, owner.sceneManager, courseIndex)) built = false;
        rival->soundBank = owner.soundBank;
        if (easy) {
            rival->mass += 300.0f;
            rival->updatePerformance();
        }
    }
    return built;
}

void RaceStage::placeAtStart(ShuttleShip& craft, const core::vector3df& position) {
    core::vector3df firstRing;
    if (course && course->ringCount > 0) firstRing.set(course->rings[0].rotation[0], course->rings[0].rotation[1], 0);
    craft.bodyNode->setPosition(position);
    craft.bodyNode->setRotation(core::vector3df(firstRing.X, firstRing.Y - 180.0f, 0.0f));
    craft.bodyNode->updateAbsolutePosition();
    if (craft.ringNode) craft.ringNode->updateAbsolutePosition();
    if (craft.sideNode) craft.sideNode->updateAbsolutePosition();
}

void RaceStage::resetFlames(ShuttleShip& craft) {
    craft.flames.reset();
    if (craft.shieldNode) craft.shieldNode->setVisible(false);
}

void RaceStage::addCamera(float farValue) {
    camera = owner.sceneManager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    camera->setFarValue(farValue);
}

void RaceStage::takeControls(IEventReceiver* screen) {
    owner.device->getCursorControl()->setVisible(false);
    owner.receiveEvents(screen);
    keyBindings = controls::Bindings::keyboard(kvxConf);
    padBindings = controls::Bindings::pad(kvxConf);
}

namespace {

// Meshes that never change stay on the card (in vertex buffers) instead of being sent again with
// every draw. The shield's buffer is marked dirty when its colours change and is sent again then.
void keepMeshesOnTheCard(scene::ISceneNode* node) {
    scene::IMesh* mesh = nullptr;
    if (node->getType() == scene::ESNT_ANIMATED_MESH) {
        scene::IAnimatedMesh* animated = static_cast<scene::IAnimatedMeshSceneNode*>(node)->getMesh();
        if (animated && animated->getFrameCount() <= 1) mesh = animated;
    } else if (node->getType() == scene::ESNT_MESH) {
        mesh = static_cast<scene::IMeshSceneNode*>(node)->getMesh();
    }
    if (mesh) mesh->setHardwareMappingHint(scene::EHM_STATIC);
    for (scene::ISceneNode* child : node->getChildren()) keepMeshesOnTheCard(child);
}

struct NodeState {
    scene::ISceneNode* node;
    bool visible;
    u32 culling;
};

void collectNodes(scene::ISceneNode* node, core::array<NodeState>& nodes) {
    nodes.push_back(NodeState{node, node->isVisible(), node->getAutomaticCulling()});
    for (scene::ISceneNode* child : node->getChildren()) collectNodes(child, nodes);
}

}  // namespace

void RaceStage::drawEveryNodeOnce() {
    // Software OpenGL compiles a drawing routine the first time it meets a new combination of
    // material and state, which can stall a frame for a second in the middle of a race. Every
    // node is drawn here instead, shown and unculled, into a single pixel of a frame that is never
    // presented (the next frame's clear wipes it), from a camera at every few gates along the
    // course, since which lights are nearest (and so switched on) changes the combination too;
    // the flight guide's 2D marks likewise.
    video::IVideoDriver* driver = owner.videoDriver;
    if (driver->getDriverType() != video::EDT_OPENGL || !camera || !course) return;
    core::array<NodeState> nodes;
    collectNodes(owner.sceneManager->getRootSceneNode(), nodes);
    for (u32 i = 0; i < nodes.size(); ++i) {
        nodes[i].node->setVisible(true);
        nodes[i].node->setAutomaticCulling(scene::EAC_OFF);
    }
    const core::recti viewport = driver->getViewPort();
    const core::vector3df cameraPosition = camera->getPosition(), cameraTarget = camera->getTarget();
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    driver->setViewPort(core::recti(0, 0, 1, 1));
    constexpr int32_t kPlaces = 4;
    const int32_t step = core::max_(1, course->ringCount / kPlaces);
    for (int32_t ring = 0; ring < course->ringCount; ring += step) {
        if (!course->ringNodes[ring]) continue;
        camera->setPosition(course->ringNodes[ring]->getPosition());
        camera->updateAbsolutePosition();
        owner.sceneManager->drawAll();
    }
    guide.warmUp(driver);
    driver->setViewPort(viewport);
    camera->setPosition(cameraPosition);
    camera->setTarget(cameraTarget);
    camera->updateAbsolutePosition();
    for (u32 i = 0; i < nodes.size(); ++i) {
        nodes[i].node->setAutomaticCulling(nodes[i].culling);
        nodes[i].node->setVisible(nodes[i].visible);
    }
}

void RaceStage::prepareEffects() {
    scene::ISceneManager* scene = owner.sceneManager;
    keepMeshesOnTheCard(scene->getRootSceneNode());
    // The blur makes its render targets only when it is first shown.
    if (!motionBlur) motionBlur = new ISimpleMotionBlur2(scene->getRootSceneNode(), scene);
    if (!lensFlare) lensFlare = new LensFlareEffect(scene);
    lensFlare->setSun(scene, course->sunPosition);
    lensFlare->enabled = course->sunRadius > 0.0f ? 1 : 0;
    if (!speedIndicator) {
        speedIndicator = new RaceSpeedIndicator(scene);
        speedIndicator->setUp(scene);
    }
    if (!axisIndicator) {
        axisIndicator = new RaceAxisIndicator(scene);
        axisIndicator->setUp(scene);
    }
    guide.setUp(owner.guiEnvironment);
    drawEveryNodeOnce();
    gaugesRedrawn = false;  // the race's first frame draws both instruments
}

void RaceStage::clearSoundChannels() {
    for (int32_t& channel : player->soundChannels) channel = 0;
}

float RaceStage::driveModeBrakeFactor(float engineThrust, float sideEngineThrust, float speed) {
    float factor = sideEngineThrust > 0.0f ? engineThrust / sideEngineThrust : 1.0f;
    const float v = speed / 50.0f;
    if (v > 200.0f) factor += (v - 200.0f) / 200.0f;
    return factor > 1.0f ? 1.0f : factor;
}

void RaceStage::applyDriveMode(int32_t driveMode) {
    ShuttleShip& craft = *player;
    if (driveMode != 0) {
        const EngineSpec* engine = engineRow(craft.engineRow);
        const EngineSpec* side = sideEngineRow(craft.sideEngineRow);
        craft.brakeFactor = driveModeBrakeFactor(engine ? engine->thrust : 1.0f, side ? side->thrust : 1.0f,
                                                 craft.velocity.getLength());
        if (craft.yawInput != 0) controls::limitSteering(craft);
    } else {
        craft.brakeFactor = 1.0f;
    }
    craft.updatePerformance();
}

void RaceStage::toggleDriveMode(uint8_t& driveMode) {
    driveMode = driveMode ? 0 : 1;
    panels.setDriveMode(driveMode);
    sound::playEffect(owner.soundBank, sound::kModeSwitch, -1);
}

void RaceStage::holdOnGrid() {
    ShuttleShip& craft = *player;
    const f32 before = craft.velocity.getLength();
    if (before <= 1.0f) return;
    craft.velocity *= 0.01f;
    const f32 after = craft.velocity.getLength();
    craft.battery -= 0.04f * (before - after);
    craft.hitCount += 1;
    craft.flashShield(camera->getPosition(), craft.bodyNode->getPosition());
}

bool RaceStage::applyControl(const controls::Bindings& b, int32_t driveMode, int32_t code, bool pressed,
                             bool fromPad, const ControlGate& gate, bool& changed) {
    if (code >= 0 && code == b.thrust) {
        if (!gate.thrust) return false;
        const int32_t value = pressed ? 1 : 0;
        changed = fromPad || value != player->thrustKey;
        player->thrustKey = value;
    }
    if (code >= 0 && code == b.brake) {
        if (!gate.brake) return false;
        const int32_t value = pressed ? 1 : 0;
        changed = fromPad || value != player->brakeKey;
        player->brakeKey = value;
    }
    if (code >= 0 && code == b.retire && gate.retire) player->battery = -1.0f;
    controls::steer(*player, b, driveMode, code, pressed, changed);
    return true;
}

void RaceStage::updateEngineSounds() {
    if (player) controls::updateEngineSounds(*player, owner.soundBank);
}

void RaceStage::limitSteering() {
    if (player) controls::limitSteering(*player);
}

void RaceStage::playerStep(bool withCamera) {
    player->control(kStepMs, withCamera ? camera : nullptr, track);
    player->updateEffects(kStepMs);
    player->updateJets(kStepMs);
    markNextGate();
}

void RaceStage::coastStep() {
    player->thrustKey = 0;
    player->step(kStepMs, track);
    player->updateEffects(kStepMs);
    markNextGate();
}

void RaceStage::rivalsStep() {
    for (int32_t i = 0; i < rivalCount; ++i) {
        rivals[i]->step(kStepMs, track);
        static_cast<ShuttleShipEnemy*>(rivals[i])->updateEffects(kStepMs);
    }
}

void RaceStage::collideAll() {
    player->collideWith(kStepMs, rivals, rivalCount);
    for (int32_t i = 0; i + 1 < rivalCount; ++i) rivals[i]->collideWith(kStepMs, rivals + i + 1, rivalCount - i - 1);
}

void RaceStage::showShield(ShuttleShip& craft, const SoundBank* bank, bool sounds) {
    if (!craft.shieldNode) return;
    if (craft.collided || craft.hitCount % 2 != 0) {
        craft.shieldNode->setPosition(craft.bodyNode->getPosition());
        craft.shieldNode->setVisible(true);
        if (++craft.shieldFrames == 1 && sounds && bank && bank->effects[sound::kSpark]) {
            const int channel = Mix_PlayChannel(kShieldChannel, bank->effects[sound::kSpark], 0);
            craft.soundChannels[0] = channel > 0 ? channel : 0;
        }
    } else {
        craft.shieldNode->setVisible(false);
        craft.shieldFrames = 0;
    }
}

void RaceStage::showShields() {
    showShield(*player, owner.soundBank, true);
    for (int32_t i = 0; i < rivalCount; ++i) showShield(*rivals[i], owner.soundBank, false);
}

void RaceStage::fadeOutSounds() {
    Mix_FadeOutMusic(800);
    for (int32_t& channel : player->soundChannels) {
        if (channel != 0) Mix_FadeOutChannel(channel, 50);
        channel = 0;
    }
}

void RaceStage::beginFrame() {
    // Nothing cleared here: drawFrame draws the instruments into their own pictures first and
    // clears the screen after them, and a clear now would only be done twice.
    owner.videoDriver->beginScene(false, false);
}

void RaceStage::drawFrame(u32 now) {
    const ShuttleShip& craft = *player;
    RaceSpeedIndicator& speed = *speedIndicator;
    RaceAxisIndicator& axis = *axisIndicator;
    const auto drawn = [this](FramePartObserver::Part part) {
        if (partObserver) partObserver->partDrawn(part);
    };
    drawn(FramePartObserver::Begin);
    speed.setGaugeValue(static_cast<s32>(craft.velocity.getLength()) / 50, kSpeedScale);
    speed.setLamps(craft.thrustKey == 1 || craft.steerThrust == 1, craft.brakeKey == 1 || craft.steerBrake == 1);
    axis.setGaugeValue(static_cast<s32>(craft.battery), static_cast<s32>(craft.batteryCapacity));
    axis.setAttitude(craft.bodyNode->getRotation(), craft.velocity.getHorizontalAngle());
    // The instruments take turns, and a turn comes every other step: when both changed, one
    // redraws and the other keeps its picture until its own turn, so each shows its values about
    // ten times a second. A redraw (two passes and a glow) costs as much as a tenth of a
    // software-drawn frame; half the frames now pay for none.
    if (!gaugesRedrawn || now - lastGaugeRedraw >= kGaugeRedrawGapMs) {
        RaceInstrument* first = (gaugeTurn & 1) ? static_cast<RaceInstrument*>(&axis) : &speed;
        RaceInstrument* second = (gaugeTurn & 1) ? static_cast<RaceInstrument*>(&speed) : &axis;
        first->render();
        if (!gaugesRedrawn || !first->redrewLastTime()) second->render();  // a race's first frame shows both
        else ++gaugeTurn;
        if (first->redrewLastTime() || second->redrewLastTime()) {
            gaugesRedrawn = true;
            lastGaugeRedraw = now;
        }
    }
    drawn(FramePartObserver::Gauges);
    // The course's sky box is drawn first and covers the whole screen: the colour needs no clearing.
    const bool clearColour = !course || !course->skyDrawn();
    owner.videoDriver->setRenderTarget(nullptr, clearColour, true, video::SColor(255, 0, 0, 0));
    if (camera) course->chooseGateDetail(camera->getAbsolutePosition());
    owner.sceneManager->drawAll();
    drawn(FramePartObserver::Scene);
    // The player's flames are drawn by hand, trail and glow of each nozzle in turn.
    for (int j = 0; j < 4; ++j) {
        if (craft.flameTrails[j] && craft.flameTrails[j]->isVisible()) craft.flameTrails[j]->draw();
        if (craft.flameGlows[j] && craft.flameGlows[j]->isVisible()) craft.flameGlows[j]->draw();
    }
    drawn(FramePartObserver::Flames);
    // Under the GUI, so no instrument or text is ever covered by it.
    if (camera && craft.lapsCompleted >= 0 && craft.lapsCompleted < ShuttleShip::kRaceLaps) {
        guide.update(craft, track, *camera, owner.videoDriver->getScreenSize());
        guide.draw(owner.videoDriver);
    }
    owner.guiEnvironment->drawAll();
    drawn(FramePartObserver::Gui);
    lensFlare->render();
    drawn(FramePartObserver::Flare);
}

void RaceStage::haltEngineSounds() {
    // Only an open mixer has channels (the game runs on without sound when none could open).
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        for (int channel = kFirstEngineChannel; channel <= kLastEngineChannel; ++channel) Mix_HaltChannel(channel);
    }
    if (!player) return;
    for (int slot = kFirstEngineChannel; slot <= kLastEngineChannel; ++slot) player->soundChannels[slot] = 0;
}

void RaceStage::leave() {
    haltEngineSounds();
    gateMarker = nullptr;  // the scene's clear after the screen removes it
    for (ShuttleShip* rival : rivals)
        if (rival) rival->leaveRace();
    if (player) player->leaveRace();
    if (course) course->tearDown();
}

void RaceStage::release() {
    for (ShuttleShip*& rival : rivals) {
        delete rival;
        rival = nullptr;
    }
    delete player;
    player = nullptr;
    delete course;
    course = nullptr;
    if (motionBlur) motionBlur->drop();
    motionBlur = nullptr;
    if (lensFlare) lensFlare->drop();
    lensFlare = nullptr;
    if (speedIndicator) speedIndicator->drop();
    speedIndicator = nullptr;
    if (axisIndicator) axisIndicator->drop();
    axisIndicator = nullptr;
}
