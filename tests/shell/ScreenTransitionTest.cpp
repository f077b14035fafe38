// End to end: every way from one screen to the next, played on the real game with synthetic input
// under a private X display: a key tapped, the same key held down for 1.5 s (a held key acts once,
// on the screen it was pressed on, and never on the next), and the mouse. Each journey is one game
// start walking a chain of steps, one step's landing being the next one's start; after every step
// the window caption must name the screen the step leads to, and stay so while the screen settles,
// or the game must have ended with exit code 0. The pad cannot be driven from outside the process:
// its paths are covered by the screens' own tests, which post SDL events.
#include "career/data/ProgressRecord.h"
#include "career/data/SaveFile.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

using Clock = std::chrono::steady_clock;
int msSince(Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The screens, by their window captions (the race's grows a frame rate once it runs).
const char* const kTitle = "Vantrel Opening Menu";
const char* const kModeSelect = "Vantrel Game Mode Select";
const char* const kTutorial = "Vantrel Tutorial";
const char* const kHub = "Vantrel Game Menu";
const char* const kCourseSelect = "Vantrel Course Select";
const char* const kRace = "Vantrel Race";
const char* const kSave = "Vantrel Game Save";
const char* const kLoad = "Vantrel Game Load";
const char* const kEnding = "Vantrel Ending";
const char* const kEnded = nullptr;  // the game has ended, with exit code 0

constexpr int kHoldMs = 1500;
// Time a screen is watched after it came: its opening animation, and long enough for a key that
// leaked through from the screen before to have made it leave again.
constexpr int kSettleMs = 1500;

// Where the steps click, in screen pixels of the 1024 x 768 window.
struct Spot {
    int x;
    int y;
};
constexpr Spot kNewCareer{60, 500};
constexpr Spot kLoadCareer{121, 554};
constexpr Spot kSettings{138, 604};
constexpr Spot kLeaveGame{165, 654};
constexpr Spot kYes{372 + 15 + 57, 316 + 75 + 23};  // the question boxes' first button
constexpr Spot kNo{372 + 150 + 57, 316 + 75 + 23};  // and their second
constexpr Spot kEasy = kYes;
constexpr Spot kNormal = kNo;
constexpr Spot hubButton(int i) { return {17 + 90, 80 + 42 * i + 20}; }
constexpr Spot kShop = hubButton(0);
constexpr Spot kCourses = hubButton(1);
constexpr Spot kHubLoad = hubButton(2);
constexpr Spot kHubSave = hubButton(3);
constexpr Spot kToTitle = hubButton(4);
constexpr Spot kShopBack{232 + 90, 560 + 20};
constexpr Spot kPracticeTrack{322 + 32 + 68, 530};
constexpr Spot kCourseSelectBack{792 + 40, 684 + 15};
constexpr Spot slot(int i) { return {400, 63 + 73 + 48 * i + 24}; }
constexpr Spot kSlotListCancel{166 + 577 + 40, 63 + 564 + 12};
constexpr Spot kResultPanel{512, 384};

enum class Input { Tap, Hold, Click, CloseWindow, ResultPanel };

struct Step {
    const char* what;
    Input input;
    const char* key;  // Tap and Hold: an xdotool key name
    Spot spot;        // Click
    const char* lands;
    int withinMs;  // the landing comes within this time
};

constexpr int kLoadsWithin = 30000;
constexpr int kRaceLoadsWithin = 60000;  // a course or the tutorial track is built first
// The result panel closes by itself after a while; a key or click that closes it must be quicker.
constexpr int kPanelClosesWithin = 5000;

Step tap(const char* what, const char* key, const char* lands, int within = kLoadsWithin) {
    return {what, Input::Tap, key, {}, lands, within};
}
Step hold(const char* what, const char* key, const char* lands, int within = kLoadsWithin) {
    return {what, Input::Hold, key, {}, lands, within};
}
Step click(const char* what, Spot spot, const char* lands, int within = kLoadsWithin) {
    return {what, Input::Click, nullptr, spot, lands, within};
}
// Asks the window to close, as a window manager's close button does.
Step closeWindow(const char* what) { return {what, Input::CloseWindow, nullptr, {}, kEnded, 0}; }
// Waits for the race's result panel, which comes a few seconds after the finish or a retire.
Step resultPanel() { return {"the result panel shows", Input::ResultPanel, nullptr, {}, kRace, 30000}; }

// The careers a journey can find saved in slot 1.
enum class Saved { Nothing, NormalCareer, EasyCareerBeforeItsEnding };

struct Journey {
    const char* name;
    Saved saved;
    std::vector<Step> steps;
    int savedSlotAfter = -1;  // a slot the journey saves into
    bool settingsTool = false;  // a stand-in settings tool that records its start
};

// The steps from the title to the hub of a new Normal career without the tutorial.
std::vector<Step> newCareer() {
    return {click("title: new career", kNewCareer, kModeSelect),
            click("mode question: Normal", kNormal, kModeSelect),
            click("tutorial offer: no", kNo, kHub)};
}
// The steps from the title to the hub of the career in slot 1.
std::vector<Step> loadSlot1() {
    return {click("title: load a career", kLoadCareer, kLoad), click("load: slot 1", slot(0), kLoad),
            click("load question: yes", kYes, kHub)};
}
// From the hub, a retired race on the practice track, up to its result panel.
std::vector<Step> retiredRace(Input retireBy) {
    return {click("hub: course select", kCourses, kCourseSelect),
            click("course select: practice track", kPracticeTrack, kRace, kRaceLoadsWithin),
            retireBy == Input::Hold ? hold("race: Escape held retires", "Escape", kRace)
                                    : tap("race: Escape retires", "Escape", kRace),
            resultPanel()};
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Journey>& journeys() {
    static const std::vector<Journey> table = {
        {"TitleEscapeLeavesTheGame", Saved::Nothing, {tap("title: Escape", "Escape", kEnded)}},
        {"TitleEscapeHeldLeavesTheGame", Saved::Nothing, {hold("title: Escape held", "Escape", kEnded)}},
        {"TitleLeaveButtonLeavesTheGame", Saved::Nothing, {click("title: leave the game", kLeaveGame, kEnded)}},
        {"TitleSettingsStartTheToolAndLeave",
         Saved::Nothing,
         {click("title: settings", kSettings, kEnded)},
         -1,
         true},
        {"TitleLoadScreenAndNewCareer",
         Saved::NormalCareer,
         {click("title: load a career", kLoadCareer, kLoad), tap("load: Escape", "Escape", kTitle),
          click("title: load a career", kLoadCareer, kLoad), tap("load: Q", "q", kTitle),
          click("title: load a career", kLoadCareer, kLoad), click("load: cancel", kSlotListCancel, kTitle),
          click("title: load a career", kLoadCareer, kLoad), hold("load: Escape held", "Escape", kTitle),
          click("title: new career", kNewCareer, kModeSelect),
          click("mode question: Normal", kNormal, kModeSelect), click("tutorial offer: no", kNo, kHub),
          tap("hub: Q", "q", kTitle), tap("title: Q", "q", kEnded)}},
        {"ModeQuestionEscapeBackToTheTitle",
         Saved::Nothing,
         {click("title: new career", kNewCareer, kModeSelect), tap("mode question: Escape", "Escape", kTitle),
          click("title: new career", kNewCareer, kModeSelect),
          hold("mode question: Escape held", "Escape", kTitle), tap("title: Escape", "Escape", kEnded)}},
        {"TutorialOfferEscapeBackToTheModeQuestion",
         Saved::Nothing,
         {click("title: new career", kNewCareer, kModeSelect), click("mode question: Easy", kEasy, kModeSelect),
          tap("tutorial offer: Escape", "Escape", kModeSelect),
          // Back on the mode question, the first button is Easy again, not the tutorial.
          click("mode question: Easy", kEasy, kModeSelect),
          hold("tutorial offer: Escape held", "Escape", kModeSelect),
          click("mode question: Normal", kNormal, kModeSelect), click("tutorial offer: no", kNo, kHub),
          tap("hub: Escape", "Escape", kTitle), tap("title: Escape", "Escape", kEnded)}},
        {"TutorialLeftByKeysAndByMouse",
         Saved::Nothing,
         {click("title: new career", kNewCareer, kModeSelect),
          click("mode question: Normal", kNormal, kModeSelect),
          click("tutorial offer: yes", kYes, kTutorial, kRaceLoadsWithin),
          tap("tutorial: Escape asks to leave", "Escape", kTutorial),
          tap("leave question: Escape keeps the lesson", "Escape", kTutorial),
          tap("tutorial: Escape asks again", "Escape", kTutorial),
          tap("leave question: Left to yes", "Left", kTutorial),
          tap("leave question: Return on yes", "Return", kHub),
          hold("hub: Escape held", "Escape", kTitle),
          click("title: new career", kNewCareer, kModeSelect), click("mode question: Easy", kEasy, kModeSelect),
          click("tutorial offer: yes", kYes, kTutorial, kRaceLoadsWithin),
          // Held, Escape opens the question once: the repeats neither answer nor close it, so
          // Left and Return then leave.
          hold("tutorial: Escape held asks to leave", "Escape", kTutorial),
          tap("leave question: Left to yes", "Left", kTutorial),
          tap("leave question: Return on yes", "Return", kHub),
          click("hub: course select", kCourses, kCourseSelect), tap("course select: Escape", "Escape", kHub),
          tap("hub: Escape", "Escape", kTitle), click("title: new career", kNewCareer, kModeSelect),
          click("mode question: Normal", kNormal, kModeSelect),
          click("tutorial offer: yes", kYes, kTutorial, kRaceLoadsWithin),
          tap("tutorial: Escape asks to leave", "Escape", kTutorial),
          click("leave question: yes", kYes, kHub), tap("hub: Escape", "Escape", kTitle),
          tap("title: Escape", "Escape", kEnded)}},
        {"HubShopAndQuitQuestion",
         Saved::NormalCareer,
         loadSlot1() + std::vector<Step>{
             click("hub: shop", kShop, kHub),
             // The shop page covers the main menu: its course select button leads nowhere now.
             click("shop: where the course select button was", kCourses, kHub), click("shop: back", kShopBack, kHub),
             // The main menu is back: its second button leads to the course select.
             click("hub: course select", kCourses, kCourseSelect),
             click("course select: back", kCourseSelectBack, kHub), click("hub: shop", kShop, kHub),
             tap("shop: Escape leaves for the title", "Escape", kTitle)} +
             loadSlot1() + std::vector<Step>{
             click("hub: back to the title", kToTitle, kHub), click("quit question: no", kNo, kHub),
             click("hub: back to the title", kToTitle, kHub), click("quit question: yes", kYes, kTitle),
             click("title: leave the game", kLeaveGame, kEnded)}},
        {"SaveAndLoadFromTheHub",
         Saved::NormalCareer,
         loadSlot1() + std::vector<Step>{
             click("hub: save", kHubSave, kSave), tap("save: Escape", "Escape", kHub),
             click("hub: save", kHubSave, kSave), click("save: slot 3", slot(2), kSave),
             click("save question: no", kNo, kSave), click("save: cancel", kSlotListCancel, kHub),
             click("hub: save", kHubSave, kSave), click("save: slot 3", slot(2), kSave),
             click("save question: yes", kYes, kHub), click("hub: load", kHubLoad, kLoad),
             tap("load: Escape", "Escape", kHub), click("hub: load", kHubLoad, kLoad),
             click("load: cancel", kSlotListCancel, kHub), click("hub: load", kHubLoad, kLoad),
             click("load: slot 3", slot(2), kLoad), click("load question: yes", kYes, kHub),
             click("hub: save", kHubSave, kSave), hold("save: Escape held", "Escape", kHub),
             click("hub: load", kHubLoad, kLoad), hold("load: Escape held", "Escape", kHub),
             click("hub: save", kHubSave, kSave), closeWindow("save: the window closed")},
         2},
        {"CourseSelectBackToTheHub",
         Saved::Nothing,
         newCareer() + std::vector<Step>{
             click("hub: course select", kCourses, kCourseSelect), tap("course select: Escape", "Escape", kHub),
             click("hub: course select", kCourses, kCourseSelect), tap("course select: Q", "q", kHub),
             click("hub: course select", kCourses, kCourseSelect),
             click("course select: back", kCourseSelectBack, kHub),
             click("hub: course select", kCourses, kCourseSelect),
             hold("course select: Escape held", "Escape", kHub),
             click("hub: course select", kCourses, kCourseSelect),
             closeWindow("course select: the window closed")}},
        {"RetiredRacesResultPanelToTheHub",
         Saved::Nothing,
         newCareer() + retiredRace(Input::Hold) +
             std::vector<Step>{tap("result: Return", "Return", kHub, kPanelClosesWithin)} +
             retiredRace(Input::Tap) +
             std::vector<Step>{click("result: click", kResultPanel, kHub, kPanelClosesWithin)} +
             retiredRace(Input::Tap) +
             std::vector<Step>{tap("result: Escape", "Escape", kHub, kPanelClosesWithin)} +
             retiredRace(Input::Tap) +
             std::vector<Step>{hold("result: Escape held", "Escape", kHub, kPanelClosesWithin),
                               tap("hub: Escape", "Escape", kTitle), tap("title: Escape", "Escape", kEnded)}},
        {"EndingAfterTheDecidingRace",
         Saved::EasyCareerBeforeItsEnding,
         loadSlot1() + retiredRace(Input::Tap) +
             std::vector<Step>{tap("result: Return leads to the ending", "Return", kEnding, kPanelClosesWithin),
                               tap("ending: Return turns the first page", "Return", kEnding),
                               tap("ending: Return turns the second page", "Return", kEnding),
                               tap("ending: Return on the last page", "Return", kHub),
                               tap("hub: Escape", "Escape", kTitle)} +
             // The slot still holds the career before its ending: once more, with Return held.
             loadSlot1() + retiredRace(Input::Tap) +
             std::vector<Step>{click("result: click leads to the ending", kResultPanel, kEnding, kPanelClosesWithin),
                               hold("ending: Return held turns one page", "Return", kEnding),
                               tap("ending: Return turns the second page", "Return", kEnding),
                               tap("ending: Return on the last page", "Return", kHub),
                               tap("hub: Escape", "Escape", kTitle), tap("title: Escape", "Escape", kEnded)}},
    };
    return table;
}

// How a game that should still run has ended.
std::string endOf(GameProcess& game) {
    const GameRun run = game.wait(0);
    const std::string how = run.signal ? "signal " + std::to_string(run.signal) + " (" + strsignal(run.signal) + ")"
                                       : "exit code " + std::to_string(run.exitCode);
    return "the game ended by " + how + "\n" + run.errorText;
}

// The race's result panel: its left edge, a light line down the middle of the screen where the
// race itself never draws one.
bool resultPanelShows(const VirtualDisplay& display) {
    const std::string stats = display.command(
        "import -window root -crop 1x100+272+334 +repage png:- | convert - -format '%[fx:mean] %[fx:standard_deviation]' "
        "info:");
    double mean = 0.0;
    double deviation = 1.0;
    if (std::sscanf(stats.c_str(), "%lf %lf", &mean, &deviation) != 2) return false;
    return mean > 0.6 && deviation < 0.03;
}

// How a failing journey is named in the test's output.
void PrintTo(const Journey& journey, std::ostream* out) { *out << journey.name; }

// A game folder and display of its own, and the playing of steps.
class GameJourney : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        folder.writeFile("local/kvx.conf", shippedSettingsWithoutAntiAlias());
    }

    void prepareSave(Saved saved) {
        if (saved == Saved::Nothing) return;
        const std::string savePath = folder.file("local/datastore.sav");
        folder.writeFile("local/datastore.sav", std::string(kSaveFileSize, '\0'));
        ProgressRecord career;
        initProgressRecord(career);
        career.gameMode = saved == Saved::NormalCareer ? 1 : 0;
        startCareer(career);
        career.credits = 20000;
        if (saved == Saved::EasyCareerBeforeItsEnding) {
            // The three deciding courses won, the ending not yet seen: the next race, even a
            // retired one, leads to the ending.
            for (int course : {1, 3, 10}) career.results[course][0] = 1;
        }
        ASSERT_TRUE(saveSlot(career, 0, savePath.c_str()));
    }

    void useStandInSettingsTool() {
        folder.remove("VantrelConfig");
        folder.writeFile("VantrelConfig", "#!/bin/sh\necho started > tool_started.txt\n");
        std::filesystem::permissions(folder.file("VantrelConfig"), std::filesystem::perms::owner_all);
    }

    // Plays the step's input. Held: whether the screen changed while the key was still down, so
    // that the next screen met the held key.
    bool act(const Step& step) {
        bool changedWhileHeld = false;
        switch (step.input) {
            case Input::Tap: display.tapKey(step.key); break;
            case Input::Hold: {
                // The race's caption grows a frame rate: only the part before it names the screen.
                const auto screen = [this] {
                    const std::string caption = display.caption();
                    return caption.substr(0, caption.find(" ["));
                };
                const std::string before = screen();
                display.holdKey(step.key, kHoldMs, [&] {
                    if (!changedWhileHeld && screen() != before) changedWhileHeld = true;
                });
                break;
            }
            case Input::Click: display.click(step.spot.x, step.spot.y); break;
            case Input::CloseWindow: display.requestClose(display.waitForWindow("^Vantrel ", 1000)); break;
            case Input::ResultPanel: break;
        }
        return changedWhileHeld;
    }

    // Where the step, taken on the screen `from`, led: "" when it landed as it should, else what
    // went wrong.
    std::string landing(GameProcess& game, const Step& step, const std::string& from, Clock::time_point acted,
                        bool metHeldKey) {
        if (step.lands == kEnded) {
            const GameRun run = game.wait(15000);
            if (!run.exited) return "the game did not end";
            if (run.exitCode != 0) {
                return "the game ended by " + (run.signal ? "signal " + std::to_string(run.signal)
                                                          : "exit code " + std::to_string(run.exitCode)) +
                       "\n" + run.errorText;
            }
            std::printf("  %-50s -> %-26s %6d ms\n", step.what, "the end, exit code 0", msSince(acted));
            return "";
        }
        const std::string expected = step.lands;
        std::string caption;
        for (;;) {
            if (!game.running()) return "on \"" + caption + "\", " + endOf(game);
            caption = display.caption();
            const bool there = caption.rfind(expected, 0) == 0;
            if (there && (step.input != Input::ResultPanel || resultPanelShows(display))) break;
            if (!there && !caption.empty() && caption.rfind(from, 0) != 0) return "went to \"" + caption + "\"";
            if (msSince(acted) > step.withinMs) {
                return "on \"" + caption + "\" after " + std::to_string(step.withinMs) + " ms" +
                       (there ? " (no result panel)" : "");
            }
            sleepMs(100);
        }
        const int landedMs = msSince(acted);
        const auto settling = Clock::now();
        while (msSince(settling) < kSettleMs) {
            if (!game.running()) return "landed, then " + endOf(game);
            caption = display.caption();
            if (caption.rfind(expected, 0) != 0) {
                return caption.empty() ? "landed, then its window closed" : "landed, then went on to \"" + caption + "\"";
            }
            sleepMs(100);
        }
        std::printf("  %-50s -> %-26s %6d ms%s\n", step.what, step.lands, landedMs,
                    metHeldKey ? ", came while the key was held" : "");
        std::fflush(stdout);
        return "";
    }

    // Plays the steps from the screen `from`, which then names the screen the last step led to;
    // "" when every step landed, else which one did not and how.
    std::string play(GameProcess& game, const std::vector<Step>& steps, std::string& from, const std::string& name) {
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            const auto acted = Clock::now();
            const bool metHeldKey = act(step);
            const std::string wrong = landing(game, step, from, acted, metHeldKey);
            if (!wrong.empty()) {
                display.screenshot(std::string(VANTREL_SCREENSHOT_DIR) + "/transition_" + name + ".png");
                return "step " + std::to_string(i + 1) + ", on " + from + ": " + step.what + " should land on " +
                       (step.lands ? step.lands : "the end of the game (exit code 0)") + ", but: " + wrong;
            }
            if (step.lands) from = step.lands;
        }
        return "";
    }

    // Waits for the started game's title; false when it did not come, or the game ended first.
    bool startAtTitle(GameProcess& game) {
        const auto started = Clock::now();
        while (display.waitForWindow(kTitle, 500).empty()) {
            if (!game.running() || msSince(started) > 30000) return false;
        }
        sleepMs(kSettleMs);
        std::printf("  title after %d ms\n", msSince(started));
        return true;
    }

    VirtualDisplay display;
    TestGameFolder folder{"transitions"};
};

class ScreenTransition : public GameJourney, public ::testing::WithParamInterface<Journey> {};

TEST_P(ScreenTransition, EveryStepLandsWhereItLeads) {
    const Journey& journey = GetParam();
    prepareSave(journey.saved);
    if (journey.settingsTool) useStandInSettingsTool();
    GameProcess game(folder, display.name());
    ASSERT_TRUE(startAtTitle(game)) << game.wait(0).errorText;
    std::string from = kTitle;
    const std::string wrong = play(game, journey.steps, from, journey.name);
    ASSERT_TRUE(wrong.empty()) << wrong;
    if (journey.settingsTool) {
        for (int i = 0; i < 100 && !std::filesystem::exists(folder.file("tool_started.txt")); ++i) sleepMs(50);
        EXPECT_TRUE(std::filesystem::exists(folder.file("tool_started.txt"))) << "the settings tool was not started";
    }
    if (journey.savedSlotAfter >= 0) {
        ProgressRecord saved;
        initProgressRecord(saved);
        ASSERT_TRUE(loadSlot(saved, journey.savedSlotAfter, folder.file("local/datastore.sav").c_str()));
        EXPECT_EQ(saved.credits, 20000);
        EXPECT_EQ(saved.gameMode, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Journeys, ScreenTransition, ::testing::ValuesIn(journeys()),
                         [](const ::testing::TestParamInfo<Journey>& info) { return std::string(info.param.name); });

// One race flown to its finish by the automatic pilot (about three minutes of real time); its
// result panel is left with Escape, which leads to the hub and no further.
class WholeRace : public GameJourney {};

TEST_F(WholeRace, FinishedRaceResultPanelEscapeLeadsToTheHub) {
    GameProcess game(folder, display.name(), {{"VANTREL_TEST_AUTOPILOT", "1"}});
    ASSERT_TRUE(startAtTitle(game)) << game.wait(0).errorText;
    std::string from = kTitle;
    const std::string toRace =
        play(game,
             newCareer() + std::vector<Step>{click("hub: course select", kCourses, kCourseSelect),
                                             click("course select: practice track", kPracticeTrack, kRace,
                                                   kRaceLoadsWithin)},
             from, "whole_race");
    ASSERT_TRUE(toRace.empty()) << toRace;
    // Escape during the race would retire: it is pressed only once the panel shows.
    const auto raceStart = Clock::now();
    constexpr int kRaceLimitMs = 480000;
    bool panel = false;
    while (!panel && msSince(raceStart) < kRaceLimitMs) {
        ASSERT_TRUE(game.running()) << "the game ended during the race: " << game.wait(0).errorText;
        ASSERT_EQ(display.caption().rfind(kRace, 0), 0u) << "left the race before its result: " << display.caption();
        panel = resultPanelShows(display);
        if (!panel) sleepMs(1000);
    }
    std::printf("  race to its result panel: %d s\n", msSince(raceStart) / 1000);
    ASSERT_TRUE(panel) << "no result panel within " << kRaceLimitMs / 1000 << " s";
    display.screenshot(std::string(VANTREL_SCREENSHOT_DIR) + "/transition_whole_race_result.png");
    const std::string toTheEnd = play(game,
                                      {tap("result: Escape", "Escape", kHub, kPanelClosesWithin),
                                       tap("hub: Escape", "Escape", kTitle), tap("title: Escape", "Escape", kEnded)},
                                      from, "whole_race");
    EXPECT_TRUE(toTheEnd.empty()) << toTheEnd;
}

}  // namespace
