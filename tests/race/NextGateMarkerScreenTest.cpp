// The way-ahead sign on every course, in a real window: the player's craft is put just before the
// course's tightest bend, flown a few steps on the race stage (as the race and the tutorial fly
// it), and the chase view is photographed with the sign and without it
// (build/screenshots/gate_marker_<course>.png). The sign must sit on the next gate and show.
#include "KVXConf.h"
#include "career/data/CourseTable.h"
#include "craft/ShuttleShipMine.h"
#include "race/RaceStage.h"
#include "race/course/NextGateMarker.h"
#include "race/course/RaceCourse.h"
#include "shell/framework/SceneBase.h"
#include "shell/framework/SoundBank.h"
#include "support/GameWindowTest.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace irr;

namespace {

class GateMarkerScreen : public GameWindowTest {
protected:
    // Draws the scene and counts the pixels in the sign's magenta (strong red and blue, little green).
    int32_t drawAndCountMagenta(const std::string& file) {
        video::IVideoDriver* driver = device->getVideoDriver();
        const std::string name = file.empty() ? "gate_marker_probe.png" : file;
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        device->getSceneManager()->drawAll();
        EXPECT_TRUE(saveBackBuffer(driver, name));
        driver->endScene();
        const std::string path = std::string(VANTREL_SCREENSHOT_DIR) + "/" + name;
        video::IImage* image = driver->createImageFromFile(path.c_str());
        if (!image) return -1;
        int32_t magenta = 0;
        const core::dimension2du size = image->getDimension();
        for (u32 y = 0; y < size.Height; y += 2) {
            for (u32 x = 0; x < size.Width; x += 2) {
                const video::SColor p = image->getPixel(x, y);
                const int32_t r = p.getRed(), g = p.getGreen(), b = p.getBlue();
                if (r > 150 && b > 110 && r > g + 80 && b > g + 50) ++magenta;
            }
        }
        image->drop();
        return magenta;
    }
};

// The ring at the middle of the tightest bend: the smallest radius through a ring and its
// neighbours two rings either side.
int32_t tightestBend(const CraftTrack& track) {
    int32_t tightest = 0;
    float smallest = 1e30f;
    const int32_t n = track.ringCount;
    for (int32_t i = 0; i < n; ++i) {
        const core::vector3df a = track.positions[track.wrap(i - 2)], b = track.positions[i],
                              c = track.positions[track.wrap(i + 2)];
        const float ab = (b - a).getLength(), bc = (c - b).getLength(), ca = (a - c).getLength();
        const float area2 = (b - a).crossProduct(c - a).getLength();
        if (area2 < 1e-3f) continue;
        const float radius = ab * bc * ca / (2.0f * area2);
        if (radius < smallest) {
            smallest = radius;
            tightest = i;
        }
    }
    return tightest;
}

TEST_F(GateMarkerScreen, TheNextGateIsMarkedBeforeTheTightestBendOfEveryCourse) {
    SceneBase owner(context);
    RaceStage stage(owner);
    for (int32_t c = 0; c < kCourseCount; ++c) {
        SCOPED_TRACE(courseTable[c].name);
        ASSERT_TRUE(stage.buildCourse(c));
        ShuttleShipMine& craft = stage.playerCraft();
        craft.hullRow = craft.thrusterRow = craft.engineRow = craft.sideEngineRow = 0;
        craft.batteryRow = 1;
        ASSERT_TRUE(stage.enterPlayer(c));
        stage.addCamera(kvxConf.cameraFar);

        // Three gates before the bend's middle, a third of the way on, flying along the line at a
        // corner's pace.
        const CraftTrack& track = stage.track;
        const int32_t bend = tightestBend(track);
        const int32_t from = track.wrap(bend - 3);
        const core::vector3df start = track.positions[from];
        const core::vector3df segment = track.positions[track.wrap(from + 1)] - start;
        craft.ringsPassed = from;
        craft.ringProgress = 1.0f / 3.0f;
        craft.lapsCompleted = 0;
        const core::vector3df heading = segment.getHorizontalAngle();
        stage.placeAtStart(craft, start + segment / 3.0f);
        craft.bodyNode->setRotation(core::vector3df(360.0f - heading.X, heading.Y + 180.0f, 0.0f));
        craft.position = craft.bodyNode->getPosition();
        craft.rotation = craft.bodyNode->getRotation();
        craft.velocity = core::vector3df(segment).normalize() * 15000.0f;
        craft.battery = craft.batteryCapacity;
        for (int32_t step = 0; step < 4; ++step) stage.playerStep(true);

        // The sign stands on the gate after the last one passed.
        ASSERT_NE(stage.gateMarker, nullptr);
        const int32_t next = stage.nextGate();
        EXPECT_EQ(next, track.wrap(craft.ringsPassed + 1));
        EXPECT_TRUE(stage.gateMarker->isVisible());
        EXPECT_TRUE(stage.gateMarker->getPosition().equals(stage.course->ringNodes[next]->getPosition(), 1.0f));

        char file[64];
        std::snprintf(file, sizeof file, "gate_marker_%02d.png", c);
        const int32_t withSign = drawAndCountMagenta(file);
        stage.gateMarker->setVisible(false);
        const int32_t without = drawAndCountMagenta("");
        // A sign that reads from the chase camera covers a good patch of the view (the pixel
        // count is of every other pixel in both directions), and nothing else on the course has
        // its colour.
        EXPECT_GT(withSign - without, 300) << "with " << withSign << ", without " << without;
        EXPECT_LT(without, 10) << "magenta on the course without the sign";

        stage.leave();
        device->getSceneManager()->clear();
    }
    stage.release();
}

}  // namespace
