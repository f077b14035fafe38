// The race instruments' arithmetic (lit segments, lamps, angle wrap, markers, arc and lamp geometry)
// and their behaviour without textures, on the NULL driver.
#include "race/RaceAxisIndicator.h"
#include "race/RaceSpeedIndicator.h"
#include "shell/archive/KvxArchiveLoader.h"
#include "support/NullDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace irr;

TEST(RaceInstrument, LitSegmentsFollowTheValueUpToTheWholeArc) {
    struct Case {
        s32 value, maximum, lit;
    } cases[] = {
        {0, 800, 0},        // standing still: every segment grey
        {6, 800, 0},        // 720 / 800 rounds down
        {7, 800, 1},
        {400, 800, 60},
        {799, 800, 119},
        {800, 800, 120},    // 40000 units of speed
        {1200, 800, 120},   // faster still: the arc stays full
        {3000, 3000, 120},  // full battery
        {1500, 3000, 60},   // half battery
        {0, 3000, 0},
        {-40, 3000, 0},     // an overdrawn battery lights nothing
        {500, 0, 0},        // no scale set yet
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RaceInstrument::litSegments(c.value, c.maximum), c.lit) << c.value << " of " << c.maximum;
    }
}

TEST(RaceInstrument, ArcSegmentsRunFromLowerLeftOverTheTopToLowerRight) {
    for (s32 i = 0; i < RaceInstrument::kArcSegments; ++i) {
        const RaceInstrument::Stroke s = RaceInstrument::arcSegment(i);
        const f64 ox = s.from.X - 178.0, oy = s.from.Y - 180.0, ix = s.to.X - 178.0, iy = s.to.Y - 180.0;
        EXPECT_NEAR(std::hypot(ox, oy), 110.0, 0.75) << i;
        EXPECT_NEAR(std::hypot(ix, iy), 80.0, 0.75) << i;
        // 150 + 2i degrees, y down; the angle of both ends agrees to within rounding.
        const f64 expected = std::fmod(150.0 + 2.0 * i, 360.0);
        const f64 outerAngle = std::fmod(std::atan2(oy, ox) * 180.0 / M_PI + 360.0, 360.0);
        const f64 innerAngle = std::fmod(std::atan2(iy, ix) * 180.0 / M_PI + 360.0, 360.0);
        EXPECT_NEAR(std::remainder(outerAngle - expected, 360.0), 0.0, 0.5) << i;
        EXPECT_NEAR(std::remainder(innerAngle - expected, 360.0), 0.0, 0.6) << i;
    }
    // The ends sit where the panel's groove begins and ends.
    auto near = [](core::position2di p, s32 x, s32 y) { return std::abs(p.X - x) <= 3 && std::abs(p.Y - y) <= 3; };
    EXPECT_TRUE(near(RaceInstrument::arcSegment(0).from, 82, 234));
    EXPECT_TRUE(near(RaceInstrument::arcSegment(0).to, 107, 217));
    EXPECT_TRUE(near(RaceInstrument::arcSegment(119).from, 273, 234));
    EXPECT_TRUE(near(RaceInstrument::arcSegment(119).to, 247, 219));
    EXPECT_LT(RaceInstrument::arcSegment(59).from.Y, 72);
}

TEST(RaceSpeedIndicator, LampBandsSpanTheirTrapezoidsEvenly) {
    struct Band {
        RaceInstrument::Stroke (*segment)(s32, s32);
        s32 left[4], right[4];
    } bands[] = {
        {&RaceSpeedIndicator::thrustLampSegment, {104, 241, 93, 250}, {251, 241, 262, 250}},
        {&RaceSpeedIndicator::brakeLampSegment, {116, 231, 105, 240}, {239, 231, 250, 240}},
    };
    for (const Band& band : bands) {
        const RaceInstrument::Stroke first = band.segment(0, 50), last = band.segment(49, 50);
        EXPECT_EQ(first.from, core::position2di(band.left[0], band.left[1]));
        EXPECT_EQ(first.to, core::position2di(band.left[2], band.left[3]));
        EXPECT_EQ(last.from, core::position2di(band.right[0], band.right[1]));
        EXPECT_EQ(last.to, core::position2di(band.right[2], band.right[3]));
        for (s32 k = 1; k < 50; ++k) {
            const s32 step = band.segment(k, 50).to.X - band.segment(k - 1, 50).to.X;
            EXPECT_GE(step, 2) << k;
            EXPECT_LE(step, 4) << k;
        }
    }
}

TEST(RaceSpeedIndicator, LampsFillInFiveFramesAndEmptyInFive) {
    CapturedLog log;
    IrrlichtDevice* device = createNullDevice(&log);
    ASSERT_NE(device, nullptr);
    RaceSpeedIndicator* speed = new RaceSpeedIndicator(device->getSceneManager());
    const s32 thrustFilling[] = {10, 20, 30, 40, 50, 50};
    for (s32 level : thrustFilling) {
        speed->setLamps(true, false);
        EXPECT_EQ(speed->thrustLevel, level);
        EXPECT_EQ(speed->brakeLevel, 0);
    }
    const s32 thrustEmptying[] = {40, 30, 20, 10, 0, 0};
    for (s32 k = 0; k < 6; ++k) {
        speed->setLamps(false, true);
        EXPECT_EQ(speed->thrustLevel, thrustEmptying[k]);
        EXPECT_EQ(speed->brakeLevel, std::min(10 * (k + 1), 50));
    }
    // A band of another length fills to its own end.
    EXPECT_EQ(RaceSpeedIndicator::stepLamp(40, true, 45), 45);
    EXPECT_EQ(RaceSpeedIndicator::stepLamp(5, false, 45), 0);
    speed->drop();
    device->drop();
}

TEST(RaceAxisIndicator, AnglesWrapToMinus179Through180) {
    struct Case {
        f32 degrees;
        s32 shown;
    } cases[] = {{0.0f, 0}, {90.7f, 90}, {180.0f, 180}, {180.9f, 180}, {181.0f, -179}, {200.0f, -160}, {359.9f, -1}};
    for (const Case& c : cases) EXPECT_EQ(RaceAxisIndicator::wrapDegrees(c.degrees), c.shown) << c.degrees;

    // Pitch 200: the tape shows the mark of -160 (at 467 + 320) in the middle of its window.
    const core::recti source = RaceAxisIndicator::pitchTapeSource(RaceAxisIndicator::wrapDegrees(200.0f));
    EXPECT_EQ(source, core::recti(0, 707, 50, 867));
    EXPECT_EQ(source.getCenter().Y, 467 - 2 * -160);
    EXPECT_EQ(RaceAxisIndicator::yawTapeSource(30).getCenter().X, 467 - 2 * 30);

    // Travel angles come from the velocity: pitch measured downwards, heading half a turn off.
    EXPECT_EQ(RaceAxisIndicator::travelPitch(0.0f), 0);
    EXPECT_EQ(RaceAxisIndicator::travelPitch(270.0f), 90);   // straight up
    EXPECT_EQ(RaceAxisIndicator::travelPitch(45.0f), -45);
    EXPECT_EQ(RaceAxisIndicator::travelYaw(0.0f), 180);
    EXPECT_EQ(RaceAxisIndicator::travelYaw(90.0f), -90);
    EXPECT_EQ(RaceAxisIndicator::travelYaw(180.5f), 0);
    EXPECT_EQ(RaceAxisIndicator::travelYaw(359.0f), 179);
}

TEST(RaceAxisIndicator, MarkersTakeTheShortWayAcrossTheWrap) {
    struct Case {
        s32 nose, travel, pitchRow, yawColumn;
    } cases[] = {
        {10, 10, 180, 176},     // flying where the nose points: on the sight
        {20, 10, 200, 196},     // nose 10 degrees above the travel
        {-170, 170, 220, 216},  // the same 20 degrees, across -180 / 180
        {170, -170, 140, 136},
        {-100, 170, -360, -364},  // beyond 135 only one side: the long way, off the window
        {0, -60, 300, 296},     // outside the window: not drawn
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RaceAxisIndicator::pitchMarker(c.nose, c.travel), c.pitchRow) << c.nose << " " << c.travel;
        EXPECT_EQ(RaceAxisIndicator::yawMarker(c.nose, c.travel), c.yawColumn) << c.nose << " " << c.travel;
    }
}

TEST(RaceInstrument, WithoutTexturesRenderDoesNothing) {
    CapturedLog log;
    IrrlichtDevice* device = createNullDevice(&log);
    ASSERT_NE(device, nullptr);
    scene::ISceneManager* manager = device->getSceneManager();
    video::IVideoDriver* driver = device->getVideoDriver();

    // No font anywhere: the instruments stop at the font.
    RaceSpeedIndicator* speed = new RaceSpeedIndicator(manager);
    RaceAxisIndicator* axis = new RaceAxisIndicator(manager);
    speed->setUp(manager);
    axis->setUp(manager);
    EXPECT_EQ(speed->font, nullptr);
    EXPECT_EQ(axis->font, nullptr);
    EXPECT_EQ(axis->pitchTape, nullptr);

    // With the game's fonts the NULL driver still makes no render targets.
    if (std::filesystem::exists(VANTREL_GAME_DIR "/data2/resource.kvx")) {
        ASSERT_TRUE(KvxArchiveLoader::mount(device, VANTREL_GAME_DIR "/data2/resource.kvx"));
        speed->setUp(manager);
        axis->setUp(manager);
        EXPECT_NE(speed->font, nullptr);
        EXPECT_NE(axis->font, nullptr);
    }
    const u32 textures = driver->getTextureCount();
    for (RaceInstrument* instrument : {static_cast<RaceInstrument*>(speed), static_cast<RaceInstrument*>(axis)}) {
        EXPECT_EQ(instrument->outputTexture, nullptr);
        EXPECT_EQ(instrument->drawTexture, nullptr);
    }
    speed->setGaugeValue(430, 800);
    speed->setLamps(true, true);
    axis->setAttitude(core::vector3df(200, 10, 0), core::vector3df(355, 200, 0));
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    speed->render();
    axis->render();
    driver->endScene();
    EXPECT_EQ(driver->getTextureCount(), textures);
    speed->drop();
    axis->drop();
    device->drop();
}
