// The shared frame loop: pacing on a simulated clock, and the pad mapping of menu screens.
#include "shell/framework/SceneLoop.h"
#include "shell/framework/EventPump.h"
#include "support/NullDevice.h"
#include "support/SimulatedClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace irr;

namespace {

// A screen with no pictures that counts what the loop asks of it. Time passes in it only on the
// simulated clock, so ten seconds of logic need no real waiting.
class ProbeScreen : public SceneLoop {
public:
    // The clock must be the one in the context: drawFrame moves it forward, and the loop's pacing
    // has to see that time go by.
    ProbeScreen(const SceneContext& context, SimulatedClock* clock) : SceneLoop(context), simulated(clock) {}

    bool OnEvent(const SEvent&) override { return false; }

    int stopAfterSteps = 400;
    u32 drawCostMs = 0;
    std::vector<int> directions;
    int confirms = 0;
    int cancels = 0;

protected:
    bool loadScreen() override { return true; }
    const wchar_t* caption() const override { return L"Vantrel Probe"; }
    void frameStep() override {
        // stepsRun does not yet count the step in progress, hence the + 1: with a limit of 400,
        // the step that finds 399 clears running, and the run ends with stepsRun at 400.
        if (stepsRun + 1 >= stopAfterSteps) running = false;
    }
    void drawFrame() override { simulated->time += drawCostMs; }
    int navigate(int direction) override {
        directions.push_back(direction);
        // The returned value is what the loop keeps as hoveredAction, so the pad test can check it
        // against the last direction.
        return direction;
    }
    void confirm() override { ++confirms; }
    void cancel() override { ++cancels; }

private:
    SimulatedClock* simulated;
};

// Gives each test a null device and a context that points at it and at the simulated clock.
class SceneLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = createNullDevice(&log);
        context.device = device;
        context.videoDriver = device->getVideoDriver();
        context.sceneManager = device->getSceneManager();
        context.guiEnvironment = device->getGUIEnvironment();
        context.clock = &clock;
    }
    // The screens are locals of the test bodies, so they are gone before the device is dropped.
    // The log is a member and outlives the device that writes to it.
    void TearDown() override { device->drop(); }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    SimulatedClock clock;
    SceneContext context;
};

TEST_F(SceneLoopTest, SlowDrawingStillStepsFortyTimesASecond) {
    ProbeScreen screen(context, &clock);
    // One drawing takes as long as 2.4 steps of 25 ms, so the loop has to run some steps without
    // drawing to keep up.
    screen.drawCostMs = 60;
    screen.stopAfterSteps = 400;  // ten seconds of logic
    const u32 start = clock.time;
    // A start value that run never leaves behind: the -1 at the end shows that run wrote it.
    int32_t next = -5;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(screen.stepsRun, 400);
    const u32 elapsed = clock.time - start;
    // 400 steps of 25 ms make 10000 ms. The tolerance is the cost of one drawing, by which the run
    // may be off at its end.
    EXPECT_NEAR(static_cast<double>(elapsed), 10000.0, 60.0);
    // About 1000 / 60 drawn frames per second.
    EXPECT_NEAR(screen.framesDrawn, 167, 3);
    EXPECT_EQ(next, -1);  // nothing was chosen
}

TEST_F(SceneLoopTest, OnTimeFramesAreAllDrawnAndPaced) {
    ProbeScreen screen(context, &clock);
    screen.drawCostMs = 5;
    screen.stopAfterSteps = 80;
    const u32 start = clock.time;
    int32_t next = 0;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(screen.framesDrawn, 80);
    // Drawing takes 5 ms of each 25 ms frame and the loop waits out the other 20, so 80 frames
    // take exactly 2000 ms.
    EXPECT_EQ(clock.time - start, 80u * 25u);
}

TEST_F(SceneLoopTest, LateFramesAreNeverDrawnButLogicRuns) {
    ProbeScreen screen(context, &clock);
    screen.drawCostMs = 10000;  // the first frame eats all the time that follows
    // 50 steps are 1250 ms of logic, far less than the 10000 ms the first drawing costs, so the 49
    // steps after it are all overdue.
    screen.stopAfterSteps = 50;
    int32_t next = 0;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(screen.stepsRun, 50);
    EXPECT_EQ(screen.framesDrawn, 1);
}

TEST_F(SceneLoopTest, ClosedDeviceEndsWithSceneZero) {
    ProbeScreen screen(context, &clock);
    device->closeDevice();
    int32_t next = 7;
    ASSERT_TRUE(screen.run(&next));
    // A closed window gives 0, the id that quits, and not the -1 of a run in which nothing was
    // chosen; run still returns true.
    EXPECT_EQ(next, 0);
}

TEST_F(SceneLoopTest, PadEventsMapToNavigationConfirmAndCancel) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    SDL_JoystickEventState(SDL_ENABLE);
    auto axis = [](Uint8 number, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.axis = number;
        e.jaxis.value = value;
        SDL_PushEvent(&e);
    };
    auto hat = [](Uint8 value) {
        SDL_Event e{};
        e.type = SDL_JOYHATMOTION;
        e.jhat.value = value;
        SDL_PushEvent(&e);
    };
    auto button = [](Uint8 number, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.button = number;
        SDL_PushEvent(&e);
    };
    // Starting the joystick subsystem can queue events of its own; they go, so that the poll meets
    // just the ones pushed below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    ProbeScreen screen(context, &clock);
    // An axis counts only beyond 28672 either way: -28673 is Left and 28673 is Right, while the
    // two values at the threshold add nothing to the list.
    axis(0, -28673);
    axis(0, -28672);  // exactly at the threshold: nothing
    axis(0, 28673);
    axis(0, 28672);
    axis(1, -32768);
    axis(1, 32767);
    axis(2, 32767);   // another axis: nothing
    hat(SDL_HAT_UP);
    hat(SDL_HAT_RIGHT);
    hat(SDL_HAT_DOWN);
    hat(SDL_HAT_LEFT);
    hat(SDL_HAT_RIGHTUP);   // diagonals do nothing
    hat(SDL_HAT_CENTERED);
    button(0, true);
    button(0, false);  // releases do nothing
    // The single cancel expected below means that one of buttons 6 and 3 cancels and the other
    // does nothing.
    button(6, true);
    button(3, true);
    screen.pollPad();

    const std::vector<int> expected = {SceneLoop::Left, SceneLoop::Right, SceneLoop::Up,  SceneLoop::Down,
                                       SceneLoop::Up,   SceneLoop::Right, SceneLoop::Down, SceneLoop::Left};
    EXPECT_EQ(screen.directions, expected);
    // The last direction was the hat's left; the diagonal and the centred hat after it leave the
    // hovered action alone.
    EXPECT_EQ(screen.hoveredAction, SceneLoop::Left);
    EXPECT_EQ(screen.confirms, 1);
    EXPECT_EQ(screen.cancels, 1);

    SDL_Event leftover;
    EXPECT_EQ(SDL_PollEvent(&leftover), 0);  // the queue is drained

    // An interrupt (Ctrl+C, SIGTERM) ends the screen as a closed window does.
    EXPECT_TRUE(device->run());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    screen.pollPad();
    EXPECT_FALSE(device->run());
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}

}  // namespace

TEST_F(SceneLoopTest, APadPluggedInOnAMenuIsTakenAndASecondOneAfterTheFirstIsPulledOut) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    eventpump::openPad();  // start-up with no pad
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ProbeScreen screen(context, &clock);
    // The confirm button pressed, read by the screen, and released again.
    auto pressConfirm = [&screen] {
        SDL_Joystick* pad = SDL_JoystickFromInstanceID(eventpump::openPadId());
        if (!pad || SDL_JoystickSetVirtualButton(pad, 0, 1) != 0) return false;
        screen.pollPad();  // the press reaches the queue at this poll's joystick update
        screen.pollPad();
        return SDL_JoystickSetVirtualButton(pad, 0, 0) == 0;
    };
    // A virtual pad with 2 axes, 12 buttons and 1 hat. The call returns a device index, which is
    // not the instance id that openPadId gives.
    const int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 12, 1);
    ASSERT_GE(first, 0) << SDL_GetError();
    screen.pollPad();
    ASSERT_GE(eventpump::openPadId(), 0) << "taken on the menu at once";
    ASSERT_TRUE(pressConfirm());
    EXPECT_EQ(screen.confirms, 1);

    ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 12, 1), 0);
    // Read before the pull-out, to tell the second pad from a stale id of the first. No poll runs
    // between plugging in the second pad and pulling out the first, so one poll has to deal with
    // both.
    const SDL_JoystickID firstId = eventpump::openPadId();
    SDL_JoystickDetachVirtual(first);
    screen.pollPad();
    EXPECT_GE(eventpump::openPadId(), 0) << "the pad still plugged in takes over";
    EXPECT_NE(eventpump::openPadId(), firstId);
    // Pressing through the newly opened pad shows that its input really reaches the screen, not
    // just that an id is held.
    ASSERT_TRUE(pressConfirm());
    EXPECT_EQ(screen.confirms, 2);

    // The pad is closed while SDL's joystick subsystem is still running.
    eventpump::closePad();
    SDL_JoystickDetachVirtual(0);  // the second pad, first in the list once the first went
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}
