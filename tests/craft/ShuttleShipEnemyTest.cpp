// The automatic pilot: direct aim at rest, speed bands and their gains, wrapped windows, dead band.
#include <gtest/gtest.h>

#include "craft/CraftTestSupport.h"

using irr::core::vector3df;

namespace {
// Rings straight along +Z, 50000 apart; headings then overwritten by the case.
CraftTrack straightTrack(float yawHeading0, float yawHeading1, float yawRest) {
    CraftTrack track;
    track.ringCount = 12;
    for (int i = 0; i < 12; ++i) {
        track.positions[i].set(0, 0, 50000.0f * i);
        track.sizes[i] = 100.0f;
    }
    track.computeHeadings();
    // Overwrites the computed headings, so a case can choose the yaw to aim at while the rings
    // themselves still run straight.
    for (int i = 0; i < 12; ++i) track.headings[i].set(0, yawRest, 0);
    track.headings[0].Y = yawHeading0;
    track.headings[1].Y = yawHeading1;
    return track;
}
}  // namespace

TEST_F(CraftFixture, RivalAtRestThrustsAndAimsAtTheNextRing) {
    BareRival craft;
    prepare(craft);
    CraftTrack track = squareTrack();
    // The craft stands between ring 0 and ring 1 with its nose along -Z, straight at ring 1, so
    // there is no error to steer out.
    craft.bodyNode->setPosition(vector3df(0, 0, -1000));
    craft.pilot(25, track);
    EXPECT_EQ(craft.thrustKey, 1);
    EXPECT_EQ(craft.brakeKey, 0);
    EXPECT_EQ(craft.yawInput, 0) << "the nose already points at ring 1";
    EXPECT_EQ(craft.pitchInput, 0);
    // Ring 1 is now 2000 aside over a distance of 19000, about 6 degrees off the nose and well
    // outside the dead band.
    craft.bodyNode->setPosition(vector3df(2000, 0, -1000));  // ring 1 now lies a little to the left
    craft.pilot(25, track);
    EXPECT_EQ(craft.thrustKey, 1);
    EXPECT_EQ(craft.yawInput, 1);
}

TEST_F(CraftFixture, SpeedBandsPickTheGainWithEdgesInTheLowerBand) {
    struct Case {
        float sp;
        float heading;
        int32_t brake;
    };
    // Travel straight along +Z (yaw 0); the windows' mean heading is `heading`; the brake fires
    // when gain x error exceeds 75 degrees. 77.5 aims directly (no gain), 155 has gain 2, above 3.
    for (const Case& c : {Case{77.5f, 40, 0}, Case{77.6f, 40, 1}, Case{155.0f, 30, 0}, Case{155.5f, 30, 1},
                          Case{232.5f, 20, 0}, Case{232.6f, 22, 1}, Case{900.0f, 2, 0}, Case{900.0f, 3, 1}}) {
        BareRival craft;
        prepare(craft);
        CraftTrack track = straightTrack(c.heading, c.heading, c.heading);
        craft.bodyNode->setPosition(vector3df(0, 0, 10000));
        // The nose is -Z at rotation 0, so a half turn points it along the travel, and the
        // window's heading alone makes the error.
        craft.bodyNode->setRotation(vector3df(0, 180, 0));
        // sp is the speed divided by 50, so 77.5 stands for a velocity of 3875.
        craft.velocity.set(0, 0, c.sp * 50.0f);
        craft.pilot(25, track);
        EXPECT_EQ(craft.brakeKey, c.brake) << c.sp << " " << c.heading;
        // Thrust is released only above 852.5, which here concerns just the two cases at 900.
        EXPECT_EQ(craft.thrustKey, c.sp > 852.5f ? 0 : 1) << c.sp;
    }
}

TEST_F(CraftFixture, WindowAcrossZeroAveragesTheShortWay) {
    BareRival craft;
    prepare(craft);
    // A plain mean of 350 and 10 is 180, the opposite direction, and an error that large would set
    // off the brake.
    CraftTrack track = straightTrack(350.0f, 10.0f, 0.0f);
    craft.bodyNode->setPosition(vector3df(0, 0, 10000));
    craft.bodyNode->setRotation(vector3df(0, 180, 0));  // the nose points along +Z, yaw 0
    craft.velocity.set(0, 0, 150.0f * 50.0f);
    craft.pilot(25, track);
    EXPECT_EQ(craft.brakeKey, 0) << "aims at 360 = 0, not at 180";
    EXPECT_EQ(craft.yawInput, 0);
    EXPECT_EQ(craft.thrustKey, 1);
}

TEST_F(CraftFixture, SteeringIgnoresErrorsWithinHalfADegree) {
    struct Case {
        float noseYaw;
        int32_t yaw;
    };
    // The cases lie on both sides of the wrap: 359.6 is 0.4 short of the heading and is ignored,
    // 359.4 is 0.6 short and steers +1, and 0.6 is past it and steers -1.
    for (const Case& c : {Case{0.4f, 0}, Case{359.6f, 0}, Case{0.6f, -1}, Case{359.4f, 1}, Case{10.0f, -1}}) {
        BareRival craft;
        prepare(craft);
        CraftTrack track = straightTrack(0, 0, 0);
        craft.bodyNode->setPosition(vector3df(0, 0, 10000));
        // Turns the nose's yaw into the body's, half a turn apart, and keeps it below 360: 359.6
        // becomes 539.6 and then 179.6.
        float bodyYaw = c.noseYaw + 180.0f;
        if (bodyYaw >= 360.0f) bodyYaw -= 360.0f;
        craft.bodyNode->setRotation(vector3df(0, bodyYaw, 0));
        craft.velocity.set(0, 0, 150.0f * 50.0f);
        craft.pilot(25, track);
        EXPECT_EQ(craft.yawInput, c.yaw) << c.noseYaw;
    }
}

TEST_F(CraftFixture, RivalStepRunsThePilotFirst) {
    BareRival craft;
    prepare(craft);
    CraftTrack track = squareTrack();
    craft.bodyNode->setPosition(vector3df(0, 0, -1000));
    craft.step(25, track);
    // The test never sets the thrust key itself, so a held engine after one step can only come
    // from the pilot having run before the motion.
    EXPECT_EQ(craft.engineHeld, 1) << "the pilot's thrust acted in the same step";
    EXPECT_GT(craft.velocity.getLength(), 0.0f);
}
