// The course's sky box draws exactly the engine's mip-mapped sky box, over face pictures that keep
// no copy in main memory (build/screenshots/course_sky.png, course_sky_diagonal.png).
#include "race/course/CourseScenery.h"
#include "race/course/CourseSkyBox.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;

namespace {

std::vector<u8> backBuffer() {
    std::vector<u8> pixels(1024 * 768 * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::string facePath(int course, int face) {
    return std::string("data/model/") + courseScenery[course].skyFaces[face] + ".jpg";
}

TEST(CourseSkyBoxScreen, DrawsTheEnginesSkyPixelForPixelWithoutCopiesOfItsFaces) {
    CapturedLog log;
    IrrlichtDevice* device = openGameWindow(&log);
    if (!device) GTEST_SKIP() << "needs a display";
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* scene = device->getSceneManager();
    constexpr int kCourse = 1;
    // The engine's faces as it makes textures by default: with mip maps, which the sky needs where
    // a face is seen at a slant (flown diagonally, its far side shrinks below a texel a pixel and
    // would twinkle without them).
    ASSERT_TRUE(driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS));

    video::ITexture* engineFaces[6];
    video::ITexture* ownFaces[6];
    for (int f = 0; f < 6; ++f) {
        engineFaces[f] = driver->getTexture(facePath(kCourse, f).c_str());
        ASSERT_NE(engineFaces[f], nullptr);
        u32 width = 0;
        ownFaces[f] = CourseSkyBox::loadFace(driver, facePath(kCourse, f).c_str(), width);
        ASSERT_NE(ownFaces[f], nullptr);
        EXPECT_EQ(width, engineFaces[f]->getSize().Width);
        // The engine holds a one-pixel stand-in; the picture itself lives only in OpenGL.
        EXPECT_EQ(ownFaces[f]->getSize(), core::dimension2du(1, 1));
        EXPECT_TRUE(ownFaces[f]->hasMipMaps());
    }

    // A camera looking up and across, so five of the six faces show.
    scene::ICameraSceneNode* camera = scene->addCameraSceneNode(nullptr, core::vector3df(300, 200, -100),
                                                                core::vector3df(2000, 2500, 1500));
    camera->setFarValue(30000.0f);
    scene::ISceneNode* engineSky = scene->addSkyBoxSceneNode(engineFaces[0], engineFaces[1], engineFaces[2],
                                                             engineFaces[3], engineFaces[4], engineFaces[5]);
    CourseSkyBox* ownSky = new CourseSkyBox(ownFaces[0], ownFaces[1], ownFaces[2], ownFaces[3], ownFaces[4],
                                            ownFaces[5], engineFaces[4]->getSize().Width, scene->getRootSceneNode(),
                                            scene);
    ownSky->drop();
    const auto draw = [&](scene::ISceneNode* shown, const char* file) {
        engineSky->setVisible(shown == engineSky);
        ownSky->setVisible(shown == ownSky);
        driver->beginScene(true, true, video::SColor(255, 255, 0, 255));
        scene->drawAll();
        std::vector<u8> pixels = backBuffer();
        if (file) saveBackBuffer(driver, file);
        driver->endScene();
        return pixels;
    };
    // Looking up and across, and level at a yaw of 45 degrees, where the side faces slant most.
    const struct {
        core::vector3df target;
        const char* file;
    } views[] = {{core::vector3df(2000, 2500, 1500), "course_sky.png"},
                 {core::vector3df(300 + 2000, 200, -100 + 2000), "course_sky_diagonal.png"}};
    for (const auto& view : views) {
        SCOPED_TRACE(view.file);
        camera->setTarget(view.target);
        const std::vector<u8> engine = draw(engineSky, nullptr);
        const std::vector<u8> own = draw(ownSky, view.file);
        size_t differing = 0, magenta = 0;
        for (size_t i = 0; i < own.size(); i += 4) {
            if (own[i] != engine[i] || own[i + 1] != engine[i + 1] || own[i + 2] != engine[i + 2]) ++differing;
            if (own[i] == 255 && own[i + 1] == 0 && own[i + 2] == 255) ++magenta;
        }
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(magenta, 0u) << "the sky covers the screen";
    }

    u32 width = 7;
    EXPECT_EQ(CourseSkyBox::loadFace(driver, "data/model/no_such_face.jpg", width), nullptr);
    EXPECT_EQ(width, 0u);

    scene->clear();
    for (video::ITexture* face : ownFaces) driver->removeTexture(face);
    device->drop();
}

}  // namespace
