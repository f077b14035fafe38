// End-to-end: the real game binary's start-up failures, its title menu, and how it ends.
#include "support/ArchiveCopy.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

const char kShippedSettings[] = VANTREL_GAME_DIR "/local/kvx.conf";

std::string shippedSettings() {
    std::ifstream in(kShippedSettings, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The shipped settings with one key's line replaced.
std::string settingsWith(const std::string& key, const std::string& value) {
    std::string text = shippedSettings();
    const size_t start = text.find("\n" + key + "=") + 1;
    const size_t end = text.find('\n', start);
    return text.replace(start, end - start, key + "=" + value);
}

// Start-up failures, run with no display so message boxes fall back to standard error.
TEST(GameBinaryStartUp, FailuresGetTheirMessageAndExitCode) {
    struct Case {
        const char* what;
        std::string settings;  // "" removes the file
        std::map<std::string, std::string> env;
        int exitCode;
        std::vector<std::string> messages;
        std::vector<std::string> absent;
    };
    const std::string version100 = settingsWith("rlvNum", "100");
    const std::string version99 = settingsWith("rlvNum", "99");
    std::string noEndMarker = shippedSettings();
    noEndMarker.erase(noEndMarker.find("[game info end]"));

    const Case cases[] = {
        {"missing settings", "", {}, -1, {"Vantrel Error: read_config_file error"}, {}},
        {"settings without end marker", noEndMarker, {}, -1, {"Vantrel Error: read_config_file error"}, {}},
        {"version 100", version100, {}, -1, {"Vantrel Error: Version check error!"}, {"createDeviceEx"}},
        // Version 99 passes the check and gets as far as the device, which needs a display.
        {"version 99", version99, {}, -1, {"Vantrel Error: createDeviceEx error."}, {"Version check"}},
        {"SDL cannot start", shippedSettings(), {{"SDL_AUDIODRIVER", "no-such-driver"}}, -1,
         {"Vantrel SDL_Init Error: "}, {"createDeviceEx"}},
        // No audio device (a sound output that cannot be opened): a warning, and start-up goes on.
        {"no audio device",
         shippedSettings(),
         {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/nonexistent/folder/audio.raw"}},
         -1,
         {"Vantrel Mix_OpenAudio Error: ", "Vantrel Error: createDeviceEx error."},
         {}},
    };
    for (const Case& c : cases) {
        TestGameFolder folder("startup");
        if (c.settings.empty()) {
            folder.remove("local/kvx.conf");
        } else {
            folder.writeFile("local/kvx.conf", c.settings);
        }
        GameProcess game(folder, "", c.env);
        const GameRun run = game.wait(20000);
        ASSERT_TRUE(run.exited) << c.what;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        for (const std::string& m : c.messages) EXPECT_NE(run.errorText.find(m), std::string::npos) << c.what << "\n" << run.errorText;
        for (const std::string& m : c.absent) EXPECT_EQ(run.errorText.find(m), std::string::npos) << c.what << "\n" << run.errorText;
    }
}

// A folder or a named pipe where the settings file should be: the same error as a bad file,
// neither an abort nor a wait for a writer.
TEST(GameBinaryStartUp, SettingsThatAreNotAFileGetTheReadError) {
    for (const char* node : {"folder", "pipe"}) {
        TestGameFolder folder("settingsnode");
        folder.remove("local/kvx.conf");
        if (std::string(node) == "folder") {
            std::filesystem::create_directories(folder.file("local/kvx.conf"));
        } else {
            ASSERT_EQ(mkfifo(folder.file("local/kvx.conf").c_str(), 0644), 0);
        }
        GameProcess game(folder, "");
        const GameRun run = game.wait(20000);
        ASSERT_TRUE(run.exited) << node;
        EXPECT_EQ(run.exitCode, -1) << node;
        EXPECT_NE(run.errorText.find("Vantrel Error: read_config_file error"), std::string::npos)
            << node << "\n" << run.errorText;
    }
}

TEST(GameBinaryStartUp, UnwritableLogIsAWarningOnly) {
    TestGameFolder folder("nolog");
    std::filesystem::create_directories(folder.file("local/gamelog.txt"));  // a folder cannot be opened as the log
    GameProcess game(folder, "");
    const GameRun run = game.wait(20000);
    ASSERT_TRUE(run.exited);
    EXPECT_NE(run.errorText.find("Game Logfile Open Error: Game Logfile Open Error"), std::string::npos);
    EXPECT_NE(run.errorText.find("createDeviceEx error."), std::string::npos);  // it went on
}

class GameBinaryScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        // Anti-aliasing halves the frame rate of software OpenGL; the tests do not need it.
        folder.writeFile("local/kvx.conf", settingsWith("antiAlias", "false"));
    }

    VirtualDisplay display;
    TestGameFolder folder{"screen"};
};

TEST_F(GameBinaryScreen, MissingArchiveEndsSilently) {
    folder.remove("data2");
    GameProcess game(folder, display.name());
    const GameRun run = game.wait(30000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, -1);
    EXPECT_EQ(run.errorText.find("Vantrel"), std::string::npos) << run.errorText;
}

TEST_F(GameBinaryScreen, ArchiveThatIsNotAFileEndsSilently) {
    for (const char* node : {"folder", "pipe"}) {
        folder.remove("data2");
        std::filesystem::create_directories(folder.file("data2"));
        if (std::string(node) == "folder") {
            std::filesystem::create_directories(folder.file("data2/resource.kvx"));
        } else {
            ASSERT_EQ(mkfifo(folder.file("data2/resource.kvx").c_str(), 0644), 0);
        }
        GameProcess game(folder, display.name());
        const GameRun run = game.wait(30000);
        ASSERT_TRUE(run.exited) << node;
        EXPECT_EQ(run.exitCode, -1) << node;
        EXPECT_EQ(run.errorText.find("Vantrel"), std::string::npos) << node << "\n" << run.errorText;
    }
}

TEST_F(GameBinaryScreen, TitleMenuShowsAndEscapeLeavesTheGame) {
    GameProcess game(folder, display.name());
    const std::string window = display.waitForWindow("Vantrel Opening Menu", 30000);
    ASSERT_FALSE(window.empty()) << game.wait(0).errorText;
    sleepMs(2000);  // the buttons slide in over 30 frames
    display.command("xdotool mousemove 121 554");  // over "load career"
    sleepMs(400);
    EXPECT_TRUE(display.screenshot(VANTREL_SCREENSHOT_DIR "/title_menu.png"));
    display.command("xdotool key Escape");
    const GameRun run = game.wait(10000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);

    // Every engine line from the very first one, each on its own line.
    const std::string log = folder.readFile("local/gamelog.txt");
    EXPECT_EQ(log.rfind("Irrlicht Engine version", 0), 0u) << log;
    EXPECT_NE(log.find("\nUsing renderer: OpenGL"), std::string::npos) << log;
    EXPECT_EQ(log.back(), '\n');
}

TEST_F(GameBinaryScreen, SoftwareOpenGLDrawsWithoutAntiAliasingUnlessAskedThereToo) {
    const struct {
        const char* extraLine;  // added to the settings, which ask for anti-aliasing
        const char* logged;
    } cases[] = {
        {"", "Drawing without anti-aliasing on llvmpipe"},
        {"antiAliasOnSoftware=false\n", "Drawing without anti-aliasing on llvmpipe"},
        {"antiAliasOnSoftware=true\n", "Anti-aliasing on llvmpipe"},
    };
    for (const auto& c : cases) {
        std::string settings = settingsWith("antiAlias", "true");
        const size_t end = settings.find("[game info end]");
        ASSERT_NE(end, std::string::npos);
        const size_t old = settings.find("antiAliasOnSoftware=");
        if (old != std::string::npos) settings.erase(old, settings.find('\n', old) + 1 - old);
        settings.insert(settings.find("[game info end]"), c.extraLine);
        folder.writeFile("local/kvx.conf", settings);
        folder.remove("local/gamelog.txt");

        GameProcess game(folder, display.name());
        ASSERT_FALSE(display.waitForWindow("Vantrel Opening Menu", 30000).empty()) << game.wait(0).errorText;
        display.command("xdotool key Escape");
        ASSERT_TRUE(game.wait(10000).exited);
        const std::string log = folder.readFile("local/gamelog.txt");
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.extraLine << log;
        EXPECT_EQ(log.rfind("Irrlicht Engine version", 0), 0u) << "the engine's lines come first";
    }
}

TEST_F(GameBinaryScreen, ClosingTheWindowEndsNormally) {
    GameProcess game(folder, display.name());
    const std::string window = display.waitForWindow("Vantrel Opening Menu", 30000);
    ASSERT_FALSE(window.empty());
    sleepMs(300);
    ASSERT_TRUE(display.requestClose(window));
    const GameRun run = game.wait(10000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(GameBinaryScreen, InterruptEndsNormally) {
    GameProcess game(folder, display.name());
    ASSERT_FALSE(display.waitForWindow("Vantrel Opening Menu", 30000).empty());
    kill(game.processId(), SIGTERM);  // as Ctrl+C or a logout does
    const GameRun run = game.wait(10000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(GameBinaryScreen, ConfigurationButtonStartsTheToolInItsOwnGroup) {
    // A stand-in tool that records its process id and process group.
    folder.remove("VantrelConfig");
    folder.writeFile("VantrelConfig",
                     "#!/bin/sh\necho \"$$ $(cut -d' ' -f5 /proc/$$/stat)\" > started.txt.part\n"
                     "mv started.txt.part started.txt\n");
    std::filesystem::permissions(folder.file("VantrelConfig"), std::filesystem::perms::owner_all);

    GameProcess game(folder, display.name());
    ASSERT_FALSE(display.waitForWindow("Vantrel Opening Menu", 30000).empty());
    sleepMs(2000);
    display.command("xdotool mousemove 138 604 click 1");  // "configuration"
    const GameRun run = game.wait(10000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);

    for (int i = 0; i < 100 && !std::filesystem::exists(folder.file("started.txt")); ++i) sleepMs(50);
    std::istringstream started(folder.readFile("started.txt"));
    long pid = 0;
    long group = 0;
    ASSERT_TRUE(started >> pid >> group) << "the tool was not started";
    EXPECT_EQ(pid, group);               // a group of its own
    EXPECT_NE(group, static_cast<long>(getpgrp()));
}

TEST_F(GameBinaryScreen, MissingSkinFontEndsThroughShutdown) {
    // The archive holds the font; without the archive's copy and without one on disk the title
    // menu cannot load, and the driver shuts down in order.
    folder.remove("data2");
    std::filesystem::create_directories(folder.file("data2"));
    folder.writeFile("data2/resource.kvx", "");
    GameProcess game(folder, display.name());
    const GameRun run = game.wait(30000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(folder.readFile("local/gamelog.txt").find("fonthaettenschweiler.bmp"), std::string::npos);
}

TEST_F(GameBinaryScreen, DamagedSkinFontIsAMissingOne) {
    // The skin font's picture claims 60000 x 60000 pixels in a file of a few bytes: it is refused
    // before the engine decodes it, and the title menu ends through shutdown as with no font at all.
    std::vector<uint8_t> font(54 + 64, 0);
    const uint32_t fields[][2] = {{2, 54 + 64}, {10, 54}, {14, 40}, {18, 60000}, {22, 60000}};
    font[0] = 'B';
    font[1] = 'M';
    for (const auto& field : fields) {
        for (int i = 0; i < 4; ++i) font[field[0] + i] = static_cast<uint8_t>(field[1] >> (8 * i));
    }
    font[26] = 1;
    font[28] = 32;
    folder.remove("data2");
    std::filesystem::create_directories(folder.file("data2"));
    ASSERT_TRUE(copyArchiveReplacing(VANTREL_GAME_DIR "/data2/resource.kvx", folder.file("data2/resource.kvx"),
                                     {{"data/font/fonthaettenschweiler.bmp", font}}));
    GameProcess game(folder, display.name());
    const GameRun run = game.wait(30000);
    ASSERT_TRUE(run.exited) << run.errorText;
    EXPECT_EQ(run.exitCode, 0);
    const std::string log = folder.readFile("local/gamelog.txt");
    EXPECT_NE(log.find("Damaged game data, not loaded: data/font/fonthaettenschweiler.bmp is 60000 x 60000 pixels"),
              std::string::npos)
        << log;
}

}  // namespace
