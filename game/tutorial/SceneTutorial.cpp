// The tutorial screen: set-up on the tutorial track, the fixed-step loop, the lesson steps and
// the tutorial's own rules for which controls act when.
#include "tutorial/SceneTutorial.h"

#include "KVXConf.h"
#include "career/ProgressRecord.h"
#include "craft/ShuttleShipMine.h"
#include "effects/LensFlareEffect.h"
#include "race/RaceAxisIndicator.h"
#include "race/RaceCourse.h"
#include "race/RaceFrame.h"
#include "race/RaceSpeedIndicator.h"
#include "shell/FrameClock.h"
#include "shell/SoundBank.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace irr;

namespace {
constexpr const char* kSkinFont = "data/font/fonthaettenschweiler.bmp";
constexpr const char* kPanelFront = "data/gui/race_panel_front.png";
constexpr int kNextStepChannel = 1;
constexpr int kPadNextButton = 3;
// The craft's sound-channel slots of the two engine loops (see controls::updateEngineSounds).
constexpr int kMainLoopSlot = 4, kBrakeLoopSlot = 6;
constexpr int32_t kGaugeSize = 512;

void setAlpha(gui::IGUIImage* image, int32_t alpha) {
    if (image) image->setColor(video::SColor((static_cast<u32>(alpha) << 24) | 0xFFFFFF));
}

void pauseChannel(int32_t channel) {
    if (channel != 0) Mix_Pause(channel);  // 0: no channel recorded
}
}  // namespace

SceneTutorial::SceneTutorial(const SceneContext& context, ProgressRecord* progress)
    : SceneBase(context), progress(progress) {}

SceneTutorial::~SceneTutorial() { releaseObjects(); }

bool SceneTutorial::isActionStep(int32_t step) { return step == 4 || step == 5 || step == 7 || step == kFreeLap; }

gui::IGUIImage* SceneTutorial::picture(const char* path, int x, int y, bool visible, gui::IGUIElement* parent) {
    video::ITexture* texture = videoDriver->getTexture(path);
    gui::IGUIImage* image = guiEnvironment->addImage(texture, core::position2di(x, y), true, parent, -1, nullptr);
    image->setVisible(visible);
    return image;
}

bool SceneTutorial::loadHudResources() {
    const core::dimension2du screen = videoDriver->getScreenSize();
    const int W = static_cast<int>(screen.Width), H = static_cast<int>(screen.Height);
    tutorialOver = 0;
    steered = thrustUsed = brakeUsed = false;
    stepBraked = false;
    steerCount = 0;
    // The last visit's pictures went with the GUI clear.
    speedPanel = axisPanel = speedGauge = speedFront = axisGauge = axisFront = nullptr;
    messageFrame = instructor = nullptr;
    driveModeImages[0] = driveModeImages[1] = nullptr;
    promptButtons[0] = promptButtons[1] = nullptr;
    for (gui::IGUIImage*& message : messages) message = nullptr;

    hudLoaded = false;
    gui::IGUIFont* font = guiEnvironment->getFont(kSkinFont);
    if (!font) {
        device->getLogger()->log("The tutorial's font is missing; the game ends.", ELL_ERROR);
        return false;
    }
    guiEnvironment->getSkin()->setFont(font);
    speedPanel = picture("data/gui/race_speed_panel.png", W - 352, H - 352, true);
    axisPanel = picture("data/gui/race_axis_panel.png", -2, H - 352, true);
    char path[64];
    for (int k = 0; k < 2; ++k) {
        std::snprintf(path, sizeof path, "data/gui/drive_mode_%d.png", k + 1);
        driveModeImages[k] = picture(path, 0, 0, progress->driveMode == k);
    }
    hudLoaded = true;
    return true;
}

bool SceneTutorial::prepareRace() {
    ready = false;
    if (!hudLoaded) return false;
    if (!course) course = new RaceCourse();
    if (!craft) craft = new ShuttleShipMine();
    craft->stencilShadows = kvxConf.stencilbuffer ? 1 : 0;

    if (!course->setUp(videoDriver, sceneManager, kCourseIndex)) {
        const std::string text = std::string("The tutorial track cannot be built: ") +
                                 (course->missingFile() ? course->missingFile() : "the course table") +
                                 " could not be loaded.";
        device->getLogger()->log(text.c_str(), ELL_ERROR);
        return false;
    }
    track.readCourse(*course);

    // The basic parts, whatever the career owns.
    craft->hullRow = craft->thrusterRow = craft->batteryRow = craft->engineRow = craft->sideEngineRow = 0;
    if (!craft->enterRace(videoDriver, sceneManager, 0)) {
        device->getLogger()->log("The tutorial craft could not be built.", ELL_ERROR);
        return false;
    }
    craft->soundBank = soundBank;
    craft->finished = 0;
    craft->tutorialMode = 1;
    craft->cameraMode = 0;
    craft->gridSlot = 0;
    resetCraft();

    raceframe::resetFlames(*craft);

    camera = sceneManager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    camera->setFarValue(kCameraFar);
    device->getCursorControl()->setVisible(false);
    receiveEvents(this);
    keyBindings = controls::Bindings::keyboard(kvxConf);
    padBindings = controls::Bindings::pad(kvxConf);

    raceframe::prepareEffects(sceneManager, *course, motionBlur, lensFlare, speedIndicator, axisIndicator);
    for (int32_t& channel : craft->soundChannels) channel = 0;
    ready = true;
    return true;
}

void SceneTutorial::loadTutorialPictures() {
    const core::dimension2du screen = videoDriver->getScreenSize();
    const int W = static_cast<int>(screen.Width), H = static_cast<int>(screen.Height);
    // A gauge without a texture (an instrument without its font) stays an empty image.
    speedGauge = guiEnvironment->addImage(core::recti(W - 352, H - 352, W - 352 + kGaugeSize, H - 352 + kGaugeSize));
    speedGauge->setImage(speedIndicator ? speedIndicator->outputTexture : nullptr);
    speedGauge->setUseAlphaChannel(true);
    speedFront = picture(kPanelFront, W - 352, H - 352, true);
    axisGauge = guiEnvironment->addImage(core::recti(-2, H - 354, -2 + kGaugeSize, H - 354 + kGaugeSize));
    axisGauge->setImage(axisIndicator ? axisIndicator->outputTexture : nullptr);
    axisGauge->setUseAlphaChannel(true);
    axisFront = picture(kPanelFront, -5, H - 354, true);

    messageFrame = picture("data/gui/tutorial_msg.png", 0, H - 180, true);
    char path[64];
    for (int i = 0; i < kMessages; ++i) {
        std::snprintf(path, sizeof path, "data/gui/tutorial_msg_%d.png", i + 1);
        messages[i] = picture(path, 0, 0, false, messageFrame);
    }
    promptButtons[0] = picture("data/gui/tutorial_btn_1.png", 940, 96, false, messageFrame);
    promptButtons[1] = picture("data/gui/tutorial_btn_2.png", 940, 48, false, messageFrame);
    // The instructor stands in the frame's left bay, over the message picture.
    instructor = picture("data/gui/tutorial_man_1.png", -10, 13, true, messageFrame);
}

void SceneTutorial::resetCraft() {
    if (!craft || !craft->bodyNode) return;
    core::vector3df firstRing(0, 0, 0);
    if (course && course->ringCount > 0) firstRing.set(course->rings[0].rotation[0], course->rings[0].rotation[1], 0);
    craft->bodyNode->setPosition(core::vector3df(0, 0, 0));
    craft->bodyNode->setRotation(core::vector3df(firstRing.X, firstRing.Y - 180.0f, 0.0f));
    craft->bodyNode->updateAbsolutePosition();
    if (craft->ringNode) craft->ringNode->updateAbsolutePosition();
    if (craft->sideNode) craft->sideNode->updateAbsolutePosition();
    craft->pitchInput = craft->yawInput = 0;
    craft->thrustKey = craft->brakeKey = 0;
    craft->steerThrust = craft->steerBrake = 0;
    craft->wallBounce.set(-1.0f, -1.0f, -1.0f);
    craft->velocity.set(0, 0, 0);
    craft->lapsCompleted = 0;
    craft->ringsPassed = 0;
}

bool SceneTutorial::run(int32_t& next) {
    ticksRun = 0;
    next = 5;
    // Without its font, track or craft the screen cannot be shown: the game ends in order.
    if (!loadHudResources() || !prepareRace()) {
        if (craft) craft->leaveRace();
        if (course) course->tearDown();
        return false;
    }
    loadTutorialPictures();
    device->setWindowCaption(L"Vantrel Tutorial");
    const core::vector3df start = craft->bodyNode->getPosition();
    camera->setPosition(start + core::vector3df(0.0f, 100.0f, 800.0f));
    camera->setTarget(start);

    introCounter = kIntroFrames;
    outroCounter = 0;
    lessonStep = 0;
    stepFrames = 0;
    messageFade = kMessageFadeFrames;
    promptAlpha = kPromptLow;
    promptDelta = kPromptBlink;

    bool deviceStopped = false;
    u32 tickStart = clock->now();
    while (!tutorialOver) {
        if (!device->run()) {
            deviceStopped = true;
            break;
        }
        const u32 now = clock->now();
        pollPad();
        if (tickHook) tickHook(*this, tickHookData);
        ++stepFrames;
        adjustDriveMode();
        displaySpeed = craft->velocity.getLength() / 50.0f;
        lessonLogic();
        fadeMessages();
        blinkPrompts();
        if (introCounter >= 1) {
            introStep();
        } else if (outroCounter < 1) {
            playerStep();
        } else {
            outroStep();
        }
        showShield();
        ++ticksRun;
        if (now < tickStart + kStepMs) {
            drawFrame();
            clock->sleepUntil(tickStart + kStepMs);
        }
        tickStart += kStepMs;
    }

    craft->leaveRace();
    course->tearDown();
    next = deviceStopped ? 0 : 5;
    return true;
}

void SceneTutorial::adjustDriveMode() { raceframe::applyDriveMode(*craft, progress->driveMode); }

void SceneTutorial::playerStep() {
    craft->control(kStepMs, camera, track);
    craft->updateEffects(kStepMs);
    craft->updateJets(kStepMs);
}

void SceneTutorial::lessonLogic() {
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
        case kFreeLap:
            if (craft->battery < 0.0f) {
                passStep(kLapFailed);
            } else if (craft->lapsCompleted >= 1) {
                passStep(kLapDone);
            }
            break;
        default:
            break;
    }
}

void SceneTutorial::enterStep() {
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
        case kLapDone:
            showMessageStep();
            resetCraft();
            craft->battery = craft->batteryCapacity;
            break;
        case kFreeLap:
            showActionStep();
            resetCraft();
            craft->battery = craft->batteryCapacity;
            if (messageFrame) messageFrame->setVisible(false);
            break;
        default:
            showMessageStep();
            break;
    }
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
    // The manoeuvre is over: the engines stop, steering included (in drive mode 1 steering fires
    // both engines), and so do their loop sounds.
    craft->pitchInput = craft->yawInput = 0;
    craft->thrustKey = craft->brakeKey = 0;
    craft->steerThrust = craft->steerBrake = 0;
    pauseChannel(craft->soundChannels[kMainLoopSlot]);
    pauseChannel(craft->soundChannels[kBrakeLoopSlot]);
}

void SceneTutorial::fadeMessages() {
    if (messageFade <= 0) return;
    for (int32_t i = 0; i < kMessages; ++i) {
        if (messages[i]) messages[i]->setVisible(i == lessonStep);
    }
    if (lessonStep < kMessages) setAlpha(messages[lessonStep], std::max(0, 255 - 10 * messageFade));
    --messageFade;
}

void SceneTutorial::blinkPrompts() {
    promptAlpha += promptDelta;
    if (promptAlpha >= kPromptHigh) {
        promptAlpha = kPromptHigh;
        promptDelta = -kPromptBlink;
    } else if (promptAlpha <= kPromptLow) {
        promptAlpha = kPromptLow;
        promptDelta = kPromptBlink;
    }
    setAlpha(promptButtons[0], promptAlpha);
    setAlpha(promptButtons[1], promptAlpha);
}

void SceneTutorial::setPictureAlpha(int32_t alpha) {
    for (gui::IGUIImage* image : {speedPanel, axisPanel, speedFront, axisFront, messageFrame, instructor})
        setAlpha(image, alpha);
    for (gui::IGUIImage* message : messages) setAlpha(message, alpha);
}

void SceneTutorial::introStep() {
    setPictureAlpha(std::max(0, 255 - 2 * introCounter));
    --introCounter;
    playerStep();
    raceframe::holdOnGrid(*craft, camera->getPosition());  // held at the start as on a race's grid
}

void SceneTutorial::outroStep() {
    if (outroCounter == kOutroFrames) {
        Mix_FadeOutMusic(800);
        for (int32_t& channel : craft->soundChannels) {
            if (channel != 0) Mix_FadeOutChannel(channel, 50);
            channel = 0;
        }
    }
    setPictureAlpha(std::min(2 * outroCounter, 255));
    craft->thrustKey = 0;
    craft->step(kStepMs, track);
    craft->updateEffects(kStepMs);
    if (outroCounter == 1) tutorialOver = 1;
    --outroCounter;
}

void SceneTutorial::showShield() { raceframe::showShield(*craft, soundBank, true); }

void SceneTutorial::drawFrame() {
    videoDriver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    raceframe::drawFrame(videoDriver, sceneManager, guiEnvironment, *speedIndicator, *axisIndicator, *lensFlare,
                         *craft);
    presentFrame();
}

void SceneTutorial::nextStep() {
    if (isActionStep(lessonStep)) return;
    if (messageFade >= 1 || introCounter >= 1) return;
    if (lessonStep < kLastStep) {
        lessonStep = (lessonStep == 15 || lessonStep == kLapFailed) ? kFreeLap : lessonStep + 1;
        stepFrames = 0;
        messageFade = kMessageFadeFrames;
        sound::playEffect(soundBank, sound::kHighlight, kNextStepChannel);
    } else if (lessonStep == kLastStep && outroCounter < 1) {
        // Once the closing runs, a further request must not start it over.
        outroCounter = kOutroFrames;
    }
}

bool SceneTutorial::recordSteering() {
    if (!isActionStep(lessonStep)) return false;
    steered = true;
    if (progress->driveMode != 0) stepBraked = true;  // drive mode 1 steering fires the brake too
    if (displaySpeed > 20.0f) ++steerCount;
    return true;
}

bool SceneTutorial::OnEvent(const SEvent& event) {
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
    if (!craft) return true;
    const bool pressed = event.KeyInput.PressedDown;
    const int32_t code = controls::keyboardCode(key);
    const controls::Bindings& b = keyBindings;
    bool changed = false;
    if (code >= 0 && code == b.modeSwitch && pressed) toggleDriveMode();
    if (code >= 0 && code == b.thrust) {
        if (!thrustStep(lessonStep)) return true;
        const int32_t value = pressed ? 1 : 0;
        changed = value != craft->thrustKey;
        craft->thrustKey = value;
        thrustUsed = true;
    }
    if (code >= 0 && code == b.brake) {
        if (!brakeStep(lessonStep)) return true;
        const int32_t value = pressed ? 1 : 0;
        changed = value != craft->brakeKey;
        craft->brakeKey = value;
        brakeUsed = true;
        stepBraked = true;
    }
    controls::steer(*craft, b, progress->driveMode, code, pressed, changed);
    if ((craft->pitchInput != 0 || craft->yawInput != 0) && !recordSteering()) return true;
    if (changed) updateEngineSounds();
    return true;
}

bool SceneTutorial::pollPad() {
    bool changed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            // Ctrl+C or SIGTERM: end like a closed window.
            device->closeDevice();
            continue;
        }
        if (event.type == SDL_JOYBUTTONDOWN && event.jbutton.button == kPadNextButton) {
            const bool action = isActionStep(lessonStep);
            nextStep();
            if (action) return true;  // the rest of the queue waits for the next tick
        }
        int32_t code = 0;
        bool pressed = false;
        if (!craft || !controls::padCode(event, code, pressed)) continue;
        const controls::Bindings& b = padBindings;
        if (code == b.modeSwitch && pressed) toggleDriveMode();
        if (code == b.thrust) {
            if (!thrustStep(lessonStep)) return true;
            craft->thrustKey = pressed ? 1 : 0;
            changed = true;
            thrustUsed = true;
        }
        if (code == b.brake) {
            if (!brakeStep(lessonStep)) return true;
            craft->brakeKey = pressed ? 1 : 0;
            changed = true;
            brakeUsed = true;
            stepBraked = true;
        }
        controls::steer(*craft, b, progress->driveMode, code, pressed, changed);
        if ((craft->pitchInput != 0 || craft->yawInput != 0) && !recordSteering()) return true;
        if (changed) updateEngineSounds();
    }
    return true;
}

void SceneTutorial::updateEngineSounds() {
    if (craft) controls::updateEngineSounds(*craft, soundBank);
}

void SceneTutorial::limitSteering() {
    if (craft) controls::limitSteering(*craft);
}

void SceneTutorial::toggleDriveMode() {
    progress->driveMode = progress->driveMode ? 0 : 1;
    for (int k = 0; k < 2; ++k)
        if (driveModeImages[k]) driveModeImages[k]->setVisible(progress->driveMode == k);
    sound::playEffect(soundBank, sound::kModeSwitch, -1);
}

void SceneTutorial::releaseObjects() {
    delete craft;
    craft = nullptr;
    delete course;
    course = nullptr;
    raceframe::releaseEffects(motionBlur, lensFlare, speedIndicator, axisIndicator);
}
