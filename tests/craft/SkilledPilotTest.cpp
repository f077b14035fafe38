// The skilled pilots: keys only, a human reaction delay, and the same keys from the same seed.
#include <gtest/gtest.h>

#include <vector>

#include "craft/CraftMotion.h"
#include "craft/CraftTestSupport.h"
#include "craft/SkilledPilot.h"

using playerpilot::PilotSkill;

namespace {

constexpr uint32_t kTick = 25;
const PilotSkill kSkills[] = {PilotSkill::Cautious, PilotSkill::Good, PilotSkill::Best};

struct KeyLog {
    std::vector<int32_t> pitch, yaw, thrust, brake;
};

// The body with its four keys cleared, to compare everything else.
CraftBody withoutKeys(CraftBody body) {
    body.pitchInput = body.yawInput = body.thrustKey = body.brakeKey = 0;
    return body;
}

bool sameBody(const CraftBody& a, const CraftBody& b) {
    return a.position == b.position && a.rotation == b.rotation && a.velocity == b.velocity &&
           a.lastPosition == b.lastPosition && a.battery == b.battery && a.batteryCapacity == b.batteryCapacity &&
           a.ringsPassed == b.ringsPassed && a.ringProgress == b.ringProgress && a.lapsCompleted == b.lapsCompleted &&
           a.hitCount == b.hitCount && a.pitchHeld == b.pitchHeld && a.yawHeld == b.yawHeld &&
           a.engineHeld == b.engineHeld && a.brakeHeld == b.brakeHeld && a.steerThrust == b.steerThrust &&
           a.steerBrake == b.steerBrake && a.engineAccel == b.engineAccel && a.brakeAccel == b.brakeAccel &&
           a.pitchRate == b.pitchRate && a.yawRate == b.yawRate && a.mass == b.mass;
}

class SkilledPilotTest : public CraftFixture {
protected:
    // The starting craft of a career, facing ring 1 of the square track from ring 0.
    CraftBody startingCraft() {
        BarePlayer player;
        player.batteryRow = 1;
        prepare(player);
        player.battery = player.batteryCapacity;
        CraftBody body = player;
        body.rotation.set(0.0f, 0.0f, 0.0f);  // nose along -Z, toward ring 1
        return body;
    }

    // Flies `ticks` steps; the pilot may only press keys, the motion step alone moves the craft.
    KeyLog fly(PilotSkill skill, uint32_t seed, int32_t ticks) {
        const CraftTrack track = squareTrack();
        CraftBody body = startingCraft();
        SkilledPilot pilot(skill, seed);
        KeyLog keys;
        for (int32_t t = 0; t < ticks; ++t) {
            const CraftBody before = withoutKeys(body);
            pilot.fly(body, kTick, track);
            EXPECT_TRUE(sameBody(before, withoutKeys(body))) << "tick " << t;
            EXPECT_TRUE(body.pitchInput >= -1 && body.pitchInput <= 1 && body.yawInput >= -1 && body.yawInput <= 1);
            EXPECT_TRUE((body.thrustKey == 0 || body.thrustKey == 1) && (body.brakeKey == 0 || body.brakeKey == 1));
            keys.pitch.push_back(body.pitchInput);
            keys.yaw.push_back(body.yawInput);
            keys.thrust.push_back(body.thrustKey);
            keys.brake.push_back(body.brakeKey);
            craftmotion::step(body, kTick, track);
        }
        EXPECT_GT(body.ringsPassed, 0) << "the pilot flew the craft through the course";
        return keys;
    }
};

TEST_F(SkilledPilotTest, EverySkillFliesThroughItsKeysAloneAfterItsReactionDelay) {
    for (PilotSkill skill : kSkills) {
        SCOPED_TRACE(playerpilot::pilotSkillName(skill));
        const KeyLog keys = fly(skill, 3, 1200);
        int32_t lowest = 0, highest = 0;
        SkilledPilot::delayRange(skill, lowest, highest);
        EXPECT_GE(lowest * kTick, 150u);
        EXPECT_LE(highest * kTick, 250u);
        // At rest on the start the first decision is to thrust; it reaches the key only once the
        // reaction delay has passed.
        size_t firstThrust = 0;
        while (firstThrust < keys.thrust.size() && keys.thrust[firstThrust] == 0) ++firstThrust;
        EXPECT_GE(firstThrust, static_cast<size_t>(lowest));
        EXPECT_LE(firstThrust, static_cast<size_t>(highest));
    }
}

TEST_F(SkilledPilotTest, SameSeedSameKeysAndTheSeedMovesTheReaction) {
    const KeyLog a = fly(PilotSkill::Good, 11, 800);
    const KeyLog b = fly(PilotSkill::Good, 11, 800);
    EXPECT_EQ(a.pitch, b.pitch);
    EXPECT_EQ(a.yaw, b.yaw);
    EXPECT_EQ(a.thrust, b.thrust);
    EXPECT_EQ(a.brake, b.brake);

    // Other seeds start from other reaction delays within the range.
    std::vector<int32_t> delays;
    for (uint32_t seed = 1; seed <= 20; ++seed) delays.push_back(SkilledPilot(PilotSkill::Best, seed).delayTicks());
    EXPECT_NE(*std::min_element(delays.begin(), delays.end()), *std::max_element(delays.begin(), delays.end()));
}

TEST_F(SkilledPilotTest, NoKeysOnACourseWithoutRings) {
    CraftBody body = startingCraft();
    body.thrustKey = body.brakeKey = body.pitchInput = body.yawInput = 1;
    SkilledPilot pilot(PilotSkill::Best, 1);
    const CraftTrack empty;
    pilot.fly(body, kTick, empty);
    EXPECT_EQ(body.thrustKey + body.brakeKey + body.pitchInput + body.yawInput, 0);
}

}  // namespace
