// Renders the craft in a real OpenGL window (under Xvfb) for review: the five player hulls with a
// rival, and engine flames of a player and a rival in flight. Pictures: build/screenshots/craft_*.png.
#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>
#include <vector>

#include "craft/CraftTrack.h"
#include "craft/EnEffect2SceneNode.h"
#include "craft/EnEffectSceneNode.h"
#include "craft/ShuttleShipEnemy.h"
#include "craft/ShuttleShipMine.h"
#include "support/ScreenCapture.h"

using namespace irr;

namespace {

class CraftRender : public ::testing::Test {
protected:
    // The skip returns before a device exists, so the pointers stay null and TearDown has to test
    // for that.
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display";
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_OPENGL;
        params.WindowSize = core::dimension2du(1024, 768);
        params.Bits = 32;
        params.LoggingLevel = ELL_ERROR;
        device = createDeviceEx(params);
        ASSERT_NE(device, nullptr);
        // The two false flags keep names case-sensitive and keep their folder paths, so files are
        // looked up by their path below this folder.
        device->getFileSystem()->addFileArchive(VANTREL_BUILD_DIR "/assets/pictures", false, false,
                                                io::EFAT_FOLDER);
        driver = device->getVideoDriver();
        manager = device->getSceneManager();
        manager->setAmbientLight(video::SColorf(0.25f, 0.25f, 0.3f));
        manager->addLightSceneNode(nullptr, core::vector3df(-3000, 4000, -3000), video::SColorf(1.0f, 0.95f, 0.9f),
                                   20000.0f);
        manager->addLightSceneNode(nullptr, core::vector3df(3000, -1000, 2000), video::SColorf(0.3f, 0.35f, 0.5f),
                                   20000.0f);
    }
    void TearDown() override {
        if (device) device->drop();
    }
    // Draws the scene (and the owner-drawn flames of `owner`), saves it, and returns the share of
    // pixels that differ from the clear colour.
    float shoot(const char* fileName, ShuttleShip* owner = nullptr) {
        driver->beginScene(true, true, video::SColor(255, 8, 10, 24));
        manager->drawAll();
        // Only an owner's flames are drawn by hand here, after the scene. A glow respects its
        // visible flag, while a trail is drawn whatever its flag says.
        if (owner) {
            for (int j = 0; j < 4; ++j) {
                if (owner->flameGlows[j]->isVisible()) owner->flameGlows[j]->draw();
                owner->flameTrails[j]->draw();
            }
        }
        // Saved before endScene() swaps the buffers, after which the back buffer's content is no
        // longer certain. EXPECT rather than ASSERT, because a fatal assertion cannot return from
        // a function with a result.
        EXPECT_TRUE(saveBackBuffer(driver, fileName));
        // The share is measured on the written file, so it also shows that the picture can be read
        // back. An unreadable file counts as 0 and fails the callers' minimum.
        video::IImage* shot = driver->createImageFromFile((std::string(VANTREL_SCREENSHOT_DIR) + "/" + fileName).c_str());
        driver->endScene();
        if (!shot) return 0.0f;
        int drawn = 0;
        // Looks at every fourth pixel in both directions, which gives 256 x 192 = 49152 samples.
        // The size and the colour must stay equal to the window size and the clear colour used
        // above.
        for (u32 y = 0; y < 768; y += 4)
            for (u32 x = 0; x < 1024; x += 4)
                if (shot->getPixel(x, y) != video::SColor(255, 8, 10, 24)) ++drawn;
        // The create call handed over a reference, which is released here.
        shot->drop();
        return drawn / (256.0f * 192.0f);
    }
    template <class Craft>
    void place(Craft& craft, const core::vector3df& at, const core::vector3df& rotation) {
        ASSERT_TRUE(craft.enterRace(driver, manager, 2));
        craft.bodyNode->setPosition(at);
        craft.bodyNode->setRotation(rotation);
        // The absolute positions are brought up to date before flames.reset(), which gathers the
        // trails and glows at the nozzles by way of their parents' transforms. Done later, the
        // flames would start from where the craft stood before.
        craft.bodyNode->updateAbsolutePosition();
        craft.ringNode->updateAbsolutePosition();
        craft.sideNode->updateAbsolutePosition();
        craft.shieldNode->setVisible(false);
        craft.flames.reset();
        // Trails and glows start hidden, so a craft that has only been placed shows its hull
        // without flames.
        for (int j = 0; j < 4; ++j) {
            craft.flameTrails[j]->setVisible(false);
            craft.flameGlows[j]->setVisible(false);
        }
    }
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* manager = nullptr;
};

}  // namespace

TEST_F(CraftRender, FivePlayerHullsAndTheRivals) {
    ShuttleShipMine hulls[5];
    ShuttleShipEnemy rivals[2];
    for (int h = 0; h < 5; ++h) {
        hulls[h].hullRow = h;
        hulls[h].sideEngineRow = h >= 3 ? 2 : 0;
        // Three columns 700 apart and two rows: h = 1 lands at (0, 310), and h = 4 at (0, -310)
        // since 4 / 3 is 1 in whole numbers. The place at (700, -310) stays free for the first
        // rival.
        place(hulls[h], core::vector3df((h % 3) * 700.0f - 700.0f, (h / 3) * -620.0f + 310.0f, 0), core::vector3df(-20, 140, 0));
    }
    rivals[0].hullRow = 5;
    place(rivals[0], core::vector3df(700.0f, -310.0f, 0), core::vector3df(-20, 140, 0));
    scene::ICameraSceneNode* camera = manager->addCameraSceneNode(nullptr, core::vector3df(0, 200, -1450),
                                                                  core::vector3df(0, 0, 0));
    camera->setAspectRatio(1024.0f / 768.0f);
    EXPECT_GT(shoot("craft_hulls.png"), 0.05f);

    // Each hull alone, closer.
    for (int h = 0; h < 7; ++h) {
        for (ShuttleShipMine& c : hulls) c.bodyNode->setVisible(false);
        // The second rival gets its body node only in the last round, so until then its pointer
        // has to be tested.
        for (ShuttleShipEnemy& c : rivals)
            if (c.bodyNode) c.bodyNode->setVisible(false);
        // Rounds 0 to 4 show the player hulls, round 5 the first rival and round 6 the second.
        ShuttleShip* craft = h < 5 ? static_cast<ShuttleShip*>(&hulls[h]) : &rivals[0];
        // Placed only now, so that the second rival does not stand in the group picture.
        if (h == 6) {
            rivals[1].hullRow = 7;
            rivals[1].engineRow = rivals[1].sideEngineRow = 4;
            place(rivals[1], core::vector3df(0, 0, 0), core::vector3df(-20, 140, 0));
            craft = &rivals[1];
        }
        craft->bodyNode->setVisible(true);
        const core::vector3df at = craft->bodyNode->getPosition();
        camera->setPosition(at + core::vector3df(-100, 170, -470));
        camera->setTarget(at);
        char name[64];
        // Rivals count from 0 again: round 5 writes craft_rival_0.png and round 6
        // craft_rival_1.png.
        std::snprintf(name, sizeof name, h < 5 ? "craft_hull_%d.png" : "craft_rival_%d.png", h < 5 ? h : h - 5);
        EXPECT_GT(shoot(name), 0.02f) << name;
    }
}

TEST_F(CraftRender, EngineFlamesInFlight) {
    CraftTrack track;
    track.ringCount = 3;
    // The rings lie 200000 apart along the flight direction, so the 30 steps of 25 ms, 0.75 s in
    // all, play out on a straight course far from the next ring.
    track.positions[0].set(0, 0, 0);
    track.positions[1].set(0, 0, -200000);
    track.positions[2].set(0, 0, -400000);
    for (int i = 0; i < 3; ++i) track.sizes[i] = 100.0f;
    track.computeHeadings();
    ShuttleShipMine player;
    player.hullRow = 2;
    ShuttleShipEnemy rival;
    place(player, core::vector3df(-300, 0, 0), core::vector3df(0, 0, 0));
    place(rival, core::vector3df(400, 100, 600), core::vector3df(0, 0, 0));
    player.velocity.set(0, 0, -1500);
    rival.velocity.set(0, 0, -1500);
    scene::ICameraSceneNode* camera = manager->addCameraSceneNode();
    camera->setAspectRatio(1024.0f / 768.0f);
    for (int i = 0; i < 30; ++i) {
        player.thrustKey = 1;
        // The player turns during steps 0 to 7 and brakes from step 15 on, with the thrust held
        // throughout, so the picture catches both engines at work.
        player.brakeKey = i > 14;
        player.yawInput = i < 8 ? 1 : 0;
        player.step(25, track);
        player.updateEffects(25);
        player.updateJets(25);
        rival.thrustKey = 1;
        rival.brakeKey = i > 20;
        // The qualified call bypasses the rival's own step(), which would run its pilot first and
        // overwrite the keys set above.
        rival.ShuttleShip::step(25, track);
        rival.updateEffects(25);
    }
    // Read after the flight, so the camera frames the place where the player ended up.
    const core::vector3df P = player.bodyNode->getPosition();
    camera->setPosition(P + core::vector3df(700, 350, 900));
    camera->setTarget(P + core::vector3df(200, 0, 400));
    camera->updateAbsolutePosition();
    // The rival's shield lit from the camera's side, as after a hit.
    rival.shieldNode->setPosition(rival.bodyNode->getPosition());
    // place() switched the shield off, so it has to be shown again before the flash can be seen.
    rival.shieldNode->setVisible(true);
    rival.flashShield(camera->getPosition(), rival.bodyNode->getPosition());
    // Only the player is passed as owner; the rival's flames come with the scene itself.
    EXPECT_GT(shoot("craft_flames.png", &player), 0.03f);
}

TEST_F(CraftRender, RivalFlamesShowFarFromTheOrigin) {
    // A rival flying far out on a course, seen from behind, with the world's origin behind the camera.
    const core::vector3df far(60000, 2000, -80000);
    CraftTrack track;
    track.ringCount = 3;
    for (int i = 0; i < 3; ++i) {
        // The first ring lies at the craft's own starting point, so the course moves out with it
        // and the flight is the usual straight one along -Z.
        track.positions[i] = far + core::vector3df(0, 0, -200000.0f * i);
        track.sizes[i] = 100.0f;
    }
    track.computeHeadings();
    ShuttleShipEnemy rival;
    place(rival, far, core::vector3df(0, 0, 0));
    rival.velocity.set(0, 0, -1500);
    for (int i = 0; i < 30; ++i) {
        rival.thrustKey = 1;
        rival.ShuttleShip::step(25, track);
        rival.updateEffects(25);
    }
    scene::ICameraSceneNode* camera = manager->addCameraSceneNode();
    camera->setAspectRatio(1024.0f / 768.0f);
    const core::vector3df P = rival.bodyNode->getPosition();
    // The craft flies along -Z, so 1100 further up Z is behind it. The camera looks away from the
    // origin, and flames culled by a box left near the origin would vanish from the picture.
    camera->setPosition(P + core::vector3df(0, 250, 1100));
    camera->setTarget(P + core::vector3df(0, 0, -300));
    camera->updateAbsolutePosition();
    // Nothing moves between the two pictures and the camera stays put, so hiding the flames is the
    // only change made to the scene.
    const float withFlames = shoot("craft_far_flames.png");
    for (int j = 0; j < 4; ++j) {
        rival.flameTrails[j]->setVisible(false);
        rival.flameGlows[j]->setVisible(false);
    }
    const float withoutFlames = shoot("craft_far_no_flames.png");
    // The margin of 0.002 is about 98 of the 49152 samples, so a few stray pixels are not enough
    // to pass.
    EXPECT_GT(withFlames, withoutFlames + 0.002f) << "the flames were culled";
}
