// Every course built in a real window from the game's archive: every file it loads is there and
// loads, and the start grid view and an overview of each course go to the screenshot folder.
#include "race/course/CourceCircleSceneNode.h"
#include "race/course/RaceCourse.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace irr;

namespace {

class CourseScreen : public ::testing::Test {
protected:
    void SetUp() override {
        device = createGameWindow(&log);
        if (!device) GTEST_SKIP() << "needs a display";
        driver = device->getVideoDriver();
        scene = device->getSceneManager();
    }
    void TearDown() override {
        if (device) device->drop();
    }

    // Draws the scene from `from` towards `at` and saves the frame.
    void shoot(const core::vector3df& from, const core::vector3df& at, f32 farPlane, const std::string& file) {
        scene::ICameraSceneNode* camera = scene->addCameraSceneNode(nullptr, from, at);
        camera->setFarValue(farPlane);
        camera->setNearValue(50.0f);
        scene->setActiveCamera(camera);
        // Two frames: animators and absolute positions settle on the first.
        for (int frame = 0; frame < 2; ++frame) {
            driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
            scene->drawAll();
            if (frame == 1) {
                EXPECT_TRUE(saveBackBuffer(driver, file)) << file;
                lastFile = file;
            }
            driver->endScene();
        }
        camera->remove();
    }

    // Mean of the red, green and blue of the 9 x 9 pixels in the middle of the last screenshot.
    double centreBrightness() {
        video::IImage* shot = driver->createImageFromFile((std::string(VANTREL_SCREENSHOT_DIR) + "/" + lastFile).c_str());
        if (!shot) return 0.0;
        const core::dimension2du size = shot->getDimension();
        double sum = 0.0;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                const video::SColor p = shot->getPixel(size.Width / 2 + dx, size.Height / 2 + dy);
                sum += (p.getRed() + p.getGreen() + p.getBlue()) / 3.0;
            }
        }
        shot->drop();
        return sum / 81.0;
    }

    std::string lastFile;
    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* scene = nullptr;
};

// The files a course of this index opens (the lens flare and craft are not the course's).
std::vector<std::string> courseFiles(int32_t c) {
    const CourseScenery& s = courseScenery[c];
    std::vector<std::string> files = {"data/model/ring.x", "data/model/ring2.x", "data/model/ami01.x",
                                      "data/model/stand02_0.x", "data/model/stand03_0.x", "data/model/ring_field.png"};
    for (const char* face : s.skyFaces) files.push_back(std::string("data/model/") + face + ".jpg");
    if (s.railMesh) files.push_back(s.railMesh);
    if (s.stationMesh) files.push_back(s.stationMesh);
    if (s.containerYard) {
        for (const char* f : {"data/model/container00.x", "data/model/container01.x", "data/model/container_ship00.x",
                              "data/model/container_ship01.x"}) {
            files.push_back(f);
        }
    }
    if (s.panelFields) {
        files.push_back("data/model/panel02e.x");
        files.push_back("data/model/panel02be.x");
    }
    return files;
}

TEST_F(CourseScreen, EveryCourseLoadsAllItsFilesAndIsPhotographed) {
    for (int32_t c = 0; c < kCourseCount; ++c) {
        SCOPED_TRACE(courseTable[c].name);
        log.lines.clear();
        RaceCourse course;
        ASSERT_TRUE(course.setUp(driver, scene, c));
        for (const std::string& file : courseFiles(c)) {
            const bool texture = file.size() > 4 && (file.compare(file.size() - 4, 4, ".jpg") == 0 ||
                                                     file.compare(file.size() - 4, 4, ".png") == 0);
            if (texture) {
                video::ITexture* t = driver->getTexture(file.c_str());
                ASSERT_NE(t, nullptr) << file;
                EXPECT_GE(t->getOriginalSize().Width, file.find("/earth_") != std::string::npos ||
                                                              file.find("/moon_") != std::string::npos
                                                          ? 1024u
                                                          : 64u)
                    << file;
            } else {
                EXPECT_NE(scene->getMesh(file.c_str()), nullptr) << file;
            }
        }
        // Every texture the meshes name was found (the engine logs the ones it could not load).
        for (const std::string& line : log.lines) {
            EXPECT_EQ(line.find("Could not"), std::string::npos) << line;
        }

        // The start grid: behind the grid at the countdown camera's place, looking down the rings.
        const core::vector3df start = course.ringNodes[0]->getPosition();
        const core::vector3df second = course.ringNodes[1 % course.ringCount]->getPosition();
        core::vector3df ahead = second - start;
        ahead.normalize();
        char name[64];
        std::snprintf(name, sizeof name, "course%02d_start.png", c);
        shoot(start - ahead * 800.0f + core::vector3df(0.0f, 100.0f, 0.0f), start + ahead * 20000.0f, 150000.0f, name);

        // Overview: high above and behind the start, the whole tunnel in view.
        core::aabbox3df box(start);
        for (int32_t i = 0; i < course.ringCount; ++i) box.addInternalPoint(course.ringNodes[i]->getPosition());
        const core::vector3df centre = box.getCenter();
        const f32 extent = box.getExtent().getLength();
        std::snprintf(name, sizeof name, "course%02d_overview.png", c);
        shoot(centre + core::vector3df(0.0f, extent * 0.8f, extent * 0.5f), centre, extent * 4.0f, name);

        // Where a course has a sun, its sky box shows the sun in the sun light's direction (the
        // lens flare is drawn there too): with everything but the sky hidden, the middle of a view
        // towards sunPosition is the sun's white disc.
        if (course.sunRadius > 0.0f) {
            for (scene::ISceneNode* node : scene->getRootSceneNode()->getChildren()) {
                if (node != course.skyBoxes[c]) node->setVisible(false);
            }
            std::snprintf(name, sizeof name, "course%02d_sun.png", c);
            shoot(core::vector3df(0, 0, 0), course.sunPosition, 150000.0f, name);
            EXPECT_GT(centreBrightness(), 235.0) << "no sun painted towards the sun light";
        }

        course.tearDown();
        scene->clear();
    }
}

}  // namespace
