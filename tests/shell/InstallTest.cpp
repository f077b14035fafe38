// End to end: the game installed with cmake --install, moved elsewhere and made read-only, is
// started through its launcher under a private X display. A new career saved into a slot lands in
// the user's data folder, seeded with the shipped settings; the game folder stays as installed.
#include "career/data/ProgressRecord.h"
#include "career/data/SaveFile.h"
#include "support/GameProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char kAppId[] = "io.github.vantrel.Vantrel";

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height from a PNG file's header; 0 x 0 when it is no PNG.
std::pair<int, int> pngSize(const fs::path& path) {
    const std::string head = readText(path).substr(0, 24);
    if (head.size() < 24 || head.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](int at) {
        int value = 0;
        for (int i = 0; i < 4; ++i) value = value * 256 + static_cast<unsigned char>(head[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

// Every file below a folder with its size and modification time, to see that nothing changed.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string state = "folder";
        if (!entry.is_directory()) {
            state = std::to_string(entry.file_size()) + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count());
        }
        files[fs::relative(entry.path(), folder).string()] = state;
    }
    return files;
}

void makeReadOnly(const fs::path& folder) {
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_symlink()) fs::permissions(entry.path(), write, fs::perm_options::remove);
    }
    fs::permissions(folder, write, fs::perm_options::remove);
}

void makeWritable(const fs::path& folder) {
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(folder, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    }
}

// Screen positions the journey clicks, as the menus lay them out.
constexpr int kQuestionYesX = 372 + 15 + 57;
constexpr int kQuestionNoX = 372 + 150 + 57;
constexpr int kQuestionY = 316 + 75 + 23;
constexpr int kHubButtonX = 17 + 90;
int hubButtonY(int i) { return 80 + 42 * i + 20; }
int slotY(int i) { return 63 + 73 + 48 * i + 24; }

class InstalledGame : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(home);
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        makeWritable(root);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Starts a launcher from a folder that is not the game folder, as a desktop would.
    void startLauncher(const fs::path& launcher, const std::string& displayName) {
        pid = fork();
        if (pid == 0) {
            if (chdir(root.c_str()) != 0) _exit(126);
            std::freopen((root / "stdout.txt").c_str(), "w", stdout);
            std::freopen((root / "stderr.txt").c_str(), "w", stderr);
            setenv("DISPLAY", displayName.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            setenv("HOME", home.c_str(), 1);
            setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(launcher.c_str(), launcher.filename().c_str(), nullptr);
            _exit(127);
        }
    }
    // The exit code once the program ended, or -1000 when it was still running at the timeout.
    int waitForExit(int timeoutMs) {
        for (int waited = 0; waited <= timeoutMs; waited += 50) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : -1000;
            }
            sleepMs(50);
        }
        return -1000;
    }

    void point(int x, int y) { display.point(x, y); }
    void click(int x, int y) { display.click(x, y); }
    bool reach(const std::string& caption, int settleMs = 1500) {
        if (display.waitForWindow(caption, 30000).empty()) return false;
        sleepMs(settleMs);
        return true;
    }
    std::string errorText() const { return readText(root / "stderr.txt"); }

    fs::path root = fs::temp_directory_path() / ("vantrel_install_" + std::to_string(getpid()));
    fs::path home = root / "home";
    fs::path dataHome = root / "data home";  // a blank in the path, as users' names may have
    pid_t pid = -1;
    VirtualDisplay display;
};

TEST_F(InstalledGame, ReadOnlyInstallSavesACareerIntoTheUsersDataFolder) {
    // The install copies the built game folder: a build without the game or its data has none.
    if (!fs::exists(VANTREL_GAME_DIR "/Vantrel") || !fs::exists(VANTREL_GAME_DIR "/data2/resource.kvx"))
        GTEST_SKIP() << "built without the game or its data";
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    const fs::path prefix = root / "prefix";
    const std::string install = std::string("'") + VANTREL_CMAKE_COMMAND + "' --install '" VANTREL_BUILD_DIR
                                "' --prefix '" + prefix.string() + "' > '" + (root / "install.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << readText(root / "install.txt");

    // What a desktop needs, where it looks for it.
    for (const char* file : {"bin/vantrel", "bin/vantrel-config", "share/vantrel/Vantrel", "share/vantrel/VantrelConfig",
                             "share/vantrel/data2/resource.kvx", "share/vantrel/local/kvx.conf"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }
    EXPECT_TRUE(fs::is_directory(prefix / "share/vantrel/data"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/applications" / (std::string(kAppId) + ".desktop")));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml")));
    for (int size : {48, 64, 128, 256}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(pngSize(prefix / "share/icons/hicolor" / folder / "apps" / (std::string(kAppId) + ".png")),
                  std::make_pair(size, size))
            << folder;
    }
    EXPECT_EQ(readText(prefix / "share/vantrel/local/kvx.conf"), readText(VANTREL_SOURCE_DIR "/tools/assets/kvx.conf"));

    // The installed tree moved elsewhere, its game folder read-only for everyone. Anti-aliasing off
    // in the copy's shipped settings keeps the frame rate up under software OpenGL.
    const fs::path moved = root / "moved";
    fs::copy(prefix, moved, fs::copy_options::recursive);
    const fs::path game = moved / "share/vantrel";
    std::string shipped = readText(game / "local/kvx.conf");
    const size_t antiAlias = shipped.find("antiAlias=true");
    if (antiAlias != std::string::npos) shipped.replace(antiAlias, 14, "antiAlias=false");
    std::ofstream(game / "local/kvx.conf", std::ios::binary | std::ios::trunc) << shipped;
    makeReadOnly(game);
    const auto gameBefore = snapshot(game);

    startLauncher(moved / "bin/vantrel", display.name());
    ASSERT_TRUE(reach("Vantrel Opening Menu", 2000)) << errorText();
    click(60, 500);  // new career
    ASSERT_TRUE(reach("Vantrel Game Mode Select", 1000));
    click(kQuestionNoX, kQuestionY);  // Normal
    sleepMs(1200);                    // the second question opens as the first closes
    click(kQuestionNoX - 2, kQuestionY);  // no tutorial
    ASSERT_TRUE(reach("Vantrel Game Menu"));
    click(kHubButtonX, hubButtonY(3));  // save
    ASSERT_TRUE(reach("Vantrel Game Save"));
    click(400, slotY(0));
    sleepMs(600);
    click(kQuestionYesX, kQuestionY);
    ASSERT_TRUE(reach("Vantrel Game Menu"));
    display.command("xdotool key Escape");  // the hub leaves for the title
    ASSERT_TRUE(reach("Vantrel Opening Menu", 2000));
    display.command("xdotool key Escape");  // the title leaves the game
    ASSERT_EQ(waitForExit(15000), 0) << errorText();

    const fs::path local = dataHome / "vantrel/local";
    EXPECT_EQ(readText(local / "kvx.conf"), shipped);
    EXPECT_NE(readText(local / "gamelog.txt").find("Irrlicht"), std::string::npos);
    ASSERT_TRUE(fs::is_regular_file(local / kSaveFileName));
    ProgressRecord saved;
    initProgressRecord(saved);
    ASSERT_TRUE(loadSlot(saved, 0, (local / kSaveFileName).c_str()));
    EXPECT_EQ(saved.gameMode, 1);
    EXPECT_EQ(saved.credits, 3000);  // a new Normal career without the tutorial

    EXPECT_EQ(snapshot(game), gameBefore);  // not a byte written into the game folder
    EXPECT_TRUE(fs::is_empty(home));        // the data home given was used, not ~/.local/share
}

}  // namespace
