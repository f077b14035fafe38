// The engine fire of a craft, on bare nodes (NULL device, no textures).
#include <gtest/gtest.h>

#include "craft/CraftFlames.h"
#include "craft/CraftTestSupport.h"
#include "craft/EnEffect2SceneNode.h"
#include "craft/EnEffectSceneNode.h"
#include "support/MixerBank.h"

using irr::core::vector3df;

// Flies four nozzles until their trails and glows spread, moves the craft, then expects reset() to
// draw each strip and glow vertex back to one point. The expected point is worked out from the
// nozzle's parent, so the test fails if reset() relies on the nozzles' own stale absolute
// positions.
TEST_F(CraftFixture, FlamesResetCollapsesEveryTrailAndGlowOntoItsNozzleWhereTheCraftNowStands) {
    irr::scene::ISceneNode* body = manager->addEmptySceneNode();
    irr::scene::ISceneNode* pods = manager->addEmptySceneNode(body);
    CraftFlames flames;
    // Nozzles 0 and 1 hang on the body, 2 and 3 on its child node, so the reset is checked through
    // one and through two levels of parents.
    for (int32_t j = 0; j < 4; ++j) flames.addNozzle(manager, j, j < 2 ? body : pods, false, 5, nullptr, nullptr);

    // Fly a little so the trails and glows spread out.
    CraftBody craft;
    craft.engineAccel = craft.brakeAccel = 4.0f;
    craft.thrustKey = craft.brakeKey = 1;
    craft.engineHeld = craft.brakeHeld = 6;
    craft.velocity.set(0, 0, -2000);
    // The body is refreshed before the nozzles because an absolute position is built from the
    // parent's current one.
    for (int i = 0; i < 5; ++i) {
        body->updateAbsolutePosition();
        for (irr::scene::IBillboardSceneNode* nozzle : flames.nozzles) nozzle->updateAbsolutePosition();
        flames.update(25, craft);
    }
    // Guards the checks below: with trails that never spread, they would pass even if reset() did
    // nothing.
    ASSERT_NE(flames.trails[0]->strips[0][30].Pos, flames.trails[0]->strips[0][0].Pos);

    // Put the craft somewhere else; the nozzles' own absolute positions are not refreshed yet.
    body->setPosition(vector3df(5000, -300, 12000));
    body->setRotation(vector3df(0, 90, 0));
    // Parent first: the pods' absolute transform is composed from the body's, so the other order
    // would leave the pods at the old place.
    body->updateAbsolutePosition();
    pods->updateAbsolutePosition();
    flames.reset();
    for (int32_t j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        // getPosition() is relative to the parent, so the parent's absolute transform turns it
        // into the world position that the vertices must share.
        vector3df nozzle = flames.nozzles[j]->getPosition();
        (j < 2 ? body : pods)->getAbsoluteTransformation().transformVect(nozzle);
        for (const auto& strip : flames.trails[j]->strips)
            for (const irr::video::S3DVertex& vertex : strip) ASSERT_EQ(vertex.Pos, nozzle);
        for (const irr::video::S3DVertex& vertex : flames.glows[j]->grid) ASSERT_EQ(vertex.Pos, nozzle);
    }
}

TEST_F(CraftFixture, JetHissesPlayOnTheJetChannelAndEachPhaseRecordsIt) {
    MixerBank mixer;
    if (!mixer.open) GTEST_SKIP() << "no audio driver";
    mixer.fill({sound::kCutOff});
    irr::scene::ISceneNode* body = manager->addEmptySceneNode();
    CraftFlames flames;
    for (int32_t j = 0; j < 4; ++j) flames.addJets(manager, body, j, 0);
    const struct {
        const char* phase;
        int32_t pitchHeld, pitchReleased, yawHeld, yawReleased;
        int entry;
    } phases[] = {{"pitch on", 1, 0, 0, 0, 7}, {"pitch off", 0, 1, 0, 0, 8}, {"yaw on", 0, 0, 1, 0, 9},
                  {"yaw off", 0, 0, 0, 1, 10}};
    for (const auto& p : phases) {
        SCOPED_TRACE(p.phase);
        // Silences all channels, so a hiss left over from the previous phase cannot satisfy the
        // checks of this one.
        Mix_HaltChannel(-1);
        CraftBody craft;
        craft.pitchRamp = craft.yawRamp = 4;
        craft.pitchHeld = p.pitchHeld;
        craft.pitchReleased = p.pitchReleased;
        craft.yawHeld = p.yawHeld;
        craft.yawReleased = p.yawReleased;
        int32_t channels[32] = {};
        flames.updateJets(craft, &mixer.bank, channels);
        EXPECT_EQ(channels[p.entry], CraftFlames::kJetChannel);
        EXPECT_EQ(Mix_Playing(CraftFlames::kJetChannel), 1) << "the hiss is heard";
        // Channel -1 makes Mix_Playing count all the playing channels.
        EXPECT_EQ(Mix_Playing(-1), 1) << "on the jet channel alone";
    }
}
