// The two race instruments drawn in a real OpenGL window over their panels and under their bezels,
// as the race shows them: lit and unlit segments, the glow, and the panel showing through the
// gauge wherever nothing is drawn. Pictures: build/screenshots/instruments*.png.
#include "race/RaceAxisIndicator.h"
#include "race/RaceSpeedIndicator.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace irr;

namespace {

constexpr s32 W = 1024, H = 768;
const core::position2di kSpeedGaugeAt(W - 352, H - 352);
const core::position2di kAxisGaugeAt(-2, H - 354);

class InstrumentScreen : public ::testing::Test {
protected:
    void SetUp() override {
        device = createGameWindow(&log);
        if (!device) GTEST_SKIP() << "needs a display";
        driver = device->getVideoDriver();
        manager = device->getSceneManager();
        gui = device->getGUIEnvironment();
        speed = new RaceSpeedIndicator(manager);
        speed->setUp(manager);
        axis = new RaceAxisIndicator(manager);
        axis->setUp(manager);
    }
    void TearDown() override {
        // The instruments go after the device, as a game that tears down its window first would
        // do: they hold the driver until they have taken their targets out of it.
        if (device) device->drop();
        if (speed) speed->drop();
        if (axis) axis->drop();
    }

    gui::IGUIImage* picture(const char* path, core::position2di at) {
        return gui->addImage(driver->getTexture(path), at, true, nullptr, -1, nullptr);
    }
    gui::IGUIImage* gauge(video::ITexture* texture, core::position2di at) {
        gui::IGUIImage* image = gui->addImage(core::recti(at, core::dimension2di(512, 512)));
        image->setImage(texture);
        image->setUseAlphaChannel(true);
        return image;
    }
    // The race's HUD order: panel, gauge, bezel, for each instrument.
    void buildHud() {
        picture("data/gui/race_speed_panel.png", core::position2di(W - 352, H - 352));
        picture("data/gui/race_axis_panel.png", core::position2di(-2, H - 352));
        speedGauge = gauge(speed->outputTexture, kSpeedGaugeAt);
        picture("data/gui/race_panel_front.png", core::position2di(W - 352, H - 352));
        axisGauge = gauge(axis->outputTexture, kAxisGaugeAt);
        picture("data/gui/race_panel_front.png", core::position2di(-5, H - 354));
    }

    // One drawn frame as the race draws it, saved; the screenshot is returned (drop it).
    video::IImage* shoot(const char* file) {
        const video::SColor space(255, 6, 8, 20);
        video::IImage* shot = nullptr;
        for (int frame = 0; frame < 2; ++frame) {
            driver->beginScene(true, true, space);
            speed->render();
            axis->render();
            driver->setRenderTarget(nullptr, true, true, space);
            gui->drawAll();
            if (frame == 1) {
                EXPECT_TRUE(saveBackBuffer(driver, file)) << file;
                shot = driver->createImageFromFile((std::string(VANTREL_SCREENSHOT_DIR) + "/" + file).c_str());
            }
            driver->endScene();
        }
        return shot;
    }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* manager = nullptr;
    gui::IGUIEnvironment* gui = nullptr;
    RaceSpeedIndicator* speed = nullptr;
    RaceAxisIndicator* axis = nullptr;
    gui::IGUIImage* speedGauge = nullptr;
    gui::IGUIImage* axisGauge = nullptr;
};

// The brightest pixel within 3 pixels of the middle of arc segment i of a gauge at `at`.
video::SColor segmentColour(video::IImage* shot, core::position2di at, s32 i) {
    const RaceInstrument::Stroke s = RaceInstrument::arcSegment(i);
    const s32 cx = at.X + (s.from.X + s.to.X) / 2, cy = at.Y + (s.from.Y + s.to.Y) / 2;
    video::SColor best(0, 0, 0, 0);
    for (s32 y = cy - 3; y <= cy + 3; ++y) {
        for (s32 x = cx - 3; x <= cx + 3; ++x) {
            const video::SColor c = shot->getPixel(x, y);
            if (c.getRed() + c.getGreen() + c.getBlue() > best.getRed() + best.getGreen() + best.getBlue()) best = c;
        }
    }
    return best;
}

bool isLavender(video::SColor c) {
    return c.getRed() >= 130 && c.getBlue() >= c.getRed() + 30 && std::abs(int(c.getRed()) - int(c.getGreen())) < 25;
}

bool isGrey(video::SColor c) {
    const int hi = std::max({c.getRed(), c.getGreen(), c.getBlue()});
    const int lo = std::min({c.getRed(), c.getGreen(), c.getBlue()});
    return hi - lo <= 16 && c.getRed() >= 40 && c.getRed() <= 110;
}

std::string describe(video::SColor c) {
    return std::to_string(c.getRed()) + "," + std::to_string(c.getGreen()) + "," + std::to_string(c.getBlue());
}

}  // namespace

TEST_F(InstrumentScreen, GaugesGlowOverTheirPanels) {
    ASSERT_NE(speed->outputTexture, nullptr);
    ASSERT_NE(axis->outputTexture, nullptr);
    ASSERT_NE(axis->pitchTape, nullptr);
    ASSERT_NE(axis->yawTape, nullptr);
    buildHud();

    // Mid speed with the main engine held and a little braking; 70 % battery; nose 12 degrees up
    // and 35 to the left while the craft travels 5 up and 20 to the left.
    speed->setGaugeValue(430, 800);  // 64 segments
    for (int k = 0; k < 5; ++k) speed->setLamps(true, false);
    for (int k = 0; k < 3; ++k) speed->setLamps(true, true);
    axis->setGaugeValue(2100, 3000);  // 84 segments
    axis->setAttitude(core::vector3df(12, 35, 0), core::vector3df(355, 200, 0));
    video::IImage* shot = shoot("instruments.png");
    ASSERT_NE(shot, nullptr);

    struct Probe {
        core::position2di at;
        s32 segment;
        bool lit;
    } probes[] = {
        // Two segments clear of the last lit one, so a probe never catches its neighbour.
        {kSpeedGaugeAt, 0, true}, {kSpeedGaugeAt, 30, true}, {kSpeedGaugeAt, 61, true},
        {kSpeedGaugeAt, 66, false}, {kSpeedGaugeAt, 100, false}, {kSpeedGaugeAt, 119, false},
        {kAxisGaugeAt, 10, true}, {kAxisGaugeAt, 81, true}, {kAxisGaugeAt, 86, false}, {kAxisGaugeAt, 110, false},
    };
    for (const Probe& p : probes) {
        const video::SColor c = segmentColour(shot, p.at, p.segment);
        EXPECT_TRUE(p.lit ? isLavender(c) : isGrey(c))
            << (p.at == kSpeedGaugeAt ? "speed" : "battery") << " segment " << p.segment << ": " << describe(c);
    }

    // The same frame with the gauges hidden: where the instruments draw nothing (on the dial below
    // the lamps, beside the arc's ends, over the scale) the panel shows through unchanged; where
    // they draw, it does not.
    speedGauge->setVisible(false);
    axisGauge->setVisible(false);
    video::IImage* panels = shoot("instruments_panels.png");
    ASSERT_NE(panels, nullptr);
    const core::position2di blank[] = {kSpeedGaugeAt + core::position2di(178, 292),
                                       kSpeedGaugeAt + core::position2di(60, 150),
                                       kAxisGaugeAt + core::position2di(178, 292),
                                       kAxisGaugeAt + core::position2di(290, 100)};
    for (const core::position2di& at : blank) {
        const video::SColor a = shot->getPixel(at.X, at.Y), b = panels->getPixel(at.X, at.Y);
        EXPECT_NEAR(a.getRed(), b.getRed(), 3) << at.X << "," << at.Y;
        EXPECT_NEAR(a.getGreen(), b.getGreen(), 3) << at.X << "," << at.Y;
        EXPECT_NEAR(a.getBlue(), b.getBlue(), 3) << at.X << "," << at.Y;
    }
    EXPECT_FALSE(isLavender(segmentColour(panels, kSpeedGaugeAt, 30)));
    // The glow: 2 pixels beyond the outer end of lit segment 30 (at 210 degrees) the panel is lit.
    const f64 a = 210.0 * core::DEGTORAD64;
    const core::position2di halo = kSpeedGaugeAt + core::position2di(std::lround(178.0 + 112.0 * std::cos(a)),
                                                                     std::lround(180.0 + 112.0 * std::sin(a)));
    EXPECT_GE(shot->getPixel(halo.X, halo.Y).getBlue(), panels->getPixel(halo.X, halo.Y).getBlue() + 15u);
    shot->drop();
    panels->drop();
}

TEST_F(InstrumentScreen, FullSpeedFlatBatteryAndPitchBeyondTheWrap) {
    ASSERT_NE(speed->outputTexture, nullptr);
    buildHud();
    // At or above 40000 units every speed segment is lit; an empty battery lights none; pitch
    // 200 reads -160 on the tape and in the number (for review in the picture).
    speed->setGaugeValue(40000 / 50, 800);
    axis->setGaugeValue(0, 3000);
    axis->setAttitude(core::vector3df(200, 350, 0), core::vector3df(160, 175, 0));
    video::IImage* shot = shoot("instruments_full.png");
    ASSERT_NE(shot, nullptr);
    for (s32 i : {0, 60, 119}) EXPECT_TRUE(isLavender(segmentColour(shot, kSpeedGaugeAt, i))) << "speed " << i;
    for (s32 i : {0, 60, 119}) EXPECT_TRUE(isGrey(segmentColour(shot, kAxisGaugeAt, i))) << "battery " << i;
    shot->drop();
}
