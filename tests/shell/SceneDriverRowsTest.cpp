// The scene driver's rows: which screen runs for an id, what is done before and after it, and
// what its run finds in the next-id variable. The screens are scripted; no frame is drawn.
#include "career/data/ProgressRecord.h"
#include "career/SceneRaceSelect.h"
#include "race/SceneRace.h"
#include "shell/SceneDriver.h"
#include "shell/framework/SceneLoop.h"
#include "support/NullDevice.h"
#include "tutorial/SceneTutorial.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

using namespace irr;

namespace {

struct Visit {
    int32_t id;
    int32_t nextOnEntry;
    int32_t credits;  // credits when the screen began
};

class ScriptedDriver : public SceneDriver {
public:
    std::deque<int32_t> nextIds;  // what each screen names, in order
    std::vector<Visit> visits;
    std::function<void(int32_t id, ProgressRecord&)> onScreen;
    std::function<void(SceneLoop&)> onScreenObject;
    // What the race reports; a race that is not flown reports nothing.
    std::function<void(SceneRace&)> raceResult;
    // What the tutorial does to the career while it runs; false: it could not be set up.
    std::function<bool(SceneTutorial&, ProgressRecord&)> tutorialRun;

protected:
    bool runScreen(SceneLoop& screen, int32_t id, int32_t* next) override {
        visits.push_back({id, *next, record().credits});
        if (onScreen) onScreen(id, record());
        if (onScreenObject) onScreenObject(screen);
        if (nextIds.empty()) return false;
        *next = nextIds.front();
        nextIds.pop_front();
        return true;
    }
    void runRace(SceneRace& race, int32_t* next) override {
        visits.push_back({sceneid::kRace, *next, record().credits});
        race.flown = false;
        if (raceResult) raceResult(race);
        *next = nextIds.front();
        nextIds.pop_front();
    }
    bool runTutorial(SceneTutorial& tutorial, int32_t* next) override {
        visits.push_back({sceneid::kTutorial, *next, record().credits});
        if (tutorialRun && !tutorialRun(tutorial, record())) return false;
        *next = nextIds.front();
        nextIds.pop_front();
        return true;
    }
};

class SceneDriverRows : public ::testing::Test {
protected:
    void SetUp() override {
        device = createNullDevice(&log);
        context.device = device;
        context.videoDriver = device->getVideoDriver();
        context.sceneManager = device->getSceneManager();
        context.guiEnvironment = device->getGUIEnvironment();
    }
    void TearDown() override { device->drop(); }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    SceneContext context;
};

TEST_F(SceneDriverRows, ACareerStartsOnlyWhenTheHubFollowsTheModeSelect) {
    ScriptedDriver driver;
    // title -> mode select -> hub -> load -> hub -> save -> hub -> course select -> hub -> ending
    // -> hub -> title -> load -> hub -> quit
    driver.nextIds = {3, 5, 6, 5, 7, 10, 11, 5, 14, 5, 2, 6, 5, 0};
    driver.onScreen = [](int32_t id, ProgressRecord& record) {
        if (id == 3) record.gameMode = 1;            // Normal chosen
        if (id == 5 || id == 10) record.credits += 111;  // the hub spends or earns something
    };
    ProgressRecord& record = driver.record();
    record.tutorialPlayed = 1;
    record.endingSeen = 1;
    driver.runSceneLoop(context, 2);

    const std::vector<int32_t> ids = {2, 3, 5, 6, 5, 7, 10, 11, 5, 14, 5, 2, 6, 5};
    ASSERT_EQ(driver.visits.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(driver.visits[i].id, ids[i]) << i;

    // The hub after the mode select began a fresh Normal career (3000 credits, no tutorial: the
    // driver cleared tutorialPlayed and endingSeen before the mode select).
    EXPECT_EQ(driver.visits[2].credits, 3000);
    EXPECT_EQ(record.endingSeen, 0);
    EXPECT_EQ(record.driveMode, 0);  // Normal careers start in drive mode 0
    // Every later visit of the hub went on with the same career.
    for (size_t i : {4u, 6u, 8u, 10u, 13u}) {
        EXPECT_EQ(driver.visits[i].credits, driver.visits[i - 1].credits) << "visit " << i << " restarted the career";
    }
    // The load and save screens find the id they were entered from; every other screen its own.
    EXPECT_EQ(driver.visits[3].nextOnEntry, 5);   // load from the hub
    EXPECT_EQ(driver.visits[5].nextOnEntry, 5);   // save from the hub
    EXPECT_EQ(driver.visits[12].nextOnEntry, 2);  // load from the title
    EXPECT_EQ(driver.visits[1].nextOnEntry, 3);
    EXPECT_EQ(driver.visits[6].nextOnEntry, 10);
    EXPECT_EQ(driver.visits[9].nextOnEntry, 14);
}

TEST_F(SceneDriverRows, EasyCareersStartInDriveModeOne) {
    ScriptedDriver driver;
    driver.nextIds = {5, 0};
    driver.onScreen = [](int32_t id, ProgressRecord& record) {
        if (id == 3) record.gameMode = 0;
    };
    driver.runSceneLoop(context, 3);
    EXPECT_EQ(driver.record().driveMode, 1);
    EXPECT_EQ(driver.visits[1].credits, 5000);
}

TEST_F(SceneDriverRows, ModeSelectCancelledStartsItAgainAndKeepsTheModeChosen) {
    ScriptedDriver driver;
    driver.nextIds = {3, 5, 0};  // the pad's cancel names the screen's own id
    int modeSelects = 0;
    driver.onScreen = [&](int32_t id, ProgressRecord& record) {
        if (id == 3 && modeSelects++ == 0) record.gameMode = 1;
    };
    driver.runSceneLoop(context, 3);
    EXPECT_EQ(modeSelects, 2);
    EXPECT_EQ(driver.record().gameMode, 1);
    EXPECT_EQ(driver.visits[2].credits, 3000);
}

TEST_F(SceneDriverRows, IdsWithoutAScreenEndTheLoopInOrder) {
    for (int32_t missing : {1, 8, 13, 99}) {
        log.lines.clear();
        ScriptedDriver driver;
        driver.nextIds = {missing, 5};
        driver.runSceneLoop(context, 11);
        ASSERT_EQ(driver.visits.size(), 1u) << missing;  // nothing ran after the id without a screen
        EXPECT_TRUE(log.contains("No screen for the next scene")) << missing;
    }
}

TEST_F(SceneDriverRows, TheTutorialGivesTheCareerAfterItItsBonusAndKeepsItsDriveMode) {
    ScriptedDriver driver;
    std::vector<SceneTutorial*> screens;
    driver.onScreen = [](int32_t id, ProgressRecord& record) {
        if (id == 3) record.gameMode = 1;  // Normal: drive mode 0 from the mode select
    };
    driver.tutorialRun = [&](SceneTutorial& tutorial, ProgressRecord& record) {
        screens.push_back(&tutorial);
        EXPECT_EQ(record.tutorialPlayed, 0) << "set only once the tutorial has run";
        EXPECT_EQ(tutorial.progress, &record);
        record.driveMode = 1;  // the player switched the drive mode during the lessons
        return true;
    };
    // title -> mode select -> tutorial -> hub -> title -> mode select -> tutorial -> hub -> quit
    driver.nextIds = {3, 4, 5, 2, 3, 4, 5, 0};
    driver.runSceneLoop(context, 2);
    const std::vector<int32_t> ids = {2, 3, 4, 5, 2, 3, 4, 5};
    ASSERT_EQ(driver.visits.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(driver.visits[i].id, ids[i]) << i;
    EXPECT_EQ(driver.visits[2].nextOnEntry, 4);
    // A Normal career begun after the tutorial: 8000 + 1000 - 5000.
    EXPECT_EQ(driver.visits[3].credits, 4000);
    EXPECT_EQ(driver.visits[7].credits, 4000);
    EXPECT_EQ(driver.record().tutorialPlayed, 1);
    EXPECT_EQ(driver.record().driveMode, 1) << "the drive mode chosen in the tutorial goes on into the career";
    // One tutorial screen, made on first use and kept.
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0], screens[1]);
}

TEST_F(SceneDriverRows, ATutorialThatCannotBeSetUpEndsTheLoopWithoutTheBonus) {
    ScriptedDriver driver;
    driver.tutorialRun = [](SceneTutorial&, ProgressRecord&) { return false; };
    driver.nextIds = {4, 5, 0};
    driver.runSceneLoop(context, 3);
    ASSERT_EQ(driver.visits.size(), 2u);  // the hub never ran
    EXPECT_EQ(driver.visits[1].id, 4);
    EXPECT_EQ(driver.record().tutorialPlayed, 0);
}

TEST_F(SceneDriverRows, AFailedScreenEndsTheLoop) {
    ScriptedDriver driver;
    driver.nextIds = {};  // the first screen fails to load
    driver.runSceneLoop(context, 6);
    EXPECT_EQ(driver.visits.size(), 1u);
}

TEST_F(SceneDriverRows, TheRaceReadsTheCourseChosenInTheCourseSelect) {
    ScriptedDriver driver;
    EXPECT_EQ(driver.chosenCourse(), 0);
    driver.nextIds = {5, 11, 0};
    int chosen = 7;
    driver.onScreenObject = [&](SceneLoop& screen) {
        if (auto* select = dynamic_cast<SceneRaceSelect*>(&screen)) select->selectedCourse = chosen++;
    };
    driver.runSceneLoop(context, 11);
    EXPECT_EQ(driver.chosenCourse(), 8);  // the last choice; the screen object outlived its runs
}

TEST_F(SceneDriverRows, AFlownRaceIsFoldedIntoTheCareerAndAnUnflownOneIsNot) {
    ScriptedDriver driver;
    ProgressRecord& record = driver.record();
    initProgressRecord(record);
    record.gameMode = 1;
    startCareer(record);
    const int32_t credits = record.credits;
    int32_t raceCourse = -1;
    driver.onScreenObject = [&](SceneLoop& screen) {
        if (auto* select = dynamic_cast<SceneRaceSelect*>(&screen)) select->selectedCourse = 2;
    };
    int races = 0;
    driver.raceResult = [&](SceneRace& race) {
        raceCourse = race.courseIndex;
        if (races++ == 1) return;  // the second race could not be flown
        race.flown = true;
        race.creditsEarned = 700;
        race.finalPlace = 1;
        race.lapsAtEnd = 3;
        race.lap1Split = 60000;
        race.lap2Split = 120000;
        race.finishTime = 180000;
    };
    // course select -> race -> hub -> course select -> race (not flown) -> hub -> quit
    driver.nextIds = {12, 5, 11, 12, 5, 0};
    driver.runSceneLoop(context, 11);
    EXPECT_EQ(races, 2);
    EXPECT_EQ(raceCourse, 2);
    EXPECT_EQ(record.credits, credits + 700);
    EXPECT_EQ(record.results[2][0], 1);
    EXPECT_EQ(record.bestTimes[2].finishTime, 180000);
}

}  // namespace
