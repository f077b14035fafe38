// Lens flare: where the sun's projection puts the ghosts and the glare (no window), and the flare
// drawn over a course in a real window. Picture: build/screenshots/flare*.png.
#include "effects/LensFlareEffect.h"
#include "race/course/RaceCourse.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace irr;

namespace {

struct PlacementCase {
    const char* what;
    float x, y, z;
    bool elements;
    bool glare;
    int32_t glareAlpha;
    int32_t centres[3][2];  // checked only when elements are shown
};

// On a 1024 x 768 screen: hw = 512, hh = 384.
const PlacementCase kPlacements[] = {
    {"sun in the middle", 0.0f, 0.0f, 1.0f, true, true, 255, {{512, 384}, {512, 384}, {512, 384}}},
    {"half way to the right edge", 0.5f, 0.0f, 10.0f, true, false, 0, {{691, 384}, {588, 384}, {844, 384}}},
    {"a quarter to the right", 0.25f, 0.0f, 1.0f, true, true, 127, {{601, 384}, {550, 384}, {678, 384}}},
    {"half way up", 0.0f, 0.5f, 1.0f, true, true, 127, {{512, 249}, {512, 326}, {512, 134}}},
    // Truncation toward zero: element 2 at 512 - 599.04 = -87.04 lands on -87, wholly off screen
    // (half size 30) while the sun itself is still inside.
    {"low left, element 2 off screen", -0.9f, -0.6f, 1.0f, true, false, 0, {{189, 545}, {373, 453}, {-87, 683}}},
    {"behind the camera", 0.0f, 0.0f, -1.0f, false, false, 0, {}},
    {"on the near plane", 0.0f, 0.0f, 0.0f, false, false, 0, {}},
    {"on the right edge", 1.0f, 0.0f, 1.0f, false, false, 0, {}},
    {"on the bottom edge", 0.0f, -1.0f, 1.0f, false, false, 0, {}},
};

TEST(LensFlarePlacement, ElementsAndGlareFollowTheProjectedSun) {
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.what);
        const LensFlareEffect::Placement p = LensFlareEffect::place(c.x, c.y, c.z, 1024, 768);
        EXPECT_EQ(p.elementsShown, c.elements);
        EXPECT_EQ(p.glareShown, c.glare);
        if (c.glare) {
            EXPECT_EQ(p.glareAlpha, c.glareAlpha);
        }
        if (!c.elements) continue;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p.centres[i][0], c.centres[i][0]) << "element " << i;
            EXPECT_EQ(p.centres[i][1], c.centres[i][1]) << "element " << i;
        }
    }
}

TEST(LensFlarePlacement, ElementTwoLeavesTheScreenWhileTheSunIsInside) {
    const LensFlareEffect::Placement p = LensFlareEffect::place(0.9f, 0.0f, 1.0f, 1024, 768);
    ASSERT_TRUE(p.elementsShown);
    EXPECT_GT(p.centres[2][0] - LensFlareEffect::kElementHalfSizes[2], 1024);
    EXPECT_LT(p.centres[0][0], 1024);
}

// The projection with a real camera's matrices: it puts the sun where the engine's own (fully
// homogeneous) projection does, and a sun behind the camera draws nothing.
class LensFlareProjection : public ::testing::Test {
protected:
    void SetUp() override {
        device = createNullDevice(&log);
        ASSERT_NE(device, nullptr);
        scene = device->getSceneManager();
        camera = scene->addCameraSceneNode(nullptr, core::vector3df(300, 200, -100), core::vector3df(0, 0, -100000));
        camera->setFarValue(150000.0f);
        camera->setNearValue(50.0f);
        frame();
    }
    void TearDown() override {
        if (device) device->drop();
    }
    // The camera's matrices are brought up to date when the scene is drawn.
    void frame() {
        video::IVideoDriver* driver = device->getVideoDriver();
        driver->beginScene(true, true, video::SColor(0));
        scene->drawAll();
        driver->endScene();
    }
    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    scene::ISceneManager* scene = nullptr;
    scene::ICameraSceneNode* camera = nullptr;
};

TEST_F(LensFlareProjection, AgreesWithTheEnginesScreenPosition) {
    const core::dimension2du screen = device->getVideoDriver()->getScreenSize();
    const core::vector3df suns[] = {{-2500000.0f, -300000.0f, -5000000.0f},
                                    {1000000.0f, 1500000.0f, -5000000.0f},
                                    {0.0f, 0.0f, -5000000.0f}};
    for (const core::vector3df& sun : suns) {
        float x = 0, y = 0, z = 0;
        ASSERT_TRUE(LensFlareEffect::project(camera->getViewMatrix(), camera->getProjectionMatrix(), sun, x, y, z));
        EXPECT_GT(z, 0.0f);
        const core::position2di engine = scene->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(sun, camera);
        const float hw = static_cast<float>(screen.Width / 2), hh = static_cast<float>(screen.Height / 2);
        EXPECT_NEAR(hw + hw * x, static_cast<float>(engine.X), 1.5f) << sun.X << " " << sun.Y;
        EXPECT_NEAR(hh - hh * y, static_cast<float>(engine.Y), 1.5f) << sun.X << " " << sun.Y;
    }
}

TEST_F(LensFlareProjection, SunBehindTheCameraDrawsNothing) {
    float x = 0, y = 0, z = 0;
    // Straight behind: the mirror of a sun that would sit in the middle of the view.
    const core::vector3df behind(300 + 300 * 1000.0f, 200 + 200 * 1000.0f, -100 + 99900 * 1000.0f);
    EXPECT_FALSE(LensFlareEffect::project(camera->getViewMatrix(), camera->getProjectionMatrix(), behind, x, y, z));
    EXPECT_LT(z, 0.0f);
    EXPECT_LT(std::fabs(x), 0.01f);  // it would look centred, were it not for z
    EXPECT_FALSE(LensFlareEffect::place(x, y, z, 1024, 768).elementsShown);
}

TEST_F(LensFlareProjection, RenderWithoutPicturesRemembersTheCameraAndDrawsNothing) {
    LensFlareEffect* flare = new LensFlareEffect(scene);
    EXPECT_EQ(flare->getParent(), nullptr);
    flare->setSun(scene, core::vector3df(0, 0, -5000000.0f));
    EXPECT_EQ(flare->enabled, 1);
    EXPECT_TRUE(log.contains("sun_flare"));  // the engine reports the pictures it could not load
    for (video::ITexture* t : flare->flareTextures) EXPECT_EQ(t, nullptr);
    EXPECT_EQ(flare->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_FALSE(flare->getMaterial(0).Lighting);
    EXPECT_FALSE(flare->getMaterial(0).ZWriteEnable);
    device->getVideoDriver()->beginScene(true, true, video::SColor(0));
    flare->render();
    device->getVideoDriver()->endScene();
    EXPECT_EQ(flare->camera, camera);
    // Never drawn by the scene manager: it does not register.
    scene->getRootSceneNode()->addChild(flare);
    flare->OnRegisterSceneNode();
    flare->remove();
    flare->drop();
}

// The back buffer as rows of RGBA from the top.
std::vector<u8> readBackBuffer(u32 width, u32 height) {
    std::vector<u8> pixels(width * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    std::vector<u8> rows(pixels.size());
    for (u32 y = 0; y < height; ++y)
        std::copy(pixels.begin() + (height - 1 - y) * width * 4, pixels.begin() + (height - y) * width * 4,
                  rows.begin() + y * width * 4);
    return rows;
}

// The flare over TAURUS, whose sun lies straight down the tunnel from the start, in a real window.
// The screenshots show it over the course; the pixel checks use a frame with the course hidden,
// where every ghost and the glare lighten what is under them.
class LensFlareScreen : public ::testing::Test {
protected:
    void SetUp() override {
        device = createGameWindow(&log);
        if (!device) GTEST_SKIP() << "needs a display";
        driver = device->getVideoDriver();
        scene = device->getSceneManager();
        ASSERT_TRUE(course.setUp(driver, scene, 2));
        ASSERT_GT(course.sunRadius, 0.0f);
        camera = scene->addCameraSceneNode();
        camera->setNearValue(50.0f);
        camera->setFarValue(150000.0f);
        flare = new LensFlareEffect(scene);
        flare->setSun(scene, course.sunPosition);
        for (video::ITexture* t : flare->flareTextures) {
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->getOriginalSize(), core::dimension2du(256, 256));
        }
    }
    void TearDown() override {
        if (flare) flare->drop();
        course.tearDown();
        if (device) device->drop();
    }
    // Draws one frame from just behind the start towards `at`, with or without the flare and the
    // course; returns its pixels and, when `file` is given, saves it.
    std::vector<u8> frame(const core::vector3df& at, bool withFlare, bool withCourse, const char* file = nullptr) {
        const core::vector3df from = course.ringNodes[0]->getPosition() + core::vector3df(0, 100, 800);
        camera->setPosition(from);
        camera->setTarget(at);
        for (scene::ISceneNode* node : scene->getRootSceneNode()->getChildren()) {
            if (node != camera) node->setVisible(withCourse);
        }
        std::vector<u8> pixels;
        // Two frames: absolute positions and the camera's matrices settle on the first.
        for (int i = 0; i < 2; ++i) {
            driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
            scene->drawAll();
            if (withFlare) flare->render();
            if (i == 1) {
                pixels = readBackBuffer(1024, 768);
                if (file) {
                    EXPECT_TRUE(saveBackBuffer(driver, file));
                }
            }
            driver->endScene();
        }
        return pixels;
    }
    // Where the flare goes for the current camera.
    LensFlareEffect::Placement placement() {
        float x = 0, y = 0, z = 0;
        LensFlareEffect::project(camera->getViewMatrix(), camera->getProjectionMatrix(), course.sunPosition, x, y, z);
        return LensFlareEffect::place(x, y, z, 1024, 768);
    }
    // A point 200 pixels from the screen centre on the side away from the sun: no ghost reaches
    // it, only the glare.
    static core::position2di awayFromTheSun(const LensFlareEffect::Placement& p) {
        core::vector2df toSun(static_cast<f32>(p.centres[0][0] - 512), static_cast<f32>(p.centres[0][1] - 384));
        toSun.normalize();
        return core::position2di(512 - static_cast<s32>(toSun.X * 200.0f), 384 - static_cast<s32>(toSun.Y * 200.0f));
    }
    static int brightness(const std::vector<u8>& pixels, int x, int y) {
        const u8* p = &pixels[(static_cast<size_t>(y) * 1024 + x) * 4];
        return p[0] + p[1] + p[2];
    }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* scene = nullptr;
    scene::ICameraSceneNode* camera = nullptr;
    RaceCourse course;
    LensFlareEffect* flare = nullptr;
};

TEST_F(LensFlareScreen, SunNearTheMiddleShowsGhostsAndGlare) {
    // Looking a little to the right of (+x is on the left when looking down -z) and below the
    // sun: it sits up and to the left of the centre.
    const core::vector3df at = course.sunPosition + core::vector3df(-1000000.0f, -600000.0f, 0.0f);
    frame(at, true, true, "flare.png");
    const std::vector<u8> plain = frame(at, false, false);
    const std::vector<u8> flared = frame(at, true, false, "flare_dark.png");
    const LensFlareEffect::Placement p = placement();
    ASSERT_TRUE(p.elementsShown);
    ASSERT_TRUE(p.glareShown);
    EXPECT_GT(p.glareAlpha, 60);
    for (int i = 0; i < 3; ++i) {
        const int x = p.centres[i][0], y = p.centres[i][1];
        ASSERT_TRUE(x >= 0 && x < 1024 && y >= 0 && y < 768) << "element " << i;
        EXPECT_GT(brightness(flared, x, y), brightness(plain, x, y) + 30) << "element " << i;
    }
    const core::position2di glareOnly = awayFromTheSun(p);
    EXPECT_GT(brightness(flared, glareOnly.X, glareOnly.Y), brightness(plain, glareOnly.X, glareOnly.Y) + 30);
}

TEST_F(LensFlareScreen, SunTowardTheSideShowsGhostsWithoutGlare) {
    // The sun well to the right (x' about 0.6): ghosts, no glare.
    const core::vector3df at = course.sunPosition + core::vector3df(3200000.0f, 0.0f, 0.0f);
    frame(at, true, true, "flare_side.png");
    const std::vector<u8> plain = frame(at, false, false);
    const std::vector<u8> flared = frame(at, true, false);
    const LensFlareEffect::Placement p = placement();
    ASSERT_TRUE(p.elementsShown);
    ASSERT_FALSE(p.glareShown);
    for (int i = 0; i < 3; ++i) {
        const int x = p.centres[i][0], y = p.centres[i][1];
        ASSERT_TRUE(x >= 0 && x < 1024 && y >= 0 && y < 768) << "element " << i;
        EXPECT_GT(brightness(flared, x, y), brightness(plain, x, y) + 30) << "element " << i;
    }
    const core::position2di away = awayFromTheSun(p);
    EXPECT_EQ(brightness(flared, away.X, away.Y), brightness(plain, away.X, away.Y));
}

TEST_F(LensFlareScreen, NothingIsDrawnWithTheSunBehindOrTheFlareOff) {
    const core::vector3df start = course.ringNodes[0]->getPosition() + core::vector3df(0, 100, 800);
    const core::vector3df away = start + (start - course.sunPosition);
    EXPECT_EQ(frame(away, true, true), frame(away, false, true)) << "sun behind the camera";
    EXPECT_FALSE(placement().elementsShown);

    flare->enabled = 0;
    EXPECT_EQ(frame(course.sunPosition, true, true), frame(course.sunPosition, false, true)) << "flare switched off";
}

}  // namespace
