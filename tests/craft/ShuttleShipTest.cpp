// The shared motion model: thrust, brake, turning, walls, rings and laps, collisions, angle means.
#include <gtest/gtest.h>

#include "career/data/CraftCatalogue.h"
#include "craft/CraftTestSupport.h"

using irr::core::vector3df;

namespace {
constexpr uint32_t kTick = 25;
}

TEST_F(CraftFixture, ThrustFromRestAddsOneStepOfAccelerationAlongTheNose) {
    BarePlayer craft;
    prepare(craft);
    // All five parts count toward the mass, so a heavier part in any slot lowers both
    // accelerations checked below.
    const float mass = hullTable[0].mass + thrusterTable[0].mass + batteryTable[0].mass + engineTable[0].mass +
                       sideEngineTable[0].mass;
    EXPECT_FLOAT_EQ(craft.mass, mass);
    EXPECT_FLOAT_EQ(craft.engineAccel, engineTable[0].thrust / mass);
    EXPECT_FLOAT_EQ(craft.brakeAccel, sideEngineTable[0].thrust / mass);
    EXPECT_FLOAT_EQ(craft.battery, batteryTable[0].capacity);

    CraftTrack track = squareTrack();
    craft.bodyNode->setPosition(vector3df(0, 0, -1000));
    craft.thrustKey = 1;
    craft.step(kTick, track);
    const float dv = craft.engineAccel * 1.25f;  // k = 50 * 0.025
    EXPECT_FLOAT_EQ(craft.velocity.getLength(), dv);
    EXPECT_NEAR(craft.velocity.Z, -dv, 1e-3f);  // the nose is -Z at rotation 0
    // The position advances by the mean of the old and new speed. From rest that is half of dv,
    // hence the factor 0.5.
    EXPECT_NEAR(craft.bodyNode->getPosition().Z, -1000.0f - dv * 0.025f * 0.5f, 1e-3f);
    // Drain is given per second, so one step takes a fortieth of it.
    EXPECT_FLOAT_EQ(craft.battery, batteryTable[0].capacity - engineTable[0].drain * 0.025f);
    EXPECT_EQ(craft.engineHeld, 1);
    EXPECT_EQ(craft.engineReleased, 0);
}

TEST_F(CraftFixture, SideEngineActsOnlyAboveTheMinimumSpeedButAlwaysDrains) {
    struct Case {
        float speed;
        bool slows;
    };
    // The limit itself does not count as above it: at exactly 37.5 the brake has no effect.
    for (const Case& c : {Case{37.5f, false}, Case{10.0f, false}, Case{0.0f, false}, Case{200.0f, true}}) {
        BarePlayer craft;
        prepare(craft);
        CraftTrack track = squareTrack();
        craft.bodyNode->setPosition(vector3df(0, 0, -1000));
        craft.velocity.set(0, 0, -c.speed);
        craft.brakeKey = 1;
        const float before = craft.battery;
        craft.step(kTick, track);
        // The battery pays for the held key even in the cases where the speed stays unchanged.
        EXPECT_FLOAT_EQ(craft.battery, before - craft.brakeDrain * 0.025f) << c.speed;
        if (c.slows)
            EXPECT_NEAR(craft.velocity.getLength(), c.speed - craft.brakeAccel * 1.25f, 1e-3f);
        else
            EXPECT_FLOAT_EQ(craft.velocity.getLength(), c.speed) << c.speed;
    }
}

// Holding a key builds the turn over pitchRamp steps, and releasing it lets the turn fade over as
// many.
TEST_F(CraftFixture, TurnsRampUpWhileHeldAndDieAwayAfterRelease) {
    BarePlayer craft;
    prepare(craft);
    ASSERT_EQ(craft.pitchRamp, 10);
    CraftTrack track = squareTrack();
    craft.bodyNode->setPosition(vector3df(0, 0, -1000));
    // The rate is in full turns per second, so this is the number of degrees turned in one step at
    // full rate.
    const float full = craft.pitchRate * 360.0f * 0.025f;
    craft.pitchInput = 1;
    craft.step(kTick, track);
    // The first held step is one tenth of the way up the ramp.
    EXPECT_NEAR(craft.bodyNode->getRotation().X, full * 0.1f, 1e-5f);
    craft.pitchInput = 0;
    float previous = craft.bodyNode->getRotation().X;
    for (int released = 1; released <= 11; ++released) {
        craft.step(kTick, track);
        const float turned = craft.bodyNode->getRotation().X - previous;
        // The fade starts from the full rate although the key was held for just one step: 0.9 of
        // it on the first released step, 0.1 on the ninth, nothing from the tenth.
        const float expected = released < 10 ? full * (10 - released) / 10.0f : 0.0f;
        EXPECT_NEAR(turned, expected, 1e-4f) << released;
        previous = craft.bodyNode->getRotation().X;
    }
    // The direction of the last turn has to outlive the key, since the fade still needs it after
    // the input is back at 0.
    EXPECT_EQ(craft.lastPitchDir, 1);
    // The counter runs on past the end of the ramp instead of stopping at 10.
    EXPECT_EQ(craft.pitchReleased, 11);
}

TEST_F(CraftFixture, AnglesWrapIntoOneTurn) {
    struct Case {
        float start;
        int32_t input;
        float expected;
    };
    // 350 + 20 = 370 wraps to 10, and 0 - 5 wraps to 355.
    for (const Case& c : {Case{350.0f, 1, 10.0f}, Case{0.0f, -1, 355.0f}}) {
        BarePlayer craft;
        prepare(craft);
        // A ramp of one step gives the full rate at once, so a single step turns by exactly delta.
        craft.pitchRamp = craft.yawRamp = 1;
        const float delta = c.start == 350.0f ? 20.0f : 5.0f;
        // Inverts the degrees-per-step formula: 20 degrees in a step needs a rate of 20 / 9, or
        // about 2.22 turns per second.
        craft.pitchRate = craft.yawRate = delta / (360.0f * 0.025f);
        CraftTrack track = squareTrack();
        craft.bodyNode->setPosition(vector3df(0, 0, -1000));
        craft.bodyNode->setRotation(vector3df(c.start, c.start, 0));
        craft.pitchInput = craft.yawInput = c.input;
        craft.step(kTick, track);
        EXPECT_NEAR(craft.bodyNode->getRotation().X, c.expected, 1e-3f) << c.start;
        EXPECT_NEAR(craft.bodyNode->getRotation().Y, c.expected, 1e-3f) << c.start;
        // The range is half open: 0 is allowed, 360 is not.
        EXPECT_GE(craft.bodyNode->getRotation().Y, 0.0f);
        EXPECT_LT(craft.bodyNode->getRotation().Y, 360.0f);
    }
}

// The first step in contact fixes one slowing factor per axis, and later steps reuse it until the
// craft is back inside. Easy mode and tutorial mode each halve the battery cost.
TEST_F(CraftFixture, PlayerScrapingTheWallKeepsTheFirstFactorsAndPaysForLostSpeed) {
    struct Case {
        bool easy, tutorial;
        float share;
    };
    for (const Case& c : {Case{false, false, 1.0f}, Case{true, false, 0.5f}, Case{false, true, 0.5f}}) {
        BarePlayer craft;
        prepare(craft);
        craft.easyMode = c.easy;
        craft.tutorialMode = c.tutorial;
        CraftTrack track = squareTrack();
        // 4400 from the axis of the first segment (the wall stands at 4300), drifting outward.
        craft.bodyNode->setPosition(vector3df(4400, 0, -5000));
        craft.velocity.set(300, 0, -1000);
        const vector3df w = craft.velocity / craft.velocity.getLength();
        // Each factor is 1 minus the gap between the sizes of the motion's and the segment's unit
        // components; the segment is (0, 0, -1). Here w is about (0.287, 0, -0.958), which gives
        // 0.713 on X and 0.958 on Z.
        const vector3df factors(1 - std::fabs(std::fabs(w.X) - 0), 1 - std::fabs(std::fabs(w.Y) - 0),
                                1 - std::fabs(std::fabs(w.Z) - 1));
        // The direction of travel changes with every step, so factors worked out afresh would
        // differ from the second step on.
        for (int stepIndex = 1; stepIndex <= 3; ++stepIndex) {
            const vector3df before = craft.velocity;
            const float battery = craft.battery;
            craft.step(kTick, track);
            EXPECT_EQ(craft.hitCount, stepIndex);
            EXPECT_NEAR(craft.wallBounce.X, factors.X, 1e-5f);
            EXPECT_NEAR(craft.wallBounce.Z, factors.Z, 1e-5f);
            // A further 0.95 applies to every step in contact. On the first, X falls from 300 to
            // about 203 and Z from -1000 to about -910.
            const vector3df expected(before.X * factors.X * 0.95f, 0, before.Z * factors.Z * 0.95f);
            EXPECT_NEAR(craft.velocity.X, expected.X, 1e-2f);
            EXPECT_NEAR(craft.velocity.Z, expected.Z, 1e-2f);
            // The charge follows the speed lost in this step, about 112 on the first one, times
            // the mass. No key is held, so nothing else drains the battery.
            const float cost = (before.getLength() - craft.velocity.getLength()) * craft.mass * 0.001f * 0.005f * c.share;
            EXPECT_NEAR(battery - craft.battery, cost, 1e-4f);
            EXPECT_GT(cost, 0.0f);
        }
        // Back inside: the contact ends.
        craft.bodyNode->setPosition(vector3df(0, 0, -5000));
        craft.step(kTick, track);
        EXPECT_EQ(craft.hitCount, 0);
        // -1 on every axis stands for no stored factors, so the next contact works out its own.
        EXPECT_EQ(craft.wallBounce, vector3df(-1, -1, -1));
    }
}

// At rest there is no direction of travel, and dividing by a speed of zero would give NaN. The
// factors from this first contact are kept, so a bad value would show only once the craft moves,
// hence the second step.
TEST_F(CraftFixture, PlayerOutsideTheWallAtRestGetsFiniteFactors) {
    BarePlayer craft;
    prepare(craft);
    CraftTrack track = squareTrack();
    craft.bodyNode->setPosition(vector3df(4400, 0, -5000));
    craft.step(kTick, track);
    craft.velocity.set(100, 0, -100);
    craft.step(kTick, track);
    EXPECT_TRUE(std::isfinite(craft.velocity.X) && std::isfinite(craft.velocity.Z));
    EXPECT_TRUE(std::isfinite(craft.bodyNode->getPosition().X));
}

TEST_F(CraftFixture, RivalBouncesOffTheWallLosingSpeedByTheAngle) {
    struct Case {
        float outward;  // share of the speed that points away from the axis
        float kept;
    };
    // The more directly the rival heads for the wall, the less speed it keeps: 0.1 at shares 0.9
    // and 1.0, 0.3 at 0.7 and 0.6 at 0.3. With 0.7 of 2000 pointing outward, 600 is left.
    for (const Case& c : {Case{1.0f, 0.1f}, Case{0.9f, 0.1f}, Case{0.7f, 0.3f}, Case{0.3f, 0.6f}}) {
        BareRival craft;
        prepare(craft);
        CraftTrack track = squareTrack();
        craft.bodyNode->setPosition(vector3df(4400, 0, -5000));
        const float speed = 2000.0f;
        // The rest of the speed goes along the segment, so the total stays 2000 in every case.
        craft.velocity.set(speed * c.outward, 0, -speed * std::sqrt(1 - c.outward * c.outward));
        const float battery = craft.battery;
        // The qualified call runs the shared step directly, bypassing virtual dispatch.
        craft.ShuttleShip::step(kTick, track);
        EXPECT_NEAR(craft.velocity.getLength(), speed * c.kept, 0.5f) << c.outward;
        EXPECT_LE(craft.velocity.X, 0.0f) << "the radial part is mirrored toward the axis";
        EXPECT_EQ(craft.hitCount, 1);
        // Unlike the player, a rival pays no battery for touching the wall.
        EXPECT_FLOAT_EQ(craft.battery, battery);
    }
}

// Covers the counters in both directions. Six rings make a lap on this track, so ring count 18 is
// the end of lap 3.
TEST_F(CraftFixture, RingsAndLapsCountOnAndFallBack) {
    CraftTrack track = squareTrack();
    {
        BarePlayer craft;
        prepare(craft);
        craft.ringsPassed = 17;  // heading for ring 0 at the end of the third lap
        craft.bodyNode->setPosition(vector3df(100, 0, -100));
        craft.step(kTick, track);
        EXPECT_EQ(craft.ringsPassed, 18);
        EXPECT_EQ(craft.lapsCompleted, 3);
        EXPECT_EQ(craft.ringProgress, 0.0f);
    }
    {
        BarePlayer craft;  // behind ring 0 at the start
        prepare(craft);
        craft.bodyNode->setPosition(vector3df(0, 0, 2000));
        craft.step(kTick, track);
        // Behind the start the count stays at 0 instead of going negative; the progress goes below
        // zero and carries that information.
        EXPECT_EQ(craft.ringsPassed, 0);
        EXPECT_LT(craft.ringProgress, 0.0f);
    }
    {
        BarePlayer craft;  // turned back past ring 1
        prepare(craft);
        craft.ringsPassed = 1;
        // Ring 1 stands at Z = -20000, so this point lies before it and the ring is taken back.
        craft.bodyNode->setPosition(vector3df(-1000, 0, -15000));
        craft.step(kTick, track);
        EXPECT_EQ(craft.ringsPassed, 0);
    }
    {
        BarePlayer craft;  // halfway along the first segment
        prepare(craft);
        craft.bodyNode->setPosition(vector3df(0, 0, -10000));
        craft.step(kTick, track);
        EXPECT_EQ(craft.ringsPassed, 0);
        // 10000 of the segment's 20000 units. The craft is at rest, so the step does not move it
        // off the midpoint.
        EXPECT_FLOAT_EQ(craft.ringProgress, 0.5f);
    }
}

// Covers contact distance, momentum, separation, battery cost, and the collided flag that limits a
// craft to one collision per step.
TEST_F(CraftFixture, CollisionsExchangeMomentumSeparateAndChargeTheTester) {
    BarePlayer player;
    BareRival a, b;
    prepare(player);
    prepare(a);
    prepare(b);
    // Exactly touching spheres do not collide.
    player.bodyNode->setPosition(vector3df(0, 0, 0));
    // 500 is the distance at which the two spheres just touch; a collision needs less than that.
    a.bodyNode->setPosition(vector3df(500, 0, 0));
    ShuttleShip* list[2] = {&a, &b};
    b.bodyNode->setPosition(vector3df(0, 5000, 0));
    player.collideWith(kTick, list, 2);
    EXPECT_FALSE(player.collided);
    EXPECT_FALSE(a.collided);

    // Overlapping head-on, equal masses forced: restitution 0.9.
    player.mass = a.mass = b.mass = 1000.0f;
    a.bodyNode->setPosition(vector3df(400, 0, 0));
    // The list order decides: a comes first, so it takes the collision and b is left alone
    // although it overlaps too.
    b.bodyNode->setPosition(vector3df(450, 0, 0));  // overlaps both
    player.velocity.set(100, 0, 30);
    a.velocity.set(-100, 0, 0);
    const float playerBattery = player.battery, rivalBattery = a.battery;
    player.collideWith(kTick, list, 2);
    EXPECT_TRUE(player.collided);
    EXPECT_TRUE(a.collided);
    EXPECT_FALSE(b.collided) << "one collision per step for the tester";
    const float k = (1 + 0.9f) / 2;
    // k is 0.95 and the closing speed 200, so the player goes from 100 to -90 and the rival from
    // -100 to 90. The Z part is at right angles to the line of contact and stays as it was.
    EXPECT_NEAR(player.velocity.X, 100 + k * (-200), 1e-3f);
    EXPECT_NEAR(player.velocity.Z, 30, 1e-3f);
    EXPECT_NEAR(a.velocity.X, -100 + k * 200, 1e-3f);
    // The craft are pushed apart to exactly the touching distance, so the same overlap is not
    // found again.
    EXPECT_NEAR(a.bodyNode->getPosition().X - player.bodyNode->getPosition().X, 500.0f, 1e-3f);
    // The craft running the test pays 1000 / 50 = 20; the one it hits pays nothing.
    EXPECT_FLOAT_EQ(player.battery, playerBattery - 1000.0f / 50.0f);
    EXPECT_FLOAT_EQ(a.battery, rivalBattery);
    // The rival hit by the player skips its own tests for the rest of the step.
    ShuttleShip* rest[1] = {&b};
    const vector3df bVelocity = b.velocity;
    // The flag set by the player's call makes this one return without touching b.
    a.collideWith(kTick, rest, 1);
    EXPECT_EQ(b.velocity, bVelocity);
    EXPECT_FALSE(b.collided);
}

TEST(ShuttleShipAngles, BlendAnglesTakesTheShortWayRound) {
    BareRival craft;
    struct Case {
        float a, b, mean;
    };
    // When the angles are more than 180 apart, the smaller one counts as a turn further on: 200
    // and 10 become 200 and 370, with mean 285. For 350 and 10 the mean is 360, which wraps to 0.
    for (const Case& c : {Case{350, 10, 0}, Case{10, 30, 20}, Case{200, 10, 285}, Case{10, 350, 0}, Case{90, 90, 90}}) {
        vector3df out(0, 0, 7);
        craft.blendAngles(vector3df(c.a, c.a, 0), vector3df(c.b, c.b, 0), out);
        EXPECT_FLOAT_EQ(out.X, c.mean) << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(out.Y, c.mean) << c.a << " " << c.b;
        // Only X and Y are written; Z keeps what the caller had there.
        EXPECT_EQ(out.Z, 7.0f);
    }
}

// The second call finds everything already reset and must leave the same state behind.
TEST_F(CraftFixture, LeaveRaceResetsAndIsHarmlessTwice) {
    BarePlayer craft;
    prepare(craft);
    craft.velocity.set(1, 2, 3);
    craft.thrustKey = craft.brakeKey = 1;
    craft.lapsCompleted = 2;
    craft.brakeFactor = 0.5f;
    craft.easyMode = 1;
    craft.leaveRace();
    craft.leaveRace();
    EXPECT_EQ(craft.velocity, vector3df(0, 0, 0));
    EXPECT_EQ(craft.thrustKey + craft.brakeKey + craft.lapsCompleted, 0);
    // The neutral value of this factor is 1, not 0, just as wallBounce goes back to -1 and not to
    // zero.
    EXPECT_EQ(craft.brakeFactor, 1.0f);
    EXPECT_EQ(craft.easyMode, 0);
    EXPECT_EQ(craft.wallBounce, vector3df(-1, -1, -1));
}

TEST(ShuttleShipEnemyMass, CourseMassTable) {
    // Indexed by course number, 0 to 13. The entry for course 10 is negative and takes mass away;
    // the other entries add some or leave it alone.
    const float expected[] = {60, 40, 0, 100, 0, 80, 60, 0, 0, 0, -300, 0, 0, 0};
    for (int32_t course = 0; course < 14; ++course)
        EXPECT_EQ(ShuttleShipEnemy::courseMassChange(course), expected[course]) << course;
}
