// Start-up in its fixed order, the scene loop, and shutdown in its fixed order.
#include "shell/SceneDriver.h"

#include "KVXConf.h"
#include "LocalFolder.h"
#include "MessageBox.h"
#include "ProcessStart.h"
#include "platform/DesktopWindow.h"
#include "career/SceneGameMenu.h"
#include "career/SceneGameSelect.h"
#include "career/SceneLoad.h"
#include "career/SceneRaceSelect.h"
#include "career/SceneSave.h"
#include "frontend/SceneEnding.h"
#include "frontend/SceneLogo.h"
#include "frontend/SceneOpening.h"
#include "race/SceneRace.h"
#include "shell/framework/EventPump.h"
#include "shell/framework/FramePresent.h"
#include "shell/framework/GameLog.h"
#include "shell/archive/KvxArchiveLoader.h"
#include "shell/archive/MeshGate.h"
#include "shell/archive/PictureGate.h"
#include "shell/framework/SoundBank.h"
#include "tutorial/SceneTutorial.h"

#include <SDL_mixer.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace irr;
using platform::MessageIcon;
using platform::showMessageBox;

namespace {
const char kErrorCaption[] = "Vantrel Error";
const char kLogName[] = "gamelog.txt";  // in the local folder, beside the settings and saves
const char kArchivePath[] = "data2/resource.kvx";
const char kConfigToolPath[] = "./VantrelConfig";
constexpr u32 kTitleBarRoom = 48;  // what a window manager's title bar may take of the work area

// The window the settings ask for. The game always draws its 1024 x 768 picture; a larger window
// shows it scaled. Full screen is a window as large as the screen, shown by the window manager
// without decorations, so the monitor keeps its video mode.
core::dimension2du chooseWindowSize(const KVXConf& conf) {
    const core::dimension2du picture(present::kPictureWidth, present::kPictureHeight);
    const int32_t scale = knownWindowScale(conf.windowScale);
    if (!conf.fullScreen && scale == KVXConf::kWindowScaleDefault) return picture;
    DesktopArea desktop;
    if (!readDesktopArea(desktop)) return picture;
    if (conf.fullScreen) return core::dimension2du(desktop.width, desktop.height);
    return present::windowSizeFor(scale, core::dimension2du(desktop.workWidth, desktop.workHeight), kTitleBarRoom);
}
}  // namespace

// Multisampling as the settings ask, except on software OpenGL: there it about halves the frame
// rate, so it is used only when the player asked for it there too. `note` says why, for the log.
int antiAliasSamples(const KVXConf& conf, std::string& note) {
    note.clear();
    if (!conf.antiAlias) return 0;
    std::string renderer;
    if (!openGLIsSoftware(renderer)) return 4;
    const std::string name = renderer.empty() ? "software OpenGL" : renderer;
    if (conf.antiAliasOnSoftware) {
        note = "Anti-aliasing on " + name + " (software OpenGL), as the settings ask.";
        return 4;
    }
    note = "Drawing without anti-aliasing on " + name +
           " (software OpenGL), where it about halves the frame rate; VantrelConfig can turn it on there too.";
    return 0;
}

SceneDriver::SceneDriver() = default;

SceneDriver::~SceneDriver() { destroyScreens(); }

int SceneDriver::run() {
    int exitCode = 0;
    if (!startUp(exitCode)) return exitCode;
    sceneLoop();
    shutdown();
    return 0;
}

bool SceneDriver::startUp(int& exitCode) {
    exitCode = -1;
    settleLocalFolder();  // before any file of the local folder is read or written
    if (read_config_file() != 0) {
        showMessageBox(kErrorCaption, "read_config_file error", MessageIcon::Error);
        return false;
    }
    if (kvxConf.rlvNum >= 100) {
        showMessageBox(kErrorCaption, "Version check error!", MessageIcon::Error);
        return false;
    }
    if (SDL_Init(SDL_INIT_EVERYTHING) < 0) {
        showMessageBox("Vantrel SDL_Init Error", SDL_GetError(), MessageIcon::Error);
        return false;
    }
    std::atexit(SDL_Quit);
    if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 4096) != 0) {
        showMessageBox("Vantrel Mix_OpenAudio Error", SDL_GetError(), MessageIcon::Warning);
    }
    if (!gamelog::open((localFolder() + kLogName).c_str())) {
        showMessageBox("Game Logfile Open Error", "Game Logfile Open Error", MessageIcon::Warning);
    }
    if (const std::string note = settleCameraFar(kvxConf); !note.empty()) gamelog::writeLine(note.c_str());

    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_OPENGL;
    params.WindowSize = chooseWindowSize(kvxConf);
    params.Bits = 32;
    params.Fullscreen = false;  // see chooseWindowSize
    params.Stencilbuffer = kvxConf.stencilbuffer;
    params.Vsync = false;
    std::string antiAliasNote;
    params.AntiAlias = antiAliasSamples(kvxConf, antiAliasNote);
    params.HighPrecisionFPU = kvxConf.highPrecisionFPU;
    params.EventReceiver = &relay;  // every engine log line, from the first, reaches the log file
    device = createDeviceEx(params);
    if (!device) {
        showMessageBox(kErrorCaption, "createDeviceEx error.", MessageIcon::Error);
        Mix_CloseAudio();
        gamelog::close();
        return false;
    }

    if (!antiAliasNote.empty()) gamelog::writeLine(antiAliasNote.c_str());
    if (kvxConf.fullScreen) {
        const video::SExposedVideoData window = device->getVideoDriver()->getExposedVideoData();
        requestFullscreen(window.OpenGLLinux.X11Display, window.OpenGLLinux.X11Window);
    }
    present::attach(device);

    context.useDevice(device);
    context.eventRelay = &relay;
    context.videoDriver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, true);

    if (!KvxArchiveLoader::mount(device, kArchivePath)) {
        present::detach();
        device->drop();
        device = nullptr;
        Mix_CloseAudio();
        gamelog::close();
        return false;
    }
    // Every picture and mesh, from the archive or the disk, is checked before the engine's
    // decoders see it.
    PictureGate::install(device);
    MeshGate::install(device);

    eventpump::openPad();  // and any pad plugged in later, on every screen

    soundBank = new SoundBank();
    loadSoundBank(device, *soundBank);
    context.soundBank = soundBank;
    Mix_PlayMusic(soundBank->music[sound::kRaceMusic0], -1);
    Mix_FadeOutMusic(50);
    sound::setVolumes(*soundBank, kvxConf.seVol, kvxConf.bgmVol);

    std::srand(static_cast<unsigned>(std::time(nullptr)));
    initProgressRecord(progress);

    exitCode = 0;
    logo = new SceneLogo(context);
    if (!logo->run()) {
        shutdown();
        return false;
    }
    leaveScreen();
    currentId = sceneid::kTitle;
    return true;
}

void SceneDriver::runSceneLoop(const SceneContext& sceneContext, int32_t firstId) {
    context = sceneContext;
    device = sceneContext.device;
    previousId = 0;
    currentId = firstId;
    sceneLoop();
    device = nullptr;  // the caller's
}

int32_t SceneDriver::chosenCourse() const { return raceSelect ? raceSelect->selectedCourse : 0; }

bool SceneDriver::runScreen(SceneLoop& screen, int32_t, int32_t* next) { return screen.run(next); }

void SceneDriver::runRace(SceneRace& screen, int32_t* next) {
    screen.loadHudResources();
    screen.prepareRace();
    screen.run(*next);
}

bool SceneDriver::runTutorial(SceneTutorial& screen, int32_t* next) { return screen.run(*next); }

void SceneDriver::sceneLoop() {
    for (;;) {
        nextId = currentId;
        if (!runScene(currentId, nextId)) return;
        previousId = currentId;
        currentId = nextId;
        if (currentId == sceneid::kQuit) return;
    }
}

bool SceneDriver::runScene(int32_t id, int32_t& next) {
    switch (id) {
        case sceneid::kTitle: {
            if (!opening) {
                SceneContext titleContext = context;
                titleContext.gpuServices = nullptr;  // the title menu uses no shaders
                opening = new SceneOpening(titleContext);
            }
            if (!runScreen(*opening, id, &next)) return false;
            break;
        }
        case sceneid::kGameSelect: {
            if (!gameSelect) gameSelect = new SceneGameSelect(context, &progress);
            // A new career is being chosen: no tutorial played for it yet, no ending seen.
            progress.tutorialPlayed = 0;
            progress.endingSeen = 0;
            if (!runScreen(*gameSelect, id, &next)) return false;
            progress.driveMode = progress.gameMode == 0 ? 1 : 0;  // Easy careers start assisted
            break;
        }
        case sceneid::kTutorial: {
            if (!tutorial) tutorial = new SceneTutorial(context, &progress);
            // A tutorial that could not be set up (its font, track or craft missing) ends the game.
            if (!runTutorial(*tutorial, &next)) return false;
            progress.tutorialPlayed = 1;  // the career started next gets the tutorial bonus
            break;
        }
        case sceneid::kCareerHub:
        case sceneid::kCareerHubAgain: {
            if (!gameMenu) gameMenu = new SceneGameMenu(context, &progress);
            if (previousId == sceneid::kGameSelect || previousId == sceneid::kTutorial) gameMenu->startCareer();
            if (!runScreen(*gameMenu, id, &next)) return false;
            break;
        }
        case sceneid::kLoad: {
            if (!loadScreen) {
                loadScreen = new SceneLoad(context, &progress);
                loadScreen->savePath = localFolder() + kSaveFileName;
            }
            next = previousId;  // where the screen goes back to
            if (!runScreen(*loadScreen, id, &next)) return false;
            break;
        }
        case sceneid::kSave: {
            if (!saveScreen) {
                saveScreen = new SceneSave(context, &progress);
                saveScreen->savePath = localFolder() + kSaveFileName;
            }
            next = previousId;
            if (!runScreen(*saveScreen, id, &next)) return false;
            break;
        }
        case sceneid::kCourseSelect: {
            if (!raceSelect) raceSelect = new SceneRaceSelect(context, &progress);
            if (!runScreen(*raceSelect, id, &next)) return false;
            break;
        }
        case sceneid::kRace: {
            if (!race) {
                race = new SceneRace(context, &progress);
                // Test hook of the end-to-end tests: the automatic pilot flies the player's craft.
                race->autopilot = std::getenv("VANTREL_TEST_AUTOPILOT") != nullptr;
            }
            race->stencilShadows = kvxConf.stencilbuffer ? 1 : 0;
            race->courseIndex = chosenCourse();
            runRace(*race, &next);
            leaveScreen();
            // A race that could not be flown leaves the career as it was.
            if (race->flown) applyRace(race->courseIndex, race->result(), next);
            return true;
        }
        case sceneid::kEnding: {
            if (!ending) ending = new SceneEnding(context, &progress);
            if (!runScreen(*ending, id, &next)) return false;
            break;
        }
        case sceneid::kConfigTool:
            platform::startDetachedProcess(kConfigToolPath, "VantrelConfig");
            next = sceneid::kQuit;
            return true;
        default:
            // No screen answers to this id: end the game in order rather than guess.
            device->getLogger()->log("No screen for the next scene; the game ends.", ELL_ERROR);
            return false;
    }
    leaveScreen();
    return true;
}

void SceneDriver::leaveScreen() {
    // The screen's run has ended: no event reaches it any more, so a log line of the engine
    // (the next screen loading its pictures) goes to the log file and never to a screen whose GUI
    // is being cleared.
    relay.setScreen(nullptr);
    if (context.eventRelay) context.eventRelay->setScreen(nullptr);
    context.sceneManager->clear();
    context.guiEnvironment->clear();
    releaseUnusedPictures();
}

void SceneDriver::applyRace(int32_t courseIndex, const RaceResult& result, int32_t& next) {
    applyRaceResult(progress, courseIndex, result, next);
}

void SceneDriver::releaseUnusedPictures() {
    // Every screen loads its pictures again on each visit, but the driver would keep each one for
    // the rest of the program (twice: its own copy and the GL one), so the menus' pictures would
    // still take their memory in a race. What no GUI element, font or instrument holds any more
    // goes back; the 3D textures stay, as meshes kept in the mesh cache point at them.
    video::IVideoDriver* driver = context.videoDriver;
    for (u32 i = driver->getTextureCount(); i-- > 0;) {
        video::ITexture* texture = driver->getTextureByIndex(i);
        const core::stringc name(texture->getName().getPath());
        if (name.find("data/gui/") >= 0 && texture->getReferenceCount() == 1) driver->removeTexture(texture);
    }
}

void SceneDriver::destroyScreens() {
    // No event may reach a screen once it is gone: the engine still logs while it tears down, and
    // the relay would hand those lines to whichever screen was shown last.
    relay.setScreen(nullptr);
    if (context.eventRelay) context.eventRelay->setScreen(nullptr);
    // In the fixed order: ending, race, course select, save, load, hub, tutorial, mode select,
    // title, logo.
    delete ending;
    ending = nullptr;
    delete race;
    race = nullptr;
    delete raceSelect;
    raceSelect = nullptr;
    delete saveScreen;
    saveScreen = nullptr;
    delete loadScreen;
    loadScreen = nullptr;
    delete gameMenu;
    gameMenu = nullptr;
    delete tutorial;
    tutorial = nullptr;
    delete gameSelect;
    gameSelect = nullptr;
    delete opening;
    opening = nullptr;
    delete logo;
    logo = nullptr;
}

void SceneDriver::shutdown() {
    Mix_CloseAudio();
    eventpump::closePad();
    destroyScreens();
    if (soundBank) freeSoundBank(*soundBank);
    delete soundBank;
    soundBank = nullptr;
    present::detach();
    if (device) device->drop();
    device = nullptr;
    gamelog::close();
}
