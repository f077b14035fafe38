// End to end: the real game played through its menus with synthetic input under a private X
// display: a new Normal career without the tutorial, the career hub, saving, back to the title,
// loading the career again and saving it once more; the save file then holds the same career
// twice.
#include "career/ProgressRecord.h"
#include "career/SaveFile.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string shippedSettingsWithoutAntiAlias() {
    std::ifstream in(VANTREL_GAME_DIR "/local/kvx.conf", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("antiAlias=true");
    if (at != std::string::npos) text.replace(at, 14, "antiAlias=false");
    return text;
}

class MenuJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        folder.writeFile("local/kvx.conf", shippedSettingsWithoutAntiAlias());
    }
    // Moves the pointer and clicks; screens react to the release of the left button.
    void click(int x, int y) {
        display.command("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
        sleepMs(150);
        display.command("xdotool click 1");
        sleepMs(250);
    }
    // Waits for the window caption of a screen, then for its opening animation.
    bool reach(const std::string& caption, int settleMs = 1500) {
        if (display.waitForWindow(caption, 30000).empty()) return false;
        sleepMs(settleMs);
        return true;
    }
    void shot(const std::string& name) { display.screenshot(std::string(VANTREL_SCREENSHOT_DIR) + "/" + name); }

    VirtualDisplay display;
    TestGameFolder folder{"menus"};
};

// Screen positions of what the journey clicks.
constexpr int kQuestionYesX = 372 + 15 + 57;
constexpr int kQuestionNoX = 372 + 150 + 57;
constexpr int kQuestionY = 316 + 75 + 23;
int hubButtonY(int i) { return 80 + 42 * i + 20; }
int slotY(int i) { return 63 + 73 + 48 * i + 24; }

TEST_F(MenuJourney, NewCareerSavedLeftLoadedAndSavedAgain) {
    GameProcess game(folder, display.name());
    ASSERT_TRUE(reach("Vantrel Opening Menu", 2000)) << game.wait(0).errorText;
    click(60, 500);  // new career
    ASSERT_TRUE(reach("Vantrel Game Mode Select", 1000));
    click(kQuestionNoX, kQuestionY);  // Normal
    sleepMs(1200);                    // the second question opens as the first closes
    click(kQuestionNoX - 2, kQuestionY);  // no tutorial
    ASSERT_TRUE(reach("Vantrel Game Menu"));
    display.command("xdotool mousemove 100 " + std::to_string(hubButtonY(1)));
    sleepMs(300);
    shot("journey_hub.png");

    click(100, hubButtonY(3));  // save
    ASSERT_TRUE(reach("Vantrel Game Save"));
    click(400, slotY(2));  // slot 3
    sleepMs(600);
    click(kQuestionYesX, kQuestionY);
    ASSERT_TRUE(reach("Vantrel Game Menu"));

    click(100, hubButtonY(4));  // back to the title: asks first
    sleepMs(600);
    shot("journey_quit_question.png");
    click(kQuestionYesX, kQuestionY);
    ASSERT_TRUE(reach("Vantrel Opening Menu", 2000));

    click(121, 554);  // load a career
    ASSERT_TRUE(reach("Vantrel Game Load"));
    display.command("xdotool mousemove 400 " + std::to_string(slotY(2)));
    sleepMs(300);
    shot("journey_load.png");
    click(400, slotY(2));
    sleepMs(600);
    click(kQuestionYesX, kQuestionY);
    ASSERT_TRUE(reach("Vantrel Game Menu"));

    click(100, hubButtonY(3));  // save the loaded career into slot 4
    ASSERT_TRUE(reach("Vantrel Game Save"));
    click(400, slotY(3));
    sleepMs(600);
    click(kQuestionYesX, kQuestionY);
    ASSERT_TRUE(reach("Vantrel Game Menu"));

    display.command("xdotool key Escape");  // the hub leaves for the title
    ASSERT_TRUE(reach("Vantrel Opening Menu", 2000));
    display.command("xdotool key Escape");  // the title leaves the game
    const GameRun run = game.wait(15000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);

    const std::string savePath = folder.file("local/datastore.sav");
    ProgressRecord saved;
    ProgressRecord again;
    initProgressRecord(saved);
    initProgressRecord(again);
    ASSERT_TRUE(loadSlot(saved, 2, savePath.c_str()));
    ASSERT_TRUE(loadSlot(again, 3, savePath.c_str()));
    EXPECT_EQ(saved.gameMode, 1);
    EXPECT_EQ(saved.credits, 3000);  // a Normal career without the tutorial
    EXPECT_EQ(saved.savedCredits, 3000);
    const int32_t starting[] = {1000, 1100, 1200, 1300, 1400, 1201, 0};
    EXPECT_EQ(std::memcmp(saved.ownedItems, starting, sizeof starting), 0);
    // The career that was loaded and saved again is the same one.
    EXPECT_EQ(again.credits, saved.credits);
    EXPECT_EQ(std::memcmp(again.equipped, saved.equipped, sizeof saved.equipped), 0);
    EXPECT_EQ(std::memcmp(again.ownedItems, saved.ownedItems, sizeof saved.ownedItems), 0);
    EXPECT_EQ(std::memcmp(again.results, saved.results, sizeof saved.results), 0);
    ProgressRecord empty;
    EXPECT_FALSE(loadSlot(empty, 0, savePath.c_str()));  // nothing else was written
}

}  // namespace
