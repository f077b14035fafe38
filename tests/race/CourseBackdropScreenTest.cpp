// The sky and tunnel drawn after the opaque scene, in a real window: the sky still fills every
// pixel nothing opaque covers (so the frame need not clear its colour), it never paints over an
// opaque node, the tunnel never shows through one, and translucent nodes still land on top.
#include "KVXConf.h"
#include "craft/ShuttleShipMine.h"
#include "race/CourseBackdrop.h"
#include "race/RaceStage.h"
#include "race/course/CourceCircleSceneNode.h"
#include "race/course/NextGateMarker.h"
#include "race/course/RaceCourse.h"
#include "shell/framework/SceneBase.h"
#include "shell/framework/SoundBank.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// The whole back buffer, rows from the bottom, RGBA.
std::vector<u8> readBackBuffer() {
    std::vector<u8> pixels(kWidth * kHeight * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The pixel at (x, y) from the top left.
const u8* at(const std::vector<u8>& pixels, int x, int y) { return &pixels[((kHeight - 1 - y) * kWidth + x) * 4]; }

class CourseBackdropScreen : public ::testing::Test {
protected:
    void SetUp() override {
        device = openGameWindow(&log);
        if (!device) GTEST_SKIP() << "needs a display";
        ASSERT_EQ(read_config_file(), 0);
        context.useDevice(device);
        context.soundBank = &bank;
    }
    void TearDown() override {
        if (device) device->drop();
    }

    // One frame of the scene over a screen first filled with magenta.
    std::vector<u8> drawScene() {
        video::IVideoDriver* driver = device->getVideoDriver();
        driver->beginScene(true, true, video::SColor(255, 255, 0, 255));
        device->getSceneManager()->drawAll();
        std::vector<u8> pixels = readBackBuffer();
        saveBackBuffer(driver, "course_backdrop_" + std::to_string(shots++) + ".png");
        driver->endScene();
        return pixels;
    }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    SoundBank bank;  // silent
    SceneContext context;
    int shots = 0;
};

TEST_F(CourseBackdropScreen, SkyFillsWhatIsLeftAndTheTunnelStaysBehindOpaqueNodes) {
    SceneBase owner(context);
    RaceStage stage(owner);
    ASSERT_TRUE(stage.buildCourse(0));
    ASSERT_NE(stage.backdrop, nullptr);
    ASSERT_TRUE(stage.enterPlayer(0));
    stage.addCamera(kvxConf.cameraFar);
    scene::ISceneManager* scene = device->getSceneManager();
    scene::ICameraSceneNode* camera = scene->getActiveCamera();
    ASSERT_NE(camera, nullptr);
    // Looking down the tunnel from just behind the first gate, the craft out of the way.
    const core::vector3df first = stage.course->ringNodes[0]->getAbsolutePosition();
    const core::vector3df second = stage.course->ringNodes[1]->getAbsolutePosition();
    core::vector3df ahead = second - first;
    ahead.normalize();
    stage.player->bodyNode->setVisible(false);
    camera->setPosition(first - ahead * 300.0f);
    camera->setTarget(second);
    camera->updateAbsolutePosition();
    for (int32_t i = 0; i < stage.course->ringCount; ++i) stage.course->ringNodes[i]->setVisible(false);
    if (stage.gateMarker) stage.gateMarker->setVisible(false);

    // A flat opaque square across the middle of the view, and an additive glow off to one side
    // with nothing opaque behind it.
    scene::IMeshSceneNode* square = scene->addCubeSceneNode(100.0f, nullptr, -1, camera->getPosition() + ahead * 400.0f,
                                                            ahead.getHorizontalAngle(), core::vector3df(1.0f, 1.0f, 0.01f));
    square->setMaterialFlag(video::EMF_LIGHTING, false);
    square->getMaterial(0).setTexture(0, nullptr);
    for (u32 i = 0; i < square->getMesh()->getMeshBufferCount(); ++i) {
        scene::IMeshBuffer* buffer = square->getMesh()->getMeshBuffer(i);
        auto* vertices = static_cast<video::S3DVertex*>(buffer->getVertices());
        for (u32 v = 0; v < buffer->getVertexCount(); ++v) vertices[v].Color.set(255, 10, 200, 30);
    }
    const core::vector3df side = ahead.crossProduct(core::vector3df(0.0f, 1.0f, 0.0f)).normalize();
    scene::IBillboardSceneNode* glow = scene->addBillboardSceneNode(
        nullptr, core::dimension2df(60.0f, 60.0f), camera->getPosition() + ahead * 400.0f + side * 150.0f - core::vector3df(0.0f, 150.0f, 0.0f));
    glow->setMaterialFlag(video::EMF_LIGHTING, false);
    glow->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
    glow->setColor(video::SColor(255, 255, 255, 255));

    ASSERT_TRUE(stage.backdrop->coversScreen());
    const std::vector<u8> withAll = drawScene();
    // Every pixel drawn: not one of the magenta the screen was filled with shows through.
    int magenta = 0;
    for (size_t i = 0; i < withAll.size(); i += 4)
        if (withAll[i] == 255 && withAll[i + 1] == 0 && withAll[i + 2] == 255) ++magenta;
    EXPECT_EQ(magenta, 0);

    // The square keeps its own colour: neither the sky nor the tunnel is drawn over it.
    const u8* middle = at(withAll, kWidth / 2, kHeight / 2);
    EXPECT_EQ(middle[0], 10);
    EXPECT_EQ(middle[1], 200);
    EXPECT_EQ(middle[2], 30);

    // Without the tunnel the square is the same and the rest darker; without the glow its place
    // shows only sky and tunnel.
    for (CourceCircleSceneNode* segment : stage.course->tubeNodes)
        if (segment) segment->setVisible(false);
    const std::vector<u8> withoutTunnel = drawScene();
    int tunnelLit = 0, squareChanged = 0;
    for (int y = 0; y < kHeight; y += 4) {
        for (int x = 0; x < kWidth; x += 4) {
            const u8* a = at(withAll, x, y);
            const u8* b = at(withoutTunnel, x, y);
            const bool onSquare = a[0] == 10 && a[1] == 200 && a[2] == 30;
            if (onSquare && (b[0] != a[0] || b[1] != a[1] || b[2] != a[2])) ++squareChanged;
            if (!onSquare && a[2] > b[2]) ++tunnelLit;
        }
    }
    EXPECT_EQ(squareChanged, 0);
    EXPECT_GT(tunnelLit, 5000) << "the tunnel adds its glow everywhere the square leaves";

    glow->setVisible(false);
    const std::vector<u8> withoutGlow = drawScene();
    core::position2di glowAt = scene->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
        glow->getAbsolutePosition(), camera);
    ASSERT_TRUE(glowAt.X > 0 && glowAt.X < kWidth && glowAt.Y > 0 && glowAt.Y < kHeight);
    const u8* lit = at(withoutTunnel, glowAt.X, glowAt.Y);
    const u8* unlit = at(withoutGlow, glowAt.X, glowAt.Y);
    EXPECT_GT(lit[0] + lit[1] + lit[2], unlit[0] + unlit[1] + unlit[2] + 200) << "the glow lands on top of the sky";

    stage.leave();
    scene->clear();
    stage.release();
}

}  // namespace
