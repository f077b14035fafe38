// End to end: damaged and foreign game data, in the archive or loose in data/, is a missing file
// to the real game. Each run puts several hostile files in one game folder: the title's pictures
// and music, the title's font, and the practice track's meshes, textures and sky.
#include "support/ArchiveCopy.h"
#include "support/GameProcess.h"
#include "support/HostileFiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace hostile;
namespace sfs = std::filesystem;

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

const std::string kShippedData = VANTREL_GAME_DIR "/data";
const std::string kShippedArchive = VANTREL_GAME_DIR "/data2/resource.kvx";

// What a hostile file is and where it goes: into the archive in place of the entry, or loose on
// disk (the archive's entry left out) as a file, a folder or a named pipe.
enum class Place { Archive, LooseFile, LooseFolder, LoosePipe };

struct Hostile {
    const char* name;  // the game's path, "data/..."
    Place place;
    std::vector<uint8_t> data;
};

class GameBinaryDamagedData : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        std::ifstream in(VANTREL_GAME_DIR "/local/kvx.conf", std::ios::binary);
        std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = settings.find("antiAlias=true");
        if (at != std::string::npos) settings.replace(at, 14, "antiAlias=false");
        folder.writeFile("local/kvx.conf", settings);
    }

    // A data/ of our own (the shipped sounds linked in, file by file) and an archive copy, with
    // the hostile files in place.
    void prepare(const std::vector<Hostile>& files) {
        folder.remove("data");
        folder.remove("data2");
        sfs::create_directories(folder.file("data2"));
        for (const char* sub : {"bgm", "se"}) {
            sfs::create_directories(folder.file(std::string("data/") + sub));
            for (const auto& entry : sfs::directory_iterator(kShippedData + "/" + sub)) {
                sfs::create_symlink(entry.path(), folder.file(std::string("data/") + sub + "/" +
                                                              entry.path().filename().string()));
            }
        }
        std::map<std::string, std::vector<uint8_t>> replaced;
        std::set<std::string> removed;
        for (const Hostile& h : files) {
            if (h.place == Place::Archive) {
                replaced[h.name] = h.data;
                continue;
            }
            removed.insert(h.name);
            const std::string path = folder.file(h.name);
            sfs::create_directories(sfs::path(path).parent_path());
            sfs::remove(path);
            if (h.place == Place::LooseFile) {
                std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(h.data.data()), h.data.size());
            } else if (h.place == Place::LooseFolder) {
                sfs::create_directories(path);
            } else {
                ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
            }
        }
        ASSERT_TRUE(copyArchiveEditing(kShippedArchive, folder.file("data2/resource.kvx"), replaced, removed));
    }

    // Every hostile file is named in the log on a line that refuses it.
    void expectLogged(const std::vector<Hostile>& files) {
        const std::string log = folder.readFile("local/gamelog.txt");
        for (const Hostile& h : files) {
            const std::string refusal = h.place == Place::LooseFolder || h.place == Place::LoosePipe
                                            ? "Not a regular file, not loaded:"
                                            : "Damaged game data, not loaded:";
            bool found = false;
            for (size_t at = log.find(refusal); at != std::string::npos; at = log.find(refusal, at + 1)) {
                const size_t end = log.find('\n', at);
                if (log.substr(at, end - at).find(h.name) != std::string::npos) found = true;
            }
            EXPECT_TRUE(found) << h.name << " is not logged as refused";
        }
    }

    void click(int x, int y) { display.click(x, y); }
    bool reach(const std::string& caption, int settleMs, int timeoutMs = 30000) {
        if (display.waitForWindow(caption, timeoutMs).empty()) return false;
        sleepMs(settleMs);
        return true;
    }

    // From the title: a new Normal career without the tutorial, the course select, the practice
    // track chosen.
    bool toPracticeTrack() {
        if (!reach("Vantrel Opening Menu", 2000)) return false;
        click(60, 500);
        if (!reach("Vantrel Game Mode Select", 1000)) return false;
        const int questionY = 316 + 75 + 23;
        click(372 + 150 + 57, questionY);
        sleepMs(1200);
        click(372 + 150 + 57 - 2, questionY);
        if (!reach("Vantrel Game Menu", 1500)) return false;
        click(17 + 90, 80 + 42 + 20);
        if (!reach("Vantrel Course Select", 1500)) return false;
        click(322 + 32 + 68, 530);
        return true;
    }

    VirtualDisplay display;
    TestGameFolder folder{"damaged"};
};

// 4 x 2 pixels of 8 bits whose first run covers 255.
std::vector<uint8_t> longRun8() { return rleBmp(4, 2, 8, {255, 1, 0, 1}); }

TEST_F(GameBinaryDamagedData, TitlePicturesAndMusicThatWouldBreakTheEngineAreMissingOnes) {
    // Every picture of the title but its background and font, each a kind of damage, under the
    // .png names the game asks for: the engine picks its decoder by content. The title music is
    // a named pipe with no writer.
    const std::vector<Hostile> files = {
        {"data/gui/title_back.png", Place::Archive, longRun8()},
        {"data/gui/title_str.png", Place::Archive, rleBmp(4, 2, 4, {0, 40, 0x12, 0x34, 0, 1})},
        {"data/gui/open_mb_1.png", Place::Archive, rleBmp(4, 2, 32, {4, 1, 0, 0, 4, 2, 0, 1}, 1)},
        {"data/gui/open_mb_1on.png", Place::Archive, rleBmp(16384, 16384, 8, std::vector<uint8_t>(1024, 0))},
        {"data/gui/open_mb_2.png", Place::Archive, bmp(60000, 60000, 32, 64)},
        {"data/gui/open_mb_2on.png", Place::Archive, tga(65535, 65535, false)},
        {"data/gui/open_mb_3.png", Place::Archive, tga(1, 1, true)},
        {"data/gui/open_mb_3on.png", Place::Archive, jpeg(65500, 65500)},
        {"data/gui/open_mb_4.png", Place::Archive, png(60000, 16)},
        {"data/gui/open_mb_4on.png", Place::Archive, bytes("no picture here")},
        {"data/bgm/bgm17.ogg", Place::LoosePipe, {}},
    };
    prepare(files);
    GameProcess game(folder, display.name());
    ASSERT_TRUE(reach("Vantrel Opening Menu", 2500)) << game.wait(0).errorText;
    EXPECT_TRUE(game.running());
    display.command("xdotool key Escape");
    const GameRun run = game.wait(15000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    expectLogged(files);
}

TEST_F(GameBinaryDamagedData, LooseFontPictureThatWouldBreakTheEngineIsAMissingOne) {
    // Loose on disk, where the archive's checks never looked: the title cannot load without its
    // font and ends through shutdown.
    const std::vector<Hostile> files = {
        {"data/font/fonthaettenschweiler.bmp", Place::LooseFile, bmp(60000, 60000, 32, 64)},
    };
    prepare(files);
    GameProcess game(folder, display.name());
    const GameRun run = game.wait(30000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    expectLogged(files);
}

TEST_F(GameBinaryDamagedData, RingMeshesThatWouldBreakTheEngineAreMissingOnes) {
    // The practice track cannot be raced without its ring meshes: the race says so and the game
    // ends in order.
    const std::vector<Hostile> files = {
        {"data/model/ring.x", Place::LooseFolder, {}},
        {"data/model/ring2.x", Place::LooseFile, bytes(textMesh({{"@V@", "2000000000"}}))},
        {"data/model/ring_far.x", Place::LoosePipe, {}},
    };
    prepare(files);
    GameProcess game(folder, display.name());
    ASSERT_TRUE(toPracticeTrack()) << game.wait(0).errorText;
    const GameRun run = game.wait(60000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    EXPECT_NE(run.errorText.find("The course cannot be raced"), std::string::npos) << run.errorText;
    expectLogged(files);
}

TEST_F(GameBinaryDamagedData, RaceMeshesTexturesAndSkyThatWouldBreakTheEngineAreMissingOnes) {
    std::string deepFrames = "xof 0303txt 0032\n";
    for (int i = 0; i < 100000; ++i) deepFrames += "Frame {\n";
    const std::string skin = " SkinWeights {\n  \"Bone\";\n  4000000000;\n  0,1;\n }\n";
    const std::vector<Hostile> files = {
        {"data/model/station00.x", Place::LooseFile, binaryMesh(2000000000)},
        {"data/model/earth_ft.jpg", Place::LooseFile, jpeg(65000, 65000)},
        {"data/model/ami01.x", Place::Archive, binaryMeshWithName(2147483632)},
        {"data/model/stand02_0.x", Place::Archive, bytes(textMesh({{"@X@", " DeclData {\n  1;2;0;3;0;;\n  3000000000;\n 0;;\n }\n"}}))},
        {"data/model/stand03_0.x", Place::Archive, bytes(textMesh({{"@X@", skin}}))},
        {"data/model/rail00.x", Place::Archive, binaryMesh(2000000000)},
        {"data/model/panel02e.x", Place::Archive, bytes(deepFrames)},
        {"data/model/panel02be.x", Place::Archive, bytes("xof 0303tzip0032" + std::string(64, 'z'))},
        {"data/model/earth_bk.jpg", Place::Archive, rleBmp(16384, 16384, 8, std::vector<uint8_t>(1024, 0))},
        {"data/model/particlewhite.bmp", Place::Archive, rleBmp(4, 2, 4, {255, 0x12, 0, 1})},
    };
    prepare(files);
    GameProcess game(folder, display.name(), {{"VANTREL_TEST_AUTOPILOT", "1"}});
    ASSERT_TRUE(toPracticeTrack());
    ASSERT_TRUE(reach("Vantrel Race", 0, 60000)) << "the practice track did not start: " << game.wait(0).errorText;
    sleepMs(8000);  // the fly-by and the countdown
    display.screenshot(VANTREL_SCREENSHOT_DIR "/damaged_data_race.png");
    ASSERT_TRUE(game.running()) << game.wait(0).errorText;
    kill(game.processId(), SIGTERM);
    const GameRun run = game.wait(15000);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0) << run.errorText;
    expectLogged(files);
}

}  // namespace
