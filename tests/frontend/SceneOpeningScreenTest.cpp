// The title menu in a real window: button arc and slides, hit areas, pad navigation, keys.
#include "frontend/SceneOpening.h"
#include "shell/framework/SoundBank.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"
#include "support/SimulatedClock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace irr;

namespace {

// The title menu with a test script run at the start of every step, before the menu's own work.
class ScriptedOpening : public SceneOpening {
public:
    using SceneOpening::SceneOpening;
    // Called with the number of the coming step, so step n sees the menu as step n - 1 left it,
    // and input posted here is handled before step n's own work. Left empty, it is skipped.
    std::function<void(int step)> script;
    int captureStep = -1;
    std::string captureFile;

    // Positions are relative to the parent element and read from the live picture, so they follow
    // the slide.
    int buttonX(int i) const { return buttons[i]->getRelativePosition().UpperLeftCorner.X; }
    int buttonY(int i) const { return buttons[i]->getRelativePosition().UpperLeftCorner.Y; }
    bool lit(int i) const { return buttonsOn[i]->isVisible(); }
    u32 alpha() const { return buttons[0]->getColor().getAlpha(); }
    // The event is delivered before postEventFromUser returns, so a test can read hoveredAction on
    // the next line.
    void pointer(int x, int y) {
        SEvent e{};
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = EMIE_MOUSE_MOVED;
        e.MouseInput.X = x;
        e.MouseInput.Y = y;
        device->postEventFromUser(e);
    }
    // Carries no position (X and Y stay 0), so the menu has to act on what the last pointer move
    // hovered; call pointer() first.
    void click() {
        SEvent e{};
        e.EventType = EET_MOUSE_INPUT_EVENT;
        e.MouseInput.Event = EMIE_LMOUSE_LEFT_UP;
        device->postEventFromUser(e);
    }
    void key(EKEY_CODE code, bool down) {
        SEvent e{};
        e.EventType = EET_KEY_INPUT_EVENT;
        e.KeyInput.Key = code;
        e.KeyInput.PressedDown = down;
        device->postEventFromUser(e);
    }
    // Stores the answer as the hovered action too, so the next press continues from this button.
    int pad(int direction) { return hoveredAction = navigate(direction); }

protected:
    void frameStep() override {
        if (script) script(stepsRun);
        SceneOpening::frameStep();
    }
    void drawFrame() override {
        videoDriver->beginScene(true, true, video::SColor(0));
        sceneManager->drawAll();
        guiEnvironment->drawAll();
        // The step is already counted when its frame is drawn, hence the - 1. The picture is read
        // before endScene, which swaps the back buffer away.
        if (stepsRun - 1 == captureStep) saveBackBuffer(videoDriver, captureFile);
        videoDriver->endScene();
    }
};

class SceneOpeningScreen : public ::testing::Test {
protected:
    void SetUp() override {
        device = createGameWindow(&log);
        // The skip only leaves SetUp; TearDown still runs, so it has to cope with a null device.
        if (!device) GTEST_SKIP() << "needs a display";
        context.device = device;
        context.videoDriver = device->getVideoDriver();
        context.sceneManager = device->getSceneManager();
        context.guiEnvironment = device->getGUIEnvironment();
        context.soundBank = &bank;  // silent: every slot empty
        context.clock = &clock;
    }
    void TearDown() override {
        if (device) device->drop();
    }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    SoundBank bank;
    SimulatedClock clock;
    SceneContext context;
};

TEST_F(SceneOpeningScreen, ButtonsSlideInOnTheirArcAndOut) {
    ScriptedOpening menu(context);
    std::vector<int> startX, endX, outX;
    u32 endAlpha = 0;
    menu.captureStep = 60;
    menu.captureFile = "title_menu_idle.png";
    menu.script = [&](int step) {
        if (step == 0) {
            for (int i = 0; i < 4; ++i) startX.push_back(menu.buttonX(i));
            // Rows are 50 apart: 484, 534, 584 and 634.
            for (int i = 0; i < 4; ++i) EXPECT_EQ(menu.buttonY(i), 484 + 50 * i);
        }
        // The slide-in is over by now. Escape is posted before step 40 does its work, so that step
        // is already the first of the fade-out.
        if (step == 40) {
            for (int i = 0; i < 4; ++i) endX.push_back(menu.buttonX(i));
            endAlpha = menu.alpha();
            menu.key(KEY_ESCAPE, true);
        }
    };
    // A value no button gives, so a run that never writes its result is not mistaken for choice 0.
    int32_t next = -5;
    ASSERT_TRUE(menu.run(&next));
    for (int i = 0; i < 4; ++i) outX.push_back(menu.buttonX(i));
    EXPECT_EQ(startX, (std::vector<int>{-185, -179, -162, -135}));
    // Each button has moved 210 to the right, for example -185 + 210 = 25, which keeps the arc's
    // shape.
    EXPECT_EQ(endX, (std::vector<int>{25, 31, 48, 75}));
    EXPECT_EQ(outX, (std::vector<int>{25 - 360, 31 - 360, 48 - 360, 75 - 360}));
    EXPECT_EQ(endAlpha, 245u);
    EXPECT_EQ(next, 0);
    // Steps 0 to 39 come before Escape, and the fade-out takes the 30 steps from 40 to 69.
    EXPECT_EQ(menu.stepsRun, 40 + 30);
}

TEST_F(SceneOpeningScreen, PointerHitsFollowTheSlidingButtons) {
    ScriptedOpening menu(context);
    std::vector<int> hovered;
    menu.captureStep = 45;
    menu.captureFile = "title_menu_hover.png";
    menu.script = [&](int step) {
        switch (step) {
            case 5:  // still sliding in: the hit area moves with the picture
                // The x is asked from the button because at step 5 it is still on its way from
                // -185 to 25; a fixed number would test the resting place instead.
                menu.pointer(menu.buttonX(0) + 5, 484 + 5);
                hovered.push_back(menu.hoveredAction);
                break;
            case 40: menu.pointer(25, 484); hovered.push_back(menu.hoveredAction); break;        // top-left corner
            case 41: menu.pointer(25 + 180, 524); hovered.push_back(menu.hoveredAction); break;  // lower-right corner
            // The first button covers y 484 to 524 and the second starts at 534, so 529 lies
            // between them.
            case 42: menu.pointer(100, 529); hovered.push_back(menu.hoveredAction); break;       // the gap
            case 43:
                menu.click();  // nothing under the pointer: nothing happens
                hovered.push_back(menu.chosenAction);
                break;
            case 44:
                // The middle of the second button: 31 + 180 / 2 = 121 and 534 + 40 / 2 = 554.
                menu.pointer(121, 554);  // "load career"
                hovered.push_back(menu.hoveredAction);
                EXPECT_TRUE(menu.lit(1));
                EXPECT_FALSE(menu.lit(0));
                break;
            // Clicks only after step 45, so the screenshot shows the highlight before any fade.
            case 46: menu.click(); break;
            case 47:
                // This is over the first button, whose action is 3; had the click counted, the
                // result would not stay 6.
                menu.pointer(100, 504);
                menu.click();  // a second click during the fade-out does nothing
                break;
            default: break;
        }
    };
    int32_t next = -5;
    ASSERT_TRUE(menu.run(&next));
    // In script order: three hits on the first button, the gap, the choice after the empty click,
    // then the second button.
    EXPECT_EQ(hovered, (std::vector<int>{3, 3, 3, -1, -1, 6}));
    EXPECT_EQ(next, 6);
}

TEST_F(SceneOpeningScreen, PadNavigationWrapsAroundTheFourButtons) {
    ScriptedOpening menu(context);
    std::vector<int> seen;
    menu.script = [&](int step) {
        // All presses fall within one step, so the results depend on navigate alone and not on
        // frames in between.
        if (step == 35) {
            seen.push_back(menu.pad(SceneLoop::Down));   // from none: the second button
            seen.push_back(menu.pad(SceneLoop::Up));
            seen.push_back(menu.pad(SceneLoop::Up));     // wraps to the fourth
            seen.push_back(menu.pad(SceneLoop::Down));   // wraps to the first
            seen.push_back(menu.pad(SceneLoop::Left));   // stays
            seen.push_back(menu.pad(SceneLoop::Down));
            seen.push_back(menu.pad(SceneLoop::Down));
            // Counts the visible highlight pictures: each move must put out the previous one, or
            // the sum would exceed 1.
            int lit = 0;
            for (int i = 0; i < 4; ++i) lit += menu.lit(i);
            EXPECT_EQ(lit, 1);
        }
        if (step == 36) menu.key(KEY_KEY_Q, false);  // Q on release quits as well
    };
    int32_t next = -5;
    ASSERT_TRUE(menu.run(&next));
    // From top to bottom the buttons give the actions 3, 6, 9 and 0.
    EXPECT_EQ(seen, (std::vector<int>{6, 3, 0, 3, 3, 6, 9}));
    // The pad was left on action 9, so the 0 comes from the Q key.
    EXPECT_EQ(next, 0);
}

TEST_F(SceneOpeningScreen, EscapeDuringTheFadeOutTurnsTheChoiceIntoLeave) {
    ScriptedOpening menu(context);
    menu.script = [&](int step) {
        if (step == 35) {
            // Inside the first button's resting area, x 25 to 205 and y 484 to 524, so the click
            // chooses action 3.
            menu.pointer(60, 500);
            menu.click();  // "new career"
        }
        if (step == 50) menu.key(KEY_ESCAPE, true);  // restarts the fade-out with the choice 0
    };
    int32_t next = -5;
    ASSERT_TRUE(menu.run(&next));
    EXPECT_EQ(next, 0);
    // The click at step 35 alone would have ended the run after 35 + 30 = 65 steps; 80 shows that
    // Escape began a full new fade-out.
    EXPECT_EQ(menu.stepsRun, 50 + 30);
}

// Needs no window, so the arc is still checked where the tests above are skipped. They expect the
// same four numbers from the live buttons.
TEST(SceneOpeningArc, StartPositionsInSinglePrecision) {
    EXPECT_EQ(SceneOpening::startX(0), -185);
    EXPECT_EQ(SceneOpening::startX(1), -179);
    EXPECT_EQ(SceneOpening::startX(2), -162);
    EXPECT_EQ(SceneOpening::startX(3), -135);
}

}  // namespace
