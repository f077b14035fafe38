// The game's entry: start-up, the loop over scene ids, and the orderly shutdown.
#pragma once

#include "career/data/ProgressRecord.h"
#include "shell/framework/EventRelay.h"
#include "shell/framework/SceneBase.h"
#include "shell/framework/SceneIds.h"

#include <SDL.h>

#include <cstdint>
#include <string>

struct KVXConf;
struct SoundBank;

// The multisampling samples for the window: 4 when the settings ask for anti-aliasing, except on
// software OpenGL, where only `antiAliasOnSoftware` also asks for it; `note` says why for the log.
int antiAliasSamples(const KVXConf& conf, std::string& note);
class SceneLoop;
class SceneLogo;
class SceneOpening;
class SceneGameSelect;
class SceneGameMenu;
class SceneLoad;
class SceneSave;
class SceneRaceSelect;
class SceneEnding;
class SceneRace;
class SceneTutorial;

class SceneDriver {
public:
    SceneDriver();
    virtual ~SceneDriver();

    // Runs the whole game; returns the process exit code (0, or -1 for a failed start-up).
    int run();

    // Folds a finished race into the career; may turn `nextId` into the ending.
    void applyRace(int32_t courseIndex, const RaceResult& result, int32_t& nextId);

    // The scene loop alone, from `firstId`, over an engine context the caller owns (tests run it
    // on a windowless device with scripted screens). Screens made stay until the driver goes.
    void runSceneLoop(const SceneContext& sceneContext, int32_t firstId);

    ProgressRecord& record() { return progress; }
    // The course last chosen in the course select (the race's course index); 0 before any.
    int32_t chosenCourse() const;

protected:
    // Shows one screen: its run with the next-id variable. Tests replace it with a script.
    virtual bool runScreen(SceneLoop& screen, int32_t id, int32_t* next);
    // Flies one race: HUD, preparation, run. Tests replace it with a scripted result.
    virtual void runRace(SceneRace& race, int32_t* next);
    // Shows the tutorial; false when it could not be set up. Tests replace it with a script.
    virtual bool runTutorial(SceneTutorial& tutorial, int32_t* next);

private:
    bool startUp(int& exitCode);
    void sceneLoop();
    // Runs the screen of `id`; false ends the loop (failed screen, or an id without a screen).
    bool runScene(int32_t id, int32_t& next);
    void shutdown();
    void destroyScreens();
    // Ends a screen's visit: events reach no screen until the next one starts, and the scene and
    // the GUI it made are cleared.
    void leaveScreen();
    // Hands back to the driver the GUI pictures nothing holds after a screen.
    void releaseUnusedPictures();

    EventRelay relay;
    SceneContext context;
    irr::IrrlichtDevice* device = nullptr;
    SoundBank* soundBank = nullptr;
    ProgressRecord progress;

    int32_t currentId = 0;
    int32_t previousId = 0;
    int32_t nextId = 0;

    SceneLogo* logo = nullptr;
    SceneOpening* opening = nullptr;
    SceneGameSelect* gameSelect = nullptr;
    SceneTutorial* tutorial = nullptr;
    SceneGameMenu* gameMenu = nullptr;
    SceneLoad* loadScreen = nullptr;
    SceneSave* saveScreen = nullptr;
    SceneRaceSelect* raceSelect = nullptr;
    SceneRace* race = nullptr;
    SceneEnding* ending = nullptr;
};
