// The race screen: preparation, the fixed-step race loop through its phases, and the result.
#include "race/SceneRace.h"

#include "KVXConf.h"
#include "MessageBox.h"
#include "career/data/ProgressRecord.h"
#include "craft/ShuttleShipMine.h"
#include "effects/LensFlareEffect.h"
#include "race/RaceAxisIndicator.h"
#include "race/course/RaceCourse.h"
#include "race/RaceSpeedIndicator.h"
#include "shell/framework/EventPump.h"
#include "shell/framework/FrameClock.h"
#include "shell/framework/FrameLoop.h"
#include "shell/framework/SceneIds.h"
#include "shell/framework/SoundBank.h"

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
constexpr u32 kStepMs = frameloop::kStepMs;

void showError(const char* text) { platform::showMessageBox("Vantrel Error", text, platform::MessageIcon::Error); }
}  // namespace

SceneRace::SceneRace(const SceneContext& context, ProgressRecord* progress)
    : SceneBase(context), stage(*this), progress(progress), reportError(showError) {
    stage.keyBindings = controls::Bindings::keyboard(kvxConf);
    stage.padBindings = controls::Bindings::pad(kvxConf);
}

SceneRace::~SceneRace() = default;

bool SceneRace::loadHudResources() {
    const core::dimension2du screen = videoDriver->getScreenSize();
    screenWidth = static_cast<int32_t>(screen.Width);
    screenHeight = static_cast<int32_t>(screen.Height);
    raceOver = 0;
    hudLoaded = hud.load(videoDriver, guiEnvironment, stage.panels, progress->driveMode, courseIndex);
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

    if (!stage.buildCourse(courseIndex)) {
        unraceable = stage.missingFile() ? stage.missingFile() : "the course table";
        return false;
    }
    bool built = stage.enterRivals(kRivals, courseIndex, progress->gameMode == 0);
    ShuttleShipMine* player = &stage.playerCraft();
    player->stencilShadows = stencilShadows;
    player->hullRow = progress->equipped[kHullCategory];
    player->thrusterRow = progress->equipped[kThrusterCategory];
    player->batteryRow = progress->equipped[kBatteryCategory];
    player->engineRow = progress->equipped[kEngineCategory];
    player->sideEngineRow = progress->equipped[kSideEngineCategory];
    if (!stage.enterPlayer(courseIndex)) built = false;
    if (!built) {
        // The engine has logged the file it could not load; racing craft without their nodes
        // would crash, so the race is called off.
        device->getLogger()->log("A craft could not be built; the race is not flown.", ELL_ERROR);
        return false;
    }
    if (progress->gameMode == 0) player->batteryCapacity += 400.0f;
    player->battery = player->batteryCapacity;
    player->easyMode = progress->gameMode == 0;

    startGrid();
    stage.addCamera(kvxConf.cameraFar);
    stage.takeControls(this);
    stage.prepareEffects();
    stage.panels.addGauges(stage.speedIndicator->outputTexture, stage.axisIndicator->outputTexture);
    stage.clearSoundChannels();
    raceReady = true;
    return true;
}

void SceneRace::startGrid() {
    // The player takes a random slot, the rivals fill the others in order.
    const int32_t playerSlot = std::rand() % kGridSlotCount;
    int32_t nextRival = 0;
    for (int32_t slot = 0; slot < 14 && nextRival < stage.rivalCount; ++slot) {
        ShuttleShip* craft = stage.player;
        if (slot != playerSlot) {
            craft = stage.rivals[nextRival];
            craft->racerIndex = nextRival++;
        }
        craft->gridSlot = slot;
        stage.placeAtStart(*craft, core::vector3df(kGridSlots[slot][0], kGridSlots[slot][1], 0.0f));
        RaceStage::resetFlames(*craft);
    }
}

bool SceneRace::run(int32_t& next) {
    finalPlace = 14;
    creditsEarned = 0;
    lap1Split = lap2Split = finishTime = 0;
    lapsAtEnd = 0;
    racingFrames = 0;
    ticksRun = 0;
    lapChimes = 0;
    captionFps = 0;
    retired = false;
    showingResult = false;
    resultDismissed = false;
    resultTicks = 0;
    chimedLaps = 0;
    flown = false;

    if (!raceReady) {
        // Nothing to race: back to the hub, or the game ends when the course itself is broken.
        next = sceneid::kCareerHub;
        if (unraceable) {
            const std::string text = std::string("The course cannot be raced: ") + unraceable + " could not be loaded.";
            device->getLogger()->log(text.c_str(), ELL_ERROR);
            reportError(text.c_str());
            next = sceneid::kQuit;
        }
        stage.leave();
        return true;
    }
    flown = true;
    device->setWindowCaption(L"Vantrel Race");

    hud.addTexts();
    stage.camera->setTarget(stage.player->bodyNode->getPosition());
    startCounter = kFlyByTicks;
    const RaceCourse& course = *stage.course;
    if (soundBank && course.musicIndex >= 0 && course.musicIndex < SoundBank::kSlots &&
        soundBank->music[course.musicIndex])
        Mix_PlayMusic(soundBank->music[course.musicIndex], -1);
    hud.showInstruments(false, stage.speedIndicator, stage.axisIndicator);

    const bool windowOpen = flyBy() && race() && showResult();
    stage.leave();
    next = windowOpen ? sceneid::kCareerHub : sceneid::kQuit;
    return true;
}

bool SceneRace::flyBy() {
    const core::vector3df start = stage.player->bodyNode->getPosition();
    const bool nosePositive = stage.player->bodyNode->getRotation().Y == 0.0f;
    int32_t i = 0;
    bool over = false;
    const bool windowOpen = frameloop::run(
        device, *clock, clock->now(), [&] { return !over; },
        [&](u32) {
            pollPad();
            if (tickHook) tickHook(*this, FlyBy, tickHookData);
            const f32 d = nosePositive ? 50.0f * i - 9000.0f : 9000.0f - 50.0f * i;
            stage.camera->setPosition(start + core::vector3df(0.0f, 1000.0f - 3.0f * i, d));
            if (startCounter > 0) {
                hud.flyByTick(courseIndex, startCounter);
                --startCounter;
            }
            ++ticksRun;
            over = i >= kFlyByLastTick || stage.player->thrustKey;
            ++i;
        },
        [&](u32) { drawFlyByFrame(); });
    if (windowOpen) stage.camera->setPosition(start + core::vector3df(0.0f, 100.0f, 800.0f));
    return windowOpen;
}

bool SceneRace::race() {
    const u32 tickStart = clock->now();
    clockStart = tickStart;
    lastTickNow = tickStart;
    fpsSince = tickStart;
    fpsFrames = 0;
    startCounter = kCountdownStart;
    endCounter = 0;
    hud.showInstruments(true, stage.speedIndicator, stage.axisIndicator);
    hud.beginCountdown();
    return frameloop::run(
        device, *clock, tickStart, [this] { return !raceOver; }, [this](u32 now) { racingTick(now); },
        [this](u32 now) { drawRaceFrame(now); });
}

bool SceneRace::showResult() {
    // The record as the scene driver will leave it, by the record's own rules on a copy, so the
    // panel shows to the credit what the career takes in.
    ProgressRecord after = *progress;
    int32_t ignoredNext = sceneid::kCareerHub;
    applyRaceResult(after, courseIndex, result(), ignoredNext);
    resultText = RaceResultText::describe(courseIndex, result(), *progress, after);
    hud.showResult(resultText, kResultTicks / static_cast<int32_t>(1000 / kStepMs));
    // The race's music faded out with the end phase; the menus' music comes up under the result
    // and plays on into the career hub, which leaves a playing menu music as it is.
    if (soundBank && soundBank->music[sound::kMenuMusic]) Mix_FadeInMusic(soundBank->music[sound::kMenuMusic], -1, 1500);
    showingResult = true;
    resultTicks = 0;
    resultDismissed = false;
    const bool windowOpen = frameloop::run(
        device, *clock, clock->now(), [this] { return !resultDismissed && resultTicks < kResultTicks; },
        [this](u32) {
            pollPad();
            if (tickHook) tickHook(*this, Result, tickHookData);
            hud.resultTick(resultTicks, kResultTicks - resultTicks);
            // The course goes on behind the panel: the player's craft coasts, the rivals race.
            stage.coastStep();
            stage.player->control(kStepMs, nullptr, stage.track);
            stage.rivalsStep();
            ++resultTicks;
            ++ticksRun;
        },
        [this](u32 now) {
            stage.beginFrame();
            stage.drawFrame(now);
            presentFrame();
        });
    showingResult = false;
    hud.hideResult();
    return windowOpen;
}

void SceneRace::dismissResult() {
    if (!showingResult || resultDismissed || resultTicks < kResultGuardTicks) return;
    resultDismissed = true;
    sound::playEffect(soundBank, sound::kConfirm, -1);
}

void SceneRace::racingTick(u32 now) {
    pollPad();
    if (tickHook) tickHook(*this, Racing, tickHookData);
    stage.applyDriveMode(progress->driveMode);
    if (startCounter > kStartSignal) {
        countdownStep();
        clockStart = now;  // the lap clock starts with the last countdown tick
    } else if (endCounter > 0) {
        endStep();
        stage.player->control(kStepMs, nullptr, stage.track);
    } else {
        if (startCounter > 0) {
            hud.startSignalTick(startCounter);
            --startCounter;
        } else {
            hud.endStartSignal();
        }
        if (!paused) {
            if (autopilot && !stage.player->finished) stage.player->pilot(kStepMs, stage.track);
            stage.playerStep(true);
            stage.rivalsStep();
        } else {
            // The lap clock stands still with the craft: it moves on by exactly the time since the
            // last tick (a step, give or take the jitter of the ticks' start), so the time shown
            // stays put to the millisecond.
            clockStart += now - lastTickNow;
        }
        retireTest();
        finishTest();
    }
    hud.showPaused(paused && startCounter <= kStartSignal && endCounter == 0);
    ringLapChime();
    stage.collideAll();
    stage.showShields();
    ++ticksRun;
    lastTickNow = now;
}

void SceneRace::countdownStep() {
    hud.countdownTick(courseIndex, startCounter);
    --startCounter;
    stage.playerStep(true);
    stage.holdOnGrid();
}

void SceneRace::endStep() {
    hud.endTick(endCounter);
    stage.coastStep();
    stage.rivalsStep();
    if (endCounter == kMusicFadeTick) stage.fadeOutSounds();
    if (--endCounter == 0) raceOver = 1;
}

void SceneRace::ringLapChime() {
    // On the logic tick the lap count moves on, drawn or not: the start of lap 2 and 3, and the finish.
    const int32_t laps = stage.player->lapsCompleted;
    if (retired || laps <= chimedLaps || laps > ShuttleShip::kRaceLaps) return;
    chimedLaps = laps;
    sound::playEffect(soundBank, sound::kLapBell, -1);
    ++lapChimes;
}

void SceneRace::retireTest() {
    if (endCounter != 0 || stage.player->battery >= 0.0f) return;
    // A retired craft coasts on; should it cross the line, that counts for nothing.
    retired = true;
    lapsAtEnd = -1;
    stage.player->lapsCompleted = -1;
    finalPlace = stage.rivalCount;
    endCounter = kRetireTicks;
    creditsEarned = retireFine(stage.course->prize);
    hud.showRetire();
}

void SceneRace::finishTest() {
    if (endCounter != 0 || stage.player->lapsCompleted <= 2) return;
    endCounter = kFinishTicks;
    stage.player->finished = 1;
    finalPlace = stage.player->currentPlace(stage.rivalCount, stage.rivals);
    creditsEarned = finishPrize(stage.course->prize, finalPlace);
    hud.showFinish(finalPlace);
}

void SceneRace::drawFlyByFrame() {
    videoDriver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    videoDriver->setRenderTarget(nullptr, false, false);
    sceneManager->drawAll();
    stage.lensFlare->render();
    guiEnvironment->drawAll();
    presentFrame();
}

void SceneRace::drawRaceFrame(u32 now) {
    const ShuttleShipMine& player = *stage.player;
    hud.setPlace(player.currentPlace(stage.rivalCount, stage.rivals));
    if (!retired) {
        const int32_t laps = player.lapsCompleted;
        lapsAtEnd = laps;
        const int32_t elapsed = static_cast<int32_t>(now - clockStart);
        if (laps == 0) lap1Split = elapsed;
        if (laps == 1) lap2Split = elapsed;
        if (laps == 2) finishTime = elapsed;
        hud.setTimes(lap1Split, lap2Split, finishTime);
    }

    stage.beginFrame();
    stage.drawFrame(now);
    presentFrame();

    ++racingFrames;
    // The rate of the frames drawn over the last whole second, counted and timed alike.
    ++fpsFrames;
    if (now - fpsSince >= kFpsIntervalMs) {
        captionFps = fpsFrames * 1000u / (now - fpsSince);
        fpsSince = now;
        fpsFrames = 0;
        core::stringw caption(L"Vantrel Race [");
        caption += videoDriver->getName();
        caption += L"] FPS:";
        caption += captionFps;
        device->setWindowCaption(caption.c_str());
    }
}

bool SceneRace::OnEvent(const SEvent& event) {
    if (showingResult && event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP)
        dismissResult();
    if (event.EventType != EET_KEY_INPUT_EVENT) return false;
    const EKEY_CODE key = event.KeyInput.Key;
    const bool pressed = event.KeyInput.PressedDown;
    if (showingResult && pressed) {
        // On the result panel a press only moves on; a release still lets go of a held control.
        if (key == KEY_RETURN || key == KEY_SPACE || key == KEY_ESCAPE) dismissResult();
        return true;
    }
    if (!stage.player) return true;
    if (key == KEY_ESCAPE) {
        if (!playerDone()) stage.player->battery = -1.0f;  // retire, on press and on release
        return true;
    }
    if (key == KEY_KEY_P && pressed) paused = paused ? 0 : 1;
    control(stage.keyBindings, controls::keyboardCode(key), pressed, false);
    return true;
}

bool SceneRace::pollPad() {
    bool changed = false;  // once an engine changed, every later event of the poll updates the sounds
    eventpump::drain(device, [&](const SDL_Event& event) {
        if (showingResult && event.type == SDL_JOYBUTTONDOWN) {
            dismissResult();
            return true;
        }
        // A pad pulled out first lets go of everything it held (SDL sends the releases), so no
        // engine keeps firing.
        int32_t code = 0;
        bool pressed = false;
        if (stage.player && controls::padCode(event, code, pressed))
            control(stage.padBindings, code, pressed, true, &changed);
        return true;
    });
    return true;
}

void SceneRace::control(const controls::Bindings& bindings, int32_t code, bool pressed, bool fromPad,
                        bool* padChanged) {
    bool changed = padChanged ? *padChanged : false;
    // The drive mode is the career's setting, not a control of this race: it switches to the end.
    if (code >= 0 && code == bindings.modeSwitch && pressed && !showingResult) toggleDriveMode();
    const bool done = playerDone();
    // From the retire or the finish on the player starts nothing new, but whatever was held is
    // still let go of: a steering key stops turning the nose, an engine's sound stops.
    if (done && pressed) return;
    // The end phase takes the main engine off the craft itself: letting go of its key still
    // brings the engine sounds in line.
    if (done && code >= 0 && code == bindings.thrust) changed = true;
    ControlGate gate;
    gate.retire = !done;
    stage.applyControl(bindings, progress->driveMode, code, pressed, fromPad, gate, changed);
    if (changed) updateEngineSounds();
    if (padChanged) *padChanged = changed;
}

void SceneRace::releaseRaceObjects() { stage.release(); }

void SceneRace::updateEngineSounds() { stage.updateEngineSounds(); }

void SceneRace::limitSteering() { stage.limitSteering(); }

void SceneRace::toggleDriveMode() { stage.toggleDriveMode(progress->driveMode); }
