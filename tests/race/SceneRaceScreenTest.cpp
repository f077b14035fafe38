// The race screen in a real window: whole races flown by the automatic pilot from the fly-by to
// the result, a race retired with Escape, the countdown's hold on the grid, the pause, and the
// races that cannot be flown. Ticks run on a test clock, drawing only the frames photographed
// (build/screenshots/race_*.png).
#include "KVXConf.h"
#include "career/data/CourseTable.h"
#include "career/data/ProgressRecord.h"
#include "craft/ShuttleShipMine.h"
#include "race/course/RaceCourse.h"
#include "effects/ISimpleMotionBlur2.h"
#include "race/RaceStage.h"
#include "race/SceneRace.h"
#include "shell/framework/EventPump.h"
#include "shell/framework/ScreenPanel.h"
#include "shell/framework/SoundBank.h"
#include "support/GameWindowTest.h"
#include "support/MixerBank.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"
#include "support/TickClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace irr;

namespace {

// A SceneRace that a test steers from inside its own loop. The base class calls the tick hook, the
// hook runs onTick, and onTick hands over to the test's script, which reads the race's state,
// posts keys and asks for frames. SceneRace::run does not return until the race is over, so the
// script is a test's one chance to act during it.
class ObservedRace : public SceneRace {
public:
    ObservedRace(const SceneContext& context, ProgressRecord* record, TickClock& clock)
        : SceneRace(context, record), clock(clock) {
        // The hook takes a plain user pointer, so the lambda captures nothing and gets the object
        // back through `data`. That pointer is this object's address: an ObservedRace must stay
        // where it was constructed, and a copy would go on calling the first one's script.
        tickHook = [](SceneRace&, int32_t phase, void* data) {
            static_cast<ObservedRace*>(data)->onTick(phase);
        };
        tickHookData = this;
    }
    // Runs at the start of every tick with the phase (fly-by or racing loop).
    std::function<void(ObservedRace&, int32_t phase)> script;
    // Counts the fly-by ticks seen by onTick. The tests use it to tell a full fly-by (201 ticks)
    // from one cut short by the thrust key (1 tick).
    int flyByTicks = 0;
    int maxTicks = 20000;  // a race that never ends fails instead of hanging
    // Every drawEvery-th tick is drawn: the timing display (place, splits) runs on drawn ticks,
    // and software OpenGL makes drawing the slow part of a test.
    int drawEvery = 40;

    // Draws the next tick and saves it under `name`.
    void photograph(const std::string& name) {
        // The name waits in pendingShot until presentFrame runs for a drawn tick. Only one picture
        // can wait: a second call before that frame replaces the name, and the first picture is
        // not taken.
        pendingShot = name;
        clock.late = false;
    }
    // Draws the next tick (the timing display runs on drawn ticks).
    void drawNextTick() { clock.late = false; }
    // Set when a picture is really taken, not when it is asked for, so a test that checks it also
    // proves that the frame was drawn.
    std::string lastShot;

protected:
    // Reads the back buffer before the base class presents it, because its contents can't be
    // relied on after the swap. Clearing the name keeps the following drawn frames from being
    // saved over the same picture.
    void presentFrame() override {
        if (!pendingShot.empty()) {
            EXPECT_TRUE(saveBackBuffer(videoDriver, pendingShot));
            lastShot = pendingShot;
            pendingShot.clear();
        }
        SceneRace::presentFrame();
    }

private:
    void onTick(int32_t phase) {
        // Runs before the script on purpose: photograph and drawNextTick set `late` to false, and
        // doing this afterwards would overwrite their request. With drawEvery at 40 the expression
        // is 0 when ticksRun is 38, 78 and so on, and a clock that is not late gets its tick
        // drawn.
        if (phase == FlyBy) ++flyByTicks;
        // Decides whether the next tick is drawn (this one has read the clock already).
        clock.late = (ticksRun + 2) % drawEvery != 0;
        // The way out for a race that hangs. A negative battery ends the race by the game's own
        // rules, so run still returns and the test goes on to its checks. Raising maxTicks to 1 <<
        // 30 keeps the failure from being reported again on the ticks that follow.
        if (static_cast<int>(ticksRun) > maxTicks) {
            ADD_FAILURE() << "the race was still running after " << maxTicks << " ticks";
            stage.player->battery = -1.0f;
            maxTicks = 1 << 30;
        }
        if (script) script(*this, phase);
    }
    // The same clock object that the scene context points to. Setting `late` here is what the race
    // reads when it decides whether to draw.
    TickClock& clock;
    std::string pendingShot;
};

// The test clock, and a tick that can start a few milliseconds late, as real ticks do when a
// sleep oversleeps.
class JitterClock : public TickClock {
public:
    // Adds the extra milliseconds to one sleep and then drops them, so a script has to set
    // oversleep again for another late tick.
    void sleep(irr::u32 ms) override {
        TickClock::sleep(ms + oversleep);
        oversleep = 0;
    }
    irr::u32 oversleep = 0;  // added to the next sleep only
};

// The fixture for tests that need a window: it owns the clock, the career record and a single race
// object, which a test may fly more than once. Tests change the record and the context first, then
// call screen(), set a script and call fly().
class RaceScreen : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        // Without a usable window the rest is left undone, and TearDown checks `device` for the
        // same reason.
        if (!ready()) return;
        context.clock = &clock;
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
        // Drops events left in SDL's queue, so that input from an earlier test can't reach this
        // race.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        initProgressRecord(record);
        startCareer(record);
        errors.clear();
    }
    void TearDown() override {
        if (device) {
            // The race goes before the base class takes the window down, since it was built on
            // that window's context. Deleting is harmless when no test called screen(), as the
            // pointer is then null.
            delete race;
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
        }
        GameWindowTest::TearDown();
    }
    // Builds the race on first use, so a test can still set context.soundBank before it. The race
    // gets the record's address, not a copy: parts changed between two flights are seen by the
    // second one.
    ObservedRace& screen() {
        if (!race) race = new ObservedRace(context, &record, clock);
        return *race;
    }
    // The scene driver's calls for one race; returns the next scene id.
    int32_t fly(int32_t courseIndex) {
        // The order is the driver's: course first, then HUD resources, then the race itself. run
        // must return true even for a race that can't be flown; what happened is told by the scene
        // id and by `flown`.
        ObservedRace& r = screen();
        r.courseIndex = courseIndex;
        r.loadHudResources();
        r.prepareRace();
        int32_t next = -1;
        EXPECT_TRUE(r.run(next));
        // Clearing removes the scene nodes and GUI elements of the race. Anything a test wants to
        // know about them, such as a banner's alpha or a craft's position, has to be copied into a
        // local by the script while the race is running.
        device->getSceneManager()->clear();
        device->getGUIEnvironment()->clear();
        return next;
    }
    // Posts one key event through the device, the same way a real key arrives. Nothing releases a
    // key by itself: a script that presses one holds it until a matching call with `down` false.
    bool key(EKEY_CODE k, bool down) {
        SEvent e{};
        e.EventType = EET_KEY_INPUT_EVENT;
        e.KeyInput.Key = k;
        e.KeyInput.PressedDown = down;
        return device->postEventFromUser(e);
    }

    // Static because the reportError lambda captures nothing and still needs somewhere to put the
    // message. It outlives a single test, so SetUp empties it.
    static std::string errors;
    JitterClock clock;
    ProgressRecord record{};
    ObservedRace* race = nullptr;
};
std::string RaceScreen::errors;

// Photographs the phases of a whole race: fly-by, countdown, start signal, racing, result.
void photographPhases(ObservedRace& r, int32_t phase, const std::string& prefix, int& racingTicks) {
    // The fly-by is timed by its own counter and returns here, so racingTicks starts at 1 on the
    // first tick after it. Any other phase is counted, not just the racing loop.
    if (phase == SceneRace::FlyBy) {
        if (r.flyByTicks == 100) r.photograph(prefix + "_flyby.png");
        return;
    }
    ++racingTicks;
    if (racingTicks == 100) r.photograph(prefix + "_countdown.png");
    // startCounter and endCounter both run down to 0, so 70 lies within the start signal, and 120
    // is halfway through the 240 ticks after a finish.
    if (r.startCounter == 70) r.photograph(prefix + "_start.png");
    // 140 countdown ticks, 80 more for the start signal and 600 of free racing make tick 820. At
    // 25 ms a tick the picture shows the race 15 seconds after the signal ends.
    if (racingTicks == 140 + 80 + 600) r.photograph(prefix + "_racing.png");
    if (r.endCounter == 120) r.photograph(prefix + "_result.png");
}

// Flies a whole race with the autopilot and checks the timeline in ticks: fly-by, countdown and
// end phase have exact lengths. What lives only during the race is copied out by the script, the
// rest is checked after fly returns.
TEST_F(RaceScreen, PilotFliesThePracticeTrackFromFlyByToTheResult) {
    ObservedRace& r = screen();  // a Normal career's starting craft
    r.autopilot = true;
    int racingTicks = 0, endTicks = 0, countdownTicks = 0;
    int32_t placeAtFinish = 0;
    int finishBackdropAlpha = -1;
    int ticksAfterSignal = 0;
    int placePictures = 0, placeShown = 0;
    bool startBannerWhileRacing = true;
    r.script = [&](ObservedRace& race, int32_t phase) {
        photographPhases(race, phase, "race_practice", racingTicks);
        if (phase != SceneRace::Racing) return;
        // The tick after the start signal's last one has hidden its banner.
        if (race.startCounter == 0 && race.endCounter == 0 && ++ticksAfterSignal == 2)
            startBannerWhileRacing = race.hud.startBanner->isVisible();
        // endCounter starts at kFinishTicks and runs down, so this is the first tick of the end
        // phase, where the backdrop's fade must still be at 0.
        if (race.endCounter == SceneRace::kFinishTicks) {
            finishBackdropAlpha = race.hud.finishBackdrop->getColor().getAlpha();
            // Places are numbered from 1, and so is the index into placeImages. Counting the
            // loaded pictures as well as noting the place catches a second picture that would
            // otherwise go unnoticed.
            for (int n = 1; n <= RaceHud::kPlaces; ++n) {
                if (!race.hud.placeImages[n]->getImage()) continue;
                ++placePictures;
                placeShown = n;
            }
        }
        if (race.startCounter > SceneRace::kStartSignal) ++countdownTicks;
        if (race.endCounter > 0) {
            ++endTicks;
            // Place 0 means not taken yet. The first end tick fixes the value, and the later ones
            // are compared with it, because rivals still flying could otherwise change the
            // player's place after the finish.
            if (placeAtFinish == 0) placeAtFinish = race.finalPlace;
            EXPECT_EQ(race.finalPlace, placeAtFinish) << "the reported place is the one of the finish tick";
        }
    };
    EXPECT_EQ(fly(0), 5);
    EXPECT_EQ(r.flyByTicks, 201);
    EXPECT_EQ(countdownTicks, 140);
    EXPECT_EQ(endTicks, 240);
    EXPECT_TRUE(r.flown);
    EXPECT_EQ(r.lapsAtEnd, 3);
    EXPECT_GE(r.finalPlace, 1);
    EXPECT_LE(r.finalPlace, 14);
    EXPECT_EQ(r.creditsEarned, 0) << "the practice track pays nothing";
    // The splits are running totals from the start of the race, not times for single laps, which
    // is why they must rise from one to the next.
    EXPECT_GT(r.lap1Split, 0);
    EXPECT_GT(r.lap2Split, r.lap1Split);
    EXPECT_GT(r.finishTime, r.lap2Split);
    // The splits run on the lap clock, which started with the last countdown tick.
    EXPECT_LT(r.finishTime, static_cast<int32_t>(racingTicks) * 25);
    EXPECT_EQ(r.lastShot, "race_practice_result.png");
    EXPECT_EQ(r.lapChimes, 3u) << "the starts of laps 2 and 3 and the finish, drawn or not";
    EXPECT_EQ(finishBackdropAlpha, 0) << "the finish backdrop fades in from nothing";
    EXPECT_EQ(placePictures, 1) << "only the finishing place's picture is loaded";
    EXPECT_EQ(placeShown, r.finalPlace);
    EXPECT_FALSE(startBannerWhileRacing) << "the faded start banner is not drawn over the race";
    EXPECT_EQ(r.stage.motionBlur->sceneTarget, nullptr) << "the blur is never shown: no render targets for it";
    // Every craft left the race: no flame node is held any more.
    EXPECT_EQ(r.stage.player->flameTrails[0], nullptr);
    EXPECT_EQ(r.stage.player->lapsCompleted, 0);
}

// The place is left open, since it depends on how the rivals fly. The test checks instead that the
// money matches whatever place came out, and that result() hands on the same place and time as the
// fields.
TEST_F(RaceScreen, PilotWinsPrizeMoneyByPlaceOnAChampionshipCourse) {
    // A well-equipped craft on ARIES.
    const int32_t best[kPartCategoryCount] = {4, 2, 2, 2, 2};
    for (int c = 0; c < kPartCategoryCount; ++c) record.equipped[c] = best[c];
    ObservedRace& r = screen();
    r.autopilot = true;
    int racingTicks = 0;
    r.script = [&](ObservedRace& race, int32_t phase) { photographPhases(race, phase, "race_aries", racingTicks); };
    EXPECT_EQ(fly(1), 5);
    EXPECT_EQ(r.lapsAtEnd, 3);
    EXPECT_EQ(r.creditsEarned, SceneRace::finishPrize(courseTable[1].prize, r.finalPlace));
    const RaceResult result = r.result();
    EXPECT_EQ(result.finalPlace, r.finalPlace);
    EXPECT_EQ(result.finishTime, r.finishTime);
}

// First place takes the full prize, second a half, third a quarter and the others nothing: 1000
// gives 1000, 500, 250 and 0. The fine is a tenth of the prize as a negative number, rounded
// toward zero, so 605 costs 60 and not 61.
TEST(RacePrizes, ByPlaceAndTheRetireFine) {
    const struct {
        int32_t prize, place, credits;
    } rows[] = {{1000, 1, 1000}, {1000, 2, 500}, {1000, 3, 250}, {1000, 4, 0}, {1000, 14, 0},
                {0, 1, 0},       {0, 2, 0},      {700, 3, 175},  {2600, 2, 1300}};
    for (const auto& row : rows) EXPECT_EQ(SceneRace::finishPrize(row.prize, row.place), row.credits);
    EXPECT_EQ(SceneRace::retireFine(600), -60);
    EXPECT_EQ(SceneRace::retireFine(605), -60);
    EXPECT_EQ(SceneRace::retireFine(0), 0);
}

// 500 against 1000 gives 0.5, and that holds up to a speed of 200 * 50. Above it the share grows,
// to 0.8 at 260 * 50, and it stops at 1.0. The cap also applies without speed: 2000 against 1000
// would be 2.
TEST(RaceDriveMode, BrakeShareFollowsTheEnginesAndGrowsWithSpeed) {
    EXPECT_FLOAT_EQ(RaceStage::driveModeBrakeFactor(500, 1000, 0), 0.5f);
    EXPECT_FLOAT_EQ(RaceStage::driveModeBrakeFactor(500, 1000, 200 * 50), 0.5f);
    EXPECT_FLOAT_EQ(RaceStage::driveModeBrakeFactor(500, 1000, 260 * 50), 0.8f);
    EXPECT_FLOAT_EQ(RaceStage::driveModeBrakeFactor(500, 1000, 400 * 50), 1.0f);
    EXPECT_FLOAT_EQ(RaceStage::driveModeBrakeFactor(2000, 1000, 0), 1.0f);
}

// Holds thrust from the first fly-by tick, then pauses and retires during the start signal. The
// script works as a small state machine on startCounter, checkedPause, paused and retiredAt, so
// each key goes out at one moment only.
TEST_F(RaceScreen, ThrustHeldFromTheStartSkipsTheFlyByAndIsHeldOnTheGridAtACost) {
    ObservedRace& r = screen();
    int countdownTick = 0;
    float batteryBefore = 0.0f;
    int retiredAt = -1, endTicks = 0;
    bool checkedPause = false;
    core::vector3df frozen;
    int pausedTicks = 0;
    r.script = [&](ObservedRace& race, int32_t phase) {
        if (phase == SceneRace::FlyBy) key(KEY_KEY_X, true);  // the main engine, held from the start
        if (phase != SceneRace::Racing) return;
        ShuttleShipMine& p = *race.stage.player;
        if (race.startCounter > SceneRace::kStartSignal) {
            // Each countdown tick holds the craft and charges the battery for it.
            if (countdownTick > 2) {
                EXPECT_LT(p.velocity.getLength(), 200.0f);
                EXPECT_LT(p.battery, batteryBefore) << "countdown tick " << countdownTick;
            }
            batteryBefore = p.battery;
            if (countdownTick == 60) race.photograph("race_hold.png");
            ++countdownTick;
            return;
        }
        // checkedPause limits this to one press. P is a toggle, and a second press at the same
        // counter value would end the pause at once.
        if (race.startCounter == 60 && !checkedPause) {
            key(KEY_KEY_P, true);
            key(KEY_KEY_P, false);
            // Read in the tick of the key press, before that tick moves anything. The comparison
            // on the paused ticks therefore also fails if the rivals still move in the rest of
            // this tick.
            frozen = race.stage.rivals[0]->bodyNode->getPosition();
            checkedPause = true;
        } else if (checkedPause && race.paused) {
            EXPECT_EQ(race.stage.rivals[0]->bodyNode->getPosition(), frozen) << "paused craft stand still";
            // The tenth paused tick sends the key that ends the pause. The exact count of 10 after
            // the race shows that the toggle has worked by the next tick.
            if (++pausedTicks == 10) {
                key(KEY_KEY_P, true);
                key(KEY_KEY_P, false);
            }
        } else if (checkedPause && !race.paused && pausedTicks >= 10 && race.endCounter == 0 && retiredAt < 0 &&
                   race.startCounter > 0) {
            key(KEY_ESCAPE, true);  // retire during the start signal
            key(KEY_ESCAPE, false);
            retiredAt = static_cast<int>(race.ticksRun);
        }
        if (race.endCounter > 0) {
            ++endTicks;
            if (race.endCounter == 150) race.photograph("race_retired.png");
        }
    };
    EXPECT_EQ(fly(1), 5);
    EXPECT_EQ(r.flyByTicks, 1);
    EXPECT_EQ(pausedTicks, 10);
    EXPECT_GE(retiredAt, 0);
    // A retire has a shorter end phase than a finish, 200 ticks against 240. It reports place 13
    // and -1 laps, which is how the later result code tells it from a race flown to the end.
    EXPECT_EQ(endTicks, 200);
    EXPECT_EQ(r.creditsEarned, SceneRace::retireFine(courseTable[1].prize));
    EXPECT_EQ(r.finalPlace, 13);
    EXPECT_EQ(r.lapsAtEnd, -1);
    EXPECT_EQ(r.lastShot, "race_retired.png");
    key(KEY_KEY_X, false);
}

// Sends thrust again on each tick, as a held key does, to see whether a repeat can restart the
// engine after the retire. The sounds are checked twice: during the end phase, and on the mixer's
// channels once the race is over.
TEST_F(RaceScreen, EngineKeysDoNothingInTheEndPhaseAndTheEngineSoundsEndWithTheRace) {
    MixerBank mixer;
    if (!mixer.open) GTEST_SKIP() << "no audio driver";
    mixer.fill({sound::kIgnition, sound::kEngineLoop, sound::kCutOff});
    context.soundBank = &mixer.bank;
    ObservedRace& r = screen();
    int32_t mainLoopAfterTheFade = -1;
    r.script = [&](ObservedRace& race, int32_t phase) {
        key(KEY_KEY_X, true);  // the main engine, held from the fly-by on: the key repeats every tick
        if (phase != SceneRace::Racing) return;
        if (race.startCounter == 40 && race.endCounter == 0) key(KEY_ESCAPE, true);  // retire, engine running
        // With endCounter running down from 200, this is 180 ticks after the retire, late enough
        // for the fade to be over.
        if (race.endCounter == 20) mainLoopAfterTheFade = race.stage.player->soundChannels[4];
    };
    EXPECT_EQ(fly(1), 5);
    key(KEY_KEY_X, false);
    key(KEY_ESCAPE, false);
    EXPECT_EQ(mainLoopAfterTheFade, 0) << "no engine loop started again after the end fade";
    for (int channel = 3; channel <= 6; ++channel) EXPECT_EQ(Mix_Playing(channel), 0) << "channel " << channel;
}

// A steering key held in drive mode 1 when the player retires, let go of in the end phase: the
// nose stops turning and both engines' loops stop with the key.
TEST_F(RaceScreen, ASteeringKeyHeldAtTheRetireLetsGoInTheEndPhase) {
    MixerBank mixer;
    if (!mixer.open) GTEST_SKIP() << "no audio driver";
    mixer.fill({sound::kIgnition, sound::kEngineLoop, sound::kCutOff});
    context.soundBank = &mixer.bank;
    record.driveMode = 1;
    ObservedRace& r = screen();
    f32 yawSettled = 0.0f, yawLater = 0.0f;
    bool loopsPausedAfterRelease = false, turningBeforeRelease = false;
    r.script = [&](ObservedRace& race, int32_t phase) {
        if (phase != SceneRace::Racing) return;
        const ShuttleShipMine& p = *race.stage.player;
        if (race.startCounter == 60 && race.endCounter == 0) key(KEY_LEFT, true);
        if (race.startCounter == 40 && race.endCounter == 0) key(KEY_ESCAPE, true);
        if (race.endCounter == 170) {
            // Checked just before the release, so that the later results mean something: had the
            // key not been steering and the loop on channel 6 not been running, their stopping
            // would prove nothing.
            turningBeforeRelease = p.yawInput == -1 && Mix_Paused(6) == 0 && Mix_Playing(6) == 1;
            key(KEY_LEFT, false);
        }
        if (race.endCounter == 160) yawSettled = p.bodyNode->getRotation().Y;
        if (race.endCounter == 168)
            loopsPausedAfterRelease = Mix_Paused(4) == 1 && Mix_Paused(6) == 1;
        if (race.endCounter == 100) yawLater = p.bodyNode->getRotation().Y;
    };
    EXPECT_EQ(fly(1), 5);
    key(KEY_ESCAPE, false);
    record.driveMode = 0;
    EXPECT_TRUE(turningBeforeRelease) << "the key was still steering and firing the brake at the release";
    EXPECT_TRUE(loopsPausedAfterRelease) << "the engine loops stop with the key";
    // The turn eases out over a few ticks after the release; held, it would go on at 5 degrees a tick.
    EXPECT_NEAR(yawLater, yawSettled, 0.5f) << "the nose stops turning";
}

// Retires so close to the line that the craft's own speed carries it across, then checks that the
// crossing has no effect on laps, splits, chimes or place.
TEST_F(RaceScreen, ARetiredCraftCoastingOverTheLineCountsNoLapAndRingsNoChime) {
    ObservedRace& r = screen();
    r.autopilot = true;
    bool crossed = false;
    int retireBannerAlpha = -1;
    r.script = [&](ObservedRace& race, int32_t phase) {
        if (phase != SceneRace::Racing) return;
        const ShuttleShipMine& p = *race.stage.player;
        const int32_t rings = race.stage.course->ringCount;
        // The last ring before the line is passed and more than half of the way to the next is
        // done. Retiring earlier could let the craft stop short. The endCounter test keeps Escape
        // from being sent again.
        if (race.endCounter == 0 && p.ringsPassed == rings - 1 && p.ringProgress > 0.5f) key(KEY_ESCAPE, true);
        if (race.endCounter == SceneRace::kRetireTicks)
            retireBannerAlpha = race.hud.retireBanner->getColor().getAlpha();
        if (race.endCounter > 0 && p.ringsPassed >= rings) crossed = true;
    };
    EXPECT_EQ(fly(0), 5);
    key(KEY_ESCAPE, false);
    // Stops the test if the craft never reached the line, because the checks below would then pass
    // without having tested anything.
    ASSERT_TRUE(crossed) << "the retired craft was meant to coast over the line";
    EXPECT_EQ(r.lapsAtEnd, -1);
    EXPECT_EQ(r.lapChimes, 0u);
    EXPECT_EQ(r.lap2Split, 0) << "no split starts after a retire";
    EXPECT_EQ(r.finalPlace, 13);
    EXPECT_EQ(retireBannerAlpha, 0) << "the retire banner fades in from nothing";
}

// The script counts its own ticks from the end of the start signal, paused ones included. A frame
// asked for on one tick is drawn on the next and can be read on the one after: asked on 40, drawn
// on 41, read on 42.
TEST_F(RaceScreen, PauseStopsTheLapClockAndShowsItsSign) {
    ObservedRace& r = screen();
    r.autopilot = true;
    int tick = 0;
    int32_t splitBefore = -1, splitAfter = -1;
    bool signWhilePaused = false, signAfter = true;
    std::vector<int32_t> pausedSplits;
    r.script = [&](ObservedRace& race, int32_t phase) {
        if (phase != SceneRace::Racing || race.startCounter > 0) return;
        ++tick;
        if (tick == 40) race.drawNextTick();
        if (tick == 42) {
            splitBefore = race.lap1Split;
            key(KEY_KEY_P, true);  // 20 ticks of pause
            key(KEY_KEY_P, false);
        }
        if (tick >= 44 && tick <= 58) {
            // Every paused tick drawn, and now and then one starting 4 ms late: the time shown
            // stays exactly where it stood.
            if (tick > 44) pausedSplits.push_back(race.lap1Split);
            // Tick 50 is left out because photograph, further down, asks for that frame itself.
            if (tick != 50) race.drawNextTick();
            // Makes the tick after 44, 48, 52 and 56 start late. A clock that made up for the
            // pause in whole ticks would let those 4 ms through and show a different time.
            if (tick % 4 == 0) clock.oversleep = 4;
        }
        if (tick == 50) {
            signWhilePaused = race.hud.pausedLabel->isVisible();
            race.photograph("race_paused.png");
        }
        if (tick == 62) {
            key(KEY_KEY_P, true);
            key(KEY_KEY_P, false);
        }
        if (tick == 64) race.drawNextTick();
        if (tick == 66) {
            splitAfter = race.lap1Split;
            signAfter = race.hud.pausedLabel->isVisible();
            // Ends the race here; flying the remaining laps would add nothing to this test.
            race.stage.player->battery = -1.0f;
        }
    };
    EXPECT_EQ(fly(0), 5);
    EXPECT_TRUE(signWhilePaused);
    EXPECT_FALSE(signAfter);
    ASSERT_FALSE(pausedSplits.empty());
    for (int32_t split : pausedSplits) EXPECT_EQ(split, pausedSplits.front()) << "the paused clock stands still";
    EXPECT_GT(splitAfter, splitBefore);
    // 24 ticks from one drawn tick to the other, 20 of them paused.
    EXPECT_LT(splitAfter - splitBefore, 10 * 25) << "the paused ticks count in the lap time";
}

// A tick lasts 25 ms, so a second holds 40 ticks, and drawing every second one gives 20 frames. If
// the frames and the time were taken over different spans, the rate would drift from that by more
// than the tolerance of 1.
TEST_F(RaceScreen, TheCaptionRateCountsAndTimesTheSameWholeSecond) {
    ObservedRace& r = screen();
    r.drawEvery = 2;  // 20 frames a second
    u32 rate = 0;
    r.script = [&](ObservedRace& race, int32_t phase) {
        if (phase == SceneRace::FlyBy) key(KEY_KEY_X, true);  // skips the fly-by
        if (phase != SceneRace::Racing) return;
        if (race.startCounter == 40 && race.endCounter == 0) {
            rate = race.captionFps;
            race.stage.player->battery = -1.0f;
            // Once the rate is read, the rest of the race goes back to few drawn frames to save
            // time.
            race.drawEvery = 40;
        }
    };
    EXPECT_EQ(fly(1), 5);
    key(KEY_KEY_X, false);
    EXPECT_NEAR(static_cast<double>(rate), 20.0, 1.0);
}

// Plugs in, pulls out and plugs in again a virtual pad during one race. The steps are mostly two
// ticks apart, so that the race can take in a change before the script looks at its effect.
TEST_F(RaceScreen, APadPluggedInLateIsTakenAtOnceAndPullingItOutLetsGoOfItsEngine) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    eventpump::openPad();  // start-up with no pad plugged in
    // The test needs a machine without a pad: one found at start-up would already be open, and the
    // virtual one could not be told from it.
    ASSERT_EQ(eventpump::openPadId(), -1);
    // Subtracting 4 turns the configured pad codes into SDL button numbers; a code of 6 would be
    // button 2. A code below 4 would give a negative number, hence the two checks that follow.
    const int thrustButton = kvxConf.fwPad - 4, brakeButton = kvxConf.brkPad - 4;
    ASSERT_GE(thrustButton, 0);
    ASSERT_GE(brakeButton, 0);
    // Returns a device index, which is what detaching takes. openPadId gives an instance id, which
    // `press` looks up instead. The two numbers are not interchangeable.
    auto plugIn = [] { return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 12, 1); };
    auto press = [](int button) {
        SDL_Joystick* pad = SDL_JoystickFromInstanceID(eventpump::openPadId());
        return pad && SDL_JoystickSetVirtualButton(pad, button, 1) == 0;
    };
    ObservedRace& r = screen();
    int tick = 0, padIndex = -1;
    bool taken = false, firedByPad = false, letGo = false, keyboardFires = false, secondTaken = false,
         brakedBySecond = false;
    r.script = [&](ObservedRace& race, int32_t phase) {
        if (phase != SceneRace::Racing || race.startCounter > 0 || race.endCounter > 0) return;
        ShuttleShipMine& p = *race.stage.player;
        // Counts only ticks of free racing, since the line above returns during the start and the
        // end phase. The battery is emptied on tick 12, and the steps then stop.
        switch (++tick) {
            case 1: padIndex = plugIn(); break;  // plugged in mid-race
            case 3:
                taken = eventpump::openPadId() >= 0;
                EXPECT_TRUE(press(thrustButton));
                break;
            case 5:
                firedByPad = p.thrustKey == 1;
                // The button is still down when the pad goes, so no release event comes from the
                // test. The race has to let go of the engine because the pad is gone.
                SDL_JoystickDetachVirtual(padIndex);  // pulled out with the engine firing
                break;
            case 7:
                letGo = p.thrustKey == 0 && eventpump::openPadId() == -1;
                key(KEY_KEY_X, true);  // the keyboard goes on working
                break;
            case 8:
                keyboardFires = p.thrustKey == 1;
                key(KEY_KEY_X, false);
                padIndex = plugIn();  // plugged in again
                break;
            case 10:
                secondTaken = eventpump::openPadId() >= 0;
                EXPECT_TRUE(press(brakeButton));
                break;
            case 12:
                brakedBySecond = p.brakeKey == 1;
                p.battery = -1.0f;
                break;
            default:
                break;
        }
    };
    EXPECT_EQ(fly(0), 5);
    EXPECT_TRUE(taken) << "a pad plugged in after start-up is opened at once";
    EXPECT_TRUE(firedByPad);
    EXPECT_TRUE(letGo) << "the pad pulled out lets go of the main engine";
    EXPECT_TRUE(keyboardFires);
    EXPECT_TRUE(secondTaken);
    EXPECT_TRUE(brakedBySecond);
    // Closes the open pad before its device is detached and the subsystem shut down. padIndex is
    // by now the second pad's, as the first was detached by the script.
    eventpump::closePad();
    if (padIndex >= 0) SDL_JoystickDetachVirtual(padIndex);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// The scene driver's update of the career after the race.
void applyAsTheDriverDoes(ProgressRecord& record, const ObservedRace& race) {
    // applyRaceResult takes the next scene by reference and may change it. The value is dropped
    // here because these tests look only at the record.
    int32_t next = 5;
    applyRaceResult(record, race.courseIndex, race.result(), next);
}

std::string panelText(const ObservedRace& race) {
    // The panel's text is converted to a narrow string and copied into the std::string before the
    // temporary is destroyed, so the result stays valid after the panel is gone.
    return core::stringc(race.hud.resultPanel->joinedText()).c_str();
}

// Follows the result panel tick by tick and keeps its text. Only after the race is the result
// applied to the record, and the text is then compared with what the career really holds. The
// panel has to announce money and credits before they are booked, so the two must agree.
TEST_F(RaceScreen, AfterTheFinishAResultPanelShowsWhatTheCareerTakesInUntilThePlayerMovesOn) {
    const int32_t best[kPartCategoryCount] = {4, 2, 2, 2, 2};
    for (int c = 0; c < kPartCategoryCount; ++c) record.equipped[c] = best[c];
    record.bestTimes[1] = {1000, 2000, 3000, 0};  // a best nobody beats: this race's is no new best
    MixerBank mixer;
    if (!mixer.open) GTEST_SKIP() << "no audio driver";
    mixer.fill({sound::kConfirm});
    mixer.bank.music[sound::kMenuMusic] = Mix_LoadMUS(VANTREL_GAME_DIR "/data/bgm/bgm16.ogg");
    ASSERT_NE(mixer.bank.music[sound::kMenuMusic], nullptr) << Mix_GetError();
    context.soundBank = &mixer.bank;
    ObservedRace& r = screen();
    r.autopilot = true;
    int resultTicks = 0, endTicks = 0;
    bool shownAtOnce = false, earlyKeyIgnored = false, bezelsFaded = false, musicDuringTheEnd = true;
    bool bannerUnderThePanel = true, instrumentsOverTheCourse = true, musicUnderThePanel = false;
    int panelAlphaAtFirst = -1, panelAlphaLater = -1;
    std::string shown;
    r.script = [&](ObservedRace& race, int32_t phase) {
        if (phase == SceneRace::Racing && race.endCounter > 0) {
            ++endTicks;
            if (race.endCounter == 1)  // as the last end tick but one left them
                bezelsFaded = race.stage.panels.speedFrontPanel->getColor().getAlpha() <= 4 &&
                              race.stage.panels.axisFrontPanel->getColor().getAlpha() <= 4;
            if (race.endCounter == 100) musicDuringTheEnd = Mix_PlayingMusic() == 1;
        }
        if (phase != SceneRace::Result) return;
        ++resultTicks;
        if (resultTicks == 1) {
            shownAtOnce = race.hud.resultPanel->isVisible();
            panelAlphaAtFirst = race.hud.resultPanel->alpha();
        }
        if (resultTicks == 5) key(KEY_RETURN, true);  // a key still held from the race
        // That this tick is reached at all is the proof: if the Enter pressed on tick 5 counted,
        // the panel would have closed before it.
        if (resultTicks == 10) earlyKeyIgnored = true;
        if (resultTicks == 5 || resultTicks == 15)
            race.photograph(resultTicks == 5 ? "race_result_banner_going.png" : "race_result_panel_coming.png");
        if (resultTicks == 30) {
            race.photograph("race_result_panel.png");
            shown = panelText(race);
            panelAlphaLater = race.hud.resultPanel->alpha();
            bannerUnderThePanel = race.hud.finishBackdrop->isVisible() || race.hud.bannerBackdrop->isVisible() ||
                                  race.hud.placeImages[race.finalPlace]->isVisible();
            instrumentsOverTheCourse = race.stage.panels.speedFrontPanel->isVisible() ||
                                       race.stage.panels.axisFrontPanel->isVisible() || race.hud.timesLabel->isVisible();
            musicUnderThePanel = Mix_PlayingMusic() == 1;
        }
        if (resultTicks == 40) {
            // The release comes first so that this is a new press and not a repeat of the held
            // key. Tick 40 is a full second into the panel, and tick 5 was only 125 ms, on either
            // side of the half second for which input is ignored.
            key(KEY_RETURN, false);
            key(KEY_RETURN, true);
        }
    };
    const ProgressRecord before = record;
    EXPECT_EQ(fly(1), 5);
    key(KEY_RETURN, false);
    // The music is halted before it is freed, and the bank's entry is set to null so that nothing
    // can reach the freed music through it.
    Mix_HaltMusic();
    Mix_FreeMusic(mixer.bank.music[sound::kMenuMusic]);
    mixer.bank.music[sound::kMenuMusic] = nullptr;
    EXPECT_TRUE(shownAtOnce);
    EXPECT_TRUE(earlyKeyIgnored);
    EXPECT_TRUE(bezelsFaded) << "the instruments' front panels fade out with the rest of the HUD";
    EXPECT_FALSE(musicDuringTheEnd) << "no race music: the course has none here";
    // The finish banner fades out, the panel fades in, and it has the screen to itself.
    EXPECT_LT(panelAlphaAtFirst, 50);
    EXPECT_EQ(panelAlphaLater, 255);
    EXPECT_FALSE(bannerUnderThePanel);
    EXPECT_FALSE(instrumentsOverTheCourse);
    EXPECT_TRUE(musicUnderThePanel) << "the menus' music comes up under the result";
    bool confirmHeard = false;
    for (int channel = 0; channel < MIX_CHANNELS; ++channel)
        confirmHeard = confirmHeard || (Mix_Playing(channel) && Mix_GetChunk(channel) == mixer.bank.effects[sound::kConfirm]);
    EXPECT_TRUE(confirmHeard) << "moving on sounds as a confirm does in the menus";
    EXPECT_EQ(endTicks, SceneRace::kFinishTicks) << "the end phase is as long as ever";
    EXPECT_EQ(resultTicks, 40) << "Enter moves on, not before half a second";
    EXPECT_EQ(r.lastShot, "race_result_panel.png");
    ASSERT_EQ(r.lapsAtEnd, 3);

    applyAsTheDriverDoes(record, r);
    const std::string place = RaceResultText::ordinal(r.finalPlace) + " of 14";
    EXPECT_NE(shown.find("ARIES - FINISHED"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Place " + place), std::string::npos) << shown;
    EXPECT_NE(shown.find("Race time " + RaceResultText::time(r.finishTime)), std::string::npos) << shown;
    EXPECT_NE(shown.find("Best time 00'03\"000"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("NEW BEST"), std::string::npos) << shown;
    const int32_t won = record.credits - before.credits;
    EXPECT_EQ(won, SceneRace::finishPrize(courseTable[1].prize, r.finalPlace));
    const std::string money = won > 0 ? "Prize +" + std::to_string(won) + " credits" : "Prize none";
    EXPECT_NE(shown.find(money), std::string::npos) << shown;
    EXPECT_NE(shown.find("Credits " + std::to_string(record.credits)), std::string::npos) << shown;
    EXPECT_NE(shown.find("on to the career hub"), std::string::npos) << shown;
    EXPECT_NE(shown.find("(on by itself in 15 s)"), std::string::npos) << shown;
}

// The career holds less than the fine, so the panel must show what is really taken: 25 of 60,
// leaving 0. The record is updated only at the end, to confirm that the panel told the truth.
TEST_F(RaceScreen, AfterARetireTheResultPanelShowsTheFineTakenAndMovesOnByItselfAsItSays) {
    record.credits = 25;  // less than ARIES's fine of 60
    ObservedRace& r = screen();
    int resultTicks = 0;
    bool drivesNothing = true;
    std::string shown, lastSecond;
    r.script = [&](ObservedRace& race, int32_t phase) {
        if (phase == SceneRace::Racing && race.startCounter == 10) key(KEY_ESCAPE, true);
        if (phase != SceneRace::Result) return;
        ++resultTicks;
        if (resultTicks == 25) {
            key(KEY_KEY_X, true);  // the main engine: nothing in the result panel
            shown = panelText(race);
            race.photograph("race_result_retired.png");
        }
        if (resultTicks == 27) drivesNothing = race.stage.player->thrustKey == 0;
        // 30 ticks before the end 750 ms are left, which the panel rounds up to 1 s.
        if (resultTicks == SceneRace::kResultTicks - 30) lastSecond = panelText(race);
    };
    EXPECT_EQ(fly(1), 5);
    key(KEY_ESCAPE, false);
    key(KEY_KEY_X, false);
    // Neither Escape, held since the retire, nor the thrust key pressed on tick 25 may cut the
    // panel short.
    EXPECT_EQ(resultTicks, SceneRace::kResultTicks) << "without input the panel moves on after its time";
    EXPECT_NE(shown.find("(on by itself in 15 s)"), std::string::npos) << shown;
    EXPECT_NE(lastSecond.find("(on by itself in 1 s)"), std::string::npos) << lastSecond;
    EXPECT_TRUE(drivesNothing);
    EXPECT_NE(shown.find("ARIES - RETIRED"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Place Retired"), std::string::npos) << shown;
    const std::string fine = std::to_string(-SceneRace::retireFine(courseTable[1].prize));
    EXPECT_NE(shown.find("Fine -25 credits (of " + fine + ", all you held)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Credits 0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Best time none"), std::string::npos) << shown;
    applyAsTheDriverDoes(record, r);
    EXPECT_EQ(record.credits, 0);
}

// Checks the panel's words without a window. Numbers ending in 1, 2 or 3 change their ending
// except in the teens: 11th, 12th and 13th, but 21st and 22nd. The time 83456 is 1 minute, 23
// seconds and 456 milliseconds.
TEST(RaceResultWords, PlacesTimesBestsAndMoneyAsTheCareerRecordsThem) {
    const struct {
        int32_t place;
        const char* text;
    } places[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {4, "4th"}, {11, "11th"}, {12, "12th"},
                  {13, "13th"}, {14, "14th"}, {21, "21st"}, {22, "22nd"}};
    for (const auto& p : places) EXPECT_EQ(RaceResultText::ordinal(p.place), p.text);
    EXPECT_EQ(RaceResultText::time(83456), "01'23\"456");

    ProgressRecord before{};
    initProgressRecord(before);
    before.gameMode = 1;
    startCareer(before);
    // The rows cover the limits of a best time and of money. A finish of 90000 replaces a best of
    // 91000, even from an unpaid fifth place, but an equal 90000 stays and is not called new. A
    // retire brings no time, and a fine with no credits held takes nothing.
    const struct {
        const char* what;
        int32_t course, credits;
        BestTime best;
        RaceResult result;
        const char* place, *bestTime, *moneyLabel, *money;
        bool newBest;
    } rows[] = {
        {"first best", 3, 3000, {0, 0, 0, 0}, {200, 3, 3, 30000, 60000, 90000}, "3rd of 14", "01'30\"000", "Prize",
         "+200 credits", true},
        {"beaten best", 3, 3000, {31000, 61000, 91000, 0}, {0, 5, 3, 30000, 60000, 90000}, "5th of 14",
         "01'30\"000", "Prize", "none", true},
        {"equal best kept", 3, 3000, {31000, 61000, 90000, 0}, {800, 1, 3, 30000, 60000, 90000}, "1st of 14",
         "01'30\"000", "Prize", "+800 credits", false},
        {"fine in full", 5, 3000, {0, 0, 0, 0}, {-100, 13, -1, 0, 0, 0}, "Retired", "none", "Fine", "-100 credits",
         false},
        {"fine with nothing held", 5, 0, {0, 0, 0, 0}, {-100, 13, -1, 0, 0, 0}, "Retired", "none", "Fine",
         "none taken (no credits held)", false},
    };
    for (const auto& row : rows) {
        // Each row works on its own copies, so no row sees another's money or times. describe
        // needs the record from both sides of the race: a new best or a capped fine can only be
        // told by comparing them.
        ProgressRecord start = before;
        start.credits = row.credits;
        start.bestTimes[row.course] = row.best;
        ProgressRecord after = start;
        int32_t next = 5;
        applyRaceResult(after, row.course, row.result, next);
        const RaceResultText text = RaceResultText::describe(row.course, row.result, start, after);
        EXPECT_EQ(text.place, row.place) << row.what;
        EXPECT_EQ(text.bestTime, row.bestTime) << row.what;
        EXPECT_EQ(text.newBest, row.newBest) << row.what;
        EXPECT_EQ(text.moneyLabel, row.moneyLabel) << row.what;
        EXPECT_EQ(text.money, row.money) << row.what;
        EXPECT_EQ(text.credits, std::to_string(after.credits)) << row.what;
        EXPECT_EQ(text.onward, "the career hub") << row.what;
    }

    // Headers name every course alike, in capitals.
    ProgressRecord after = before;
    int32_t next = 5;
    const RaceResult practice{0, 4, 3, 30000, 60000, 90000};
    applyRaceResult(after, 0, practice, next);
    EXPECT_EQ(RaceResultText::describe(0, practice, before, after).title, "PRACTICE TRACK - FINISHED");
    const RaceResult retired{-70, 13, -1, 0, 0, 0};
    EXPECT_EQ(RaceResultText::describe(1, retired, before, before).title, "ARIES - RETIRED");
}

// The win that completes the career's last of the three courses leads to the ending, and the
// panel says so; the career hub follows every other race, a lost one on the last course too.
TEST(RaceResultWords, TheWinThatCompletesTheCareerLeadsOnToTheEnding) {
    ProgressRecord before{};
    initProgressRecord(before);
    startCareer(before);
    before.results[1][0] = 1;
    before.results[3][0] = 2;  // ARIES and GEMINI won; CAPRICORN, course 10, still to win
    const struct {
        int32_t course, place;
        const char* onward;
    } rows[] = {{10, 1, "the ending"}, {10, 2, "the career hub"}, {3, 1, "the career hub"}};
    for (const auto& row : rows) {
        ProgressRecord after = before;
        int32_t next = 5;
        const RaceResult result{0, row.place, 3, 30000, 60000, 90000};
        applyRaceResult(after, row.course, result, next);
        const RaceResultText text = RaceResultText::describe(row.course, result, before, after);
        EXPECT_EQ(text.onward, row.onward) << "course " << row.course << " place " << row.place;
        // Ties the wording to the scene id that applyRaceResult really chose, so the panel can't
        // promise the ending while the career goes to the hub, or the other way round.
        EXPECT_EQ(next == kEndingSceneId, std::string(row.onward) == "the ending") << "as the career goes on";
    }
}

// An impossible hull number makes the race refuse before its first tick and hand on to scene 5,
// the same as after a normal race. The same object then flies again, which shows that the refusal
// left nothing half built behind.
TEST_F(RaceScreen, ACraftThatCannotBeBuiltIsNotRaced) {
    record.equipped[kHullCategory] = 99;
    ObservedRace& r = screen();
    EXPECT_EQ(fly(2), 5);
    EXPECT_FALSE(r.flown);
    EXPECT_EQ(r.ticksRun, 0u);
    // The next race with a sound craft runs as usual.
    record.equipped[kHullCategory] = 0;
    r.script = [](ObservedRace& race, int32_t phase) {
        if (phase == SceneRace::Racing && race.startCounter == 10) race.stage.player->battery = -1.0f;
    };
    EXPECT_EQ(fly(2), 5);
    EXPECT_TRUE(r.flown);
    // Running out of battery counts as not finishing, so the laps read -1 as they do after a
    // retire.
    EXPECT_EQ(r.lapsAtEnd, -1);
}

// Unlike a craft that can't be built, a missing course leads to scene 0. The replaced reportError
// catches the message in `errors`, so that the test can read it.
TEST_F(RaceScreen, ACourseThatCannotBeBuiltEndsTheGameWithAMessage) {
    ObservedRace& r = screen();
    r.reportError = [](const char* text) { errors = text; };
    EXPECT_EQ(fly(20), 0);
    EXPECT_FALSE(r.flown);
    EXPECT_NE(errors.find("could not be loaded"), std::string::npos) << errors;
}

}  // namespace
