// The way-ahead advice without a window: which gate is next, missed gates, the tube, the way, the
// speed the bends ahead allow (against the motion step itself), and where the edge arrow goes.
#include "career/data/CraftCatalogue.h"
#include "craft/CraftMotion.h"
#include "race/FlightAdvice.h"
#include "race/FlightGuide.h"
#include "race/ScreenPointer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;

namespace {

constexpr float kGap = 12500.0f;  // 250 layout units between gates

// Three gates straight on along -z, then a right angle to +x at gate 2, then on along +x.
CraftTrack rightAngleTrack() {
    CraftTrack track;
    const core::vector3df at[6] = {{0, 0, 0}, {0, 0, -kGap}, {0, 0, -2 * kGap},
                                   {kGap, 0, -2 * kGap}, {2 * kGap, 0, -2 * kGap}, {3 * kGap, 0, -2 * kGap}};
    track.ringCount = 6;
    for (int i = 0; i < 6; ++i) {
        track.positions[i] = at[i];
        track.sizes[i] = 100.0f;
    }
    track.computeHeadings();
    return track;
}

// The starting craft: every part at row 0, as the motion step's performance makes it.
CraftBody startingCraft() {
    CraftBody craft;
    craft.mass = hullRow(0)->mass + thrusterRow(0)->mass + batteryRow(0)->mass + engineRow(0)->mass +
                 sideEngineRow(0)->mass;
    craft.engineAccel = engineRow(0)->thrust / craft.mass;
    craft.brakeAccel = sideEngineRow(0)->thrust / craft.mass;
    craft.pitchRate = thrusterRow(0)->turnRate1;
    craft.yawRate = thrusterRow(0)->turnRate2;
    craft.pitchRamp = thrusterRow(0)->turnRamp1;
    craft.yawRamp = thrusterRow(0)->turnRamp2;
    craft.isPlayer = 1;
    craft.battery = craft.batteryCapacity = 1000.0f;
    craft.rotation.set(0, 0, 0);  // nose along -z
    return craft;
}

TEST(FlightAdvice, OnTheLineAtAGentlePaceAllIsWell) {
    const CraftTrack track = rightAngleTrack();
    CraftBody craft = startingCraft();
    craft.position.set(0, 0, -kGap * 0.3f);
    craft.velocity.set(0, 0, -3000.0f);
    const FlightAdvice advice = FlightAdvice::assess(craft, track);
    EXPECT_EQ(advice.nextGate, 1);
    EXPECT_EQ(advice.warning, FlightAdvice::None);
    EXPECT_FALSE(advice.outsideTube || advice.gateMissed || advice.headingAway || advice.tooFast);
    EXPECT_EQ(advice.bendGate, 2) << "the right angle is the bend that counts";
    EXPECT_NEAR(advice.bendAngle, 90.0f, 0.5f);
}

// Each warning from the state the craft is in; when several hold, the most urgent is shown.
TEST(FlightAdvice, WarningsFromTheCraftsState) {
    const CraftTrack track = rightAngleTrack();
    struct Case {
        const char* what;
        core::vector3df position, velocity;
        int32_t ringsPassed;
        FlightAdvice::Warning warning;
    };
    const Case cases[] = {
        {"beside the tube", {5000, 0, -kGap * 0.5f}, {0, 0, -3000}, 0, FlightAdvice::OutsideTube},
        {"just inside the wall", {4200, 0, -kGap * 0.5f}, {0, 0, -3000}, 0, FlightAdvice::None},
        {"flying back", {0, 0, -kGap * 0.5f}, {0, 0, 3000}, 0, FlightAdvice::HeadingAway},
        {"slow and backing", {0, 0, -kGap * 0.5f}, {0, 0, 500}, 0, FlightAdvice::None},
        // Straight on past gate 2, where the line turns right: beyond its plane by more than a
        // tube's radius on the outside of the bend, the rules still waiting for it.
        {"past the corner", {-1000, 0, -2 * kGap - 6000}, {0, 0, -3000}, 1, FlightAdvice::GateMissed},
        {"just through the corner", {-1000, 0, -2 * kGap - 2000}, {0, 0, -3000}, 1, FlightAdvice::None},
        {"full thrust at the corner", {0, 0, -kGap * 0.5f}, {0, 0, -26850}, 0, FlightAdvice::TooFast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CraftBody craft = startingCraft();
        craft.position = c.position;
        craft.velocity = c.velocity;
        craft.ringsPassed = c.ringsPassed;
        EXPECT_EQ(FlightAdvice::assess(craft, track).warning, c.warning);
    }
}

// A gate called missed is one the race rules do not count: the motion step, going on, leaves the
// craft's ring count where it was.
TEST(FlightAdvice, AMissedGateIsOneTheRulesDoNotCount) {
    const CraftTrack track = rightAngleTrack();
    CraftBody craft = startingCraft();
    craft.ringsPassed = 1;
    craft.position.set(-1000, 0, -2 * kGap - 6000);
    craft.velocity.set(0, 0, -3000);
    const FlightAdvice advice = FlightAdvice::assess(craft, track);
    ASSERT_TRUE(advice.gateMissed);
    EXPECT_EQ(advice.nextGate, 2);
    for (int k = 0; k < 40; ++k) craftmotion::step(craft, 25, track);
    EXPECT_EQ(craft.ringsPassed, 1);
    EXPECT_TRUE(FlightAdvice::assess(craft, track).gateMissed);
    // Once flown back round through it, it counts and the warning goes.
    craft.position.set(500, 0, -2 * kGap + 200);
    craft.velocity.set(3000, 0, 0);
    craftmotion::step(craft, 25, track);
    EXPECT_EQ(craft.ringsPassed, 2);
    EXPECT_FALSE(FlightAdvice::assess(craft, track).gateMissed);
}

// Just through a gate's plane in the bend, before the rules count it, the way on is already the
// gate after it; well beyond, it is the missed gate again.
TEST(FlightAdvice, ThroughAGatesPlaneTheAimMovesOnToTheGateAfterIt) {
    const CraftTrack track = rightAngleTrack();
    CraftBody craft = startingCraft();
    craft.ringsPassed = 1;
    craft.velocity.set(0, 0, -3000);
    craft.position.set(-1000, 0, -2 * kGap + 500);
    EXPECT_EQ(FlightAdvice::assess(craft, track).aimGate, 2) << "before the plane";
    craft.position.set(-1000, 0, -2 * kGap - 2000);
    EXPECT_EQ(FlightAdvice::assess(craft, track).nextGate, 2);
    EXPECT_EQ(FlightAdvice::assess(craft, track).aimGate, 3) << "through the plane";
    craft.position.set(-1000, 0, -2 * kGap - 6000);
    EXPECT_EQ(FlightAdvice::assess(craft, track).aimGate, 2) << "missed";
}

TEST(FlightAdvice, TurnSpeedFollowsTheBendTheWayAndTheCraftsParts) {
    const CraftBody craft = startingCraft();
    const float base = FlightAdvice::speedForBend(90.0f, 30000.0f, 4300.0f, craft);
    EXPECT_GT(FlightAdvice::speedForBend(0.0f, 30000.0f, 4300.0f, craft), 1.0e8f) << "a straight line sets no limit";
    EXPECT_GT(FlightAdvice::speedForBend(45.0f, 30000.0f, 4300.0f, craft), base);
    EXPECT_LT(FlightAdvice::speedForBend(150.0f, 30000.0f, 4300.0f, craft), base);
    EXPECT_GT(FlightAdvice::speedForBend(90.0f, 60000.0f, 4300.0f, craft), base);
    CraftBody stronger = craft;
    stronger.engineAccel *= 1.5f;
    EXPECT_GT(FlightAdvice::speedForBend(90.0f, 30000.0f, 4300.0f, stronger), base);
    CraftBody quicker = craft;
    quicker.pitchRate = quicker.yawRate = thrusterRow(2)->turnRate1;
    quicker.pitchRamp = quicker.yawRamp = thrusterRow(2)->turnRamp1;
    EXPECT_GT(FlightAdvice::speedForBend(90.0f, 30000.0f, 4300.0f, quicker), base);
    CraftBody noEngine = craft;
    noEngine.engineAccel = 0.0f;
    EXPECT_EQ(FlightAdvice::speedForBend(90.0f, 30000.0f, 4300.0f, noEngine), 0.0f);
    // The swing of the nose and the push take exactly the way given (plus the tube's room).
    const float swing = 90.0f / (craft.yawRate * 360.0f) + craft.yawRamp * 0.025f;
    const float push = 2.0f * std::sin(core::PI / 4.0f) / (50.0f * craft.engineAccel);
    EXPECT_NEAR(swing * base + push * base * base, 30000.0f + 4300.0f, 5.0f);
}

// The motion step agrees: from 30000 before a right angle, at the turn speed, the craft swings its
// nose round and pushes with the main engine and comes round within the tube's room; at twice
// that speed it overshoots the tube.
TEST(FlightAdvice, AtTheTurnSpeedTheMotionStepComesRoundAndTwiceAsFastItDoesNot) {
    const CraftBody starting = startingCraft();
    const float distance = 30000.0f, room = 4300.0f;
    const float limit = FlightAdvice::speedForBend(90.0f, distance, room, starting);
    // Flown along -z from `distance` before a corner that turns to +x: how far past the corner
    // (along -z) the craft goes before its velocity has turned to +x.
    const auto overshoot = [&](float speed) {
        CraftBody craft = starting;
        craft.position.set(0, 0, 0);
        craft.velocity.set(0, 0, -speed);
        CraftTrack open;  // no rings: no wall, only the motion
        float deepest = 0.0f;
        for (int k = 0; k < 4000; ++k) {
            // Nose toward the push that turns -z into +x at the same speed: (+x, +z) at 45 degrees,
            // yaw 225 in the engine's terms (nose along -Z at yaw 0).
            const float want = 225.0f;
            float error = want - craft.rotation.Y;
            if (error > 180.0f) error -= 360.0f;
            if (error < -180.0f) error += 360.0f;
            craft.yawInput = std::fabs(error) < 3.0f ? 0 : (error > 0.0f ? 1 : -1);
            craft.thrustKey = 1;
            craftmotion::step(craft, 25, open);
            deepest = std::min(deepest, craft.position.Z);
            if (craft.velocity.Z >= 0.0f) break;
        }
        return -deepest - distance;
    };
    EXPECT_LE(overshoot(limit), room) << "turn speed " << limit;
    EXPECT_GT(overshoot(2.0f * limit), room);
}

TEST(FlightGuideTexts, EachWarningSaysTheWayBack) {
    FlightAdvice advice;
    advice.turnSpeed = 11230.0f;
    advice.warning = FlightAdvice::TooFast;
    EXPECT_STREQ(FlightGuide::headline(advice.warning), "TOO FAST FOR THE BEND");
    EXPECT_EQ(FlightGuide::wayBack(advice), "brake below 224");
    advice.warning = FlightAdvice::GateMissed;
    EXPECT_STREQ(FlightGuide::headline(advice.warning), "GATE MISSED");
    EXPECT_EQ(FlightGuide::wayBack(advice), "turn back and fly through it");
    advice.warning = FlightAdvice::OutsideTube;
    EXPECT_EQ(FlightGuide::wayBack(advice), "turn back to the gate");
    advice.warning = FlightAdvice::None;
    EXPECT_STREQ(FlightGuide::headline(advice.warning), "");
}

TEST(ScreenPointer, InViewOnTheThingOutOfViewAnArrowAtTheEdgeAndBehindFromTheBottom) {
    const core::dimension2du screen(1024, 768);
    const ScreenPointer::Layout layout = FlightGuide::layoutFor(screen);
    struct Case {
        const char* what;
        core::vector3df clip;  // x, y, w
        bool onScreen;
        core::vector2df position;
        float angle;
    };
    const float pi = core::PI;
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, true, {512, 384}, 0},
        {"ahead to the upper left", {-5, 5, 10}, true, {256, 192}, 0},
        // At the sides a little up (right in the middle an arrow's tail would reach the gauges).
        {"far right", {30, 3, 10}, false, {1024 - 36, 384 - 1152 * (476.0f / 15360)}, -std::atan2(1152.0f, 15360.0f)},
        {"far left", {-30, 3, 10}, false, {36, 384 - 1152 * (476.0f / 15360)}, pi + std::atan2(1152.0f, 15360.0f)},
        {"behind, to the left", {-5, 0.5f, -10}, false, {36, 384 - 192 * (476.0f / 2560)}, pi + std::atan2(192.0f, 2560.0f)},
        {"straight behind", {0, 0, -10}, false, {512, 768 - 36}, pi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScreenPointer p = ScreenPointer::place(c.clip, layout);
        EXPECT_EQ(p.onScreen, c.onScreen);
        EXPECT_NEAR(p.position.X, c.position.X, 0.5f);
        EXPECT_NEAR(p.position.Y, c.position.Y, 0.5f);
        if (!c.onScreen) {
            EXPECT_NEAR(std::cos(p.angle), std::cos(c.angle), 1e-3f);
            EXPECT_NEAR(std::sin(p.angle), std::sin(c.angle), 1e-3f);
        }
    }
}

// An arrow toward the lower corners, the top right or the warning panel stands beside them.
TEST(ScreenPointer, ArrowsKeepOffTheInstrumentsAndTexts) {
    const core::dimension2du screen(1024, 768);
    const ScreenPointer::Layout layout = FlightGuide::layoutFor(screen);
    for (int k = 0; k < 72; ++k) {
        const float a = 2.0f * core::PI * k / 72.0f;
        const ScreenPointer p = ScreenPointer::place(core::vector3df(40.0f * std::cos(a), 40.0f * std::sin(a), 1.0f), layout);
        SCOPED_TRACE(k);
        ASSERT_FALSE(p.onScreen);
        for (int r = 0; r < layout.keepOutCount; ++r) EXPECT_FALSE(layout.keepOut[r].isPointInside(p.position));
        EXPECT_GE(p.position.X, 35.5f);
        EXPECT_LE(p.position.X, 1024 - 35.5f);
        EXPECT_GE(p.position.Y, 35.5f);
        EXPECT_LE(p.position.Y, 768 - 35.5f);
    }
}

TEST(FlightGuideColour, TheGateColourIsNotTheGatesMintNorAnyInstrumentColour) {
    EXPECT_TRUE(FlightGuide::isGateColour(FlightGuide::kGateColour));
    const video::SColor others[] = {{255, 163, 221, 183}, {255, 0xA0, 0xDC, 0xB4}, {255, 0xA0, 0xA0, 0xDC},
                                    {255, 0xDC, 0xA0, 0xA0}, {255, 0xAD, 0xA3, 0x86}, {255, 0xE6, 0xE6, 0xE6},
                                    {255, 0xBE, 0xBE, 0x6E}, FlightGuide::kWarningColour, {255, 210, 177, 153}};
    for (const video::SColor& c : others) EXPECT_FALSE(FlightGuide::isGateColour(c)) << c.color;
}

}  // namespace

namespace {

// A screen's own panel (the tutorial's message along the bottom) is kept free as well: the arrow
// for a gate straight behind stands above it instead of on it.
TEST(ScreenPointer, AScreensOwnPanelIsKeptFreeToo) {
    FlightGuide guide;
    const core::recti message(0, 768 - 180, 1024, 768);
    const core::vector3df behind(0, 0, -10);
    EXPECT_TRUE(core::rectf(0, 588, 1024, 768).isPointInside(ScreenPointer::place(behind, guide.layout()).position));
    guide.keepClear(message);
    const ScreenPointer p = ScreenPointer::place(behind, guide.layout());
    EXPECT_LT(p.position.Y, 588.0f - FlightGuide::kArrowLength * 0.6f);
    EXPECT_NEAR(p.angle, core::PI / 2, 1e-3f) << "still pointing down, behind";
    guide.clearKeptClear();
    EXPECT_EQ(guide.layout().keepOutCount, FlightGuide::layoutFor(core::dimension2du(1024, 768)).keepOutCount);
}

}  // namespace
