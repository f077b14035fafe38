// A player's pilot of one skill: the playerpilot judgement behind a human reaction delay.
#include "craft/SkilledPilot.h"

#include "craft/CraftMotion.h"

using playerpilot::PilotSkill;

namespace {

// Reaction delays in steps of 25 ms: cautious 200 to 250 ms, good 175 to 225, best 150 to 200.
constexpr int32_t kDelayRange[playerpilot::kPilotSkillCount][2] = {{8, 10}, {7, 9}, {6, 8}};

}  // namespace

void SkilledPilot::delayRange(PilotSkill skill, int32_t& low, int32_t& high) {
    int32_t i = static_cast<int32_t>(skill);
    if (i < 0 || i >= playerpilot::kPilotSkillCount) i = 0;
    low = kDelayRange[i][0];
    high = kDelayRange[i][1];
}

SkilledPilot::SkilledPilot(PilotSkill skill, uint32_t seed) : skillLevel(skill), randomState(seed * 2654435761u + 1u) {
    delayRange(skill, lowest, highest);
    delay = lowest + static_cast<int32_t>(nextRandom() % static_cast<uint32_t>(highest - lowest + 1));
}

uint32_t SkilledPilot::nextRandom() {
    // xorshift32: the pilot's own stream, so the race's rand() sequence stays the race's.
    uint32_t x = randomState ? randomState : 0x9E3779B9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    randomState = x;
    return x;
}

SkilledPilot::Keys SkilledPilot::decide(const CraftBody& craft, uint32_t elapsedMs, const CraftTrack& track) const {
    // What the pilot looks at: a copy of the craft, never the craft itself.
    CraftBody seen = craft;
    const playerpilot::PilotStyle& style = playerpilot::pilotStyle(skillLevel);
    {
        // Leading the inputs, as every player learns to: this step's keys and those already on
        // their way play out on the copy first.
        craftmotion::step(seen, elapsedMs, track);
        for (int64_t n = lastApplied + 1; n < steps; ++n) {
            const Keys& k = queue[n % kMaxDelayTicks];
            seen.pitchInput = k.pitch;
            seen.yawInput = k.yaw;
            seen.thrustKey = k.thrust;
            seen.brakeKey = k.brake;
            craftmotion::step(seen, elapsedMs, track);
        }
    }
    playerpilot::fly(seen, elapsedMs, track, style);
    Keys keys;
    keys.pitch = static_cast<int8_t>(seen.pitchInput);
    keys.yaw = static_cast<int8_t>(seen.yawInput);
    keys.thrust = static_cast<int8_t>(seen.thrustKey);
    keys.brake = static_cast<int8_t>(seen.brakeKey);
    return keys;
}

void SkilledPilot::fly(CraftBody& craft, uint32_t elapsedMs, const CraftTrack& track) {
    if (track.ringCount <= 0) {
        craft.pitchInput = craft.yawInput = craft.thrustKey = craft.brakeKey = 0;
        return;
    }
    // The reaction drifts one step now and then, never so fast that keys change out of order.
    const uint32_t roll = nextRandom() % 16u;
    if (roll == 0 && delay > lowest) --delay;
    if (roll == 1 && delay < highest) ++delay;

    // The keys: the newest decision at least `delay` steps old; nothing pressed before the first.
    const int64_t due = steps - delay;
    if (due > lastApplied) lastApplied = due;
    Keys keys;
    if (lastApplied >= 0) keys = queue[lastApplied % kMaxDelayTicks];
    craft.pitchInput = keys.pitch;
    craft.yawInput = keys.yaw;
    craft.thrustKey = keys.thrust;
    craft.brakeKey = keys.brake;

    queue[steps % kMaxDelayTicks] = decide(craft, elapsedMs, track);
    ++steps;
}
