// The race screen: fly-by, countdown, start signal, three laps against thirteen rivals, the end
// phase, and the result block the scene driver folds into the career.
#pragma once

#include "race/RaceHud.h"
#include "race/RaceStage.h"
#include "shell/framework/FramePresent.h"
#include "shell/framework/SceneBase.h"

#include <irrlicht.h>

#include <cstdint>

struct ProgressRecord;
struct RaceResult;

class SceneRace : public irr::IEventReceiver, public SceneBase {
public:
    static constexpr int32_t kRivals = 13;
    static constexpr int32_t kFlyByTicks = 40;
    static constexpr int32_t kFlyByLastTick = 200;     // the fly-by ends after tick 200 (201 ticks)
    static constexpr int32_t kCountdownStart = 220;    // countdown 220..81, start signal 80..1
    static constexpr int32_t kStartSignal = 80;
    static constexpr int32_t kRetireTicks = 200;
    static constexpr int32_t kFinishTicks = 240;
    static constexpr int32_t kMusicFadeTick = 40;
    // The result panel after the end phase: 15 s, as it says, unless the player moves on, and not
    // dismissed in its first half second (while it fades in), so that a key or button still held
    // from the race does not skip it unseen.
    static constexpr int32_t kResultTicks = 600;
    static constexpr int32_t kResultGuardTicks = 20;

    SceneRace(const SceneContext& context, ProgressRecord* progress);
    ~SceneRace() override;

    bool OnEvent(const irr::SEvent& event) override;
    // Fonts and the static HUD pictures. False when a font is missing.
    virtual bool loadHudResources();
    // Course, craft, start grid, camera, effects and instrument images of courseIndex. False when
    // the race cannot be flown (no HUD, a course without rings, a craft without its meshes); the
    // reason is logged and run then returns to the career hub at once.
    virtual bool prepareRace();
    virtual bool run(int32_t& next);
    virtual void releaseRaceObjects();
    virtual bool pollPad();
    virtual void updateEngineSounds();
    virtual void limitSteering();
    virtual void toggleDriveMode();

    // The result block as the career reads it.
    RaceResult result() const;
    // Prize for a finishing place (1st full, 2nd half, 3rd a quarter, else nothing) and the fine
    // for retiring (a tenth of the prize, rounded toward zero, negative).
    static int32_t finishPrize(int32_t prize, int32_t place);
    static int32_t retireFine(int32_t prize);

    uint8_t raceOver = 0;
    uint8_t paused = 0;
    int32_t startCounter = 0;
    int32_t endCounter = 0;
    int32_t screenWidth = 0, screenHeight = 0;
    // The course, the craft, camera, effects, panels and controls.
    RaceStage stage;
    RaceHud hud;
    ProgressRecord* progress;
    uint8_t stencilShadows = 0;
    int32_t courseIndex = 0;
    int32_t finalPlace = 14;
    int32_t creditsEarned = 0;
    int32_t lap1Split = 0, lap2Split = 0, finishTime = 0;
    int32_t lapsAtEnd = 0;

    // Test seam: the automatic pilot flies the player's craft from the start signal on.
    bool autopilot = false;
    // Called at the start of every tick (after the fly-by's or the racing loop's own pad poll
    // would run); tests use it to inject input and take pictures. Null in the game.
    void (*tickHook)(SceneRace& race, int32_t phase, void* data) = nullptr;
    void* tickHookData = nullptr;
    // Frames drawn in the racing loop and ticks run, for the caption and for tests.
    irr::u32 racingFrames = 0;
    irr::u32 ticksRun = 0;
    irr::u32 captionFps = 0;  // the frame rate the caption shows, over its last whole second
    irr::u32 lapChimes = 0;   // lap and finish chimes rung in the last run

    enum Phase { FlyBy = 0, Racing = 1, Result = 2 };

    // The result panel's words for the last race (what the career record will take in).
    RaceResultText resultText;
    int32_t resultTicks = 0;     // ticks the result panel has been shown
    bool resultDismissed = false;
    bool showingResult = false;

    // Whether the last run flew a race (false when it could not be prepared).
    bool flown = false;
    // How an error that ends the game is shown; tests replace it.
    void (*reportError)(const char* text);

protected:
    // Ends a drawn frame (tests read the back buffer here first).
    virtual void presentFrame() { present::endFrame(videoDriver); }

private:
    // Fly-by: the camera sweeps past the grid while the course title fades in. False when the
    // window closed.
    bool flyBy();
    // Countdown, start signal, racing and the end phase, until the race is over. False when the
    // window closed.
    bool race();
    // The result panel over the course, with the menus' music, until the player moves on or its
    // time is up. False when the window closed.
    bool showResult();
    // Enter, Space, a click or a pad button on the result panel.
    void dismissResult();
    void racingTick(irr::u32 now);
    void drawFlyByFrame();
    void drawRaceFrame(irr::u32 now);
    void countdownStep();
    void endStep();
    void retireTest();
    // The chime of a lap completed, once per lap, on the logic tick it happens.
    void ringLapChime();
    void finishTest();
    void startGrid();
    // One decoded key or pad input: the drive mode switch, then the craft's controls and the
    // engine sounds. `padChanged` carries the engine change across one pad poll.
    void control(const controls::Bindings& bindings, int32_t code, bool pressed, bool fromPad,
                 bool* padChanged = nullptr);
    // From the retire or the finish on, through the result panel: the race is over for the player.
    bool playerDone() const { return endCounter > 0 || raceOver != 0; }
    bool hudLoaded = false;
    bool raceReady = false;
    const char* unraceable = nullptr;  // the file without which the course cannot be raced
    irr::u32 clockStart = 0;  // the lap clock's start, moved on by every paused tick
    irr::u32 lastTickNow = 0;  // the time the last racing tick began
    bool retired = false;
    int32_t chimedLaps = 0;
    static constexpr irr::u32 kFpsIntervalMs = 1000;
    irr::u32 fpsSince = 0;  // the caption's interval: its start and the frames drawn in it
    irr::u32 fpsFrames = 0;
};
