// The game mode select in a real window: the two questions by pointer and pad, and Escape and the
// pad's cancel, which go back one question: from the tutorial offer to the mode question, from
// the mode question to the title.
#include "career/data/ProgressRecord.h"
#include "career/SceneGameSelect.h"
#include "frontend/ScreenScript.h"

using namespace irr;

namespace {

// Centres of the question box's two buttons (the box sits at the screen's centre).
constexpr int kFirstX = 372 + 15 + 57;
// The box's left edge is at 372 and the second button starts 150 into it, so its centre is at x =
// 579, against 444 for the first.
constexpr int kSecondX = 372 + 150 + 57;
constexpr int kButtonY = 316 + 75 + 23;

// Each test gets a freshly initialised record. The screen is handed a pointer to it, so the tests
// can read the player's answers straight from the record while the screen is still running.
class GameSelectScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        initProgressRecord(record);
    }
    ProgressRecord record;
};

// Answers both questions with the pointer: the mode at step 20, the tutorial offer at step 40. The
// first click must write the mode at once, without waiting for the second answer.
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
        // One pixel to the right of the step 12 position, so the pointer really moves although it
        // stays on the second button.
        if (step == 35) screen.pointer(kSecondX + 1, kButtonY);
        if (step == 40) {
            EXPECT_TRUE(screen.tutorialDialog.shown);
            screen.click();
        }
    };
    // Starts at a value that none of the answers leads to, so the 5 expected below must have been
    // written by the run.
    int32_t next = 3;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 5);
    EXPECT_EQ(record.gameMode, 1);
    EXPECT_TRUE(tutorialShownLate);
    // The last answer falls at step 40 and the screen then fades for 30 steps, which makes 70.
    EXPECT_EQ(screen.stepsRun, 40 + 30);
}

TEST_F(GameSelectScreen, EasyAndTheTutorialByPad) {
    Scripted<SceneGameSelect> screen(context, &record);
    // Starts as Normal, so that the 0 expected at step 61 shows that Easy was really written.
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
    // Without a device the test could not tell a silent refusal from a sound that was never heard,
    // so it is skipped.
    if (!sounds.open(bank)) GTEST_SKIP() << "no audio device";
    Scripted<SceneGameSelect> screen(context, &record);
    // Neither answer's value: a stray confirm would write 0 or 1 over it and be seen.
    record.gameMode = 7;
    screen.script = [&](int step) {
        if (step == 15) {
            screen.pointer(kFirstX, kButtonY);
            screen.pointer(kFirstX, kButtonY - 40);  // off the buttons again: nothing highlighted
            // Cleared after the pointer has crossed the button, so that what is heard from here on
            // comes from the two confirms.
            sounds.clear();
            screen.click();
            pushPadButton(0);
        }
        // Two steps on, so that the pushed pad button has been handled before its lack of effect
        // is checked.
        if (step == 17) {
            EXPECT_EQ(record.gameMode, 7);
            EXPECT_TRUE(screen.modeDialog.shown);
            EXPECT_FALSE(sounds.played(sound::kConfirm));
            pushPadButton(6);
        }
    };
    int32_t next = 3;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 2);
}

TEST_F(GameSelectScreen, EscapeOrThePadCancelAtTheTutorialOfferAsksTheModeAgain) {
    const struct {
        const char* what;
        bool byPad;
        // At 45 the tutorial offer is open; at 18, three steps after the answer, the mode question
        // is still closing and the offer is not up yet, so its check below is skipped.
        int cancelAt;  // step of the cancel; the mode is answered at step 15
    } cases[] = {{"Escape at the tutorial offer", false, 45},
                 {"pad cancel at the tutorial offer", true, 45},
                 {"Escape while the mode question closes", false, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearScreen();
        initProgressRecord(record);
        Scripted<SceneGameSelect> screen(context, &record);
        // Falls between the checks at 25 steps after the cancel and the pointer's move at 30, so
        // the picture shows the question before it is answered again.
        screen.captures = {{c.cancelAt + 28, "game_select_mode_again.png"}};
        bool stayed = true, offerClosed = false, askedAgain = false;
        screen.script = [&](int step) {
            if (step == 15) {
                screen.pointer(kSecondX, kButtonY);
                screen.click();  // Normal
            }
            if (step == c.cancelAt) {
                if (c.cancelAt == 45) {
                    EXPECT_TRUE(screen.tutorialDialog.shown);
                }
                if (c.byPad) {
                    pushPadButton(6);
                } else {
                    EXPECT_TRUE(screen.key(KEY_ESCAPE, true));
                    EXPECT_TRUE(screen.key(KEY_ESCAPE, false));
                }
            }
            // A counter of 0 or more means the screen is leaving. On the last step watched this
            // runs before the final click, so the fade which that click starts is not counted.
            if (step > c.cancelAt && step <= c.cancelAt + 60 && screen.fadeOutCounter >= 0) stayed = false;
            if (step == c.cancelAt + 25) {
                offerClosed = !screen.tutorialDialog.shown && !screen.tutorialDialog.window->isVisible();
                // No button may be lit, although the pointer still rests where it clicked Normal.
                askedAgain = screen.modeDialog.shown && screen.modeDialog.litButton() < 0;
                EXPECT_EQ(record.gameMode, 1) << "the mode chosen stays until answered again";
            }
            if (step == c.cancelAt + 30) {
                screen.pointer(kFirstX, kButtonY);
                screen.click();  // Easy this time
            }
            if (step == c.cancelAt + 60) {
                EXPECT_TRUE(screen.tutorialDialog.shown) << "the tutorial offer comes again";
                screen.pointer(kSecondX, kButtonY);
                screen.click();  // no tutorial
            }
        };
        int32_t next = 3;
        ASSERT_TRUE(screen.run(&next));
        EXPECT_TRUE(stayed) << "the screen stays";
        EXPECT_TRUE(offerClosed);
        EXPECT_TRUE(askedAgain) << "the mode question is asked anew";
        EXPECT_EQ(next, 5);
        EXPECT_EQ(record.gameMode, 0);
    }
}

TEST_F(GameSelectScreen, EscapeOrThePadCancelAtTheModeQuestionGoesBackToTheTitle) {
    const struct {
        const char* what;
        bool byPad;
    } cases[] = {{"Escape", false}, {"pad cancel", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearScreen();
        initProgressRecord(record);
        Scripted<SceneGameSelect> screen(context, &record);
        if (!c.byPad) screen.captures = {{27, "game_select_back_to_title.png"}};
        int cancelStep = -1;
        bool questionClosing = false, secondQuestionStays = true;
        // Stays -1 if the sample below is never taken, which fails the check for more than 0.
        int32_t backgroundAlpha = -1;
        screen.script = [&](int step) {
            if (step == 15) {
                EXPECT_TRUE(screen.modeDialog.shown);
                if (c.byPad) {
                    pushPadButton(6);
                } else {
                    EXPECT_TRUE(screen.key(KEY_ESCAPE, true));
                    EXPECT_TRUE(screen.key(KEY_ESCAPE, false));
                }
            }
            // The cancel's step is read from the screen's fade and not taken as 15, because a
            // pushed pad button may be handled later than a direct key call. The later checks
            // count from here.
            if (cancelStep < 0 && screen.fadeOutCounter > 0) cancelStep = step;
            if (cancelStep >= 0 && step == cancelStep + 5) {
                questionClosing = screen.modeDialog.fadeOutCounter > 0 && !screen.modeDialog.shown;
            }
            // Watched on every step from the cancel on, since a question that opened briefly would
            // be missed by a single look.
            if (cancelStep >= 0 && screen.tutorialDialog.fadeInCounter > 0) secondQuestionStays = false;
            // Half way through the 30-step fade, where the alpha must lie strictly between 0 and
            // 255.
            if (cancelStep >= 0 && step == cancelStep + 15)
                backgroundAlpha = static_cast<int32_t>(screen.background->getColor().getAlpha());
        };
        int32_t next = 3;
        ASSERT_TRUE(screen.run(&next));
        EXPECT_EQ(next, 2) << "the title";
        EXPECT_EQ(screen.stepsRun, cancelStep + 30) << "the screens' 30-step fade";
        EXPECT_TRUE(questionClosing) << "the question closes as the screen goes";
        EXPECT_TRUE(secondQuestionStays) << "no second question opens on the way out";
        EXPECT_GT(backgroundAlpha, 0);
        EXPECT_LT(backgroundAlpha, 255) << "the background fades out";
        EXPECT_EQ(record.gameMode, 0);
    }
}

}  // namespace
