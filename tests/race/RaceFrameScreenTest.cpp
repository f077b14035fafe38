// A racing frame in a real window draws every pixel itself: the course's sky box, drawn first,
// covers the screen, so the frame clears no colour (build/screenshots/race_frame_sky.png). The
// instruments redraw in turns.
#include "KVXConf.h"
#include "craft/ShuttleShipMine.h"
#include "race/RaceAxisIndicator.h"
#include "race/RaceSpeedIndicator.h"
#include "race/RaceStage.h"
#include "race/course/NextGateMarker.h"
#include "race/course/RaceCourse.h"
#include "shell/framework/SceneBase.h"
#include "shell/framework/SoundBank.h"
#include "support/GameWindowTest.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

using namespace irr;

namespace {

// Pixels of the back buffer still showing the magenta the screen was filled with before the frame
// (the tunnel's glow may have been added on top; no sky is magenta, but the next gate's marks are,
// so the test hides them).
int countMagenta() {
    std::vector<u8> pixels(1024 * 768 * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int magenta = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] > 200 && pixels[i + 1] < 120 && pixels[i + 2] > 200) ++magenta;
    return magenta;
}

// A real window with the practice track's stage built: the player's craft, the chase camera and
// the instruments, as a race has them before its first frame.
class RaceFrameScreen : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        if (!ready()) return;
        driver = device->getVideoDriver();
        owner = new SceneBase(context);
        stage = new RaceStage(*owner);
        ASSERT_TRUE(stage->buildCourse(0));
        ASSERT_TRUE(stage->enterPlayer(0));
        stage->addCamera(kvxConf.cameraFar);
        stage->prepareEffects();
    }
    void TearDown() override {
        if (stage) {
            stage->leave();
            device->getSceneManager()->clear();
            stage->release();
        }
        delete stage;
        delete owner;
        GameWindowTest::TearDown();
    }

    video::IVideoDriver* driver = nullptr;
    SceneBase* owner = nullptr;
    RaceStage* stage = nullptr;
};

TEST_F(RaceFrameScreen, TheSkyCoversWhatTheFrameNoLongerClearsAndAHiddenSkyBringsTheClearBack) {
    ASSERT_TRUE(stage->course->skyDrawn());
    stage->guide.shown = false;
    stage->gateMarker->setVisible(false);

    // The screen is filled with magenta before each frame: whatever the frame does not draw
    // keeps it.
    u32 now = 0;
    const auto drawOverMagenta = [&](const char* file) {
        driver->beginScene(true, true, video::SColor(255, 255, 0, 255));
        stage->drawFrame(now += 25);
        const int magenta = countMagenta();
        if (file) saveBackBuffer(driver, file);
        driver->endScene();
        return magenta;
    };
    EXPECT_EQ(drawOverMagenta("race_frame_sky.png"), 0);

    // Without a sky the frame clears to black again.
    for (scene::ISceneNode* sky : stage->course->skyBoxes)
        if (sky) sky->setVisible(false);
    EXPECT_FALSE(stage->course->skyDrawn());
    EXPECT_EQ(drawOverMagenta(nullptr), 0);
}

// A race's first frame shows both instruments; after it they take turns about ten times a second
// each, never both in one frame, whether every step's frame is drawn or only every other one.
TEST_F(RaceFrameScreen, InstrumentsRedrawInTurnsAboutTenTimesASecondEach) {
    ShuttleShipMine& craft = *stage->player;
    craft.batteryCapacity = 1000.0f;

    struct Case {
        u32 frameGapMs;  // 25: every step drawn; 50: every other one
        int frames;
        int redrawsEach;  // of each instrument after the first frame
    };
    // Over 400 ms either way: four redraws each, about ten a second.
    for (const Case c : {Case{25, 16, 4}, Case{50, 8, 4}}) {
        SCOPED_TRACE(c.frameGapMs);
        stage->prepareEffects();  // as every race does before its first frame
        u32 now = 1000;
        int speedRedraws = 0, axisRedraws = 0;
        for (int frame = 0; frame <= c.frames; ++frame) {
            // Both instruments' values change every frame.
            craft.velocity.set(0.0f, 0.0f, 2000.0f + 500.0f * static_cast<f32>(frame));
            craft.battery = 900.0f - 40.0f * static_cast<f32>(frame);
            const u32 speedBefore = stage->speedIndicator->redrawCount();
            const u32 axisBefore = stage->axisIndicator->redrawCount();
            driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
            stage->drawFrame(now);
            driver->endScene();
            now += c.frameGapMs;
            const bool speed = stage->speedIndicator->redrawCount() > speedBefore;
            const bool axis = stage->axisIndicator->redrawCount() > axisBefore;
            if (frame == 0) {
                EXPECT_TRUE(speed && axis) << "the first frame shows both instruments";
                continue;
            }
            EXPECT_FALSE(speed && axis) << "frame " << frame;
            speedRedraws += speed;
            axisRedraws += axis;
        }
        EXPECT_EQ(speedRedraws, c.redrawsEach);
        EXPECT_EQ(axisRedraws, c.redrawsEach);
    }
}

}  // namespace
