// Motion blur: preparation, the blend of each frame with the last blurred one read back from a
// real window, and the plain scene where shaders or render targets are missing.
#include "effects/ISimpleMotionBlur2.h"
#include "effects/PPE_SimpleMotionBlur2_callback.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace irr;

namespace {

// A scene node that fills a screen rectangle with one colour and counts how often it is drawn.
class RectangleNode : public scene::ISceneNode {
public:
    RectangleNode(scene::ISceneNode* parent, scene::ISceneManager* manager)
        : scene::ISceneNode(parent, manager, -1), box(-1, -1, -1, 1, 1, 1) {
        setAutomaticCulling(scene::EAC_OFF);
    }
    void OnRegisterSceneNode() override {
        if (IsVisible) SceneManager->registerNodeForRendering(this, scene::ESNRP_SOLID);
        ISceneNode::OnRegisterSceneNode();
    }
    void render() override {
        ++renders;
        SceneManager->getVideoDriver()->draw2DRectangle(colour, area);
    }
    const core::aabbox3df& getBoundingBox() const override { return box; }

    video::SColor colour;
    core::rect<s32> area;
    int renders = 0;

private:
    core::aabbox3df box;
};

TEST(MotionBlur, WithoutShadersOrTargetsRenderStillDrawsTheScene) {
    CapturedLog log;
    IrrlichtDevice* device = createNullDevice(&log);
    ASSERT_NE(device, nullptr);
    scene::ISceneManager* scene = device->getSceneManager();
    video::IVideoDriver* driver = device->getVideoDriver();
    RectangleNode* content = new RectangleNode(scene->getRootSceneNode(), scene);
    content->drop();
    ISimpleMotionBlur2* blur = new ISimpleMotionBlur2(scene->getRootSceneNode(), scene);
    blur->drop();

    blur->prepare(scene, 800, 600);
    EXPECT_TRUE(log.contains("Could not open vertex shader program file"));
    EXPECT_EQ(blur->current, 0);
    EXPECT_FALSE(blur->isReady());
    EXPECT_EQ(blur->sceneTarget, nullptr);  // the NULL driver makes no render targets
    ASSERT_NE(blur->callback, nullptr);
    EXPECT_FLOAT_EQ(blur->callback->strength, 0.3f);
    EXPECT_FALSE(blur->blurMaterial.Lighting);
    EXPECT_FALSE(blur->copyMaterial.Lighting);

    // The scene manager's own pass never draws the effect; render() in its place draws the scene.
    driver->beginScene(true, true, video::SColor(0));
    scene->drawAll();
    EXPECT_EQ(content->renders, 1);
    blur->render();
    EXPECT_EQ(content->renders, 2);
    driver->endScene();
    device->drop();
}

// The back buffer pixel at (x, y) from the top left, as red, green, blue.
video::SColor readPixel(int x, int y) {
    u8 rgba[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, 767 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return video::SColor(255, rgba[0], rgba[1], rgba[2]);
}

class MotionBlurScreen : public ::testing::Test {
protected:
    void SetUp() override {
        device = createGameWindow(&log);
        if (!device) GTEST_SKIP() << "needs a display";
        driver = device->getVideoDriver();
        scene = device->getSceneManager();
        content = new RectangleNode(scene->getRootSceneNode(), scene);
        content->drop();
    }
    void TearDown() override {
        if (device) device->drop();
    }
    // One frame drawn through the effect with the rectangle in `area`, `colour`; the colours at
    // the middles of the four screen quarters (top left, top right, bottom left, bottom right).
    std::vector<video::SColor> frame(ISimpleMotionBlur2* blur, const core::rect<s32>& area, video::SColor colour,
                                     const char* file = nullptr) {
        content->area = area;
        content->colour = colour;
        driver->beginScene(true, true, video::SColor(255, 40, 40, 40));
        blur->render();
        std::vector<video::SColor> quarters = {readPixel(256, 192), readPixel(768, 192), readPixel(256, 576),
                                               readPixel(768, 576)};
        if (file) {
            EXPECT_TRUE(saveBackBuffer(driver, file));
        }
        driver->endScene();
        return quarters;
    }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* scene = nullptr;
    RectangleNode* content = nullptr;
};

void expectColour(const video::SColor& seen, int red, int green, int blue, const char* where) {
    EXPECT_NEAR(static_cast<int>(seen.getRed()), red, 2) << where;
    EXPECT_NEAR(static_cast<int>(seen.getGreen()), green, 2) << where;
    EXPECT_NEAR(static_cast<int>(seen.getBlue()), blue, 2) << where;
}

TEST_F(MotionBlurScreen, PrepareMakesScreenSizedTargetsAndRemovingGivesThemBack) {
    const u32 texturesBefore = driver->getTextureCount();
    const core::dimension2du screen = driver->getScreenSize();
    ISimpleMotionBlur2* blur = new ISimpleMotionBlur2(scene->getRootSceneNode(), scene);
    blur->drop();
    log.lines.clear();
    blur->prepare(scene, static_cast<s32>(screen.Width), static_cast<s32>(screen.Height));
    // Both programs were found in the archive, compiled and linked.
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find("Could not"), std::string::npos) << line;
        EXPECT_EQ(line.find("failed"), std::string::npos) << line;
    }
    EXPECT_TRUE(blur->isReady());
    EXPECT_EQ(blur->current, 0);
    EXPECT_NE(blur->blurMaterial.MaterialType, video::EMT_SOLID);
    EXPECT_NE(blur->copyMaterial.MaterialType, video::EMT_SOLID);
    EXPECT_NE(blur->blurMaterial.MaterialType, blur->copyMaterial.MaterialType);
    video::ITexture* targets[3] = {blur->sceneTarget, blur->accumulation[0], blur->accumulation[1]};
    for (video::ITexture* target : targets) {
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->isRenderTarget());
        EXPECT_EQ(target->getSize(), screen);
    }
    EXPECT_EQ(driver->getTextureCount(), texturesBefore + 3);

    // Another screen size (as from an 800 x 600 window).
    ISimpleMotionBlur2* small = new ISimpleMotionBlur2(scene->getRootSceneNode(), scene);
    small->drop();
    small->prepare(scene, 800, 600);
    EXPECT_EQ(small->sceneTarget->getSize(), core::dimension2du(800, 600));
    EXPECT_EQ(small->accumulation[0]->getSize(), core::dimension2du(800, 600));
    EXPECT_EQ(small->accumulation[1]->getSize(), core::dimension2du(800, 600));
    EXPECT_EQ(driver->getTextureCount(), texturesBefore + 6);

    small->remove();
    blur->remove();
    EXPECT_EQ(driver->getTextureCount(), texturesBefore);
}

TEST_F(MotionBlurScreen, EachFrameBlendsWithTheLastBlurredFrame) {
    ISimpleMotionBlur2* blur = new ISimpleMotionBlur2(scene->getRootSceneNode(), scene);
    blur->drop();
    blur->prepare(scene, 1024, 768);
    ASSERT_TRUE(blur->isReady());
    ASSERT_EQ(blur->current, 0);
    const core::rect<s32> topLeft(0, 0, 512, 384), bottomRight(512, 384, 1024, 768), none(0, 0, 0, 0);

    // First frame: the scene (red top left on transparent black) mixed with the cleared target:
    // 0.7 of it. The background the caller cleared to is covered.
    std::vector<video::SColor> q = frame(blur, topLeft, video::SColor(255, 255, 0, 0));
    EXPECT_EQ(blur->current, 1);
    expectColour(q[0], 178, 0, 0, "top left");
    expectColour(q[1], 0, 0, 0, "top right");
    expectColour(q[2], 0, 0, 0, "bottom left");
    expectColour(q[3], 0, 0, 0, "bottom right");

    // Second frame: green bottom right; the red leaves a trail of 0.3 of what it was.
    q = frame(blur, bottomRight, video::SColor(255, 0, 255, 0), "motion_blur.png");
    EXPECT_EQ(blur->current, 0);
    expectColour(q[0], 54, 0, 0, "top left");
    expectColour(q[1], 0, 0, 0, "top right");
    expectColour(q[3], 0, 178, 0, "bottom right");

    // Third frame, empty: both fade by 0.3 again (the targets alternate back).
    q = frame(blur, none, video::SColor(255, 0, 0, 0));
    EXPECT_EQ(blur->current, 1);
    expectColour(q[0], 16, 0, 0, "top left");
    expectColour(q[3], 0, 54, 0, "bottom right");
    EXPECT_EQ(content->renders, 3);  // the scene is drawn once per frame, into the scene target

    // Removing the effect gives its targets back while the driver last drew with them; the next
    // plain frame draws normally.
    blur->remove();
    content->area = topLeft;
    content->colour = video::SColor(255, 0, 0, 255);
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    scene->drawAll();
    expectColour(readPixel(256, 192), 0, 0, 255, "plain frame, top left");
    driver->endScene();
}

}  // namespace

TEST_F(MotionBlurScreen, RenderTargetsAreMadeOnlyWhenTheBlurIsFirstShown) {
    ISimpleMotionBlur2* blur = new ISimpleMotionBlur2(scene->getRootSceneNode(), scene);
    blur->drop();
    EXPECT_EQ(blur->sceneTarget, nullptr) << "a blur that is never shown costs no texture memory";
    const u32 texturesBefore = driver->getTextureCount();
    frame(blur, core::rect<s32>(0, 0, 512, 384), video::SColor(255, 250, 250, 250));
    EXPECT_TRUE(blur->isReady());
    EXPECT_EQ(driver->getTextureCount(), texturesBefore + 3);
    EXPECT_EQ(blur->sceneTarget->getSize(), driver->getScreenSize());
}
