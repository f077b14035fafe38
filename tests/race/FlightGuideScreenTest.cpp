// The flight guide in a real window at the sharpest bend of every course (the largest turn
// between one gate's line and the next): the player's craft, the chase camera, the instruments
// and their panels as a race shows them. Flying at the bend too fast, the gate gets its magenta
// diamond where the gate is, the nose's cross stands where the nose points and the warning says
// to brake; beyond the bend's gate on its outside, the gate is said missed and an arrow at the
// edge points back to it; beside the line outside the tube, and flying back the way it came, it
// says so and points to the gate. The magenta is nowhere on the course without the guide, and the
// instruments show the same with the guide as without it. Pictures:
// build/screenshots/flight_guide_<course>_bend.png, ..._missed.png, ..._outside.png, ..._wrong_way.png.
#include "KVXConf.h"
#include "career/data/CourseTable.h"
#include "craft/ShuttleShipMine.h"
#include "race/FlightGuide.h"
#include "race/RaceAxisIndicator.h"
#include "race/RaceSpeedIndicator.h"
#include "race/RaceStage.h"
#include "race/course/NextGateMarker.h"
#include "race/course/RaceCourse.h"
#include "shell/framework/SceneBase.h"
#include "shell/framework/ScreenPictures.h"
#include "support/GameWindowTest.h"
#include "support/ScreenCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace irr;

namespace {

constexpr int kW = 1024, kH = 768;

// The back buffer as read by a player's eye: rows from the top.
std::vector<u8> readFrame() {
    std::vector<u8> pixels(kW * kH * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<u8> flipped(pixels.size());
    for (int y = 0; y < kH; ++y)
        std::copy(pixels.begin() + (kH - 1 - y) * kW * 4, pixels.begin() + (kH - y) * kW * 4,
                  flipped.begin() + y * kW * 4);
    return flipped;
}

video::SColor pixelAt(const std::vector<u8>& frame, int x, int y) {
    const u8* p = &frame[(y * kW + x) * 4];
    return video::SColor(255, p[0], p[1], p[2]);
}

struct Blob {
    int count = 0;
    core::vector2df centre;
};

// The pixels of the gate's colour and where they are on average; with `before`, only those that
// were not of that colour in it.
Blob gateColoured(const std::vector<u8>& frame, const std::vector<u8>* before = nullptr) {
    Blob blob;
    double sx = 0, sy = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (FlightGuide::isGateColour(pixelAt(frame, x, y)) &&
                !(before && FlightGuide::isGateColour(pixelAt(*before, x, y)))) {
                ++blob.count;
                sx += x;
                sy += y;
            }
    if (blob.count) blob.centre.set(static_cast<f32>(sx / blob.count), static_cast<f32>(sy / blob.count));
    return blob;
}

// Pixels that differ between two frames inside a rectangle.
int changedIn(const std::vector<u8>& a, const std::vector<u8>& b, const core::recti& r) {
    int changed = 0;
    for (int y = std::max(0, r.UpperLeftCorner.Y); y < std::min(kH, r.LowerRightCorner.Y); ++y)
        for (int x = std::max(0, r.UpperLeftCorner.X); x < std::min(kW, r.LowerRightCorner.X); ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a[(y * kW + x) * 4 + c]) - int(b[(y * kW + x) * 4 + c])) > 2) {
                    ++changed;
                    break;
                }
    return changed;
}

// The gate with the largest turn between the line into it and the line out of it.
int32_t sharpestBendGate(const CraftTrack& track, float& angle) {
    int32_t sharpest = 0;
    angle = -1.0f;
    for (int32_t i = 0; i < track.ringCount; ++i) {
        const core::vector3df in = track.positions[i] - track.positions[track.wrap(i - 1)];
        const core::vector3df out = track.positions[track.wrap(i + 1)] - track.positions[i];
        if (in.getLengthSQ() <= 0.0f || out.getLengthSQ() <= 0.0f) continue;
        const float c = core::clamp(in.dotProduct(out) / (in.getLength() * out.getLength()), -1.0f, 1.0f);
        const float a = std::acos(c) * core::RADTODEG;
        if (a > angle) {
            angle = a;
            sharpest = i;
        }
    }
    return sharpest;
}

class FlightGuideScreen : public GameWindowTest {
protected:
    // The craft at `position` flying `velocity`, its nose `noseYaw` degrees right of the flight,
    // with the race rules waiting for gate `ringsPassed` + 1; a few steps so the chase camera is
    // behind it.
    void fly(RaceStage& stage, int32_t ringsPassed, const core::vector3df& position, const core::vector3df& velocity,
             float noseYaw) {
        ShuttleShipMine& craft = *stage.player;
        craft.ringsPassed = ringsPassed;
        craft.lapsCompleted = 0;
        stage.placeAtStart(craft, position);
        const core::vector3df heading = velocity.getHorizontalAngle();
        craft.bodyNode->setRotation(core::vector3df(360.0f - heading.X, heading.Y + 180.0f + noseYaw, 0.0f));
        craft.position = craft.bodyNode->getPosition();
        craft.rotation = craft.bodyNode->getRotation();
        craft.velocity = velocity;
        craft.battery = craft.batteryCapacity;
        craft.thrustKey = craft.brakeKey = 0;
        for (int step = 0; step < 3; ++step) stage.playerStep(true);
        // The instruments redraw in turns: two frames and both show this state.
        for (int frame = 0; frame < 2; ++frame) drawn(stage, true, true, nullptr);
    }

    // A frame with or without the gate's 3D sign and the 2D guide.
    std::vector<u8> drawn(RaceStage& stage, bool sign, bool guide, const char* file) {
        stage.guide.shown = guide;
        if (stage.gateMarker) stage.gateMarker->setVisible(sign);
        video::IVideoDriver* driver = device->getVideoDriver();
        stage.beginFrame();
        stage.drawFrame(now += 50);
        std::vector<u8> frame = readFrame();
        if (file) saveBackBuffer(driver, file);
        driver->endScene();
        return frame;
    }

    // The gate's mark is where the gate is: the diamond on the engine's own projection of it, or,
    // out of view, the edge arrow pointing the camera's way to it, clear of the instruments.
    // `without` is the same frame without the 2D guide.
    void expectPointsAtGate(RaceStage& stage, const std::vector<u8>& frame, const std::vector<u8>& without,
                            const core::vector3df& gate) {
        const FlightGuide& guide = stage.guide;
        const Blob blob = gateColoured(frame, &without);
        if (guide.gatePointer().onScreen) {
            scene::ISceneCollisionManager* projector = device->getSceneManager()->getSceneCollisionManager();
            const core::position2di at = projector->getScreenCoordinatesFrom3DPosition(gate, stage.camera);
            EXPECT_NEAR(guide.gatePointer().position.X, at.X, 3.0f);
            EXPECT_NEAR(guide.gatePointer().position.Y, at.Y, 3.0f);
            EXPECT_GT(blob.count, 150);
            EXPECT_LT(blob.centre.getDistanceFrom(guide.gatePointer().position), 0.6f * guide.gateRadius() + 40.0f);
            return;
        }
        core::vector3df toGate = gate;
        stage.camera->getViewMatrix().transformVect(toGate);  // camera space: x right, y up
        const core::vector2df expected(toGate.X, -toGate.Y);
        const core::vector2df way(std::cos(guide.gatePointer().angle), std::sin(guide.gatePointer().angle));
        if (expected.getLength() > 1.0f) {
            EXPECT_GT(way.dotProduct(core::vector2df(expected).normalize()), 0.95f);
        }
        EXPECT_GT(blob.count, 100);
        EXPECT_LT(blob.centre.getDistanceFrom(guide.gatePointer().position), 40.0f);
        const ScreenPointer::Layout layout = FlightGuide::layoutFor(core::dimension2du(kW, kH));
        for (int r = 0; r < layout.keepOutCount; ++r)
            EXPECT_FALSE(layout.keepOut[r].isPointInside(guide.gatePointer().position));
    }

    u32 now = 1000;
};

TEST_F(FlightGuideScreen, AtTheSharpestBendOfEveryCourseTheGuideShowsPointsRightAndLeavesTheInstrumentsBe) {
    SceneBase owner(context);
    RaceStage stage(owner);
    video::IVideoDriver* driver = device->getVideoDriver();
    const core::dimension2du screen(kW, kH);
    const core::recti gauges[2] = {core::recti(0, kH - 352, 350, kH), core::recti(kW - 350, kH - 352, kW, kH)};

    for (int32_t c = 0; c < kCourseCount; ++c) {
        SCOPED_TRACE(courseTable[c].name);
        ASSERT_TRUE(stage.buildCourse(c));
        ShuttleShipMine& craft = stage.playerCraft();
        craft.hullRow = craft.thrusterRow = craft.batteryRow = craft.engineRow = craft.sideEngineRow = 0;
        ASSERT_TRUE(stage.enterPlayer(c));
        stage.addCamera(kvxConf.cameraFar);
        stage.prepareEffects();
        stage.panels.addPanels(driver, device->getGUIEnvironment());
        stage.panels.addDriveModeSigns(0);
        stage.panels.addGauges(stage.speedIndicator->outputTexture, stage.axisIndicator->outputTexture);
        addGuiPicture(driver, device->getGUIEnvironment(), "data/gui/time_meter.png", kW - 294, 20, nullptr);

        const CraftTrack& track = stage.track;
        float angle = 0.0f;
        const int32_t bend = sharpestBendGate(track, angle);
        const core::vector3df gate = track.positions[bend];
        const core::vector3df in = track.positions[bend] - track.positions[track.wrap(bend - 1)];
        const core::vector3df along = core::vector3df(in).normalize();
        std::printf("[ course %2d ] sharpest bend at gate %d: %.1f degrees\n", c, bend, angle);

        // 1. Coming at the bend's gate at full thrust's speed (537 on the gauge), the nose 12
        // degrees right of the flight.
        const core::vector3df approach = gate - along * (in.getLength() * 0.6f);
        fly(stage, track.wrap(bend - 1), approach, along * 26850.0f, 12.0f);
        const std::vector<u8> bare = drawn(stage, false, false, nullptr);
        const std::vector<u8> without = drawn(stage, true, false, nullptr);
        char file[64];
        std::snprintf(file, sizeof file, "flight_guide_%02d_bend.png", c);
        const std::vector<u8> with = drawn(stage, true, true, file);
        const FlightGuide& guide = stage.guide;

        // Nothing on the course is the gate's colour.
        const int bareCount = gateColoured(bare).count;
        std::printf("[ course %2d ] pixels of the gate's colour without the guide: %d\n", c, bareCount);
        EXPECT_LT(bareCount, 20) << "magenta without the guide";
        EXPECT_GT(gateColoured(without).count, gateColoured(bare).count) << "the 3D sign shows";
        // The diamond is on the gate, where the engine's own projection puts it.
        EXPECT_EQ(guide.advice().aimGate, bend);
        EXPECT_EQ(guide.advice().warning, FlightAdvice::TooFast);
        EXPECT_LT(guide.advice().turnSpeed, 26850.0f);
        ASSERT_TRUE(guide.gatePointer().onScreen);
        expectPointsAtGate(stage, with, without, gate);
        scene::ISceneCollisionManager* projector = device->getSceneManager()->getSceneCollisionManager();
        // The nose's cross where the nose points: right of the flight's mark.
        const core::vector3df P = craft.bodyNode->getPosition();
        const f32 p = craft.rotation.X * core::DEGTORAD, y = craft.rotation.Y * core::DEGTORAD;
        const core::vector3df u(-std::cos(p) * std::sin(y), std::sin(p), -std::cos(p) * std::cos(y));
        const core::position2di noseAt =
            projector->getScreenCoordinatesFrom3DPosition(P + u * FlightGuide::kAimDistance, stage.camera);
        ASSERT_TRUE(guide.nosePointer().onScreen);
        EXPECT_NEAR(guide.nosePointer().position.X, noseAt.X, 3.0f);
        EXPECT_NEAR(guide.nosePointer().position.Y, noseAt.Y, 3.0f);
        EXPECT_GT(guide.nosePointer().position.X, guide.travelPointer().position.X + 20.0f);
        EXPECT_GT(changedIn(without, with, core::recti(noseAt.X - 16, noseAt.Y - 16, noseAt.X + 17, noseAt.Y + 17)), 40);
        // The warning panel is drawn, and the instruments are just as they were.
        EXPECT_GT(changedIn(without, with, FlightGuide::panelRect(screen)), 2000);
        for (const core::recti& g : gauges) EXPECT_EQ(changedIn(without, with, g), 0);

        // 2. Beyond the bend's gate on the outside of the bend, flying on away from it: missed,
        // and the arrow at the edge points back to it.
        const core::vector3df out = track.positions[track.wrap(bend + 1)] - gate;
        core::vector3df outside = out - along * out.dotProduct(along);  // the bend's inside, across the line
        outside.normalize();
        const float beyond = CraftTrack::kTubePerSize * track.sizes[bend] + 3000.0f;
        const float cosA = std::cos(angle * core::DEGTORAD), sinA = std::max(std::sin(angle * core::DEGTORAD), 0.05f);
        const core::vector3df missedAt = gate + along * beyond - outside * (beyond * cosA / sinA + 6000.0f);
        fly(stage, track.wrap(bend - 1), missedAt, along * 8000.0f, 0.0f);
        const std::vector<u8> missedBare = drawn(stage, false, false, nullptr);
        const std::vector<u8> missedWithout = drawn(stage, true, false, nullptr);
        std::snprintf(file, sizeof file, "flight_guide_%02d_missed.png", c);
        const std::vector<u8> missedWith = drawn(stage, true, true, file);
        EXPECT_EQ(craft.ringsPassed, track.wrap(bend - 1)) << "the rules still wait for the gate";
        EXPECT_EQ(guide.advice().warning, FlightAdvice::GateMissed);
        EXPECT_EQ(guide.advice().aimGate, bend);
        EXPECT_STREQ(FlightGuide::headline(guide.advice().warning), "GATE MISSED");
        EXPECT_LT(gateColoured(missedBare).count, 20);
        ASSERT_FALSE(guide.gatePointer().onScreen) << "the gate is behind";
        expectPointsAtGate(stage, missedWith, missedWithout, gate);
        for (const core::recti& g : gauges) EXPECT_EQ(changedIn(missedWithout, missedWith, g), 0);

        // 3. Beside the line before the bend, outside the tube: said so, and the mark shows the
        // gate to fly back to.
        const float wide = CraftTrack::kTubePerSize * track.sizes[bend] + 2500.0f;
        fly(stage, track.wrap(bend - 1), gate - along * (in.getLength() * 0.5f) + outside * wide, along * 8000.0f, 0.0f);
        const std::vector<u8> outWithout = drawn(stage, true, false, nullptr);
        std::snprintf(file, sizeof file, "flight_guide_%02d_outside.png", c);
        const std::vector<u8> outWith = drawn(stage, true, true, file);
        EXPECT_EQ(guide.advice().warning, FlightAdvice::OutsideTube);
        EXPECT_EQ(guide.advice().aimGate, bend);
        expectPointsAtGate(stage, outWith, outWithout, gate);
        EXPECT_GT(changedIn(outWithout, outWith, FlightGuide::panelRect(screen)), 2000);
        for (const core::recti& g : gauges) EXPECT_EQ(changedIn(outWithout, outWith, g), 0);

        // 4. On the line before the bend, flying back the way it came: the wrong way, the gate behind.
        fly(stage, track.wrap(bend - 1), gate - along * (in.getLength() * 0.5f), along * -8000.0f, 0.0f);
        const std::vector<u8> backWithout = drawn(stage, true, false, nullptr);
        std::snprintf(file, sizeof file, "flight_guide_%02d_wrong_way.png", c);
        const std::vector<u8> backWith = drawn(stage, true, true, file);
        EXPECT_EQ(guide.advice().warning, FlightAdvice::HeadingAway);
        EXPECT_STREQ(FlightGuide::headline(guide.advice().warning), "WRONG WAY");
        ASSERT_FALSE(guide.gatePointer().onScreen) << "the gate is behind";
        expectPointsAtGate(stage, backWith, backWithout, gate);
        for (const core::recti& g : gauges) EXPECT_EQ(changedIn(backWithout, backWith, g), 0);

        stage.leave();
        device->getSceneManager()->clear();
        device->getGUIEnvironment()->clear();
        stage.panels.forget();
    }
    stage.release();
}

}  // namespace
