// The race screen: preparation, the fixed-step race loop through its phases, and the result.
#include "race/SceneRace.h"

#include "KVXConf.h"
#include "MessageBox.h"
#include "career/ProgressRecord.h"
#include "craft/ShuttleShipEnemy.h"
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

#include <cstdlib>
#include <string>

using namespace irr;

namespace {
// Start grid slots (x, y) in world units, around the first ring.
constexpr float kGridSlots[14][2] = {{0, 3750},     {1750, 2500},   {3500, 1250},  {-1750, 2500}, {0, 1250},
                                     {1750, 0},     {3500, -1250},  {-3500, 1250}, {-1750, 0},    {0, -1250},
                                     {1750, -2500}, {-3500, -1250}, {-1750, -2500}, {0, -3750}};
constexpr int kGridSlotCount = 13;

void showError(const char* text) { platform::showMessageBox("Vantrel Error", text, platform::MessageIcon::Error); }
}  // namespace

SceneRace::SceneRace(const SceneContext& context, ProgressRecord* progress)
    : SceneBase(context),
      progress(progress),
      reportError(showError),
      keyBindings(controls::Bindings::keyboard(kvxConf)),
      padBindings(controls::Bindings::pad(kvxConf)) {}

SceneRace::~SceneRace() { releaseRaceObjects(); }

bool SceneRace::loadHudResources() {
    const core::dimension2du screen = videoDriver->getScreenSize();
    screenWidth = static_cast<int32_t>(screen.Width);
    screenHeight = static_cast<int32_t>(screen.Height);
    raceOver = 0;
    hudLoaded = hud.load(videoDriver, guiEnvironment, progress->driveMode);
    if (!hudLoaded) device->getLogger()->log("A race font is missing; the race is not flown.", ELL_ERROR);
    return hudLoaded;
}

int32_t SceneRace::finishPrize(int32_t prize, int32_t place) {
    if (place == 1) return prize;
    if (place == 2) return prize / 2;
    if (place == 3) return prize / 4;
    return 0;
}

int32_t SceneRace::retireFine(int32_t prize) { return -(prize / 10); }

RaceResult SceneRace::result() const {
    RaceResult r{};
    r.creditsEarned = creditsEarned;
    r.finalPlace = finalPlace;
    r.lapsAtEnd = lapsAtEnd;
    r.lap1Split = lap1Split;
    r.lap2Split = lap2Split;
    r.finishTime = finishTime;
    return r;
}

bool SceneRace::prepareRace() {
    raceReady = false;
    unraceable = nullptr;
    paused = 0;  // a race that ended paused does not freeze the next one
    raceOver = 0;
    endCounter = 0;
    if (!hudLoaded) return false;

    if (!course) course = new RaceCourse();
    if (!player) player = new ShuttleShipMine();
    for (ShuttleShip*& rival : rivals) {
        if (!rival) rival = new ShuttleShipEnemy();
    }
    rivalCount = kRivals;
    player->stencilShadows = stencilShadows;

    if (!course->setUp(videoDriver, sceneManager, courseIndex)) {
        unraceable = course->missingFile() ? course->missingFile() : "the course table";
        return false;
    }
    track.readCourse(*course);

    bool built = true;
    for (int32_t i = 0; i < rivalCount; ++i) {
        ShuttleShip* rival = rivals[i];
        rival->hullRow = ShuttleShipEnemy::kHullRow + i % 3;
        if (rival->hullRow == 7 && courseIndex != 1 && courseIndex != 3) {
            rival->engineRow = 4;
            rival->sideEngineRow = 4;
        }
        if (!rival->enterRace(videoDriver, sceneManager, courseIndex)) built = false;
        rival->soundBank = soundBank;
        if (progress->gameMode == 0) {
            rival->mass += 300.0f;
            rival->updatePerformance();
        }
    }
    player->hullRow = progress->equipped[kHullCategory];
    player->thrusterRow = progress->equipped[kThrusterCategory];
    player->batteryRow = progress->equipped[kBatteryCategory];
    player->engineRow = progress->equipped[kEngineCategory];
    player->sideEngineRow = progress->equipped[kSideEngineCategory];
    if (!player->enterRace(videoDriver, sceneManager, courseIndex)) built = false;
    if (!built) {
        // The engine has logged the file it could not load; racing craft without their nodes
        // would crash, so the race is called off.
        device->getLogger()->log("A craft could not be built; the race is not flown.", ELL_ERROR);
        return false;
    }
    if (progress->gameMode == 0) player->batteryCapacity += 400.0f;
    player->battery = player->batteryCapacity;
    player->soundBank = soundBank;
    player->finished = 0;
    player->easyMode = progress->gameMode == 0;
    player->cameraMode = 0;

    // Start grid: the player takes a random slot, the rivals fill the others in order.
    const int32_t playerSlot = std::rand() % kGridSlotCount;
    const core::vector3df firstRing = course->ringCount > 0 ? core::vector3df(course->rings[0].rotation[0],
                                                                              course->rings[0].rotation[1],
                                                                              course->rings[0].rotation[2])
                                                            : core::vector3df();
    int32_t nextRival = 0;
    for (int32_t slot = 0; slot < 14 && nextRival < rivalCount; ++slot) {
        ShuttleShip* craft = player;
        if (slot != playerSlot) {
            craft = rivals[nextRival];
            craft->racerIndex = nextRival++;
        }
        craft->gridSlot = slot;
        craft->bodyNode->setPosition(core::vector3df(kGridSlots[slot][0], kGridSlots[slot][1], 0.0f));
        craft->bodyNode->setRotation(core::vector3df(firstRing.X, firstRing.Y - 180.0f, 0.0f));
        craft->bodyNode->updateAbsolutePosition();
        if (craft->ringNode) craft->ringNode->updateAbsolutePosition();
        if (craft->sideNode) craft->sideNode->updateAbsolutePosition();
        raceframe::resetFlames(*craft);
    }

    camera = sceneManager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    camera->setFarValue(kvxConf.cameraFar);

    device->getCursorControl()->setVisible(false);
    receiveEvents(this);
    keyBindings = controls::Bindings::keyboard(kvxConf);
    padBindings = controls::Bindings::pad(kvxConf);

    raceframe::prepareEffects(sceneManager, *course, motionBlur, lensFlare, speedIndicator, axisIndicator);
    hud.addGauges(speedIndicator->outputTexture, axisIndicator->outputTexture);

    for (int32_t& channel : player->soundChannels) channel = 0;
    raceReady = true;
    return true;
}

bool SceneRace::run(int32_t& next) {
    finalPlace = 14;
    creditsEarned = 0;
    lap1Split = lap2Split = finishTime = 0;
    lapsAtEnd = 0;
    racingFrames = 0;
    ticksRun = 0;
    flown = false;

    if (!raceReady) {
        // Nothing to race: back to the hub, or the game ends when the course itself is broken.
        next = 5;
        if (unraceable) {
            const std::string text = std::string("The course cannot be raced: ") + unraceable + " could not be loaded.";
            device->getLogger()->log(text.c_str(), ELL_ERROR);
            reportError(text.c_str());
            next = 0;
        }
        leaveAll();
        return true;
    }
    flown = true;
    device->setWindowCaption(L"Vantrel Race");

    hud.addTexts();
    camera->setTarget(player->bodyNode->getPosition());
    startCounter = kFlyByTicks;
    if (soundBank && course->musicIndex >= 0 && course->musicIndex < SoundBank::kSlots &&
        soundBank->music[course->musicIndex])
        Mix_PlayMusic(soundBank->music[course->musicIndex], -1);
    hud.showInstruments(false, speedIndicator, axisIndicator);

    // Fly-by: the camera sweeps past the grid while the course title fades in.
    u32 tickStart = clock->now();
    const core::vector3df start = player->bodyNode->getPosition();
    for (int32_t i = 0;; ++i) {
        if (!device->run()) {
            next = 0;
            leaveAll();
            return true;
        }
        const u32 now = clock->now();
        pollPad();
        if (tickHook) tickHook(*this, FlyBy, tickHookData);
        const f32 d = player->bodyNode->getRotation().Y == 0.0f ? 50.0f * i - 9000.0f : 9000.0f - 50.0f * i;
        camera->setPosition(start + core::vector3df(0.0f, 1000.0f - 3.0f * i, d));
        if (startCounter > 0) {
            hud.flyByTick(courseIndex, startCounter);
            --startCounter;
        }
        ++ticksRun;
        if (now < tickStart + kStepMs) {
            drawFlyByFrame();
            clock->sleepUntil(tickStart + kStepMs);
        }
        tickStart += kStepMs;
        if (i >= kFlyByLastTick || player->thrustKey) break;
    }

    camera->setPosition(start + core::vector3df(0.0f, 100.0f, 800.0f));
    tickStart = clock->now();
    clockStart = tickStart;
    startCounter = kCountdownStart;
    endCounter = 0;
    hud.showInstruments(true, speedIndicator, axisIndicator);
    hud.beginCountdown();

    bool deviceStopped = false;
    while (!raceOver) {
        if (!device->run()) {
            deviceStopped = true;
            break;
        }
        const u32 now = clock->now();
        pollPad();
        if (tickHook) tickHook(*this, Racing, tickHookData);
        adjustDriveMode();
        if (startCounter > kStartSignal) {
            countdownStep();
            clockStart = now;  // the lap clock starts with the last countdown tick
        } else if (endCounter > 0) {
            endStep();
            player->control(kStepMs, nullptr, track);
        } else {
            if (startCounter > 0) {
                hud.startSignalTick(startCounter);
                --startCounter;
            }
            if (!paused) {
                if (autopilot && !player->finished) player->pilot(kStepMs, track);
                playerStep(true);
                for (int32_t i = 0; i < rivalCount; ++i) {
                    rivals[i]->step(kStepMs, track);
                    static_cast<ShuttleShipEnemy*>(rivals[i])->updateEffects(kStepMs);
                }
            }
            retireTest();
            finishTest();
        }

        player->collideWith(kStepMs, rivals, rivalCount);
        for (int32_t i = 0; i + 1 < rivalCount; ++i) rivals[i]->collideWith(kStepMs, rivals + i + 1, rivalCount - i - 1);
        showShieldFlashes();
        ++ticksRun;

        if (now < tickStart + kStepMs) {
            drawRaceFrame(now);
            clock->sleepUntil(tickStart + kStepMs);
        }
        tickStart += kStepMs;
    }

    leaveAll();
    next = deviceStopped ? 0 : 5;
    return true;
}

void SceneRace::leaveAll() {
    for (ShuttleShip* rival : rivals)
        if (rival) rival->leaveRace();
    if (player) player->leaveRace();
    if (course) course->tearDown();
}

void SceneRace::playerStep(bool withCamera) {
    player->control(kStepMs, withCamera ? camera : nullptr, track);
    player->updateEffects(kStepMs);
    player->updateJets(kStepMs);
}

void SceneRace::adjustDriveMode() { raceframe::applyDriveMode(*player, progress->driveMode); }

void SceneRace::countdownStep() {
    hud.countdownTick(courseIndex, startCounter);
    --startCounter;
    playerStep(true);
    raceframe::holdOnGrid(*player, camera->getPosition());
}

void SceneRace::endStep() {
    hud.endTick(endCounter);
    player->thrustKey = 0;
    player->step(kStepMs, track);
    player->updateEffects(kStepMs);
    for (int32_t i = 0; i < rivalCount; ++i) {
        rivals[i]->step(kStepMs, track);
        static_cast<ShuttleShipEnemy*>(rivals[i])->updateEffects(kStepMs);
    }
    if (endCounter == kMusicFadeTick) {
        Mix_FadeOutMusic(800);
        for (int32_t& channel : player->soundChannels) {
            if (channel != 0) Mix_FadeOutChannel(channel, 50);
            channel = 0;
        }
    }
    if (--endCounter == 0) raceOver = 1;
}

void SceneRace::retireTest() {
    if (endCounter != 0 || player->battery >= 0.0f) return;
    player->lapsCompleted = -1;
    finalPlace = rivalCount;
    endCounter = kRetireTicks;
    creditsEarned = retireFine(course->prize);
    hud.showRetire();
}

void SceneRace::finishTest() {
    if (endCounter != 0 || player->lapsCompleted <= 2) return;
    endCounter = kFinishTicks;
    player->finished = 1;
    finalPlace = player->currentPlace(rivalCount, rivals);
    creditsEarned = finishPrize(course->prize, finalPlace);
    hud.showFinish(finalPlace);
}

void SceneRace::showShieldFlashes() {
    raceframe::showShield(*player, soundBank, true);
    for (int32_t i = 0; i < rivalCount; ++i) raceframe::showShield(*rivals[i], soundBank, false);
}

void SceneRace::drawFlyByFrame() {
    videoDriver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    videoDriver->setRenderTarget(nullptr, false, false);
    sceneManager->drawAll();
    lensFlare->render();
    guiEnvironment->drawAll();
    presentFrame();
}

void SceneRace::drawRaceFrame(u32 now) {
    hud.setPlace(player->currentPlace(rivalCount, rivals));
    const int32_t laps = player->lapsCompleted;
    if ((lap2Split == 0 && laps == 1) || (finishTime == 0 && laps == 2) || (endCounter == kFinishTicks && laps == 3))
        sound::playEffect(soundBank, sound::kLapBell, -1);
    lapsAtEnd = laps;
    const int32_t elapsed = static_cast<int32_t>(now - clockStart);
    if (laps == 0) lap1Split = elapsed;
    if (laps == 1) lap2Split = elapsed;
    if (laps == 2) finishTime = elapsed;
    hud.setTimes(lap1Split, lap2Split, finishTime);

    videoDriver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    raceframe::drawFrame(videoDriver, sceneManager, guiEnvironment, *speedIndicator, *axisIndicator, *lensFlare,
                         *player);
    presentFrame();

    ++racingFrames;
    if (now != clockStart) {
        const u32 fps = racingFrames * 1000u / (now - clockStart);
        captionFps = fps;
        core::stringw caption(L"Vantrel Race [");
        caption += videoDriver->getName();
        caption += L"] FPS:";
        caption += fps;
        device->setWindowCaption(caption.c_str());
    }
}

bool SceneRace::OnEvent(const SEvent& event) {
    if (event.EventType != EET_KEY_INPUT_EVENT) return false;
    if (!player) return true;
    const EKEY_CODE key = event.KeyInput.Key;
    const bool pressed = event.KeyInput.PressedDown;
    const int32_t code = controls::keyboardCode(key);
    if (key == KEY_ESCAPE) {
        if (endCounter <= 0) player->battery = -1.0f;  // retire, on press and on release
        return true;
    }
    if (key == KEY_KEY_P && pressed) paused = paused ? 0 : 1;
    const controls::Bindings& b = keyBindings;
    bool changed = false;
    if (code >= 0 && code == b.modeSwitch && pressed) toggleDriveMode();
    if (code >= 0 && code == b.thrust) {
        const int32_t value = pressed ? 1 : 0;
        changed = value != player->thrustKey;
        player->thrustKey = value;
    }
    if (code >= 0 && code == b.brake) {
        const int32_t value = pressed ? 1 : 0;
        changed = value != player->brakeKey;
        player->brakeKey = value;
    }
    if (code >= 0 && code == b.retire && endCounter <= 0) player->battery = -1.0f;
    controls::steer(*player, b, progress->driveMode, code, pressed, changed);
    if (changed) updateEngineSounds();
    return true;
}

bool SceneRace::pollPad() {
    bool changed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            // Ctrl+C or SIGTERM: end like a closed window.
            device->closeDevice();
            continue;
        }
        int32_t code = 0;
        bool pressed = false;
        if (!player || !controls::padCode(event, code, pressed)) continue;
        const controls::Bindings& b = padBindings;
        if (code == b.modeSwitch && pressed) toggleDriveMode();
        if (code == b.thrust) {
            player->thrustKey = pressed ? 1 : 0;
            changed = true;
        }
        if (code == b.brake) {
            player->brakeKey = pressed ? 1 : 0;
            changed = true;
        }
        if (code == b.retire && endCounter <= 0) player->battery = -1.0f;
        controls::steer(*player, b, progress->driveMode, code, pressed, changed);
        if (changed) updateEngineSounds();
    }
    return true;
}

void SceneRace::updateEngineSounds() {
    if (player) controls::updateEngineSounds(*player, soundBank);
}

void SceneRace::limitSteering() {
    if (player) controls::limitSteering(*player);
}

void SceneRace::toggleDriveMode() {
    progress->driveMode = progress->driveMode ? 0 : 1;
    hud.setDriveMode(progress->driveMode);
    sound::playEffect(soundBank, sound::kModeSwitch, -1);
}

void SceneRace::releaseRaceObjects() {
    for (ShuttleShip*& rival : rivals) {
        delete rival;
        rival = nullptr;
    }
    delete player;
    player = nullptr;
    delete course;
    course = nullptr;
    raceframe::releaseEffects(motionBlur, lensFlare, speedIndicator, axisIndicator);
}
