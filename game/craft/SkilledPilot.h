// The player's craft flown as a person at the keys would fly it, at one of three skills.
//
// What it models:
// - Hands: it only presses what a player presses, the thrust key, the brake key and pitch and yaw
//   at -1, 0 or +1. The motion step alone moves the craft.
// - Eyes: it reads what the race screen shows, the craft's own pose, speed, heading and battery,
//   the lap and the gates ahead up to the camera's far plane; nothing of the rivals.
// - Reaction: a decision reaches the keys some 150 to 250 ms later. The delay drifts by at most
//   one tick at a time within the skill's range (seeded), so keys change in the order decided.
// - Skill: every skill leads its inputs: it judges the craft where it will be when its keys take
//   effect (the keys already on their way played forward through the motion step), as every
//   player learns to. Cautious keeps the automatic pilot's judgement (15 % of the battery kept,
//   the rivals' top speed never passed) behind the slowest reaction; good may spend its battery
//   down to a tenth; best flies at the limit of turning and braking and may leave almost nothing.
//   Those reserves are floors: the battery only buys top speed on the straights, so a craft held
//   back by its corners finishes with more (the starting craft with about half: its main engine
//   cannot draw more than 3 a second, some 600 in a race).
#pragma once

#include <cstdint>

#include "craft/CraftBody.h"
#include "craft/CraftTrack.h"
#include "craft/PlayerPilot.h"

class SkilledPilot {
public:
    static constexpr int32_t kMaxDelayTicks = 16;  // room of the decision queue (400 ms at 25 ms)

    SkilledPilot(playerpilot::PilotSkill skill, uint32_t seed);

    // Sets the craft's four keys for this step from a decision taken `delay` steps ago, and
    // decides anew from what the screen shows now. All keys off on a course without rings.
    void fly(CraftBody& craft, uint32_t elapsedMs, const CraftTrack& track);

    playerpilot::PilotSkill skill() const { return skillLevel; }
    // The reaction delay in steps now in use.
    int32_t delayTicks() const { return delay; }
    // The range of the reaction delay of a skill, in steps of 25 ms.
    static void delayRange(playerpilot::PilotSkill skill, int32_t& lowest, int32_t& highest);

private:
    struct Keys {
        int8_t pitch = 0, yaw = 0, thrust = 0, brake = 0;
    };
    uint32_t nextRandom();
    Keys decide(const CraftBody& craft, uint32_t elapsedMs, const CraftTrack& track) const;

    playerpilot::PilotSkill skillLevel;
    uint32_t randomState;
    int32_t delay = 0, lowest = 0, highest = 0;
    Keys queue[kMaxDelayTicks];  // decisions by step number modulo the room
    int64_t steps = 0;           // decisions taken so far
    int64_t lastApplied = -1;    // step number of the decision on the keys now
};
