// Settings file: how each kind of line reads, what fails, and the writer's output.
#include "KVXConf.h"
#include "support/NamedPipe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Feeds settings text to the parser and checks which lines count, how their values read and what
// is left alone on failure, then does the same through real files. Values outside a setting's
// range are settled after parsing by separate calls, and the tests run both steps together. Fields
// not named in the text keep what the caller had in them, so many tests first store a value that
// neither a fresh KVXConf nor the text would give. The file tests share one temporary path,
// removed after each test.
KVXConf parsed(const std::string& text, bool* ok = nullptr) {
    KVXConf conf;
    const bool result = parse_config_text(conf, text.data(), text.size());
    if (ok) *ok = result;
    return conf;
}

// The end marker follows the lines directly, so a caller that wants its last line closed has to
// include the line end.
std::string block(const std::string& lines) { return "[game info]\n" + lines + "[game info end]\n"; }

TEST(KVXConfRead, LineFormats) {
    struct Case {
        const char* lines;
        bool fullScreen;
        int seVol;
    };
    // Both fields are checked in every case, and the one a line does not set stays at the fresh
    // value, false or 0. For switches the word may stand anywhere in the value, in lower or upper
    // case: "untrue" and "yes please" turn it on, "True" and "1" do not. Numbers take the leading
    // digits, so "12abc" reads as 12.
    const Case cases[] = {
        {"fullScreen = TRUE\n", true, 0},
        {"fullScreen=True\n", false, 0},
        {"fullScreen=1\n", false, 0},
        {"fullScreen=untrue\n", true, 0},
        {"fullScreen=yes please\n", true, 0},
        {"\tfullScreen\t=true\n", true, 0},
        {"fullScreenMode=true\n", false, 0},
        {"fullscreen=true\n", false, 0},                 // keys are case-sensitive
        {"#fullScreen=true\n", false, 0},                // comment
        {"  #fullScreen=true\n", false, 0},              // not a comment, but matches no key
        {"fullScreen true\n", false, 0},                 // no '=': ignored
        {"  seVol\t=  64\n", false, 64},
        {"seVolume=64\n", false, 0},
        {"seVol=12abc\n", false, 12},
        {"seVol=abc\n", false, 0},
        {"seVol=-7\n", false, -7},
        {"seVol=99999999999\n", false, 2147483647},      // saturates instead of overflowing
        {"seVol=1\nseVol=2\n", false, 2},                // the later line decides
        {"seVol=5\r\nfullScreen=true\r\n", true, 5},     // CR LF reads like LF
    };
    for (const Case& c : cases) {
        bool ok = false;
        const KVXConf conf = parsed(block(c.lines), &ok);
        EXPECT_TRUE(ok) << c.lines;
        EXPECT_EQ(conf.fullScreen, c.fullScreen) << c.lines;
        EXPECT_EQ(conf.seVol, c.seVol) << c.lines;
    }
}

TEST(KVXConfRead, OnlyTheBlockBetweenTheMarkersCounts) {
    // seVol stands once before the block and once after it, and neither line may reach the field,
    // which stays 0.
    const KVXConf conf = parsed("seVol=1\n[game info]\nbgmVol=3\n[game info end]\nseVol=2\n");
    EXPECT_EQ(conf.seVol, 0);
    EXPECT_EQ(conf.bgmVol, 3);

    // The last line of the block ends where the closing marker begins.
    EXPECT_EQ(parsed("[game info]\nseVol=42[game info end]").seVol, 42);
}

TEST(KVXConfRead, MissingMarkerFailsAndChangesNothing) {
    // In turn: no end marker, no start marker, the two in the wrong order, and empty text.
    for (const std::string& text : {std::string("[game info]\nseVol=5\n"), std::string("seVol=5\n[game info end]\n"),
                                   std::string("[game info end]\nseVol=5\n[game info]\n"), std::string()}) {
        KVXConf conf;
        // 77 is neither the fresh value nor the 5 in the text, so a field that was reset or read
        // before the failure would show.
        conf.seVol = 77;
        EXPECT_FALSE(parse_config_text(conf, text.data(), text.size())) << text;
        EXPECT_EQ(conf.seVol, 77);
    }
}

// A key that is present without digits stores 0, while a key that is absent leaves the field
// untouched. Code that reloads settings into a used KVXConf depends on that difference.
TEST(KVXConfRead, MissingKeyKeepsThePreviousValue) {
    KVXConf conf;
    conf.cameraFar = 5000.0f;
    const std::string text = block("cameraFar=\n");  // present without digits: 0
    ASSERT_TRUE(parse_config_text(conf, text.data(), text.size()));
    EXPECT_EQ(conf.cameraFar, 0.0f);

    // Set again because the first parse has just made it 0.
    conf.cameraFar = 5000.0f;
    const std::string other = block("seVol=3\n");
    ASSERT_TRUE(parse_config_text(conf, other.data(), other.size()));
    EXPECT_EQ(conf.cameraFar, 5000.0f);
}

TEST(KVXConfRead, WindowScaleIsReadAndAFileWithoutItKeepsThePictureSizedWindow) {
    const struct {
        const char* line;
        int32_t scale;
    } cases[] = {
        {"", 100},  // written before the key existed
        {"windowScale=150\n", 150},
        {"windowScale=200\n", 200},
        {"windowScale=0\n", KVXConf::kWindowScaleFit},
        {"windowScale=175\n", 100},  // no such choice
        {"windowScale=-3\n", 100},
    };
    for (const auto& c : cases) {
        // A fresh KVXConf for each case, so that the first one, which has no windowScale line,
        // shows the starting value and not one left by an earlier case.
        KVXConf conf;
        const std::string text = block(std::string("seVol=3\n") + c.line);
        ASSERT_TRUE(parse_config_text(conf, text.data(), text.size()));
        // The setting is read through knownWindowScale, so what is fixed here is the result of
        // both steps: 150 passes through, 175 and -3 end as 100.
        EXPECT_EQ(knownWindowScale(conf.windowScale), c.scale) << c.line;
    }
}

// The range runs from 1000 to 500000 with both ends included. 999 and 500001 lie just outside and
// become 150000, as does a number too large for 32 bits.
TEST(KVXConfRead, CameraFarOutsideTheDrawableRangeFallsBackToTheShippedDistance) {
    const struct {
        const char* line;
        float far;  // what the race camera gets
        bool logged;
    } cases[] = {
        {"", 150000.0f, true},  // missing: the field stays 0
        {"cameraFar=0\n", 150000.0f, true},
        {"cameraFar=-70000\n", 150000.0f, true},
        {"cameraFar=999\n", 150000.0f, true},
        {"cameraFar=1000\n", 1000.0f, false},
        {"cameraFar=50000\n", 50000.0f, false},
        {"cameraFar=200000\n", 200000.0f, false},
        {"cameraFar=500000\n", 500000.0f, false},
        {"cameraFar=500001\n", 150000.0f, true},
        {"cameraFar=2147483648\n", 150000.0f, true},
    };
    for (const auto& c : cases) {
        KVXConf conf;
        const std::string text = block(std::string("seVol=3\n") + c.line);
        ASSERT_TRUE(parse_config_text(conf, text.data(), text.size()));
        // Corrects conf in place and returns a message only when it had to replace the value. An
        // empty message means the distance was kept.
        const std::string note = settleCameraFar(conf);
        // Comparing floats exactly works here because whole numbers of this size have an exact
        // float form.
        EXPECT_EQ(conf.cameraFar, c.far) << c.line;
        EXPECT_EQ(!note.empty(), c.logged) << c.line;
        if (c.logged) {
            EXPECT_NE(note.find("cameraFar"), std::string::npos) << note;
        }
    }
}

class KVXConfFile : public ::testing::Test {
protected:
    // The name is the same for every test in this fixture, so the file has to be gone before the
    // next one starts.
    std::string path = ::testing::TempDir() + "kvx_test.conf";
    void TearDown() override { std::remove(path.c_str()); }
    // Binary mode keeps the CR LF pairs as they are on disk, which the writer test compares byte
    // for byte.
    std::string contents() {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(KVXConfFile, UnreadableFileFails) {
    KVXConf conf;
    // The folder does not exist, so there is nothing to read and nowhere to create a file.
    EXPECT_EQ(read_config_file(conf, "/nonexistent/dir/kvx.conf"), -1);
    EXPECT_EQ(write_config_file(conf, "/nonexistent/dir/kvx.conf"), -1);
}

TEST_F(KVXConfFile, SomethingOtherThanAFileFailsWithoutWaiting) {
    KVXConf conf;
    // A value to find again at the end: neither failed read may touch the settings.
    conf.seVol = 7;

    // A folder opens on Linux and reports a size no buffer can take.
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    EXPECT_EQ(read_config_file(conf, path.c_str()), -1);
    // The pipe below takes the same path, so the folder has to go first.
    rmdir(path.c_str());

    // A named pipe with no writer would hold the open forever.
    NamedPipe pipe(path);
    ASSERT_TRUE(pipe.ok());
    // Starts as the success value, so the -1 expected below can only have come from the call.
    int result = 0;
    EXPECT_TRUE(pipe.returnsWithoutAWriter([&] { result = read_config_file(conf, path.c_str()); }));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(conf.seVol, 7);
}

TEST_F(KVXConfFile, WriterOutputReadsBackAndFixesThreeValues) {
    KVXConf conf;
    conf.fullScreen = true;
    conf.antiAlias = false;
    // This switch and highPrecisionFPU are set to the opposite of what the writer puts out: it
    // writes false and true whatever the fields hold.
    conf.stencilbuffer = true;
    conf.highPrecisionFPU = false;
    conf.rlvNum = 32;
    // The third value that changes on the way: the fraction is cut off, not rounded, so 51234.9 is
    // written as 51234.
    conf.cameraFar = 51234.9f;
    conf.bgmVol = 100;
    conf.seVol = 28;
    // Pointers to members let one loop set the sixteen key and pad codes and another check them in
    // the same order.
    int32_t KVXConf::*const codes[] = {&KVXConf::upKb,      &KVXConf::downKb,   &KVXConf::leftKb,  &KVXConf::rightKb,
                                       &KVXConf::fwKb,      &KVXConf::brkKb,    &KVXConf::modeSelKb,
                                       &KVXConf::retireKb,  &KVXConf::upPad,    &KVXConf::downPad, &KVXConf::leftPad,
                                       &KVXConf::rightPad,  &KVXConf::fwPad,    &KVXConf::brkPad,
                                       &KVXConf::modeSelPad, &KVXConf::retirePad};
    // Gives the odd numbers 1 to 31, all different, so two codes swapped by the writer or the
    // reader would be noticed.
    for (int i = 0; i < 16; ++i) conf.*codes[i] = i * 2 + 1;
    conf.windowScale = 150;
    conf.antiAliasOnSoftware = true;
    ASSERT_EQ(write_config_file(conf, path.c_str()), 0);

    const std::string text = contents();
    // A search backwards from position 0 can match only at the very start, so this compares the
    // beginning of the file and fixes the order of the keys.
    EXPECT_EQ(text.rfind("[game info]\r\nfullScreen=true\r\nantiAlias=false\r\nstencilbuffer=false\r\n"
                         "highPrecisionFPU=true\r\nrlvNum=32\r\n\r\ncameraFar=51234\r\n\r\nbgmVol=100\r\nseVol=28\r\n",
                         0),
              0u);
    // 19 characters: two CR LF pairs and the 15 of the end marker. The file ends there, with no
    // line end after it.
    EXPECT_EQ(text.substr(text.size() - 19), "\r\n\r\n[game info end]");

    KVXConf back;
    ASSERT_EQ(read_config_file(back, path.c_str()), 0);
    EXPECT_TRUE(back.fullScreen);
    EXPECT_FALSE(back.antiAlias);
    EXPECT_FALSE(back.stencilbuffer);
    EXPECT_TRUE(back.highPrecisionFPU);
    EXPECT_EQ(back.cameraFar, 51234.0f);
    EXPECT_EQ(back.bgmVol, 100);
    EXPECT_EQ(back.seVol, 28);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(back.*codes[i], i * 2 + 1);
    EXPECT_EQ(back.windowScale, 150);
    EXPECT_TRUE(back.antiAliasOnSoftware);
    EXPECT_FALSE(back.antiAlias) << "antiAliasOnSoftware is a key of its own";
}

TEST(KVXConfShipped, CarriesEveryKey) {
    KVXConf conf;
    conf.windowScale = -1;  // must come from the file
    // The source folder is a string literal from the build, joined to the rest of the path by the
    // compiler.
    ASSERT_EQ(read_config_file(conf, VANTREL_SOURCE_DIR "/tools/assets/kvx.conf"), 0);
    EXPECT_LT(conf.rlvNum, 100);
    EXPECT_EQ(conf.cameraFar, 150000.0f);
    EXPECT_EQ(conf.bgmVol, 96);
    EXPECT_EQ(conf.seVol, 96);
    EXPECT_EQ(conf.modeSelKb, 40);
    EXPECT_FALSE(conf.fullScreen);
    EXPECT_EQ(conf.windowScale, 100);
    // Arrow keys steer: up 37, down 39, left 36, right 38.
    EXPECT_EQ(conf.upKb, 37);
    EXPECT_EQ(conf.downKb, 39);
    EXPECT_EQ(conf.leftKb, 36);
    EXPECT_EQ(conf.rightKb, 38);
}

}  // namespace
