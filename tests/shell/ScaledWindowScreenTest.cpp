// End to end: the real game in windows larger than its 1024 x 768 picture. The window takes the size
// the settings ask for (or the whole screen), the title shows scaled and centred between black
// bars, and a click at the scaled place of a title button reaches the button. A settings file
// written before the window size existed keeps the 1024 x 768 window.
#include "support/GameProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string shippedSettings() {
    std::ifstream in(VANTREL_GAME_DIR "/local/kvx.conf", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// "WIDTHxHEIGHT" of the window whose title holds `title`.
std::string windowGeometry(const VirtualDisplay& display, const std::string& title) {
    const std::string out = display.command("xdotool search --name '" + title + "' getwindowgeometry");
    const size_t at = out.find("Geometry: ");
    if (at == std::string::npos) return "";
    const size_t from = at + 10;
    return out.substr(from, out.find('\n', from) - from);
}

// The brightest channel (0 to 1) or the mean of a region of a screenshot.
double regionFigure(const std::string& png, int x, int y, int width, int height, const char* figure) {
    const std::string command = "convert '" + png + "' -crop " + std::to_string(width) + "x" + std::to_string(height) +
                                "+" + std::to_string(x) + "+" + std::to_string(y) + " +repage -format '%[fx:" +
                                figure + "]' info: 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char text[64] = {};
    const bool read = std::fgets(text, sizeof text, pipe) != nullptr;
    pclose(pipe);
    return read ? std::atof(text) : -1;
}

struct ScaledCase {
    const char* name;
    const char* screen;
    bool fullScreen;
    int scale;
    int windowWidth, windowHeight;
    int pictureLeft;  // the picture's place in the window (and on the screen: the window is at 0,0)
};

const ScaledCase kCases[] = {
    {"one_and_a_half", "1920x1200", false, 150, 1536, 1152, 0},
    {"twice", "2560x1600", false, 200, 2048, 1536, 0},
    {"largest", "1920x1080", false, 0, 1376, 1032, 0},
    {"full_screen", "1920x1080", true, 100, 1920, 1080, 240},
};

}  // namespace

TEST(ScaledWindowScreen, TheTitleShowsScaledAndItsButtonsAnswerAtTheirScaledPlaces) {
    for (const ScaledCase& c : kCases) {
        SCOPED_TRACE(c.name);
        VirtualDisplay display(c.screen);
        ASSERT_TRUE(display.ok()) << "Xvfb did not start";
        TestGameFolder folder(std::string("scaled_") + c.name);
        std::string settings = shippedSettings();
        replace(settings, "antiAlias=true", "antiAlias=false");
        replace(settings, "windowScale=100", "windowScale=" + std::to_string(c.scale));
        if (c.fullScreen) replace(settings, "fullScreen=false", "fullScreen=true");
        folder.writeFile("local/kvx.conf", settings);

        GameProcess game(folder, display.name());
        ASSERT_FALSE(display.waitForWindow("Vantrel Opening Menu", 30000).empty());
        display.command("sleep 2.5");  // the title's opening fade
        EXPECT_EQ(windowGeometry(display, "Vantrel Opening Menu"),
                  std::to_string(c.windowWidth) + "x" + std::to_string(c.windowHeight));

        const std::string shot = std::string(VANTREL_SCREENSHOT_DIR) + "/scaled_title_" + c.name + ".png";
        ASSERT_TRUE(display.screenshot(shot));
        const double scale = double(c.windowHeight) / 768;
        const int pictureWidth = static_cast<int>(std::lround(1024 * scale));
        if (c.pictureLeft > 0) {
            EXPECT_EQ(regionFigure(shot, 0, 0, c.pictureLeft, c.windowHeight, "maxima"), 0.0) << "left bar";
            EXPECT_EQ(regionFigure(shot, c.pictureLeft + pictureWidth, 0, c.pictureLeft, c.windowHeight, "maxima"), 0.0)
                << "right bar";
        }
        // The whole picture is drawn: its top and bottom quarters both hold the title's sky.
        EXPECT_GT(regionFigure(shot, c.pictureLeft, 0, pictureWidth, c.windowHeight / 4, "mean"), 0.05);
        EXPECT_GT(regionFigure(shot, c.pictureLeft, c.windowHeight * 3 / 4, pictureWidth, c.windowHeight / 4, "mean"), 0.05);

        // "Load career" at (121, 554) of the picture; unscaled, the click would miss it.
        display.click(c.pictureLeft + static_cast<int>(121 * scale), static_cast<int>(554 * scale));
        EXPECT_FALSE(display.waitForWindow("Vantrel Game Load", 10000).empty()) << "the click missed the button";
    }
}

TEST(ScaledWindowScreen, SettingsWrittenBeforeTheWindowSizeExistedKeepThePictureSizedWindow) {
    VirtualDisplay display("1920x1080");
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    TestGameFolder folder("scaled_old_settings");
    std::string settings = shippedSettings();
    replace(settings, "antiAlias=true", "antiAlias=false");
    replace(settings, "windowScale=100\n", "");
    folder.writeFile("local/kvx.conf", settings);

    GameProcess game(folder, display.name());
    ASSERT_FALSE(display.waitForWindow("Vantrel Opening Menu", 30000).empty());
    EXPECT_EQ(windowGeometry(display, "Vantrel Opening Menu"), "1024x768");
    display.command("sleep 2.5");
    display.click(121, 554);
    EXPECT_FALSE(display.waitForWindow("Vantrel Game Load", 10000).empty());
}
