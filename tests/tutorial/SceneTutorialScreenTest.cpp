// The tutorial screen in a real window, played with injected keys, mouse and pad events on a test
// clock: going on through the messages, the manoeuvre steps and what counts for them, the free
// lap's two endings, the closing, and the drive mode switch. Ticks are drawn only now and then and
// for the screenshots (build/screenshots/tutorial_*.png).
#include "KVXConf.h"
#include "career/data/ProgressRecord.h"
#include "craft/ShuttleShipMine.h"
#include "frontend/ScreenScript.h"
#include "shell/framework/FrameLoop.h"
#include "shell/framework/SoundBank.h"
#include "support/GameWindowTest.h"
#include "support/MixerBank.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"
#include "support/TickClock.h"
#include "tutorial/SceneTutorial.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace irr;

namespace {

class ObservedTutorial : public SceneTutorial {
public:
    ObservedTutorial(const SceneContext& context, ProgressRecord* record, TickClock& clock)
        : SceneTutorial(context, record), clock(clock) {
        tickHook = [](SceneTutorial&, void* data) { static_cast<ObservedTutorial*>(data)->onTick(); };
        tickHookData = this;
    }
    // Runs at the start of every tick, after the pad was polled.
    std::function<void(ObservedTutorial&)> script;
    int maxTicks = 20000;  // a tutorial that never ends fails instead of hanging
    int drawEvery = 50;     // software OpenGL makes drawing the slow part of a test

    // Draws the next tick and saves it under `name`.
    void photograph(const std::string& name) {
        pendingShot = name;
        clock.late = false;
    }
    std::vector<std::string> shots;

protected:
    void presentFrame() override {
        if (!pendingShot.empty()) {
            EXPECT_TRUE(saveBackBuffer(videoDriver, pendingShot));
            shots.push_back(pendingShot);
            pendingShot.clear();
        }
        SceneTutorial::presentFrame();
    }

private:
    void onTick() {
        clock.late = (ticksRun + 2) % drawEvery != 0;
        if (static_cast<int>(ticksRun) > maxTicks) {
            ADD_FAILURE() << "the tutorial was still running after " << maxTicks << " ticks, in step " << lessonStep;
            tutorialOver = 1;
            maxTicks = 1 << 30;
        }
        if (script) script(*this);
    }
    TickClock& clock;
    std::string pendingShot;
};

class TutorialScreen : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        if (!ready()) return;
        context.clock = &clock;
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // A Normal career chosen with the tutorial, as the mode select leaves it.
        initProgressRecord(record);
        record.gameMode = 1;
        record.driveMode = 0;
        record.equipped[kHullCategory] = 4;  // whatever the career holds, the tutorial flies the basic craft
    }
    void TearDown() override {
        if (device) {
            delete tutorial;
            SDL_QuitSubSystem(SDL_INIT_EVENTS);
        }
        GameWindowTest::TearDown();
    }
    ObservedTutorial& screen() {
        if (!tutorial) tutorial = new ObservedTutorial(context, &record, clock);
        return *tutorial;
    }
    // The scene driver's call; returns the next scene id.
    int32_t play() {
        int32_t next = -1;
        EXPECT_TRUE(screen().run(next));
        device->getSceneManager()->clear();
        device->getGUIEnvironment()->clear();
        return next;
    }
    bool key(EKEY_CODE k, bool down) { return postKey(device, k, down); }
    // Enter pressed and released in one tick: returns whether both were consumed.
    bool enter() {
        const bool down = key(KEY_RETURN, true);
        return key(KEY_RETURN, false) && down;
    }
    bool click() {
        SEvent e{};
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
        return device->postEventFromUser(e);
    }
    static void padButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.button = button;
        SDL_PushEvent(&e);
    }
    static void padStick(Sint16 x) {
        SDL_Event e{};
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.axis = 0;
        e.jaxis.value = x;
        SDL_PushEvent(&e);
    }

    TickClock clock;  // the sound bank stays silent unless a test fills it
    ProgressRecord record{};
    ObservedTutorial* tutorial = nullptr;
};

// Keys of the shipped settings: X main engine, Z brake, cursor keys steer, space switches the
// drive mode. Pad: button 0 main engine, button 2 brake, stick left and right steer.
constexpr EKEY_CODE kThrustKey = KEY_KEY_X;
constexpr EKEY_CODE kBrakeKey = KEY_KEY_Z;
constexpr Uint8 kPadThrust = 0, kPadBrake = 2, kPadNext = 3;

float wrapDegrees(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return a;
}

// A careful learner at the keys, as the bend lesson asks: up to the approach speed, the brake
// down to the bend's speed before the bend, the nose turned towards where the course goes and
// the main engine fired while the nose points where the path must bend. It reads the craft and
// the gates (a person reads the screen) and acts only through key presses and releases.
class KeyLearner {
public:
    explicit KeyLearner(std::function<bool(EKEY_CODE, bool)> press) : press(std::move(press)) {}

    void fly(const ShuttleShipMine& c, const CraftTrack& track, float displayTarget) {
        const core::vector3df P = c.bodyNode->getPosition();
        const float target = displayTarget * 50.0f;
        const float speed = c.velocity.getLength();
        // Where the course goes: two gates on.
        core::vector3df toAim = track.positions[track.wrap(c.ringsPassed + 2)] - P;
        toAim.normalize();
        const core::vector3df want = toAim * target - c.velocity;  // the change of velocity the line needs
        const float wantSize = want.getLength();
        // Too fast: the brake, which pushes against the motion, with the nose kept on the line.
        const bool slowDown = speed > target * 1.05f;
        const core::vector3df nose(-std::cos(c.bodyNode->getRotation().X * core::DEGTORAD) *
                                       std::sin(c.bodyNode->getRotation().Y * core::DEGTORAD),
                                   std::sin(c.bodyNode->getRotation().X * core::DEGTORAD),
                                   -std::cos(c.bodyNode->getRotation().X * core::DEGTORAD) *
                                       std::cos(c.bodyNode->getRotation().Y * core::DEGTORAD));
        const core::vector3df aimDir = wantSize > target * 0.04f && !slowDown ? want / wantSize : toAim;
        const float wantYaw = std::atan2(-aimDir.X, -aimDir.Z) * core::RADTODEG;
        const float wantPitch = std::asin(core::clamp(aimDir.Y, -1.0f, 1.0f)) * core::RADTODEG;
        const float yawError = wrapDegrees(wantYaw - c.bodyNode->getRotation().Y);
        const float pitchError = wrapDegrees(wantPitch - c.bodyNode->getRotation().X);
        const std::pair<EKEY_CODE, bool> wanted[] = {
            {KEY_RIGHT, yawError > 3.0f},   {KEY_LEFT, yawError < -3.0f},
            {KEY_UP, pitchError > 3.0f},    {KEY_DOWN, pitchError < -3.0f},
            {kThrustKey, wantSize > target * 0.04f && nose.dotProduct(aimDir) > 0.9f && !slowDown},
            {kBrakeKey, slowDown}};
        // Fingers come off before others go down: a release of one direction clears the steering.
        for (const auto& w : wanted)
            if (!w.second) hold(w.first, false);
        for (const auto& w : wanted)
            if (w.second) hold(w.first, true);
    }
    void letGo() {
        for (EKEY_CODE k : {KEY_RIGHT, KEY_LEFT, KEY_UP, KEY_DOWN, kThrustKey, kBrakeKey}) hold(k, false);
    }

private:
    // A held key repeats its press every tick, as the system repeats it; a key lets go once.
    void hold(EKEY_CODE k, bool down) {
        bool& held = keys[k];
        if (down || held) press(k, down);
        held = down;
    }
    std::function<bool(EKEY_CODE, bool)> press;
    std::map<int, bool> keys;
};

// The approach speed the lesson names, then its speed for the bend once near it.
float bendTarget(const ShuttleShipMine& c) {
    return static_cast<float>(c.ringsPassed < SceneTutorial::kBendFirstGate - 3 ? SceneTutorial::kBendApproachSpeed
                                                                                : SceneTutorial::kBendSpeed);
}

// The gauges' readouts in screen pixels: the arcs (speed, battery) with the number, the lamps and
// the attitude cross inside them, around each instrument's centre (178, 180) of its 512-px target.
std::vector<core::recti> gaugeReadouts(const InstrumentPanels& panels) {
    std::vector<core::recti> out;
    for (gui::IGUIImage* gauge : {panels.speedGauge, panels.axisGauge}) {
        if (!gauge) continue;
        const core::position2di o = gauge->getAbsolutePosition().UpperLeftCorner;
        out.push_back(core::recti(o.X + 178 - 114, o.Y + 180 - 114, o.X + 178 + 114, o.Y + 180 + 114));
    }
    return out;
}

TEST_F(TutorialScreen, GoingOnWaitsForTheIntroAndEachMessageFadeAndTakesOneStepPerRequest) {
    SoundProbe sounds;
    const bool audible = sounds.open(bank);
    ObservedTutorial& t = screen();
    struct Change {
        u32 tick;
        int32_t step;
    };
    std::vector<Change> changes;
    int32_t seen = 0;
    int actionTicks = 0, introTicks = 0;
    int32_t lastPrompt = -1;
    const auto observe = [&](ObservedTutorial& s) {
        if (s.lessonStep == seen) return;
        changes.push_back({s.ticksRun, s.lessonStep});
        seen = s.lessonStep;
        if (audible) {
            EXPECT_TRUE(sounds.played(sound::kHighlight, 1)) << "step " << seen;
        }
        sounds.clear();
    };
    t.script = [&](ObservedTutorial& s) {
        observe(s);  // a pad request polled at the start of this tick
        // The prompts blink by 4 a tick between 32 and 220.
        if (s.ticksRun > 0) {
            const int32_t prompt = static_cast<int32_t>(s.promptButtons[0]->getColor().getAlpha());
            EXPECT_GE(prompt, 32);
            EXPECT_LE(prompt, 220);
            if (lastPrompt >= 0) {
                EXPECT_EQ(std::abs(prompt - lastPrompt), 4);
            }
            lastPrompt = prompt;
        }

        if (s.introCounter >= 1) {
            // No request goes on during the opening.
            ++introTicks;
            EXPECT_EQ(s.lessonStep, 0);
            EXPECT_TRUE(enter());
            click();
            if (s.introCounter > 1) padButton(kPadNext, true);  // polled next tick, still in the opening
            return;
        }
        switch (s.lessonStep) {
            case 0:
                EXPECT_TRUE(enter()) << "every key event is consumed";
                break;
            case 1:
                EXPECT_FALSE(click()) << "a click in a message step goes on to the GUI";
                break;
            case 2:
                padButton(kPadNext, true);
                padButton(kPadNext, false);
                break;
            case 3:
                if (s.messageFade == 0) {
                    // The message has faded in: it alone shows, and the frame, instructor and the
                    // go-on prompt are up.
                    for (int i = 0; i < SceneTutorial::kMessages; ++i)
                        EXPECT_EQ(s.messages[i]->isVisible(), i == 3) << i;
                    EXPECT_EQ(s.messages[3]->getColor().getAlpha(), 245u);
                    EXPECT_TRUE(s.messageFrame->isVisible());
                    EXPECT_TRUE(s.instructor->isVisible());
                    EXPECT_TRUE(s.promptButtons[0]->isVisible());
                    EXPECT_FALSE(s.promptButtons[1]->isVisible());
                }
                key(KEY_RETURN, true);  // held: the system repeats key-down events
                break;
            case 4:
                // A manoeuvre step: requests are swallowed and change nothing.
                key(KEY_RETURN, false);
                EXPECT_TRUE(enter());
                EXPECT_TRUE(click()) << "a click in a manoeuvre step is consumed";
                padButton(kPadNext, true);
                if (++actionTicks == 2) {
                    EXPECT_FALSE(s.promptButtons[0]->isVisible());
                    EXPECT_FALSE(s.instructor->isVisible());
                    EXPECT_TRUE(s.promptButtons[1]->isVisible());
                    EXPECT_TRUE(s.messageFrame->isVisible());
                }
                if (actionTicks == 80) s.tutorialOver = 1;
                break;
        }
        observe(s);  // a key or click handled just now
    };
    EXPECT_EQ(play(), 5);
    EXPECT_EQ(introTicks, SceneTutorial::kIntroFrames);
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0].tick, static_cast<u32>(SceneTutorial::kIntroFrames)) << "the first tick after the opening";
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].step, static_cast<int32_t>(i + 1));
        if (i > 0) {
            EXPECT_EQ(changes[i].tick - changes[i - 1].tick, 40u) << "requests wait out the 40-tick fade";
        }
    }
    EXPECT_EQ(t.lessonStep, 4);
    EXPECT_EQ(actionTicks, 80);
}

// What the keyboard play-through saw, checked once the tutorial has ended.
struct KeyboardLessons {
    std::vector<int32_t> steps;  // every step entered, in order
    float speedWithoutSteering = 0.0f;
    bool thrustIgnored = true, brakeIgnored = true;
    int steerEventsWithoutBrake = 0;
    u32 outroStart = 0;  // the tick in which the last step was confirmed
    bool checkedLapFailed = false, checkedLapDone = false, checkedStep7Reset = false, checkedRest = false;
    int lapTicks = 0;
    int phase = 0;
    int chimesAtLapDone = -1;  // effects playing when the free lap went round
    // The bend: missed by holding the main engine alone, then flown by a careful learner.
    bool checkedBendStart = false, checkedBendMissed = false, checkedBendDone = false;
    std::string bendLine;
    float bendTop = 0.0f, bendEntry = 0.0f;
    int bendTicks = 0;
    // Steps in which the message frame was up and checked against the gauges.
    std::vector<int32_t> framedSteps;
    int overlaps = 0;
};

TEST_F(TutorialScreen, KeyboardPlayThroughEveryStepTheFreeLapsTwoEndingsAndTheClosing) {
    // Only the lap chime makes a sound: whatever plays when the free lap went round is the chime.
    MixerBank mixer;
    mixer.fill({sound::kLapBell});
    context.soundBank = &mixer.bank;
    ObservedTutorial& t = screen();
    t.maxTicks = 40000;
    KeyboardLessons n;
    KeyLearner learner([this](EKEY_CODE k, bool down) { return key(k, down); });
    t.script = [&](ObservedTutorial& s) {
        ShuttleShipMine& c = *s.stage.player;
        if (n.steps.empty() || n.steps.back() != s.lessonStep) {
            n.steps.push_back(s.lessonStep);
            n.phase = 0;
        }
        // On every page the frame is up it stays clear of both gauges' readouts, and the drive
        // mode sign and the flight guide's warning clear of it.
        if (s.messageFrame->isVisible() && s.stepFrames >= 1) {
            const core::recti frame = s.messageFrame->getAbsolutePosition();
            for (const core::recti& readout : gaugeReadouts(s.stage.panels))
                if (frame.isRectCollided(readout)) ++n.overlaps;
            for (gui::IGUIImage* sign : s.stage.panels.driveModeImages)
                if (sign->isVisible() && frame.isRectCollided(sign->getAbsolutePosition())) ++n.overlaps;
            // The flight guide's warning goes below the frame, clear of the sign under it too.
            const core::recti warning = s.stage.guide.warningPanel();
            if (warning.isRectCollided(frame)) ++n.overlaps;
            for (gui::IGUIImage* sign : s.stage.panels.driveModeImages)
                if (warning.isRectCollided(sign->getAbsolutePosition())) ++n.overlaps;
            if (n.framedSteps.empty() || n.framedSteps.back() != s.lessonStep) n.framedSteps.push_back(s.lessonStep);
        }
        if (s.introCounter >= 1) return;
        if (s.outroCounter >= 1) {
            enter();  // further requests do not start the closing over
            return;
        }
        switch (s.lessonStep) {
            case 2:
                // The main engine and the brake do nothing before their steps.
                if (n.phase++ == 0) {
                    EXPECT_TRUE(key(kThrustKey, true));
                    key(kBrakeKey, true);
                    return;
                }
                if (c.thrustKey != 0 || c.brakeKey != 0) n.thrustIgnored = false;
                key(kThrustKey, false);
                key(kBrakeKey, false);
                enter();
                return;
            case 4:
                // Forward alone, however fast, does not pass; the brake does nothing here.
                if (n.phase == 0) {
                    key(kThrustKey, true);
                    key(kBrakeKey, true);
                    n.phase = 1;
                    return;
                }
                if (c.brakeKey != 0) n.brakeIgnored = false;
                if (s.displaySpeed < 70.0f) {
                    n.speedWithoutSteering = s.displaySpeed;
                    if (s.displaySpeed > 40.0f && n.phase == 1) {
                        s.photograph("tutorial_action.png");
                        n.phase = 2;
                    }
                    return;
                }
                key(KEY_LEFT, true);  // steering completes the manoeuvre
                return;
            case 5:
                if (n.phase == 0) {
                    // Passing step 4 stopped the engines; a key still held does not restart them.
                    EXPECT_EQ(c.thrustKey, 0);
                    EXPECT_EQ(c.yawInput, 0);
                    key(KEY_LEFT, false);
                    EXPECT_TRUE(key(kThrustKey, true));
                    key(kBrakeKey, false);
                    n.phase = 1;
                    return;
                }
                if (c.thrustKey != 0) n.thrustIgnored = false;
                if (n.phase == 1) {
                    EXPECT_GT(s.displaySpeed, 50.0f);
                    key(kBrakeKey, true);
                    n.phase = 2;
                }
                return;
            case 6:
                if (n.phase++ == 0) {
                    // Braked to rest: the velocity was set to zero exactly.
                    EXPECT_EQ(c.velocity.getLength(), 0.0f);
                    EXPECT_EQ(c.brakeKey, 0);
                    EXPECT_TRUE(s.brakeUsed);
                    key(kBrakeKey, false);
                    key(kThrustKey, false);
                }
                enter();
                return;
            case 7:
                if (n.phase == 0) {
                    if (s.stepFrames < 1) return;  // the step's entry puts the craft back first
                    EXPECT_LT(c.bodyNode->getPosition().getLength(), 1.0f);
                    EXPECT_EQ(s.steerCount, 0);
                    EXPECT_FALSE(s.stepBraked);
                    key(kThrustKey, true);
                    n.phase = 1;
                    return;
                }
                if (n.phase == 1) {
                    // Steering below display speed 20 does not count.
                    key(KEY_RIGHT, true);
                    if (s.displaySpeed <= 20.0f) {
                        EXPECT_EQ(s.steerCount, 0);
                    }
                    if (s.displaySpeed > 25.0f) n.phase = 2;
                    return;
                }
                if (n.phase == 2) {
                    // Twenty key repeats with a direction held: enough steering, but no brake yet.
                    for (int i = 0; i < 20; ++i) key(KEY_RIGHT, true);
                    n.steerEventsWithoutBrake = s.steerCount;
                    n.phase = 3;
                    return;
                }
                if (n.phase == 3) {
                    EXPECT_EQ(s.lessonStep, 7) << "no brake yet";
                    key(kBrakeKey, true);
                    key(kBrakeKey, false);
                    n.phase = 4;
                }
                return;
            case 8:
                if (n.phase++ == 0) {
                    // Step 7 done: the craft is back at the start, stopped, its keys let go.
                    EXPECT_LT(c.bodyNode->getPosition().getLength(), 1.0f);
                    EXPECT_EQ(c.velocity.getLength(), 0.0f);
                    EXPECT_EQ(c.thrustKey, 0);
                    n.checkedStep7Reset = true;
                    key(kThrustKey, false);
                    key(KEY_RIGHT, false);
                }
                enter();
                return;
            case 9:
                if (s.messageFade == 0 && n.phase++ == 0) {
                    s.photograph("tutorial_message.png");
                    return;
                }
                if (n.phase > 2) enter();
                return;
            case 11:
                if (n.phase++ == 1) {
                    EXPECT_FALSE(s.instructor->isVisible());
                    EXPECT_TRUE(s.messageFrame->isVisible());
                }
                enter();
                return;
            case SceneTutorial::kBendLesson:
                if (s.stepFrames >= 1 && n.phase == 0) {
                    EXPECT_EQ(c.ringsPassed, SceneTutorial::kBendStartGate) << "shown where it will be flown";
                }
                if (s.messageFade == 0 && n.phase++ == 0) {
                    s.photograph("tutorial_bend_lesson.png");
                    return;
                }
                if (n.phase > 2) enter();
                return;
            case SceneTutorial::kBendTry:
                if (n.phase == 0) {
                    if (s.stepFrames < 1) return;
                    // At rest at the gate before the straight into the bend, counted as past it.
                    const core::vector3df& gate = s.stage.track.positions[SceneTutorial::kBendStartGate];
                    EXPECT_LT(c.bodyNode->getPosition().getDistanceFrom(gate), 1.0f);
                    EXPECT_EQ(c.ringsPassed, SceneTutorial::kBendStartGate);
                    EXPECT_EQ(s.stage.nextGate(), SceneTutorial::kBendStartGate + 1) << "the marker on the next gate";
                    EXPECT_EQ(c.velocity.getLength(), 0.0f);
                    EXPECT_EQ(c.battery, c.batteryCapacity);
                    EXPECT_TRUE(s.messageFrame->isVisible());
                    EXPECT_FALSE(s.instructor->isVisible());
                    n.bendLine = core::stringc(s.padLine->getText()).c_str();
                    n.checkedBendStart = s.padLine->isVisible();
                    n.phase = 1;
                }
                if (!n.checkedBendMissed) {
                    key(kThrustKey, true);  // full thrust and no steering: out at the bend
                    return;
                }
                learner.fly(c, s.stage.track, bendTarget(c));
                ++n.bendTicks;
                if (c.ringsPassed == 17 && n.phase == 1) {
                    s.photograph("tutorial_bend_try.png");
                    n.phase = 2;
                }
                return;
            case SceneTutorial::kBendMissed:
                if (n.phase++ == 0) {
                    EXPECT_EQ(c.thrustKey, 0) << "the engines stop with the try";
                    EXPECT_LT(c.bodyNode->getPosition().getLength(), 1.0f) << "back at the start";
                    key(kThrustKey, false);
                    n.checkedBendMissed = true;
                }
                enter();
                return;
            case SceneTutorial::kBendDone:
                if (n.phase++ == 0) {
                    learner.letGo();
                    EXPECT_EQ(c.thrustKey, 0);
                    EXPECT_EQ(c.velocity.getLength(), 0.0f);
                    n.bendTop = s.bendTopSpeed;
                    n.bendEntry = s.bendEntrySpeed;
                    n.checkedBendDone = true;
                }
                if (s.messageFade == 0 && n.phase < 100) {
                    s.photograph("tutorial_bend_done.png");
                    n.phase = 100;
                    return;
                }
                if (n.phase > 102) enter();
                return;
            case SceneTutorial::kFreeLap:
                if (n.phase == 0) {
                    if (s.stepFrames < 1) return;
                    EXPECT_EQ(c.battery, c.batteryCapacity) << "each free lap starts charged";
                    EXPECT_EQ(c.lapsCompleted, 0);
                    EXPECT_FALSE(s.messageFrame->isVisible());
                    EXPECT_FALSE(s.instructor->isVisible());
                    n.phase = 1;
                }
                if (!n.checkedLapFailed) {
                    // The first lap: both engines at once run the battery dry without getting far.
                    key(kThrustKey, true);
                    key(kBrakeKey, true);
                    return;
                }
                // The second: the automatic pilot flies a lap.
                c.pilot(frameloop::kStepMs, s.stage.track);
                if (++n.lapTicks == 300) s.photograph("tutorial_free_lap.png");
                return;
            case SceneTutorial::kLapFailed:
                if (n.phase++ == 0) {
                    EXPECT_LT(c.battery, 0.0f);
                    EXPECT_EQ(c.thrustKey, 0) << "the engines stop with the lap";
                    key(kThrustKey, false);
                    key(kBrakeKey, false);
                    n.checkedLapFailed = true;
                }
                enter();
                return;
            case SceneTutorial::kLapDone:
                if (n.phase == 0) n.chimesAtLapDone = Mix_Playing(-1);
                if (n.phase++ == 1) {
                    EXPECT_EQ(c.battery, c.batteryCapacity);
                    EXPECT_EQ(c.lapsCompleted, 0);
                    EXPECT_LT(c.bodyNode->getPosition().getLength(), 1.0f);
                    n.checkedLapDone = true;
                }
                enter();
                return;
            default:
                enter();
                if (s.outroCounter == SceneTutorial::kOutroFrames && n.outroStart == 0) n.outroStart = s.ticksRun;
                return;
        }
    };
    EXPECT_EQ(play(), 5);
    EXPECT_EQ(t.tutorialOver, 1);
    const std::vector<int32_t> expected = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 25, 26,
                                           28, 26, 27, 15, 24, 16, 24, 17, 18, 19, 20, 21, 22, 23};
    EXPECT_EQ(n.steps, expected);
    // The message frame was up from the first message to the last, the free lap aside, and never
    // over a gauge's readouts or the drive mode sign.
    const std::vector<int32_t> framed = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 25, 26,
                                         28, 26, 27, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    EXPECT_EQ(n.framedSteps, framed);
    EXPECT_EQ(n.overlaps, 0);
    EXPECT_TRUE(n.checkedBendStart);
    EXPECT_EQ(n.bendLine, "Keys: X main engine, Z brake, Left/Right steer.   Pad: Button 0 main engine, "
                          "Button 2 brake, Left/Right steer");
    EXPECT_TRUE(n.checkedBendMissed);
    EXPECT_TRUE(n.checkedBendDone);
    EXPECT_GT(n.bendTop, 150.0f) << "the learner came up to speed";
    EXPECT_LT(n.bendEntry, 140.0f) << "and braked for the bend";
    EXPECT_TRUE(n.thrustIgnored);
    EXPECT_TRUE(n.brakeIgnored);
    EXPECT_GT(n.speedWithoutSteering, 50.0f) << "fast enough, yet not passed without steering";
    EXPECT_GT(n.steerEventsWithoutBrake, 15);
    EXPECT_TRUE(n.checkedStep7Reset);
    EXPECT_TRUE(n.checkedLapFailed);
    EXPECT_TRUE(n.checkedLapDone);
    if (mixer.open) {
        EXPECT_EQ(n.chimesAtLapDone, 1) << "the free lap ends with the lap chime";
    }
    EXPECT_GT(n.lapTicks, 300);
    EXPECT_GT(n.outroStart, 0u);
    EXPECT_EQ(t.ticksRun - n.outroStart, static_cast<u32>(SceneTutorial::kOutroFrames)) << "the closing runs 40 ticks";
    EXPECT_EQ(t.shots, (std::vector<std::string>{"tutorial_action.png", "tutorial_message.png",
                                                 "tutorial_bend_lesson.png", "tutorial_bend_try.png",
                                                 "tutorial_bend_done.png", "tutorial_free_lap.png"}));
    // The craft left the course: no flame node is held any more.
    EXPECT_EQ(t.stage.player->flameTrails[0], nullptr);
}

// The speed a careful learner picks: the lesson's bend speed while the gates a few ahead turn,
// its approach speed on the straights.
float carefulSpeed(const ShuttleShipMine& c, const CraftTrack& track) {
    float turn = 0.0f;
    for (int32_t k = 0; k < 4; ++k) {
        core::vector3df in = track.positions[track.wrap(c.ringsPassed + k + 1)] - track.positions[track.wrap(c.ringsPassed + k)];
        core::vector3df out = track.positions[track.wrap(c.ringsPassed + k + 2)] - track.positions[track.wrap(c.ringsPassed + k + 1)];
        in.normalize();
        out.normalize();
        turn += std::acos(core::clamp(in.dotProduct(out), -1.0f, 1.0f)) * core::RADTODEG;
    }
    return static_cast<float>(turn > 10.0f ? SceneTutorial::kBendSpeed : SceneTutorial::kBendApproachSpeed);
}

// The free lap: full thrust without steering leaves the tunnel at the first bend and stays out
// there; the lap is lost, and going on starts it again from the start, charged. Then flown at the
// keys the way the bend lesson teaches, it goes round on one battery; what it took is printed.
TEST_F(TutorialScreen, AFreeLapLostOutsideTheTunnelStartsAgainAndACarefulLearnerFliesItOnOneBattery) {
    ObservedTutorial& t = screen();
    t.maxTicks = 40000;
    KeyLearner learner([this](EKEY_CODE k, bool down) { return key(k, down); });
    std::vector<int32_t> steps;
    bool jumped = false, restartedCharged = false;
    int lapTicks = 0, wallContacts = 0, wallTicks = 0, outsideAtLoss = 0;
    float batteryLeft = 0.0f, capacity = 0.0f;
    t.script = [&](ObservedTutorial& s) {
        ShuttleShipMine& c = *s.stage.player;
        if (s.introCounter >= 1) return;
        if (!jumped) {
            // Straight to the free lap: the lessons before it are played in the tests above.
            s.lessonStep = SceneTutorial::kFreeLap;
            s.stepFrames = 0;
            jumped = true;
            return;
        }
        if (steps.empty() || steps.back() != s.lessonStep) steps.push_back(s.lessonStep);
        const bool secondLap = steps.size() > 2;
        switch (s.lessonStep) {
            case SceneTutorial::kFreeLap:
                if (!secondLap) {
                    key(kThrustKey, true);
                    return;
                }
                if (lapTicks == 0 && s.stepFrames >= 1) {
                    restartedCharged = c.battery == c.batteryCapacity && c.ringsPassed == 0 &&
                                       c.bodyNode->getPosition().getLength() < 1.0f && !s.outsideTunnel();
                }
                learner.fly(c, s.stage.track, carefulSpeed(c, s.stage.track));
                ++lapTicks;
                if (c.hitCount == 1) ++wallContacts;
                if (c.hitCount > 0) ++wallTicks;
                batteryLeft = c.battery;
                capacity = c.batteryCapacity;
                return;
            case SceneTutorial::kLapLost:
                if (s.stepFrames == 1) {
                    outsideAtLoss = s.stepsOutside;
                    key(kThrustKey, false);
                }
                if (s.messageFade == 0 && s.shots.empty()) {
                    s.photograph("tutorial_lap_lost.png");
                    return;
                }
                if (s.messageFade == 0) enter();
                return;
            default:
                learner.letGo();
                s.tutorialOver = 1;
                return;
        }
    };
    EXPECT_EQ(play(), 5);
    EXPECT_EQ(steps, (std::vector<int32_t>{SceneTutorial::kFreeLap, SceneTutorial::kLapLost, SceneTutorial::kFreeLap,
                                           SceneTutorial::kLapDone}));
    EXPECT_GT(outsideAtLoss, SceneTutorial::kLostSteps);
    EXPECT_TRUE(restartedCharged);
    EXPECT_GT(batteryLeft, 0.0f);
    std::printf("free lap at the keys: %.1f s, %d wall contacts (%.1f s on the wall), battery left %.0f of %.0f\n",
                lapTicks * 0.025, wallContacts, wallTicks * 0.025, batteryLeft, capacity);
}

TEST_F(TutorialScreen, PadPlayInDriveModeOneWhereSteeringCountsAsBrakingAndTheModeStays) {
    ObservedTutorial& t = screen();
    int phase = 0;
    int32_t seen = -1;
    bool toggled = false, queueWaited = false, brakePressed = false;
    t.script = [&](ObservedTutorial& s) {
        ShuttleShipMine& c = *s.stage.player;
        if (s.lessonStep != seen) {
            seen = s.lessonStep;
            phase = 0;
        }
        if (s.introCounter >= 1) return;
        switch (s.lessonStep) {
            case 0:
                if (!toggled) {
                    EXPECT_TRUE(key(KEY_SPACE, true));
                    key(KEY_SPACE, false);
                    toggled = true;
                    EXPECT_EQ(record.driveMode, 1);
                    EXPECT_FALSE(s.stage.panels.driveModeImages[0]->isVisible());
                    EXPECT_TRUE(s.stage.panels.driveModeImages[1]->isVisible());
                }
                enter();
                return;
            case 4:
                if (phase == 0) {
                    // A go-on button in a manoeuvre step is swallowed and the pad events behind
                    // it wait for the next tick.
                    padButton(kPadNext, true);
                    padButton(kPadThrust, true);
                    phase = 1;
                    return;
                }
                if (phase == 1) {
                    queueWaited = c.thrustKey == 0;
                    phase = 2;
                    return;
                }
                if (phase == 2) {
                    EXPECT_EQ(c.thrustKey, 1);
                    if (s.displaySpeed > 60.0f) {
                        padStick(-32767);  // left
                        padStick(0);       // centred: steering and its engines stop again
                        phase = 3;
                    }
                }
                return;
            case 5:
                if (phase == 0) {
                    padButton(kPadThrust, false);
                    padButton(kPadBrake, true);
                    phase = 1;
                }
                return;
            case 6:
                if (phase++ == 0) padButton(kPadBrake, false);
                enter();
                return;
            case 7:
                if (phase == 0) {
                    if (s.stepFrames < 1) return;
                    padButton(kPadThrust, true);
                    phase = 1;
                    return;
                }
                if (phase == 1 && s.displaySpeed > 60.0f) {
                    // Steering in drive mode 1 fires the brake engine too: no brake button needed.
                    for (int i = 0; i < 20; ++i) padStick(-32767);
                    phase = 2;
                }
                if (c.brakeKey != 0) brakePressed = true;
                return;
            case 8:
                if (phase++ == 0) {
                    padStick(0);
                    padButton(kPadThrust, false);
                }
                if (phase == 3) s.tutorialOver = 1;
                return;
            default:
                enter();
                return;
        }
    };
    EXPECT_EQ(play(), 5);
    EXPECT_TRUE(queueWaited);
    EXPECT_FALSE(brakePressed);
    EXPECT_EQ(t.lessonStep, 8);
    EXPECT_EQ(record.driveMode, 1) << "the switch made in the tutorial stays for the career";
}

// Settings that put the main engine and the brake on one key: the key fires the engine the
// step teaches, so both manoeuvre steps can be passed.
TEST_F(TutorialScreen, OneKeyForTheMainEngineAndTheBrakePassesTheTakeOffAndTheStop) {
    const KVXConf shipped = kvxConf;
    kvxConf.brkKb = kvxConf.fwKb;
    ObservedTutorial& t = screen();
    t.maxTicks = 3000;
    bool brakeInTakeOff = false, thrustInStop = false, thrusted = false, braked = false;
    t.script = [&](ObservedTutorial& s) {
        ShuttleShipMine& c = *s.stage.player;
        if (s.introCounter >= 1) return;
        switch (s.lessonStep) {
            case 4:
                key(kThrustKey, true);  // held: repeats every tick
                key(KEY_LEFT, true);
                thrusted = thrusted || c.thrustKey != 0;
                brakeInTakeOff = brakeInTakeOff || c.brakeKey != 0;
                return;
            case 5:
                key(KEY_LEFT, false);
                key(kThrustKey, true);
                braked = braked || c.brakeKey != 0;
                thrustInStop = thrustInStop || c.thrustKey != 0;
                return;
            case 6:
                key(kThrustKey, false);
                s.tutorialOver = 1;
                return;
            default:
                enter();
                return;
        }
    };
    EXPECT_EQ(play(), 5);
    kvxConf = shipped;
    EXPECT_EQ(t.lessonStep, 6) << "both manoeuvres passed";
    EXPECT_TRUE(thrusted);
    EXPECT_FALSE(brakeInTakeOff) << "the brake waits for its own step";
    EXPECT_TRUE(braked);
    EXPECT_FALSE(thrustInStop);
}

// The pad's controls are named as VantrelConfig names them: the stick's four directions, and
// buttons counted from 0.
TEST(TutorialPadWords, PadCodesAreNamedAsTheSettingsProgramNamesThem) {
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {{0, "Up"},        {1, "Down"},      {2, "Left"},       {3, "Right"},   {4, "Button 0"},
                 {7, "Button 3"}, {15, "Button 11"}, {16, "(none)"}, {-1, "(none)"}};
    for (const auto& c : cases) EXPECT_EQ(SceneTutorial::padControlName(c.code), c.name) << c.code;
}

// Keyboard codes are named as VantrelConfig lists them (letters, digits, SPACE), the cursor keys,
// which it draws as arrows, by their names.
TEST(TutorialPadWords, KeyCodesAreNamedAsTheSettingsProgramNamesThem) {
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {{0, "A"},      {23, "X"},     {25, "Z"},    {26, "0"},      {35, "9"},    {36, "Left"},
                 {37, "Up"},    {38, "Right"}, {39, "Down"}, {40, "SPACE"}, {41, "(none)"}, {-1, "(none)"}};
    for (const auto& c : cases) EXPECT_EQ(SceneTutorial::keyControlName(c.code), c.name) << c.code;
}

// The first message and the manoeuvre steps name the pad's controls from the player's settings;
// the button named for going on is the one that goes on.
TEST_F(TutorialScreen, ThePadLineNamesThePlayersPadControlsAndItsGoOnButtonWorks) {
    const KVXConf shipped = kvxConf;
    kvxConf.fwPad = 9;  // Button 5
    ObservedTutorial& t = screen();
    t.maxTicks = 2000;
    std::vector<std::string> lines;  // the pad line of each step entered, "" when hidden
    int32_t seen = -1;
    bool pressed = false;
    t.script = [&](ObservedTutorial& s) {
        if (s.lessonStep != seen && s.stepFrames >= 1) {
            seen = s.lessonStep;
            lines.push_back(s.padLine->isVisible() ? std::string(core::stringc(s.padLine->getText()).c_str()) : "");
        }
        if (s.lessonStep == 4) {
            if (s.stepFrames == SceneTutorial::kMessageFadeFrames) s.photograph("tutorial_pad_line.png");
            if (s.stepFrames == SceneTutorial::kMessageFadeFrames + 3) s.tutorialOver = 1;
            return;
        }
        if (s.introCounter >= 1 || s.messageFade > 0) return;
        if (s.lessonStep == 0 && !pressed) {
            if (s.stepFrames < s.kIntroFrames + 4) {
                if (s.stepFrames == s.kIntroFrames + 1) s.photograph("tutorial_pad_line_go_on.png");
                return;
            }
            padButton(SceneTutorial::kPadNextButton, true);  // "Button 3", as the line says
            pressed = true;
            return;
        }
        if (s.lessonStep > 0) enter();
    };
    EXPECT_EQ(play(), 5);
    kvxConf = shipped;
    EXPECT_EQ(lines, (std::vector<std::string>{"Pad: Button 3 goes on", "", "", "",
                                               "Pad: Button 5 main engine, Up/Down/Left/Right steer"}));
}

TEST(TutorialSetUp, WithoutItsFontTheTutorialEndsTheGame) {
    CapturedLog log;
    IrrlichtDevice* device = createNullDevice(&log);  // no game archive: no font
    SceneContext context;
    context.device = device;
    context.videoDriver = device->getVideoDriver();
    context.sceneManager = device->getSceneManager();
    context.guiEnvironment = device->getGUIEnvironment();
    ProgressRecord record{};
    initProgressRecord(record);
    {
        SceneTutorial tutorial(context, &record);
        int32_t next = -1;
        EXPECT_FALSE(tutorial.run(next));
        EXPECT_EQ(tutorial.stage.player, nullptr) << "nothing was built";
        EXPECT_EQ(tutorial.stage.panels.speedPanel, nullptr);
    }
    EXPECT_TRUE(log.contains("font is missing"));
    device->drop();
}

}  // namespace

namespace {

TEST_F(TutorialScreen, EscapeAsksToLeaveNoGoesOnWhereTheLessonStoodAndYesClosesIt) {
    ObservedTutorial& t = screen();
    enum Stage { Lessons, Asked, Resumed, AskedByPad, Leaving } stage = Lessons;
    int stageTicks = 0, thrustTicks = 0;
    int32_t frozenStepFrames = -1, frozenFade = -1;
    core::vector3df frozenAt;
    bool lessonStood = true, answeredNo = false, resumedInStep = false, yesLit = false, cursorShown = false;
    u32 yesTick = 0;
    t.script = [&](ObservedTutorial& s) {
        ++stageTicks;
        const core::vector3df at = s.stage.player->bodyNode->getPosition();
        switch (stage) {
            case Lessons:
                if (s.introCounter >= 1 || s.messageFade > 0) return;
                if (s.lessonStep < 4) {
                    enter();
                    return;
                }
                // The first manoeuvre: under way, then Escape.
                key(kThrustKey, true);
                key(KEY_LEFT, true);
                if (++thrustTicks < 30) return;
                EXPECT_TRUE(key(KEY_ESCAPE, true));
                EXPECT_TRUE(key(KEY_ESCAPE, false));
                EXPECT_TRUE(s.leaveQuestion.up());
                EXPECT_EQ(s.leaveQuestion.highlighted(), TutorialLeaveQuestion::kNo);
                EXPECT_EQ(s.stage.player->thrustKey, 0) << "the engines stop with the question";
                cursorShown = s.device->getCursorControl()->isVisible();
                frozenStepFrames = s.stepFrames;
                frozenFade = s.messageFade;
                frozenAt = at;
                stage = Asked;
                stageTicks = 0;
                return;
            case Asked:
                // Held keys go on repeating: the lesson and the craft stand still all the same.
                key(kThrustKey, true);
                lessonStood = lessonStood && s.stepFrames == frozenStepFrames && s.messageFade == frozenFade &&
                              s.lessonStep == 4 && at == frozenAt;
                if (stageTicks == 15) s.photograph("tutorial_leave_question.png");
                if (stageTicks == 60) {
                    key(kThrustKey, false);
                    key(KEY_LEFT, false);
                    key(KEY_RETURN, true);  // "No" was highlighted
                    key(KEY_RETURN, false);
                    answeredNo = true;
                    stage = Resumed;
                    stageTicks = 0;
                }
                return;
            case Resumed:
                if (stageTicks == 20) {
                    resumedInStep = !s.leaveQuestion.up() && s.lessonStep == 4 && s.stepFrames > frozenStepFrames &&
                                    !s.device->getCursorControl()->isVisible();
                    padButton(6, true);  // the pad's cancel asks again
                    stage = AskedByPad;
                    stageTicks = 0;
                }
                return;
            case AskedByPad:
                if (stageTicks == 5) padStick(-32000);  // over to "Yes"
                if (stageTicks == 7) {
                    yesLit = s.leaveQuestion.highlighted() == TutorialLeaveQuestion::kYes;
                    padButton(0, true);
                    yesTick = s.ticksRun;
                    stage = Leaving;
                }
                return;
            case Leaving:
                return;
        }
    };
    EXPECT_EQ(play(), 5);
    EXPECT_TRUE(cursorShown);
    EXPECT_TRUE(lessonStood) << "the lesson's clock and the craft stood still while asked";
    EXPECT_TRUE(answeredNo);
    EXPECT_TRUE(resumedInStep) << "no goes on with the same step";
    EXPECT_TRUE(yesLit);
    EXPECT_TRUE(t.leaveChosen);
    EXPECT_EQ(t.lessonStep, 4) << "left from the manoeuvre step, not played on to the end";
    // The question fades out (10 ticks), then the tutorial's own closing (40 ticks).
    const u32 closing = TutorialLeaveQuestion::kFadeFrames + SceneTutorial::kOutroFrames;
    EXPECT_GE(t.ticksRun - yesTick, closing);
    EXPECT_LE(t.ticksRun - yesTick, closing + 2);
    EXPECT_EQ(std::vector<std::string>{"tutorial_leave_question.png"}, t.shots);
}

}  // namespace
