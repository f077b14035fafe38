// The game mode select in a real window: the two questions by pointer and pad, Escape, and the
// pad's cancel, which starts the screen again.
#include "career/data/ProgressRecord.h"
#include "career/SceneGameSelect.h"
#include "frontend/ScreenScript.h"

using namespace irr;

namespace {

// Centres of the question box's two buttons (the box sits at the screen's centre).
constexpr int kFirstX = 372 + 15 + 57;
constexpr int kSecondX = 372 + 150 + 57;
constexpr int kButtonY = 316 + 75 + 23;

class GameSelectScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        initProgressRecord(record);
    }
    ProgressRecord record;
};

TEST_F(GameSelectScreen, NormalWithoutTheTutorialGoesToTheHub) {
    Scripted<SceneGameSelect> screen(context, &record);
    screen.captures = {{14, "game_select_mode.png"}, {38, "game_select_tutorial.png"}};
    bool tutorialShownLate = false;
    screen.script = [&](int step) {
        if (step == 12) screen.pointer(kSecondX, kButtonY);
        if (step == 20) {
            EXPECT_EQ(screen.hoveredAction, SceneGameSelect::kModeAction);
            screen.click();
            EXPECT_EQ(record.gameMode, 1);
        }
        if (step == 29) tutorialShownLate = !screen.tutorialDialog.shown;  // still closing the first
        if (step == 35) screen.pointer(kSecondX + 1, kButtonY);
        if (step == 40) {
            EXPECT_TRUE(screen.tutorialDialog.shown);
            screen.click();
        }
    };
    int32_t next = 3;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 5);
    EXPECT_EQ(record.gameMode, 1);
    EXPECT_TRUE(tutorialShownLate);
    EXPECT_EQ(screen.stepsRun, 40 + 30);
}

TEST_F(GameSelectScreen, EasyAndTheTutorialByPad) {
    Scripted<SceneGameSelect> screen(context, &record);
    record.gameMode = 1;
    screen.script = [&](int step) {
        if (step == 15) {
            pushPadHat(SDL_HAT_LEFT);  // from none: the first button, Easy
            pushPadButton(0);
        }
        if (step == 40) {
            EXPECT_EQ(record.gameMode, 0);
            pushPadHat(SDL_HAT_RIGHT);  // the first button: play the tutorial
            pushPadButton(0);
        }
    };
    int32_t next = 3;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 4);
    EXPECT_EQ(record.gameMode, 0);
}

TEST_F(GameSelectScreen, ConfirmWithNothingHighlightedDoesNothing) {
    SoundProbe sounds;
    if (!sounds.open(bank)) GTEST_SKIP() << "no audio device";
    Scripted<SceneGameSelect> screen(context, &record);
    record.gameMode = 7;
    screen.script = [&](int step) {
        if (step == 15) {
            screen.pointer(kFirstX, kButtonY);
            screen.pointer(kFirstX, kButtonY - 40);  // off the buttons again: nothing highlighted
            sounds.clear();
            screen.click();
            pushPadButton(0);
        }
        if (step == 17) {
            EXPECT_EQ(record.gameMode, 7);
            EXPECT_TRUE(screen.modeDialog.shown);
            EXPECT_FALSE(sounds.played(sound::kConfirm));
            pushPadButton(6);
        }
    };
    int32_t next = 3;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 3);
}

TEST_F(GameSelectScreen, EscapeDoesNothingAndThePadCancelStartsAgainKeepingTheMode) {
    Scripted<SceneGameSelect> screen(context, &record);
    screen.script = [&](int step) {
        if (step == 10) {
            EXPECT_TRUE(screen.key(KEY_ESCAPE));
            EXPECT_TRUE(screen.key(KEY_KEY_S, false));
            EXPECT_FALSE(screen.key(KEY_KEY_A));
        }
        if (step == 15) {
            screen.pointer(kSecondX, kButtonY);
            screen.click();  // Normal
        }
        if (step == 30) {
            EXPECT_EQ(screen.fadeOutCounter, -1);  // Escape started nothing
            pushPadButton(6);
        }
    };
    int32_t next = 3;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 3);
    EXPECT_EQ(record.gameMode, 1);

    // The driver shows the screen again: both questions from the start.
    clearScreen();
    bool modeAskedAgain = false;
    screen.script = [&](int step) {
        if (step == 12) modeAskedAgain = screen.modeDialog.shown && !screen.tutorialDialog.shown;
        if (step == 13) pushPadButton(6);
    };
    next = 3;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_TRUE(modeAskedAgain);
}

}  // namespace
