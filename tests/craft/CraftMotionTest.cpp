// The motion step and the sphere collisions on a bare motion state, with no engine device; and the
// craft's pilot and step on its body node, which must agree with them bit for bit.
#include <gtest/gtest.h>

#include <cmath>

#include "craft/CraftMotion.h"
#include "craft/CraftTestSupport.h"
#include "craft/PlayerPilot.h"
#include "craft/RivalPilot.h"

using irr::core::vector3df;

namespace {

constexpr uint32_t kTick = 25;  // ms: dt 0.025, k = 50 dt = 1.25, the side engine acts above 37.5

CraftBody bodyWithEngines() {
    CraftBody body;
    body.engineAccel = 4.0f;
    body.brakeAccel = 2.0f;
    body.engineDrain = 40.0f;
    body.brakeDrain = 20.0f;
    body.mass = 1000.0f;
    body.battery = body.batteryCapacity = 1000.0f;
    return body;
}

}  // namespace

TEST(CraftMotion, EnginesPushAlongTheNoseOrAgainstTheMotionAndDrainTheBattery) {
    struct Case {
        const char* name;
        int32_t thrust, brake;
        vector3df velocity, expectedVelocity;
        float expectedBattery;
    };
    const CraftTrack open;  // no rings: no walls, nothing to count
    for (const Case& c : {
             Case{"thrust from rest", 1, 0, {0, 0, 0}, {0, 0, -5}, 999.0f},  // the nose is -Z at rotation 0
             Case{"brake at speed", 0, 1, {0, 0, -200}, {0, 0, -197.5f}, 999.5f},
             Case{"brake below the minimum speed", 0, 1, {0, 0, -30}, {0, 0, -30}, 999.5f},
             Case{"both", 1, 1, {0, 0, -200}, {0, 0, -202.5f}, 998.5f},
             Case{"coasting", 0, 0, {0, 0, -200}, {0, 0, -200}, 1000.0f},
         }) {
        SCOPED_TRACE(c.name);
        CraftBody body = bodyWithEngines();
        body.position.set(10, 20, 30);
        body.thrustKey = c.thrust;
        body.brakeKey = c.brake;
        body.velocity = c.velocity;
        craftmotion::step(body, kTick, open);
        EXPECT_NEAR(body.velocity.X, c.expectedVelocity.X, 1e-4f);
        EXPECT_NEAR(body.velocity.Z, c.expectedVelocity.Z, 1e-4f);
        EXPECT_FLOAT_EQ(body.battery, c.expectedBattery);
        // Moved by the old velocity plus half of this step's push.
        const vector3df moved = (c.velocity + c.expectedVelocity) * (0.025f * 0.5f);
        EXPECT_NEAR(body.position.Z, 30.0f + moved.Z, 1e-4f);
        EXPECT_EQ(body.lastPosition, vector3df(10, 20, 30));
        EXPECT_EQ(body.engineHeld, c.thrust);
        EXPECT_EQ(body.brakeReleased, 1 - c.brake);
    }
}

TEST(CraftMotion, WallContactBouncesARivalAndSlowsThePlayerAtACost) {
    const CraftTrack track = squareTrack();  // the wall stands 4300 from the axis
    const vector3df P(4400, 0, -5000), v(300, 0, -1000);
    {
        CraftBody rival = bodyWithEngines();
        rival.position = P;
        rival.velocity = v;
        const craftmotion::StepOutcome outcome = craftmotion::step(rival, kTick, track);
        // The radial part is mirrored toward the axis; hit at a shallow angle, 0.6 of the speed stays.
        EXPECT_NEAR(rival.velocity.X, -180.0f, 1e-2f);
        EXPECT_NEAR(rival.velocity.Z, -600.0f, 1e-2f);
        EXPECT_NEAR(rival.position.X, 4400.0f - 180.0f * 0.025f, 1e-2f) << "moves with the bounced velocity";
        EXPECT_EQ(rival.hitCount, 1);
        EXPECT_FLOAT_EQ(rival.battery, 1000.0f) << "free for a rival";
        EXPECT_FALSE(outcome.insideTube);
        EXPECT_FALSE(outcome.wallStruck);
    }
    {
        CraftBody player = bodyWithEngines();
        player.isPlayer = 1;
        player.position = P;
        player.velocity = v;
        const vector3df w = v / v.getLength();
        const vector3df factors(1.0f - std::fabs(w.X), 1.0f, 1.0f - std::fabs(std::fabs(w.Z) - 1.0f));
        craftmotion::StepOutcome outcome = craftmotion::step(player, kTick, track);
        EXPECT_TRUE(outcome.wallStruck);
        EXPECT_EQ(outcome.strikeFrom, P);
        EXPECT_EQ(outcome.strikeCentre, vector3df(0, 0, -5000));
        EXPECT_NEAR(player.wallBounce.X, factors.X, 1e-5f);
        EXPECT_NEAR(player.wallBounce.Z, factors.Z, 1e-5f);
        const vector3df slowed(v.X * factors.X * 0.95f, 0, v.Z * factors.Z * 0.95f);
        EXPECT_NEAR(player.velocity.X, slowed.X, 1e-2f);
        EXPECT_NEAR(player.velocity.Z, slowed.Z, 1e-2f);
        EXPECT_NEAR(1000.0f - player.battery, (v.getLength() - slowed.getLength()) * 1000.0f * 0.001f * 0.005f, 1e-4f);
        EXPECT_EQ(player.hitCount, 1);
        // Still at the wall: the contact goes on with the same factors, the shield is not lit again.
        outcome = craftmotion::step(player, kTick, track);
        EXPECT_FALSE(outcome.wallStruck);
        EXPECT_EQ(player.hitCount, 2);
        // Back inside, the contact ends.
        player.position.set(0, 0, -5000);
        outcome = craftmotion::step(player, kTick, track);
        EXPECT_TRUE(outcome.insideTube);
        EXPECT_EQ(player.hitCount, 0);
        EXPECT_EQ(player.wallBounce, vector3df(-1, -1, -1));
    }
}

TEST(CraftMotion, PassingEveryRingCountsLapsAndFallingBehindUncountsARing) {
    const CraftTrack track = squareTrack();
    CraftBody body = bodyWithEngines();
    for (int32_t n = 0; n < 2 * track.ringCount; ++n) {
        // Just past the far ring of the current segment, on the way to the next.
        const vector3df& far = track.positions[track.wrap(n + 1)];
        const vector3df& next = track.positions[track.wrap(n + 2)];
        body.position = far + (next - far) * 0.01f;
        craftmotion::step(body, kTick, track);
        ASSERT_EQ(body.ringsPassed, n + 1);
        EXPECT_EQ(body.lapsCompleted, (n + 1) / track.ringCount) << n;
        EXPECT_EQ(body.ringProgress, 0.0f);
    }
    // Behind ring 0 again: one ring uncounted, the laps kept.
    body.position.set(0, 0, 2000);
    craftmotion::step(body, kTick, track);
    EXPECT_EQ(body.ringsPassed, 2 * track.ringCount - 1);
    EXPECT_EQ(body.lapsCompleted, 2);
}

TEST(CraftMotion, OverlappingSpheresPushApartAndExchangeMomentumAlongTheirLine) {
    CraftBody a = bodyWithEngines(), b = bodyWithEngines();
    a.radius = b.radius = 250.0f;
    a.bounce = b.bounce = 0.5f;
    a.position.set(0, 0, 0);
    b.position.set(500, 0, 0);  // exactly touching: no contact
    a.velocity.set(100, 0, 30);
    b.velocity.set(-50, 10, 0);
    EXPECT_FALSE(craftmotion::collide(a, b));
    EXPECT_EQ(a.velocity, vector3df(100, 0, 30));
    EXPECT_FALSE(a.collided || b.collided);

    b.position.set(300, 0, 0);
    ASSERT_TRUE(craftmotion::collide(a, b));
    EXPECT_NEAR((b.position - a.position).getLength(), 500.0f, 1e-3f);
    EXPECT_NEAR((a.position.X + b.position.X) / 2.0f, 150.0f, 1e-3f) << "each moves back by half";
    // Equal masses: the momentum is kept, the closing speed comes back halved by the bounce,
    // the parts across the line stay.
    EXPECT_NEAR(a.velocity.X + b.velocity.X, 50.0f, 1e-3f);
    EXPECT_NEAR(b.velocity.X - a.velocity.X, 0.5f * 150.0f, 1e-3f);
    EXPECT_EQ(a.velocity.Z, 30.0f);
    EXPECT_EQ(b.velocity.Y, 10.0f);
    EXPECT_FLOAT_EQ(a.battery, 1000.0f - 1000.0f / 50.0f) << "the craft that tests pays";
    EXPECT_FLOAT_EQ(b.battery, 1000.0f);
    EXPECT_TRUE(a.collided && b.collided);
    // A new step clears the mark.
    craftmotion::step(a, kTick, CraftTrack());
    EXPECT_FALSE(a.collided);
}

// The craft reads its pose from the body node for its pilot and its step and writes it back: a
// flight that scrapes the wall, turns and passes rings ends exactly where the bare pilot and step
// take the bare motion state, for the player's craft and for a rival.
template <class Craft>
void flyBesideTheBareStep(Craft& craft, void (*barePilot)(CraftBody&, const CraftTrack&)) {
    const CraftTrack track = squareTrack();
    craft.bodyNode->setPosition(vector3df(3800, -200, -1000));
    craft.bodyNode->setRotation(vector3df(0, 200, 0));
    craft.velocity.set(1500, 0, -3000);  // heading out to the wall
    CraftBody twin = craft;
    twin.position = craft.bodyNode->getPosition();
    twin.rotation = craft.bodyNode->getRotation();
    int32_t wallSteps = 0;
    for (int32_t n = 0; n < 800; ++n) {
        if (craft.isPlayer) craft.pilot(kTick, track);
        craft.step(kTick, track);  // a rival's step runs its pilot first
        barePilot(twin, track);
        craftmotion::step(twin, kTick, track);
        ASSERT_EQ(craft.bodyNode->getPosition(), twin.position) << n;
        ASSERT_EQ(craft.bodyNode->getRotation(), twin.rotation) << n;
        ASSERT_EQ(craft.velocity, twin.velocity) << n;
        ASSERT_EQ(craft.battery, twin.battery) << n;
        ASSERT_EQ(craft.ringsPassed, twin.ringsPassed) << n;
        ASSERT_EQ(craft.hitCount, twin.hitCount) << n;
        if (craft.hitCount > 0) ++wallSteps;
    }
    EXPECT_GT(wallSteps, 0) << "the flight should meet the wall";
    EXPECT_GT(craft.ringsPassed, 1) << "the flight should pass rings";
}

TEST_F(CraftFixture, PilotAndStepOnTheBodyNodeMatchTheBareOnesBitForBit) {
    {
        SCOPED_TRACE("player");
        BarePlayer player;
        prepare(player);
        flyBesideTheBareStep(player, [](CraftBody& body, const CraftTrack& track) {
            playerpilot::fly(body, kTick, track);
        });
    }
    {
        SCOPED_TRACE("rival");
        BareRival rival;
        prepare(rival);
        flyBesideTheBareStep(rival, [](CraftBody& body, const CraftTrack& track) { rivalpilot::fly(body, track); });
    }
}
