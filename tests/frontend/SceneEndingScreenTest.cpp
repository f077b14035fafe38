// The ending in a real window: Easy pages turned by Enter and the pad, Normal pages on a timer,
// the blinking prompt and the way back to the career hub.
#include "career/data/ProgressRecord.h"
#include "frontend/SceneEnding.h"
#include "frontend/ScreenScript.h"

#include <algorithm>

using namespace irr;

namespace {

class EndingScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        initProgressRecord(record);
    }
    ProgressRecord record;
};

TEST_F(EndingScreen, EasyPagesTurnWithEnterOnceTheyHaveFadedIn) {
    record.gameMode = 0;
    Scripted<SceneEnding> ending(context, &record);
    ending.captures = {{60, "ending_easy.png"}};
    std::vector<int> pages;
    u32 lowest = 255;
    u32 highest = 0;
    ending.script = [&](int step) {
        const u32 prompt = ending.prompts[0]->getColor().getAlpha();
        if (step > 0) {  // from the first blink on
            lowest = std::min(lowest, prompt);
            highest = std::max(highest, prompt);
        }
        if (step == 5) {
            EXPECT_TRUE(ending.key(KEY_RETURN));  // the first page is still fading in: ignored
            EXPECT_TRUE(ending.key(KEY_KEY_X));   // every key is taken
        }
        if (step == 6) pages.push_back(ending.page);
        if (step == 45) {
            EXPECT_TRUE(ending.pages[0]->isVisible());
            EXPECT_EQ(ending.pages[0]->getColor().getAlpha(), 245u);
            ending.key(KEY_RETURN, true);
            ending.key(KEY_RETURN, false);  // the release finds the new page fading in
            pages.push_back(ending.page);
        }
        if (step == 100) {
            ending.key(KEY_RETURN);
            pages.push_back(ending.page);
        }
        if (step == 101) {
            EXPECT_FALSE(ending.pages[1]->isVisible());  // the new page alone, fading in
        }
        if (step == 300) {
            EXPECT_EQ(ending.fadeOutCounter, -1);
            ending.key(KEY_RETURN);  // the last Easy page: the ending closes
        }
    };
    int32_t next = 14;
    ASSERT_TRUE(ending.run(&next));
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(next, 5);
    EXPECT_EQ(ending.stepsRun, 300 + 40);
    EXPECT_EQ(lowest, 32u);
    EXPECT_EQ(highest, 220u);
    EXPECT_TRUE(ending.easyBackground->isVisible());
    EXPECT_FALSE(ending.prompts[1]->isVisible());
}

TEST_F(EndingScreen, EnterHeldPastTheFadeInTurnsOnePage) {
    record.gameMode = 0;
    Scripted<SceneEnding> ending(context, &record);
    std::vector<int> pages;
    ending.script = [&](int step) {
        if (step == 45) ending.key(KEY_RETURN, true);
        if (step == 105) {
            ending.key(KEY_RETURN, false);  // held 1.5 s: the new page has long faded in
            pages.push_back(ending.page);
        }
        if (step == 106) pages.push_back(ending.page);
        if (step == 200) ending.key(KEY_RETURN, true);
        if (step == 201) pages.push_back(ending.page);
        if (step == 300) ending.key(KEY_RETURN, true);  // the last page: closes
    };
    int32_t next = 14;
    ASSERT_TRUE(ending.run(&next));
    EXPECT_EQ(pages, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(next, 5);
}

TEST_F(EndingScreen, ThePadTurnsPagesWithoutWaitingForTheFade) {
    record.gameMode = 0;
    Scripted<SceneEnding> ending(context, &record);
    ending.script = [&](int step) {
        if (step == 3) {
            pushPadButton(3);
            pushPadButton(3);
            pushPadButton(0);  // not the pad's turn button here
        }
        if (step == 5) {
            EXPECT_EQ(ending.page, 2);
            pushPadButton(3);  // closes
            pushPadButton(3);  // waits for the next frame
        }
    };
    int32_t next = 14;
    ASSERT_TRUE(ending.run(&next));
    EXPECT_EQ(next, 5);
    // Read at step 6; the second press, read at step 7, started the 40 closing frames again.
    EXPECT_EQ(ending.stepsRun, 7 + 40);
}

TEST_F(EndingScreen, NormalPagesTurnByThemselvesAndWaitOnTheLast) {
    record.gameMode = 1;
    clock.late = true;  // two thousand steps of logic: nothing is drawn
    Scripted<SceneEnding> ending(context, &record);
    std::vector<std::pair<int, int>> changes;  // (step, page)
    int lastPage = -1;
    ending.script = [&](int step) {
        if (ending.page != lastPage) {
            changes.emplace_back(step, ending.page);
            lastPage = ending.page;
        }
        if (step == 100) ending.key(KEY_RETURN);  // timed pages ignore Enter
        if (step == 1000) pushPadButton(3);       // and the pad
        if (step == 1919) {
            EXPECT_TRUE(ending.pictures[4]->isVisible());
            EXPECT_FALSE(ending.pictures[3]->isVisible());
        }
        if (step == 2200) ending.key(KEY_RETURN);
    };
    int32_t next = 14;
    ASSERT_TRUE(ending.run(&next));
    const std::vector<std::pair<int, int>> expected = {{0, 3},    {319, 4},  {639, 5},  {959, 6},
                                                       {1279, 7}, {1599, 8}, {1919, 9}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(next, 5);
    EXPECT_EQ(ending.stepsRun, 2200 + 40);
    EXPECT_EQ(ending.easyBackground, nullptr);
    EXPECT_FALSE(ending.prompts[0]->isVisible());
}

TEST_F(EndingScreen, NormalPagesShowTheirPictures) {
    record.gameMode = 1;
    Scripted<SceneEnding> ending(context, &record);
    ending.captures = {{60, "ending_normal.png"}};
    ending.script = [&](int step) {
        if (step == 61) {
            EXPECT_TRUE(ending.pictures[0]->isVisible());
            EXPECT_TRUE(ending.pages[3]->isVisible());
            ending.device->closeDevice();  // closing the window ends the program
        }
    };
    int32_t next = 14;
    ASSERT_TRUE(ending.run(&next));
    EXPECT_EQ(next, 0);
}

}  // namespace
