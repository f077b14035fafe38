// The trimmed GUI picture: which tiles of a picture it draws, and that on the screen it draws
// exactly what the engine's own picture draws.
#include "shell/framework/TrimmedGuiImage.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace irr;

namespace {

// Tests the trimming at two levels. The plain tests hand raw 32-bit pixel buffers to visibleTiles
// and compare the returned rectangles, so they need no window. The fixture test opens the game
// window, draws the engine's picture and the trimmed one in turn over the same background, and
// compares the two captured screens pixel by pixel. Both pictures must get the same texture,
// place, alpha setting and colour before the shots, or a difference would say nothing about the
// trimming.
struct Pixel {
    u32 x, y, alpha;
};

}  // namespace

// Tiles are 16 pixels square, and a rectangle's right and lower edges are exclusive. Pixel (39,
// 19) of a 40 by 20 picture falls in the tile starting at (32, 16), which is cut to end at (40,
// 20).
TEST(TrimmedGuiImageTiles, TilesHoldingAlphaBecomeRectanglesJoinedDownwards) {
    const struct {
        const char* what;
        u32 width, height;
        std::vector<Pixel> shown;
        std::vector<core::recti> parts;
    } cases[] = {
        {"nothing with alpha, however bright", 64, 48, {}, {}},
        {"one faint pixel: its tile", 64, 48, {{17, 3, 1}}, {core::recti(16, 0, 32, 16)}},
        {"a run of tiles in one row", 64, 48, {{1, 20, 255}, {20, 30, 9}}, {core::recti(0, 16, 32, 32)}},
        {"two rows over the same columns join", 64, 48, {{20, 5, 255}, {20, 40, 255}, {20, 20, 255}},
         {core::recti(16, 0, 32, 48)}},
        {"rows over other columns stay apart", 64, 48, {{20, 5, 255}, {50, 20, 255}},
         {core::recti(16, 0, 32, 16), core::recti(48, 16, 64, 32)}},
        {"edge tiles end with the picture", 40, 20, {{39, 19, 255}}, {core::recti(32, 16, 40, 20)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // White with alpha 0, so a tile chosen for its colour would fail the first case. A shown
        // pixel carries its alpha in the top byte: alpha 1 gives 0x01203040, which already counts.
        std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height, 0x00FFFFFFu);
        for (const Pixel& p : c.shown) pixels[p.y * c.width + p.x] = (p.alpha << 24) | 0x203040u;
        const std::vector<core::recti> parts = TrimmedGuiImage::visibleTiles(pixels.data(), c.width, c.height, 4 * c.width);
        EXPECT_EQ(parts, c.parts);
    }
}

TEST(TrimmedGuiImageTiles, RowsArePitchApart) {
    // A row of 20 pixels stored 128 bytes apart: the bytes past the row are never read as pixels.
    std::vector<uint32_t> pixels(32 * 20, 0xFF000000u);
    // Clears just the 20 real pixels of each row; columns 20 to 31 stay opaque and would show up
    // as extra tiles if they were read.
    for (u32 y = 0; y < 20; ++y)
        for (u32 x = 0; x < 20; ++x) pixels[y * 32 + x] = 0;
    pixels[19 * 32 + 3] = 0x80000000u;
    EXPECT_EQ(TrimmedGuiImage::visibleTiles(pixels.data(), 20, 20, 128), std::vector<core::recti>{core::recti(0, 16, 16, 20)});
}

class TrimmedGuiImageScreen : public ::testing::Test {
protected:
    void SetUp() override {
        device = createGameWindow(&log);
        if (!device) GTEST_SKIP() << "needs a display";
        driver = device->getVideoDriver();
        gui = device->getGUIEnvironment();
    }
    void TearDown() override {
        // GoogleTest runs TearDown after a skipped SetUp too, and then device is still null.
        if (device) device->drop();
    }

    // The screen with only `image` drawn over a patterned background, read back.
    video::IImage* shoot(gui::IGUIImage* image, const std::string& file) {
        driver->beginScene(true, true, video::SColor(255, 30, 60, 90));
        // Stripes 32 pixels wide, one every 64, so blending is compared over two different
        // colours.
        for (s32 x = 0; x < 1024; x += 64) driver->draw2DRectangle(video::SColor(255, 200, 120, 40), core::recti(x, 0, x + 32, 768));
        image->draw();
        // The capture comes before endScene, which presents the frame. The caller must drop the
        // image returned below.
        EXPECT_TRUE(saveBackBuffer(driver, file));
        driver->endScene();
        return driver->createImageFromFile((std::string(VANTREL_SCREENSHOT_DIR) + "/" + file).c_str());
    }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    gui::IGUIEnvironment* gui = nullptr;
};

TEST_F(TrimmedGuiImageScreen, DrawsTheSamePixelsAsTheEnginesPictureAtAFractionOfTheArea) {
    // The race's instrument pictures, placed as the race places them (partly off the screen),
    // drawn whole, faded and faded out.
    const struct {
        const char* path;
        core::position2di at;
        bool mostlyClear;  // whole tiles of nothing to leave out
    } pictures[] = {
        {"data/gui/race_panel_front.png", {-5, 414}, true},
        {"data/gui/race_speed_panel.png", {672, 416}, true},
        {"data/gui/race_axis_panel.png", {-2, 416}, true},
        {"data/gui/time_meter.png", {730, 0}, false},
    };
    for (const auto& p : pictures) {
        for (u32 alpha : {255u, 120u, 0u}) {
            SCOPED_TRACE(std::string(p.path) + " alpha " + std::to_string(alpha));
            video::ITexture* texture = driver->getTexture(p.path);
            ASSERT_NE(texture, nullptr);
            const core::dimension2di size(texture->getOriginalSize());
            gui::IGUIImage* engine = gui->addImage(texture, p.at, true);
            // Created with new, this picture holds a reference for the test besides its parent's,
            // hence both remove and drop at the end; the one from addImage needs remove alone.
            auto* trimmed = new TrimmedGuiImage(gui, gui->getRootGUIElement(), -1, core::recti(p.at, size));
            trimmed->setUseAlphaChannel(true);
            trimmed->setImage(texture);
            engine->setColor(video::SColor(alpha, 255, 255, 255));
            trimmed->setColor(video::SColor(alpha, 255, 255, 255));

            s64 drawnArea = 0;
            for (const core::recti& part : trimmed->drawnParts()) drawnArea += part.getArea();
            if (p.mostlyClear) {
                EXPECT_LT(drawnArea, static_cast<s64>(size.Width) * size.Height / 2);
            }

            video::IImage* expected = shoot(engine, "trimmed_engine.png");
            video::IImage* actual = shoot(trimmed, "trimmed_ours.png");
            ASSERT_TRUE(expected && actual);
            int differing = 0;
            // Compares the whole screen, so a stray pixel outside the picture counts as well.
            for (u32 y = 0; y < 768; ++y)
                for (u32 x = 0; x < 1024; ++x)
                    if (expected->getPixel(x, y) != actual->getPixel(x, y)) ++differing;
            EXPECT_EQ(differing, 0);
            expected->drop();
            actual->drop();
            engine->remove();
            trimmed->remove();
            trimmed->drop();
        }
    }
}
