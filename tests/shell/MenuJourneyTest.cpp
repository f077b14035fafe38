// End to end: the real game played through its menus with synthetic input under a private X
// display. A new Normal career without the tutorial races the practice track (the automatic pilot
// flies the player's craft), is saved, left for the title, loaded and saved once more: the save
// file then holds the same career twice, with the race in its record. A saved career with credits
// to spend buys a part in the hub's shop and is saved with it. A quit event ends the game in order
// on every kind of screen.
#include "career/data/CraftCatalogue.h"
#include "career/data/ProgressRecord.h"
#include "career/data/SaveFile.h"
#include "career/data/CourseTable.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int secondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
}

// Screen positions of what the journeys click.
constexpr int kQuestionYesX = 372 + 15 + 57;
constexpr int kQuestionNoX = 372 + 150 + 57;
constexpr int kQuestionY = 316 + 75 + 23;
int hubButtonY(int i) { return 80 + 42 * i + 20; }
constexpr int kHubButtonX = 17 + 90;
int slotY(int i) { return 63 + 73 + 48 * i + 24; }
constexpr int kPracticeTrackX = 322 + 32 + 68;  // the course select's first course, strip in place
constexpr int kPracticeTrackY = 530;
constexpr int kThrusterPanelX = 438 + 100;     // the shop's thruster panel
constexpr int kThrusterPanelY = 24 + 71;
constexpr int kThrusterListX = 438 + 2 + 6 + 94;  // first slot of the list under that panel
constexpr int kThrusterListY = 24 + 142 + 14 + 40;
constexpr int kShopBackX = 232 + 90;
constexpr int kShopBackY = 560 + 20;

class MenuJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        folder.writeFile("local/kvx.conf", shippedSettingsWithoutAntiAlias());
    }
    void point(int x, int y) { display.point(x, y); }
    void click(int x, int y) { display.click(x, y); }
    // Waits for the window caption of a screen, then for its opening animation.
    bool reach(const std::string& caption, int settleMs = 1500, int timeoutMs = 30000) {
        if (display.waitForWindow(caption, timeoutMs).empty()) return false;
        sleepMs(settleMs);
        return true;
    }
    bool captionShows(const std::string& caption) const {
        return !display.command("xdotool search --name '" + caption + "'").empty();
    }
    void shot(const std::string& name) { display.screenshot(std::string(VANTREL_SCREENSHOT_DIR) + "/" + name); }
    // From the title: a new Normal career, with or without the tutorial. False when the game
    // mode question did not come.
    bool newNormalCareer(bool withTutorial) {
        click(60, 500);  // new career
        if (!reach("Vantrel Game Mode Select", 1000)) return false;
        click(kQuestionNoX, kQuestionY);  // Normal
        sleepMs(1200);                    // the second question opens as the first closes
        click(withTutorial ? kQuestionYesX : kQuestionNoX - 2, kQuestionY);
        return true;
    }
    // From the title: the career of a save slot loaded; true once the hub shows.
    bool loadCareer(int slot) {
        click(121, 554);  // load a career
        if (!reach("Vantrel Game Load")) return false;
        click(400, slotY(slot));
        sleepMs(600);
        click(kQuestionYesX, kQuestionY);
        return reach("Vantrel Game Menu");
    }
    // SIGTERM, as Ctrl+C or a logout sends it: the game must end in order with exit code 0.
    static void expectInterruptEndsInOrder(GameProcess& game, const char* where) {
        kill(game.processId(), SIGTERM);
        const GameRun run = game.wait(15000);
        ASSERT_TRUE(run.exited) << "still running after SIGTERM in " << where;
        EXPECT_EQ(run.exitCode, 0) << where << ": " << run.errorText;
    }

    VirtualDisplay display;
    TestGameFolder folder{"menus"};
};

// Real time of a race: fly-by 5 s, countdown 3.5 s, start 2 s, three laps of about a minute each
// with the starting craft, 6 s of end phase. Far more than that means the race never ends.
constexpr int kRaceLimitSeconds = 480;

TEST_F(MenuJourney, NewCareerRacesThePracticeTrackIsSavedLeftLoadedAndSavedAgain) {
    GameProcess game(folder, display.name(), {{"VANTREL_TEST_AUTOPILOT", "1"}});
    ASSERT_TRUE(reach("Vantrel Opening Menu", 2000)) << game.wait(0).errorText;
    ASSERT_TRUE(newNormalCareer(false));
    ASSERT_TRUE(reach("Vantrel Game Menu"));
    point(kHubButtonX, hubButtonY(1));
    shot("journey_hub.png");

    click(kHubButtonX, hubButtonY(1));  // the course select
    ASSERT_TRUE(reach("Vantrel Course Select"));
    point(kPracticeTrackX, kPracticeTrackY);
    shot("journey_course_select.png");
    click(kPracticeTrackX, kPracticeTrackY);
    ASSERT_TRUE(reach("Vantrel Race", 0, 60000)) << "the practice track did not start";

    // The race runs in real time: pictures of the fly-by, the start and two laps on the way, and
    // from the third lap on one every few seconds, so that the last shows the finish.
    struct Moment {
        int second;
        const char* picture;
    };
    const Moment moments[] = {{3, "journey_race_flyby.png"},
                              {9, "journey_race_start.png"},
                              {20, "journey_race_lap1.png"},
                              {90, "journey_race_lap2.png"}};
    constexpr int kFinishWatchFrom = 150;
    constexpr int kFinishWatchEvery = 3;
    const auto raceStart = std::chrono::steady_clock::now();
    size_t nextMoment = 0;
    int nextFinishWatch = kFinishWatchFrom;
    std::string raceCaption;
    bool backInHub = false;
    for (;;) {
        const int elapsed = secondsSince(raceStart);
        if (elapsed > kRaceLimitSeconds) break;
        if (captionShows("Vantrel Game Menu")) {
            backInHub = true;
            break;
        }
        ASSERT_TRUE(game.running()) << "the game ended during the race: " << game.wait(0).errorText;
        const bool momentDue = nextMoment < std::size(moments) && elapsed >= moments[nextMoment].second;
        const bool finishWatchDue = elapsed >= nextFinishWatch;
        if (momentDue || finishWatchDue) {
            const std::string caption = display.command("xdotool search --name 'Vantrel Race' getwindowname");
            if (!caption.empty()) {
                raceCaption = caption.substr(0, caption.find('\n'));
                shot(momentDue ? moments[nextMoment].picture : "journey_race_finish.png");
            }
            if (momentDue) ++nextMoment;
            if (finishWatchDue) nextFinishWatch = elapsed + kFinishWatchEvery;
        }
        sleepMs(500);
    }
    std::printf("race to hub: %d s; last race caption: %s\n", secondsSince(raceStart), raceCaption.c_str());
    ASSERT_TRUE(backInHub) << "no hub within " << kRaceLimitSeconds << " s of the race's start";
    ASSERT_TRUE(reach("Vantrel Game Menu"));
    point(kHubButtonX, hubButtonY(3));
    shot("journey_hub_after_race.png");

    click(kHubButtonX, hubButtonY(3));  // save
    ASSERT_TRUE(reach("Vantrel Game Save"));
    click(400, slotY(2));  // slot 3
    sleepMs(600);
    click(kQuestionYesX, kQuestionY);
    ASSERT_TRUE(reach("Vantrel Game Menu"));

    click(kHubButtonX, hubButtonY(4));  // back to the title: asks first
    sleepMs(600);
    shot("journey_quit_question.png");
    click(kQuestionYesX, kQuestionY);
    ASSERT_TRUE(reach("Vantrel Opening Menu", 2000));

    click(121, 554);  // load a career
    ASSERT_TRUE(reach("Vantrel Game Load"));
    point(400, slotY(2));
    shot("journey_load.png");
    click(400, slotY(2));
    sleepMs(600);
    click(kQuestionYesX, kQuestionY);
    ASSERT_TRUE(reach("Vantrel Game Menu"));

    click(kHubButtonX, hubButtonY(3));  // save the loaded career into slot 4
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
    EXPECT_EQ(saved.credits, 3000);  // a Normal career without the tutorial; the practice pays nothing
    EXPECT_EQ(saved.savedCredits, 3000);
    const int32_t starting[] = {1000, 1100, 1200, 1300, 1400, 1201, 0};
    EXPECT_EQ(std::memcmp(saved.ownedItems, starting, sizeof starting), 0);

    // The race is in the record, on the practice track and nowhere else, flown to the finish.
    int32_t practiceRaces = 0;
    int32_t allRaces = 0;
    for (int32_t c = 0; c < kRecordCourseSlots; ++c) {
        for (int32_t count : saved.results[c]) {
            allRaces += count;
            if (c == kPracticeCourse) practiceRaces += count;
        }
    }
    EXPECT_EQ(practiceRaces, 1);
    EXPECT_EQ(allRaces, 1);
    const BestTime& best = saved.bestTimes[kPracticeCourse];
    EXPECT_GT(best.lap1Split, 0);
    EXPECT_GT(best.lap2Split, best.lap1Split);
    EXPECT_GT(best.finishTime, best.lap2Split);

    // The career that was loaded and saved again is the same one.
    EXPECT_EQ(again.credits, saved.credits);
    EXPECT_EQ(std::memcmp(again.equipped, saved.equipped, sizeof saved.equipped), 0);
    EXPECT_EQ(std::memcmp(again.ownedItems, saved.ownedItems, sizeof saved.ownedItems), 0);
    EXPECT_EQ(std::memcmp(again.results, saved.results, sizeof saved.results), 0);
    EXPECT_EQ(std::memcmp(again.bestTimes, saved.bestTimes, sizeof saved.bestTimes), 0);
    ProgressRecord empty;
    EXPECT_FALSE(loadSlot(empty, 0, savePath.c_str()));  // nothing else was written
}

TEST_F(MenuJourney, SavedCareerBuysAThrusterInTheShopAndIsSavedWithIt) {
    // A Normal career with credits for any part of the first tier waits in slot 1.
    const std::string savePath = folder.file("local/datastore.sav");
    folder.writeFile("local/datastore.sav", std::string(kSaveFileSize, '\0'));
    ProgressRecord career;
    initProgressRecord(career);
    career.gameMode = 1;
    startCareer(career);
    career.credits = 20000;
    ASSERT_TRUE(saveSlot(career, 0, savePath.c_str()));

    GameProcess game(folder, display.name());
    ASSERT_TRUE(reach("Vantrel Opening Menu", 2000)) << game.wait(0).errorText;
    ASSERT_TRUE(loadCareer(0));
    point(kHubButtonX, hubButtonY(0));
    shot("shop_hub_loaded.png");

    click(kHubButtonX, hubButtonY(0));  // the shop page opens over the hub
    sleepMs(2500);
    point(kThrusterPanelX, kThrusterPanelY);  // the thrusters: the others listed under the panel
    point(kThrusterListX, kThrusterListY);    // thruster row 1, the first listed
    shot("shop_thrusters.png");
    click(kThrusterListX, kThrusterListY);
    sleepMs(800);
    point(kQuestionYesX, kQuestionY);
    shot("shop_purchase_question.png");
    click(kQuestionYesX, kQuestionY);  // buy it
    sleepMs(800);
    point(kThrusterPanelX, kThrusterPanelY);
    shot("shop_bought.png");

    click(kShopBackX, kShopBackY);  // the page closes, the main menu comes back
    sleepMs(2000);
    click(kHubButtonX, hubButtonY(3));  // save into slot 2
    ASSERT_TRUE(reach("Vantrel Game Save"));
    click(400, slotY(1));
    sleepMs(600);
    click(kQuestionYesX, kQuestionY);
    ASSERT_TRUE(reach("Vantrel Game Menu"));
    point(kHubButtonX, hubButtonY(3));
    shot("shop_hub_saved.png");

    display.command("xdotool key Escape");  // the hub leaves for the title
    ASSERT_TRUE(reach("Vantrel Opening Menu", 2000));
    display.command("xdotool key Escape");  // the title leaves the game
    const GameRun run = game.wait(15000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);

    ProgressRecord bought;
    initProgressRecord(bought);
    ASSERT_TRUE(loadSlot(bought, 1, savePath.c_str()));
    const PartRow& thruster = thrusterTable[1];
    EXPECT_EQ(bought.credits, 20000 - thruster.price);
    EXPECT_EQ(bought.savedCredits, bought.credits);
    EXPECT_EQ(std::count(std::begin(bought.ownedItems), std::end(bought.ownedItems), thruster.itemId), 1);
    int32_t fitted[kPartCategoryCount];
    std::memcpy(fitted, career.equipped, sizeof fitted);
    fitted[kThrusterCategory] = 1;
    EXPECT_EQ(std::memcmp(bought.equipped, fitted, sizeof fitted), 0);  // only the thruster changed
    // The career was bought into, not replaced: its old parts are still owned.
    for (int32_t item : career.ownedItems) {
        if (item != 0) {
            EXPECT_GE(ownedIndex(bought, item), 0) << item;
        }
    }

    ProgressRecord original;
    initProgressRecord(original);
    ASSERT_TRUE(loadSlot(original, 0, savePath.c_str()));  // the slot it was loaded from is as it was
    EXPECT_EQ(original.credits, 20000);
    EXPECT_LT(ownedIndex(original, thruster.itemId), 0);
}

}  // namespace

TEST_F(MenuJourney, InterruptEndsTheGameInOrderOnEveryKindOfScreen) {
    {
        GameProcess game(folder, display.name());
        ASSERT_TRUE(reach("Vantrel Opening Menu", 2000)) << game.wait(0).errorText;
        click(60, 500);  // new career
        ASSERT_TRUE(reach("Vantrel Game Mode Select", 500));
        expectInterruptEndsInOrder(game, "a menu");
    }
    {
        GameProcess game(folder, display.name());
        ASSERT_TRUE(reach("Vantrel Opening Menu", 2000));
        ASSERT_TRUE(newNormalCareer(true));
        ASSERT_TRUE(reach("Vantrel Tutorial", 1000, 60000));
        expectInterruptEndsInOrder(game, "the tutorial");
    }
    {
        GameProcess game(folder, display.name());
        ASSERT_TRUE(reach("Vantrel Opening Menu", 2000));
        ASSERT_TRUE(newNormalCareer(false));
        ASSERT_TRUE(reach("Vantrel Game Menu"));
        click(kHubButtonX, hubButtonY(1));
        ASSERT_TRUE(reach("Vantrel Course Select"));
        click(kPracticeTrackX, kPracticeTrackY);
        ASSERT_TRUE(reach("Vantrel Race", 3000, 60000));
        expectInterruptEndsInOrder(game, "the race");
    }
    {
        // A career that has won the three courses of the ending but not seen it: any race, even
        // a retired one, leads to the ending.
        const std::string savePath = folder.file("local/datastore.sav");
        folder.writeFile("local/datastore.sav", std::string(kSaveFileSize, '\0'));
        ProgressRecord career;
        initProgressRecord(career);
        career.gameMode = 1;
        startCareer(career);
        for (int course : {1, 3, 10}) career.results[course][0] = 1;
        ASSERT_TRUE(saveSlot(career, 0, savePath.c_str()));

        GameProcess game(folder, display.name());
        ASSERT_TRUE(reach("Vantrel Opening Menu", 2000));
        ASSERT_TRUE(loadCareer(0));
        click(kHubButtonX, hubButtonY(1));
        ASSERT_TRUE(reach("Vantrel Course Select"));
        click(kPracticeTrackX, kPracticeTrackY);
        ASSERT_TRUE(reach("Vantrel Race", 500, 60000));
        display.command("xdotool key Escape");  // retire
        ASSERT_TRUE(reach("Vantrel Ending", 2000, 60000)) << "no ending after the retired race";
        shot("interrupt_ending.png");
        expectInterruptEndsInOrder(game, "the ending");
    }
}
