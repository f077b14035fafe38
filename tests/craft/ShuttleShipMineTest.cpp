// The player's craft: assembly from the meshes, flames, jets, chase camera and its shake, place.
#include <gtest/gtest.h>

#include <filesystem>

#include "career/data/CraftCatalogue.h"
#include "craft/CraftTestSupport.h"
#include "craft/EnEffect2SceneNode.h"
#include "craft/EnEffectSceneNode.h"
#include "craft/ThEffectSceneNode.h"

using irr::core::vector3df;

namespace {
// Checks what the craft puts on screen: meshes and shield, flame trails and glow, attitude jets,
// the chase camera, and the player's place. Tests that need models enter a real race through the
// asset fixture, while the others prepare a bare craft with no meshes. Steps last 25 ms; where a
// test moves the craft, step() or control() runs first, and the effect updates then turn the new
// state into vertices the test reads back. The fixed random source below makes camera shake exact,
// so an offset can be compared with a number.
int shakeThree() { return 3; }  // (3 mod 4) - 2 = +1 on every axis

// Mounts the generated models on top of the plain craft fixture. Where they were not built, the
// tests are skipped instead of failing.
class CraftAssetFixture : public CraftFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, because the lines below work on the fixture's device.
        CraftFixture::SetUp();
        if (!std::filesystem::exists(VANTREL_BUILD_DIR "/assets/pictures/data/model")) {
            // GTEST_SKIP returns from SetUp, so the archive is not mounted and the test body does
            // not run.
            GTEST_SKIP() << "built without game data";
        }
        // The generated meshes and textures, by their game paths.
        device->getFileSystem()->addFileArchive(VANTREL_BUILD_DIR "/assets/pictures", false, false,
                                                irr::io::EFAT_FOLDER);
    }
    // Takes a craft into a race and readies its effects. A failed ASSERT leaves just this helper,
    // so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    template <class Craft>
    void enter(Craft& craft) {
        ASSERT_TRUE(craft.enterRace(device->getVideoDriver(), manager, 2));
        // No scene is drawn here, so absolute positions must be refreshed by hand. Irrlicht builds
        // a node's absolute position from its parent's stored one without updating the parent, so
        // the body goes first.
        craft.bodyNode->updateAbsolutePosition();
        craft.ringNode->updateAbsolutePosition();
        craft.sideNode->updateAbsolutePosition();
        // Must follow the position updates: the reset gathers the trails at the nozzles, and stale
        // positions would put them in the wrong place.
        craft.flames.reset();
    }
};
}  // namespace

// Hull rows 0 to 4 are entered as the player's craft and rows 5 to 7 as rivals. The shield starts
// hidden on the player's craft and visible on a rival.
TEST_F(CraftAssetFixture, EveryHullAssemblesWithItsGlassAndShield) {
    for (int32_t hull = 0; hull < 5; ++hull) {
        ShuttleShipMine craft;
        craft.hullRow = hull;
        ASSERT_NO_FATAL_FAILURE(enter(craft));
        irr::scene::IMesh* body = craft.bodyMesh->getMesh(0);
        // Fatal on purpose: the next line reads buffer 6, which exists only when there are at
        // least seven.
        ASSERT_GE(body->getMeshBufferCount(), 7u) << hull;
        EXPECT_EQ(body->getMeshBuffer(6)->getMaterial().MaterialType, irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL);
        EXPECT_EQ(craft.ringNode->getMaterial(0).MaterialType, irr::video::EMT_SPHERE_MAP);
        // The shield test casts these vertices to S3DVertex, which is valid only for the standard
        // vertex type.
        ASSERT_EQ(craft.shieldMesh->getMeshBuffer(0)->getVertexType(), irr::video::EVT_STANDARD);
        EXPECT_FALSE(craft.shieldNode->isVisible());
        EXPECT_NE(craft.flames.exhaustAnchors[0], nullptr);
        EXPECT_NE(craft.flames.pitchJets[3], nullptr);
        const vector3df mainNozzle = craft.nozzleNodes[0]->getPosition();
        // Hulls 3 and 4 carry the main nozzle at their own height and depth; hulls 0 to 2 share
        // one position.
        EXPECT_EQ(mainNozzle, hull == 3 ? vector3df(0, 81, 84) : hull == 4 ? vector3df(0, 81, 100) : vector3df(0, 25, 125));
        craft.leaveRace();
        // Leaving the race must null the pointers, so that nothing stale is left to reach for
        // afterwards.
        EXPECT_EQ(craft.shieldMesh, nullptr);
        EXPECT_EQ(craft.flameTrails[0], nullptr);
    }
    for (int32_t hull = 5; hull < 8; ++hull) {
        ShuttleShipEnemy rival;
        rival.hullRow = hull;
        ASSERT_NO_FATAL_FAILURE(enter(rival));
        EXPECT_TRUE(rival.shieldNode->isVisible());
        // The parts add 96 + 160 + 170 + 170 = 596 to the hull's own mass, whichever of the three
        // hulls is used.
        EXPECT_FLOAT_EQ(rival.mass, hullTable[hull].mass + 96.0f + 160.0f + 170.0f + 170.0f + 0.0f);
    }
}

// Uses the plain fixture, which mounts no model archive, so enterRace has to report failure
// through its return value.
TEST_F(CraftFixture, EnterRaceFailsWithoutTheMeshes) {
    ShuttleShipMine craft;
    EXPECT_FALSE(craft.enterRace(device->getVideoDriver(), manager, 0));
}

TEST_F(CraftAssetFixture, ShieldGlowsOnTheSideFacingTheHit) {
    ShuttleShipEnemy rival;
    ASSERT_NO_FATAL_FAILURE(enter(rival));
    // The hit lies along +X from the second point, so the glow should centre on normals that point
    // to +X.
    rival.flashShield(vector3df(1000, 0, 0), vector3df(0, 0, 0));
    irr::scene::IMeshBuffer* buffer = rival.shieldMesh->getMeshBuffer(0);
    const irr::video::S3DVertex* v = static_cast<const irr::video::S3DVertex*>(buffer->getVertices());
    int lit = 0, dark = 0;
    for (irr::u32 i = 0; i < buffer->getVertexCount(); ++i) {
        // Cosine of the angle between the normal and +X. Above 0.99 means within about 8 degrees
        // of the hit; below 0 means the far half, which must stay fully black and transparent.
        const float e = v[i].Normal.X / v[i].Normal.getLength();
        if (e > 0.99f) {
            EXPECT_GE(v[i].Color.getBlue(), 253u);
            EXPECT_EQ(v[i].Color.getAlpha(), v[i].Color.getBlue());
            // Red is held at half strength while blue and alpha are near full.
            EXPECT_NEAR(v[i].Color.getRed(), 127, 1);
            ++lit;
        }
        if (e < 0.0f) {
            EXPECT_EQ(v[i].Color.color, 0u);
            ++dark;
        }
    }
    // Without these counts the test would pass even if no vertex fell into either group.
    EXPECT_GT(lit, 0);
    EXPECT_GT(dark, 0);
}

// A trail strip holds 16 rows of two vertices, row r at indices 2r and 2r + 1. One update after
// the reset opens row 0 to its full width, while rows 1 to 15 still sit on the nozzle.
TEST_F(CraftAssetFixture, TrailAfterResetIsAPointThatOpensAcrossTheTravel) {
    ShuttleShipMine craft;
    ASSERT_NO_FATAL_FAILURE(enter(craft));
    const vector3df N = craft.nozzleNodes[0]->getAbsolutePosition();
    craft.updateEffects(25);
    const EnEffectSceneNode* trail = craft.flameTrails[0];
    EXPECT_NEAR((trail->strips[0][0].Pos - trail->strips[0][1].Pos).getLength(), 24.0f, 1e-4f);
    EXPECT_NEAR(trail->strips[0][0].Pos.X - N.X, -12.0f, 1e-4f);  // travel yaw 0: across is x
    // The second strip stands upright, crossing the first: its 24 units run along Y, with vertex 0
    // on top.
    EXPECT_NEAR((trail->strips[1][0].Pos - trail->strips[1][1].Pos).Y, 24.0f, 1e-4f);
    for (int r = 1; r < 16; ++r) EXPECT_EQ(trail->strips[0][2 * r].Pos, N) << r;
}

TEST_F(CraftAssetFixture, GlowSwellsWhileFiringAndHidesEightStepsAfter) {
    ShuttleShipMine craft;
    ASSERT_NO_FATAL_FAILURE(enter(craft));
    CraftTrack track = squareTrack();
    // Well inside the first segment, so neither the wall nor a ring disturbs the steps that
    // follow.
    craft.bodyNode->setPosition(vector3df(0, 0, -1000));
    craft.thrustKey = 1;
    for (int i = 0; i < 10; ++i) {
        craft.step(25, track);
        craft.updateEffects(25);
    }
    const EnEffect2SceneNode* glow = craft.flameGlows[0];
    EXPECT_TRUE(glow->isVisible());
    // The grid is read in rows of 13 vertices, so this is row 6, measured from column 0 to column
    // 6. After ten firing steps it is 70 across, while row 0 measures 10.
    EXPECT_NEAR((glow->grid[13 * 6 + 0].Pos - glow->grid[13 * 6 + 6].Pos).getLength(), 70.0f, 1e-2f);
    EXPECT_NEAR((glow->grid[0].Pos - glow->grid[6].Pos).getLength(), 10.0f, 1e-3f);
    craft.thrustKey = 0;
    for (int released = 1; released <= 8; ++released) {
        craft.step(25, track);
        craft.updateEffects(25);
        // Visible for released steps 1 to 7 and hidden from step 8.
        EXPECT_EQ(glow->isVisible(), released < 8) << released;
    }
}

TEST_F(CraftAssetFixture, RivalMainTrailLagsMoreAtItsOldEnd) {
    ShuttleShipEnemy rival;
    ASSERT_NO_FATAL_FAILURE(enter(rival));
    // Only updateEffects runs, so the craft stays put and the nozzle positions read here remain
    // valid. At 1000 units per second, one 25 ms update carries a trail 25 units.
    rival.velocity.set(0, 0, -1000);
    const vector3df N = rival.nozzleNodes[0]->getAbsolutePosition();
    rival.updateEffects(25);
    const EnEffectSceneNode* trail = rival.flameTrails[0];
    // Row r drifts by 25 times the square of 0.9 + (16 - r) / 160. Row 1 gets 0.99375 and moves
    // about 24.7 units; row 15 gets 0.90625 and moves about 20.5.
    const float f15 = 0.9f + 1.0f / 160.0f, f1 = 0.9f + 15.0f / 160.0f;
    EXPECT_NEAR((trail->strips[0][30].Pos - N).Z, -25.0f * f15 * f15, 1e-3f);
    EXPECT_NEAR((trail->strips[0][2].Pos - N).Z, -25.0f * f1 * f1, 1e-3f);
    const EnEffectSceneNode* side = rival.flameTrails[2];
    const vector3df S = rival.nozzleNodes[2]->getAbsolutePosition();
    EXPECT_NEAR((side->strips[0][30].Pos - S).Z, -25.0f, 1e-3f) << "side trails drift with the craft";
}

TEST_F(CraftFixture, AttitudeJetsFireOverTheRampThenFoldBack) {
    BarePlayer craft;
    prepare(craft);
    for (int j = 0; j < 4; ++j) craft.addJets(manager, j);
    ASSERT_EQ(craft.pitchRamp, 10);
    CraftTrack track = squareTrack();
    craft.bodyNode->setPosition(vector3df(0, 0, -1000));
    // Distance from the first row of a jet to its second: zero when the jet is folded, 20 units
    // along Y when it fires.
    auto stretch = [](const ThEffectSceneNode* jet) { return jet->strips[0][2].Pos - jet->strips[0][0].Pos; };
    // The release counters run from the start of the race: let the start's fold-back pass first.
    for (int i = 0; i < 11; ++i) {
        craft.step(25, track);
        craft.updateJets(25);
    }
    craft.pitchInput = 1;  // nose up: jets 1 and 2 fire while the turn builds
    for (int held = 1; held <= 11; ++held) {
        craft.step(25, track);
        craft.updateJets(25);
        // The ramp is 10 steps long. On the 11th the turn is at full rate and the jets fold,
        // although the key is still held.
        const bool firing = held <= 10;
        EXPECT_EQ(stretch(craft.flames.pitchJets[1]), firing ? vector3df(0, -20, 0) : vector3df(0, 0, 0)) << held;
        EXPECT_EQ(stretch(craft.flames.pitchJets[2]), firing ? vector3df(0, 20, 0) : vector3df(0, 0, 0)) << held;
        EXPECT_EQ(stretch(craft.flames.pitchJets[0]), vector3df(0, 0, 0)) << held;
        EXPECT_EQ(stretch(craft.flames.yawJets[0]), vector3df(0, 0, 0)) << held;
    }
    // Jets 0 and 3 now fire for another 10 steps, each pushing opposite to its neighbour in the
    // first pair.
    craft.pitchInput = 0;  // released: the other pair brakes the turn
    for (int released = 1; released <= 11; ++released) {
        craft.step(25, track);
        craft.updateJets(25);
        const bool firing = released <= 10;
        EXPECT_EQ(stretch(craft.flames.pitchJets[0]), firing ? vector3df(0, 20, 0) : vector3df(0, 0, 0)) << released;
        EXPECT_EQ(stretch(craft.flames.pitchJets[3]), firing ? vector3df(0, -20, 0) : vector3df(0, 0, 0)) << released;
        EXPECT_EQ(stretch(craft.flames.pitchJets[1]), vector3df(0, 0, 0)) << released;
    }
}

// With the thrust key down, the shake is full at rest, half at 3000 and gone at 5000. These points
// are not on one line, which would leave about 0.17 at 5000. Without thrust there is no shake at
// rest.
TEST_F(CraftFixture, ChaseCameraShakesBySpeedAndBrake) {
    struct Case {
        float speed;
        int32_t thrust;
        float offset;  // of each axis of the camera target
    };
    for (const Case& c : {Case{0, 1, 1.0f}, Case{3000, 1, 0.5f}, Case{5000, 1, 0.0f}, Case{0, 0, 0.0f}}) {
        BarePlayer craft;
        prepare(craft);
        craft.shakeRandom = &shakeThree;
        craft.engineAccel = craft.brakeAccel = 0.0f;  // keep the speed of the case
        CraftTrack track = squareTrack();
        irr::scene::ICameraSceneNode* camera = manager->addCameraSceneNode();
        craft.bodyNode->setPosition(vector3df(0, 0, -1000));
        craft.bodyNode->setRotation(vector3df(0, 180, 0));  // facing the travel (-Z... +Z below)
        craft.velocity.set(0, 0, c.speed);
        craft.thrustKey = c.thrust;
        craft.control(25, camera, track);
        // Read after control(), which has already moved the craft: at 3000 that is 75 units, far
        // more than the offset being measured.
        const vector3df P = craft.bodyNode->getPosition();
        EXPECT_NEAR(camera->getTarget().X - P.X, c.offset, 1e-4f) << c.speed;
        EXPECT_NEAR(camera->getTarget().Z - P.Z, c.offset, 1e-4f) << c.speed;
    }
}

TEST_F(CraftFixture, BrakeShakeLastsEightyStepsAndRearmsOnRelease) {
    BarePlayer craft;
    prepare(craft);
    craft.shakeRandom = &shakeThree;
    // With no acceleration the brake cannot slow the craft, so the speed is the same in both
    // rounds.
    craft.engineAccel = craft.brakeAccel = 0.0f;
    CraftTrack track = squareTrack();
    irr::scene::ICameraSceneNode* camera = manager->addCameraSceneNode();
    craft.bodyNode->setPosition(vector3df(0, 0, -1000));
    craft.velocity.set(0, 0, -6000);
    craft.control(25, camera, track);  // no brake: rearms
    craft.brakeKey = 1;
    for (int round = 0; round < 2; ++round) {
        // One step more than the shake lasts: steps 1 to 80 must be offset, and step 81 must be
        // still although the brake is held.
        for (int i = 1; i <= 81; ++i) {
            craft.control(25, camera, track);
            const float offset = camera->getTarget().X - craft.bodyNode->getPosition().X;
            EXPECT_EQ(offset != 0.0f, i <= 80) << i;
        }
        craft.brakeKey = 0;
        // A single step with the brake released is enough to rearm the full 80 steps for the
        // second round.
        craft.control(25, camera, track);
        craft.brakeKey = 1;
    }
}

TEST_F(CraftFixture, CameraAtRestFollowsTheRingHeadingAndModeOneLeavesIt) {
    BarePlayer craft;
    prepare(craft);
    CraftTrack track = squareTrack();
    // A craft at rest has no direction of travel, so the camera takes the ring's heading. Yaw 90
    // faces +X, which puts the camera 600 behind at X = -600, 200 up, and level with the craft in
    // Z.
    track.rotations[0].set(0, 90, 0);
    irr::scene::ICameraSceneNode* camera = manager->addCameraSceneNode();
    craft.bodyNode->setPosition(vector3df(0, 0, -1000));
    craft.control(25, camera, track);
    EXPECT_NEAR(camera->getPosition().X, -600.0f, 1e-2f);
    EXPECT_NEAR(camera->getPosition().Y, 200.0f, 1e-2f);
    EXPECT_NEAR(camera->getPosition().Z, -1000.0f, 1e-2f);
    craft.cameraMode = 1;
    camera->setPosition(vector3df(5, 6, 7));
    craft.control(25, camera, track);
    EXPECT_EQ(camera->getPosition(), vector3df(5, 6, 7));
    // In Irrlicht setPosition changes only the relative position, so this also checks that
    // control() refreshes the absolute one in mode 1.
    EXPECT_EQ(camera->getAbsolutePosition(), vector3df(5, 6, 7));
}

// All 13 rivals share one position per case, so the place is either 1 or 14. A tie does not count
// as ahead, and rings outweigh progress: 21 rings at 0.0 beats 20 at 0.5, while 19 at 0.9 does
// not.
TEST(ShuttleShipMinePlace, PlaceCountsRivalsStrictlyAhead) {
    ShuttleShipMine player;
    player.ringsPassed = 20;
    player.ringProgress = 0.5f;
    ShuttleShipEnemy rivals[13];
    ShuttleShip* list[13];
    struct Case {
        int32_t rings;
        float progress;
        int32_t place;
    };
    for (const Case& c : {Case{20, 0.4f, 1}, Case{20, 0.5f, 1}, Case{20, 0.6f, 14}, Case{21, 0.0f, 14}, Case{19, 0.9f, 1}}) {
        for (int i = 0; i < 13; ++i) {
            rivals[i].ringsPassed = c.rings;
            rivals[i].ringProgress = c.progress;
            list[i] = &rivals[i];
        }
        EXPECT_EQ(player.currentPlace(13, list), c.place) << c.rings << " " << c.progress;
    }
}
