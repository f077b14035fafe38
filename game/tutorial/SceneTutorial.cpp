// The tutorial screen: set-up on the tutorial track, the fixed-step loop, the lesson steps and
// the tutorial's own rules for which controls act when.
#include "tutorial/SceneTutorial.h"

#include "KVXConf.h"
#include "career/data/ProgressRecord.h"
#include "craft/ShuttleShipMine.h"
#include "race/course/RaceCourse.h"
#include "race/RaceSpeedIndicator.h"
#include "race/RaceAxisIndicator.h"
#include "shell/framework/EventPump.h"
#include "shell/framework/FrameClock.h"
#include "shell/framework/FrameLoop.h"
#include "shell/framework/SceneIds.h"
#include "shell/framework/SoundBank.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace irr;

namespace {
constexpr const char* kSkinFont = "data/font/fonthaettenschweiler.bmp";
constexpr int kNextStepChannel = 1;
constexpr int kPadConfirmButton = 0;  // the menus' confirm and cancel buttons
constexpr int kPadCancelButton = 6;
constexpr int32_t kPadButtonCodeBase = 4;  // pad codes 4 to 15 are buttons 0 to 11
// The craft's sound-channel slots of the two engine loops (see controls::updateEngineSounds).
constexpr int kMainLoopSlot = 4, kBrakeLoopSlot = 6;
constexpr u32 kPadLineRgb = 0xE6E6E6;  // the race's pale text
constexpr u32 kStepMs = frameloop::kStepMs;
// The message frame is a strip along the top of the screen, where it hides neither gauge; the
// drive mode sign moves down under it while it is up.
constexpr int kFrameHeight = 180;
constexpr int kSignUnderFrameY = kFrameHeight + 4;
// Inside the frame: the pad line above its lower edge, the prompts at its right, the instructor
// standing on its lower edge.
constexpr int kPadLineTop = 146, kPadLineBottom = 170;
constexpr int kPromptX = 940, kNextPromptY = 88, kActPromptY = 48;
constexpr int kInstructorX = -10, kInstructorY = 2;

void pauseChannel(int32_t channel) {
    if (channel != 0) Mix_Pause(channel);  // 0: no channel recorded
}
}  // namespace

SceneTutorial::SceneTutorial(const SceneContext& context, ProgressRecord* progress)
    : SceneBase(context), stage(*this), progress(progress) {}

SceneTutorial::~SceneTutorial() = default;

bool SceneTutorial::isActionStep(int32_t step) {
    return step == 4 || step == 5 || step == 7 || step == kBendTry || step == kFreeLap;
}

int32_t SceneTutorial::followingStep(int32_t step) {
    switch (step) {
        case 14: return kBendLesson;  // the bend comes before the free lap
        case kBendLesson: return kBendTry;
        case kBendDone: return 15;
        case kBendMissed: return kBendTry;
        case kLapLost:
        case 15:
        case kLapFailed: return kFreeLap;
        case kLastStep: return -1;
        default: return step + 1;
    }
}

int32_t SceneTutorial::messageOf(int32_t step) {
    if (step >= 0 && step < kLastStep) return step;
    if (step >= kBendLesson && step <= kLapLost) return step - 2;  // messages 24 to 28
    return -1;
}

core::recti SceneTutorial::messageFrameRect() const {
    return core::recti(0, 0, stage.panels.width, kFrameHeight);
}

gui::IGUIImage* SceneTutorial::picture(const char* path, int x, int y, bool visible, gui::IGUIElement* parent) {
    return addGuiPicture(videoDriver, guiEnvironment, path, x, y, parent, visible);
}

bool SceneTutorial::loadHudResources() {
    tutorialOver = 0;
    steered = thrustUsed = brakeUsed = false;
    stepBraked = false;
    steerCount = 0;
    // The last visit's pictures went with the GUI clear.
    stage.panels.forget();
    messageFrame = instructor = nullptr;
    padLine = nullptr;
    leaveQuestion.window = nullptr;
    promptButtons[0] = promptButtons[1] = nullptr;
    for (gui::IGUIImage*& message : messages) message = nullptr;

    hudLoaded = false;
    gui::IGUIFont* font = guiEnvironment->getFont(kSkinFont);
    if (!font) {
        device->getLogger()->log("The tutorial's font is missing; the game ends.", ELL_ERROR);
        return false;
    }
    guiEnvironment->getSkin()->setFont(font);
    stage.panels.addPanels(videoDriver, guiEnvironment);
    stage.panels.addDriveModeSigns(progress->driveMode);
    hudLoaded = true;
    return true;
}

bool SceneTutorial::prepareRace() {
    ready = false;
    if (!hudLoaded) return false;
    ShuttleShipMine& craft = stage.playerCraft();
    craft.stencilShadows = kvxConf.stencilbuffer ? 1 : 0;

    if (!stage.buildCourse(kCourseIndex)) {
        const std::string text = std::string("The tutorial track cannot be built: ") +
                                 (stage.missingFile() ? stage.missingFile() : "the course table") +
                                 " could not be loaded.";
        device->getLogger()->log(text.c_str(), ELL_ERROR);
        return false;
    }

    // The basic parts, whatever the career owns.
    craft.hullRow = craft.thrusterRow = craft.batteryRow = craft.engineRow = craft.sideEngineRow = 0;
    if (!stage.enterPlayer(0)) {
        device->getLogger()->log("The tutorial craft could not be built.", ELL_ERROR);
        return false;
    }
    craft.tutorialMode = 1;
    craft.gridSlot = 0;
    resetCraft();
    RaceStage::resetFlames(craft);

    stage.addCamera(kCameraFar);
    stage.takeControls(this);
    stage.prepareEffects();
    stage.clearSoundChannels();
    ready = true;
    return true;
}

void SceneTutorial::loadTutorialPictures() {
    stage.panels.addGauges(stage.speedIndicator ? stage.speedIndicator->outputTexture : nullptr,
                           stage.axisIndicator ? stage.axisIndicator->outputTexture : nullptr);
    messageFrame = picture("data/gui/tutorial_msg.png", 0, 0, true);
    char path[64];
    for (int i = 0; i < kMessages; ++i) {
        std::snprintf(path, sizeof path, "data/gui/tutorial_msg_%d.png", i + 1);
        messages[i] = picture(path, 0, 0, false, messageFrame);
    }
    promptButtons[0] = picture("data/gui/tutorial_btn_1.png", kPromptX, kNextPromptY, false, messageFrame);
    promptButtons[1] = picture("data/gui/tutorial_btn_2.png", kPromptX, kActPromptY, false, messageFrame);
    // The instructor stands in the frame's left bay, over the message picture.
    instructor = picture("data/gui/tutorial_man_1.png", kInstructorX, kInstructorY, true, messageFrame);
    // Along the bottom of the message, where the pictures that have one leave room for it.
    if (messageFrame) {
        padLine = guiEnvironment->addStaticText(L"", core::recti(218, kPadLineTop, 930, kPadLineBottom), false,
                                                false, messageFrame);
        padLine->setTextAlignment(gui::EGUIA_UPPERLEFT, gui::EGUIA_CENTER);
        gui::IGUIFont* font = guiEnvironment->getFont("data/font/font-arial-b-10.xml");
        if (font) padLine->setOverrideFont(font);
        padLine->setOverrideColor(video::SColor(0xFF000000u | kPadLineRgb));
        padLine->setVisible(false);
    }
    // Last, so that it lies over everything.
    leaveQuestion.build(videoDriver, guiEnvironment);
}

void SceneTutorial::resetCraft() {
    ShuttleShipMine* craft = stage.player;
    if (!craft || !craft->bodyNode) return;
    stage.placeAtStart(*craft, core::vector3df(0, 0, 0));
    craft->pitchInput = craft->yawInput = 0;
    craft->thrustKey = craft->brakeKey = 0;
    craft->steerThrust = craft->steerBrake = 0;
    craft->wallBounce.set(-1.0f, -1.0f, -1.0f);
    craft->velocity.set(0, 0, 0);
    craft->lapsCompleted = 0;
    craft->ringsPassed = 0;
}

void SceneTutorial::placeAtGate(int32_t gate) {
    resetCraft();
    ShuttleShipMine* craft = stage.player;
    const CraftTrack& track = stage.track;
    if (!craft || !craft->bodyNode || track.ringCount <= gate) return;
    // As on the grid: the nose along the gate (the ring faces back along the line).
    const core::vector3df& ring = track.rotations[gate];
    craft->bodyNode->setPosition(track.positions[gate]);
    craft->bodyNode->setRotation(core::vector3df(ring.X, ring.Y - 180.0f, 0.0f));
    craft->bodyNode->updateAbsolutePosition();
    if (craft->ringNode) craft->ringNode->updateAbsolutePosition();
    if (craft->sideNode) craft->sideNode->updateAbsolutePosition();
    craft->ringsPassed = gate;
    craft->ringProgress = 0.0f;
    craft->hitCount = 0;
    RaceStage::resetFlames(*craft);  // no trail streaks across from where the craft was
}

bool SceneTutorial::run(int32_t& next) {
    ticksRun = 0;
    next = sceneid::kCareerHub;
    // Without its font, track or craft the screen cannot be shown: the game ends in order.
    if (!loadHudResources() || !prepareRace()) {
        stage.leave();
        return false;
    }
    loadTutorialPictures();
    device->setWindowCaption(L"Vantrel Tutorial");
    const core::vector3df start = stage.player->bodyNode->getPosition();
    stage.camera->setPosition(start + core::vector3df(0.0f, 100.0f, 800.0f));
    stage.camera->setTarget(start);

    introCounter = kIntroFrames;
    outroCounter = 0;
    lessonStep = 0;
    stepFrames = 0;
    messageFade = kMessageFadeFrames;
    leaveChosen = false;
    promptBlink = BlinkAlpha{kPromptLow, kPromptBlink, kPromptLow, kPromptHigh};

    const bool windowOpen = frameloop::run(
        device, *clock, clock->now(), [this] { return !tutorialOver; }, [this](u32) { tick(); },
        [this](u32 now) { drawFrame(now); });
    stage.leave();
    next = windowOpen ? sceneid::kCareerHub : sceneid::kQuit;
    return true;
}

void SceneTutorial::tick() {
    pollPad();
    if (tickHook) tickHook(*this, tickHookData);
    if (leaveQuestion.up()) {
        // The lesson, its counters and the craft stand still while the question is up.
        leaveQuestion.step();
        ++ticksRun;
        return;
    }
    ++stepFrames;
    stage.applyDriveMode(progress->driveMode);
    displaySpeed = stage.player->velocity.getLength() / 50.0f;
    lessonLogic();
    fadeMessages();
    blinkPrompts();
    if (introCounter >= 1) {
        introStep();
    } else if (outroCounter < 1) {
        stage.playerStep(true);
    } else {
        outroStep();
    }
    stage.showShields();
    ++ticksRun;
}

void SceneTutorial::lessonLogic() {
    ShuttleShipMine* craft = stage.player;
    if (stepFrames <= 1) enterStep();
    switch (lessonStep) {
        case 4:
            if (steered && thrustUsed && displaySpeed > 50.0f) passStep(5);
            break;
        case 5:
            if (brakeUsed && displaySpeed < 1.0f) {
                craft->velocity.set(0, 0, 0);
                passStep(6);
            }
            break;
        case 7:
            if (displaySpeed > 20.0f && stepBraked && steerCount > 15) {
                resetCraft();
                passStep(8);
            }
            break;
        case kBendTry:
            bendLogic();
            break;
        case kFreeLap:
            stepsOutside = outsideTunnel() ? stepsOutside + 1 : 0;
            if (craft->battery < 0.0f) {
                passStep(kLapFailed);
            } else if (stepsOutside > kLostSteps) {
                passStep(kLapLost);
            } else if (craft->lapsCompleted >= 1) {
                sound::playEffect(soundBank, sound::kLapBell, -1);  // the lap chime, as in a race
                passStep(kLapDone);
            }
            break;
        default:
            break;
    }
}

bool SceneTutorial::outsideTunnel() const {
    const CraftTrack& track = stage.track;
    const ShuttleShipMine* craft = stage.player;
    if (!craft || !craft->bodyNode || track.ringCount <= 0) return false;
    const int32_t i = track.wrap(craft->ringsPassed), j = track.wrap(craft->ringsPassed + 1);
    const core::vector3df& a = track.positions[i];
    const core::vector3df d = track.positions[j] - a;
    const float length2 = d.getLengthSQ();
    const core::vector3df p = craft->bodyNode->getPosition();
    const float t = length2 > 0.0f ? core::clamp((p - a).dotProduct(d) / length2, 0.0f, 1.0f) : 0.0f;
    const float radius = CraftTrack::kTubePerSize * ((1.0f - t) * track.sizes[i] + t * track.sizes[j]);
    return p.getDistanceFrom(a + d * t) > radius;
}

void SceneTutorial::bendLogic() {
    ShuttleShipMine* craft = stage.player;
    if (craft->ringsPassed < kBendFirstGate) {
        // The approach: the speed reached, and what the brake made of it before the bend.
        if (displaySpeed > bendTopSpeed) bendTopSpeed = bendEntrySpeed = displaySpeed;
        bendEntrySpeed = std::min(bendEntrySpeed, displaySpeed);
    }
    if (craft->ringsPassed >= kBendExitGate) {
        resetCraft();
        passStep(kBendDone);
    } else if (craft->hitCount > kBendWallSteps || stepFrames > kBendTimeSteps || craft->battery < 0.0f) {
        // Off the line (stuck on the wall or outside the tunnel), or not through in time.
        resetCraft();
        passStep(kBendMissed);
    }
}

void SceneTutorial::enterStep() {
    ShuttleShipMine* craft = stage.player;
    showPadLine();
    switch (lessonStep) {
        case 4:
        case 5:
            showActionStep();
            break;
        case 7:
            showActionStep();
            steerCount = 0;
            stepBraked = false;
            resetCraft();
            break;
        case 11:
            if (instructor) instructor->setVisible(false);
            break;
        case kBendLesson:
            // Read where it will be flown: the straight and the bend ahead in the chase camera.
            showMessageStep();
            placeAtGate(kBendStartGate);
            break;
        case kBendTry:
            showActionStep();
            placeAtGate(kBendStartGate);
            craft->battery = craft->batteryCapacity;
            bendTopSpeed = bendEntrySpeed = 0.0f;
            break;
        case kLapDone:
            showMessageStep();
            resetCraft();
            craft->battery = craft->batteryCapacity;
            break;
        case kFreeLap:
            showActionStep();
            resetCraft();
            craft->battery = craft->batteryCapacity;
            stepsOutside = 0;
            if (messageFrame) messageFrame->setVisible(false);
            break;
        default:
            showMessageStep();
            break;
    }
    placeDriveModeSigns();
}

void SceneTutorial::placeDriveModeSigns() {
    const bool underFrame = messageFrame && messageFrame->isVisible();
    // The flight guide's arrows and warnings keep off the message strip and the sign under it.
    stage.guide.clearKeptClear();
    if (underFrame) stage.guide.keepClear(messageFrameRect());
    bool signKeptClear = false;  // the two mode signs stand in one place
    for (gui::IGUIImage* sign : stage.panels.driveModeImages) {
        if (!sign) continue;
        const core::recti r = sign->getRelativePosition();
        sign->setRelativePosition(core::position2di(r.UpperLeftCorner.X, underFrame ? kSignUnderFrameY : 0));
        if (underFrame && !signKeptClear) stage.guide.keepClear(sign->getAbsolutePosition());
        signKeptClear = true;
    }
}

std::string SceneTutorial::padControlName(int32_t code) {
    static const char* const kStick[4] = {"Up", "Down", "Left", "Right"};
    if (code >= 0 && code < kPadButtonCodeBase) return kStick[code];
    if (code >= kPadButtonCodeBase && code < kPadButtonCodeBase + 12) {
        return "Button " + std::to_string(code - kPadButtonCodeBase);
    }
    return "(none)";
}

std::string SceneTutorial::keyControlName(int32_t code) {
    static const char* const kArrows[5] = {"Left", "Up", "Right", "Down", "SPACE"};
    if (code >= 0 && code < 26) return std::string(1, static_cast<char>('A' + code));
    if (code >= 26 && code < 36) return std::string(1, static_cast<char>('0' + code - 26));
    if (code >= 36 && code <= 40) return kArrows[code - 36];
    return "(none)";
}

std::string SceneTutorial::padLineText(int32_t step, const controls::Bindings& pad, const controls::Bindings& keys) {
    const std::string steer = padControlName(pad.up) + "/" + padControlName(pad.down) + "/" +
                              padControlName(pad.left) + "/" + padControlName(pad.right) + " steer";
    switch (step) {
        case 0: return "Pad: " + padControlName(kPadButtonCodeBase + kPadNextButton) + " goes on";
        case 4: return "Pad: " + padControlName(pad.thrust) + " main engine, " + steer;
        case 5: return "Pad: " + padControlName(pad.brake) + " brake engine";
        case 7:
            return "Pad: " + padControlName(pad.left) + "/" + padControlName(pad.right) + " steer, " +
                   padControlName(pad.brake) + " brake, " + padControlName(pad.modeSwitch) + " ASSISTED mode";
        case kBendTry:
            // The pictures cannot know the player's keys: this line names both devices.
            return "Keys: " + keyControlName(keys.thrust) + " main engine, " + keyControlName(keys.brake) +
                   " brake, " + keyControlName(keys.left) + "/" + keyControlName(keys.right) +
                   " steer.   Pad: " + padControlName(pad.thrust) + " main engine, " + padControlName(pad.brake) +
                   " brake, " + padControlName(pad.left) + "/" + padControlName(pad.right) + " steer";
        default: return "";
    }
}

void SceneTutorial::showPadLine() {
    if (!padLine) return;
    const std::string text = padLineText(lessonStep, stage.padBindings, stage.keyBindings);
    padLine->setText(core::stringw(text.c_str()).c_str());
    padLine->setVisible(!text.empty());
}

void SceneTutorial::showMessageStep() {
    if (messageFrame) messageFrame->setVisible(true);
    if (promptButtons[0]) promptButtons[0]->setVisible(true);
    if (instructor) instructor->setVisible(true);
    if (promptButtons[1]) promptButtons[1]->setVisible(false);
}

void SceneTutorial::showActionStep() {
    if (promptButtons[0]) promptButtons[0]->setVisible(false);
    if (instructor) instructor->setVisible(false);
    if (promptButtons[1]) promptButtons[1]->setVisible(true);
}

void SceneTutorial::passStep(int32_t step) {
    lessonStep = step;
    messageFade = kMessageFadeFrames;
    stepFrames = 0;
    // The manoeuvre is over: the engines stop.
    stopEngines();
}

void SceneTutorial::stopEngines() {
    // Steering included (in drive mode 1 steering fires both engines), and the loop sounds too.
    ShuttleShipMine* craft = stage.player;
    craft->pitchInput = craft->yawInput = 0;
    craft->thrustKey = craft->brakeKey = 0;
    craft->steerThrust = craft->steerBrake = 0;
    pauseChannel(craft->soundChannels[kMainLoopSlot]);
    pauseChannel(craft->soundChannels[kBrakeLoopSlot]);
}

void SceneTutorial::fadeMessages() {
    if (messageFade <= 0) return;
    const int32_t shown = messageOf(lessonStep);
    for (int32_t i = 0; i < kMessages; ++i) {
        if (messages[i]) messages[i]->setVisible(i == shown);
    }
    if (shown >= 0) setPictureAlpha(messages[shown], 255 - 10 * messageFade);
    setPadLineAlpha(255 - 10 * messageFade);  // it comes with its message
    --messageFade;
}

void SceneTutorial::blinkPrompts() {
    const int32_t alpha = promptBlink.advance();
    setPictureAlpha(promptButtons[0], alpha);
    setPictureAlpha(promptButtons[1], alpha);
}

void SceneTutorial::fadeLessonPictures(int32_t alpha) {
    const InstrumentPanels& panels = stage.panels;
    for (gui::IGUIImage* image :
         {panels.speedPanel, panels.axisPanel, panels.speedFrontPanel, panels.axisFrontPanel, messageFrame, instructor})
        setPictureAlpha(image, alpha);
    for (gui::IGUIImage* message : messages) setPictureAlpha(message, alpha);
    setPadLineAlpha(alpha);
}

void SceneTutorial::setPadLineAlpha(int32_t alpha) {
    const u32 a = static_cast<u32>(std::max(0, std::min(alpha, 255)));
    if (padLine) padLine->setOverrideColor(video::SColor((a << 24) | kPadLineRgb));
}

void SceneTutorial::introStep() {
    fadeLessonPictures(255 - 2 * introCounter);
    --introCounter;
    stage.playerStep(true);
    stage.holdOnGrid();  // held at the start as on a race's grid
}

void SceneTutorial::outroStep() {
    if (outroCounter == kOutroFrames) stage.fadeOutSounds();
    fadeLessonPictures(2 * outroCounter);
    stage.coastStep();
    if (outroCounter == 1) tutorialOver = 1;
    --outroCounter;
}

void SceneTutorial::drawFrame(u32 now) {
    stage.beginFrame();
    stage.drawFrame(now);
    presentFrame();
}

void SceneTutorial::nextStep() {
    if (isActionStep(lessonStep)) return;
    if (messageFade >= 1 || introCounter >= 1) return;
    if (lessonStep != kLastStep) {
        lessonStep = followingStep(lessonStep);
        stepFrames = 0;
        messageFade = kMessageFadeFrames;
        sound::playEffect(soundBank, sound::kHighlight, kNextStepChannel);
    } else if (lessonStep == kLastStep && outroCounter < 1) {
        // Once the closing runs, a further request must not start it over.
        outroCounter = kOutroFrames;
    }
}

bool SceneTutorial::padCancelBound() const {
    // A player who put a control on the menus' cancel button keeps that control.
    const controls::Bindings& b = stage.padBindings;
    const int32_t code = kPadButtonCodeBase + kPadCancelButton;
    for (int32_t bound : {b.up, b.down, b.left, b.right, b.thrust, b.brake, b.modeSwitch})
        if (bound == code) return true;
    return false;
}

void SceneTutorial::askToLeave() {
    // Not once the closing runs: the tutorial is being left already.
    if (leaveQuestion.up() || outroCounter >= 1 || !leaveQuestion.window) return;
    stopEngines();
    leaveQuestion.open();
    device->getCursorControl()->setVisible(true);
    sound::playEffect(soundBank, sound::kConfirm, -1);
}

void SceneTutorial::answerLeave(int answer) {
    if (!leaveQuestion.asking() || answer < 0) return;
    leaveQuestion.close();
    device->getCursorControl()->setVisible(false);
    sound::playEffect(soundBank, sound::kConfirm, -1);
    if (answer == TutorialLeaveQuestion::kYes) {
        // The way the last lesson step ends the tutorial: the closing, then the career hub.
        leaveChosen = true;
        introCounter = 0;  // left during the opening: the closing follows at once
        outroCounter = kOutroFrames;
    }
}

bool SceneTutorial::questionEvent(const SEvent& event) {
    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const int x = event.MouseInput.X, y = event.MouseInput.Y;
        if (event.MouseInput.Event == EMIE_MOUSE_MOVED) {
            const int before = leaveQuestion.highlighted();
            if (leaveQuestion.hover(x, y) >= 0 && leaveQuestion.highlighted() != before)
                sound::playEffect(soundBank, sound::kHighlight, kNextStepChannel);
        } else if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP) {
            answerLeave(leaveQuestion.hover(x, y));
        }
        return true;
    }
    if (event.EventType != EET_KEY_INPUT_EVENT) return false;
    if (!event.KeyInput.PressedDown) return true;  // the question acts on presses
    switch (event.KeyInput.Key) {
        case KEY_ESCAPE: answerLeave(TutorialLeaveQuestion::kNo); break;
        case KEY_RETURN:
        case KEY_SPACE: answerLeave(leaveQuestion.highlighted()); break;
        case KEY_LEFT:
        case KEY_RIGHT:
            leaveQuestion.navigate();
            sound::playEffect(soundBank, sound::kHighlight, kNextStepChannel);
            break;
        default: break;
    }
    return true;
}

bool SceneTutorial::recordSteering() {
    if (!isActionStep(lessonStep)) return false;
    steered = true;
    if (progress->driveMode != 0) stepBraked = true;  // drive mode 1 steering fires the brake too
    if (displaySpeed > 20.0f) ++steerCount;
    return true;
}

bool SceneTutorial::OnEvent(const SEvent& event) {
    if (leaveQuestion.up()) return questionEvent(event);
    if (event.EventType == EET_KEY_INPUT_EVENT && event.KeyInput.Key == KEY_ESCAPE) {
        if (event.KeyInput.PressedDown) askToLeave();
        return true;
    }
    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        if (event.MouseInput.Event != EMIE_LMOUSE_LEFT_UP) return false;
        const bool action = isActionStep(lessonStep);
        nextStep();
        return action;
    }
    if (event.EventType != EET_KEY_INPUT_EVENT) return false;
    const EKEY_CODE key = event.KeyInput.Key;
    if (key == KEY_RETURN) {
        const bool action = isActionStep(lessonStep);
        nextStep();
        if (action) return true;
    }
    if (!stage.player) return true;
    control(stage.keyBindings, controls::keyboardCode(key), event.KeyInput.PressedDown, false);
    return true;
}

bool SceneTutorial::pollPad() {
    bool changed = false;  // once an engine changed, every later event of the poll updates the sounds
    eventpump::drain(device, [&](const SDL_Event& event) {
        if (leaveQuestion.up()) {
            if (event.type == SDL_JOYBUTTONDOWN) {
                const int button = event.jbutton.button;
                if (button == kPadConfirmButton || button == kPadNextButton) answerLeave(leaveQuestion.highlighted());
                if (button == kPadCancelButton) answerLeave(TutorialLeaveQuestion::kNo);
            }
            const int stick = event.type == SDL_JOYAXISMOTION && event.jaxis.axis == 0 ? event.jaxis.value : 0;
            const int hat = event.type == SDL_JOYHATMOTION ? event.jhat.value : 0;
            const bool sideways = stick < -eventpump::kStickThreshold || stick > eventpump::kStickThreshold ||
                                  hat == SDL_HAT_LEFT || hat == SDL_HAT_RIGHT;
            if (sideways && leaveQuestion.asking()) {
                leaveQuestion.navigate();  // the stick or pad left and right
                sound::playEffect(soundBank, sound::kHighlight, kNextStepChannel);
            }
            return true;
        }
        if (event.type == SDL_JOYBUTTONDOWN && event.jbutton.button == kPadCancelButton && !padCancelBound()) {
            askToLeave();
            return false;  // the rest of the queue waits for the question
        }
        if (event.type == SDL_JOYBUTTONDOWN && event.jbutton.button == kPadNextButton) {
            const bool action = isActionStep(lessonStep);
            nextStep();
            if (action) return false;  // the rest of the queue waits for the next tick
        }
        int32_t code = 0;
        bool pressed = false;
        if (!stage.player || !controls::padCode(event, code, pressed)) return true;
        // A refused input leaves the rest of the queue for the next tick.
        return control(stage.padBindings, code, pressed, true, &changed);
    });
    return true;
}

controls::Bindings SceneTutorial::openBindings(const controls::Bindings& bindings, int32_t code,
                                               const ControlGate& gate) {
    controls::Bindings b = bindings;
    if (code < 0) return b;
    int uses = 0;
    for (int32_t bound : {b.up, b.down, b.left, b.right, b.thrust, b.brake, b.modeSwitch, b.retire})
        if (bound == code) ++uses;
    const bool thrustClosed = !gate.thrust && b.thrust == code;
    const bool brakeClosed = !gate.brake && b.brake == code;
    if (uses > (thrustClosed ? 1 : 0) + (brakeClosed ? 1 : 0)) {
        if (thrustClosed) b.thrust = controls::kNoCode;
        if (brakeClosed) b.brake = controls::kNoCode;
    }
    return b;
}

bool SceneTutorial::control(const controls::Bindings& bindings, int32_t code, bool pressed, bool fromPad,
                            bool* padChanged) {
    ShuttleShipMine& craft = *stage.player;
    bool changed = padChanged ? *padChanged : false;
    if (code >= 0 && code == bindings.modeSwitch && pressed) toggleDriveMode();
    ControlGate gate;
    gate.thrust = thrustStep(lessonStep);
    gate.brake = brakeStep(lessonStep);
    gate.retire = false;
    // The settings may put two controls on one key or button (the main engine and the brake, say).
    // A control the lesson keeps closed then lets the key's other control act, as if unbound;
    // only a key bound to nothing but closed controls is refused.
    const controls::Bindings b = openBindings(bindings, code, gate);
    if (!stage.applyControl(b, progress->driveMode, code, pressed, fromPad, gate, changed)) return false;
    if (code >= 0 && code == b.thrust) thrustUsed = true;
    if (code >= 0 && code == b.brake) brakeUsed = stepBraked = true;
    if (padChanged) *padChanged = changed;
    if ((craft.pitchInput != 0 || craft.yawInput != 0) && !recordSteering()) return false;
    if (changed) updateEngineSounds();
    return true;
}

void SceneTutorial::updateEngineSounds() { stage.updateEngineSounds(); }

void SceneTutorial::limitSteering() { stage.limitSteering(); }

void SceneTutorial::toggleDriveMode() { stage.toggleDriveMode(progress->driveMode); }
