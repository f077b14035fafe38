// The player's automatic pilot (after the finish, and in the race simulator), within the craft's means.
//
// It flies within the craft's own abilities, because the player's craft pays for the wall and can
// run flat.
#pragma once

#include <cstdint>

#include "craft/CraftBody.h"
#include "craft/CraftTrack.h"

namespace playerpilot {

// How far a player's pilot trusts the craft: the three skills a person at the keys may have.
enum class PilotSkill : int32_t { Cautious = 0, Good = 1, Best = 2 };
constexpr int32_t kPilotSkillCount = 3;

// The judgement of one skill: how much of the engines it plans to use in corners, how fast it
// dares to go and how much battery it keeps back. The cautious style is the automatic pilot's.
struct PilotStyle {
    float cornerGrip;      // share of the main engine planned for turning through a corner
    float brakeShare;      // share of the side engine counted on when slowing for a corner
    float swingDrift;      // share of the usable tube radius the craft may drift while the nose swings
    float topSpeed;        // units per second; never aimed above (times the pace, below)
    float batteryReserve;  // share of the battery meant to be left at the finish
    float slowestPace;     // the energy plan lowers the speed at most to this share
    float fastestPace;     // and raises the top speed at most to this share (1: never raised)
    float sightDistance;   // gates farther than this are not weighed (the race camera's far plane)
};

// The style of a skill (Cautious for values outside the enum).
const PilotStyle& pilotStyle(PilotSkill skill);
// Its name as the tools print it: "cautious", "good", "best".
const char* pilotSkillName(PilotSkill skill);

// The speed (units per second) the pilot aims for now: the fastest at which this craft can still
// turn and brake for the corners ahead, lowered while its battery would not last the race at the
// pace flown so far.
float targetSpeed(const CraftBody& craft, uint32_t elapsedMs, const CraftTrack& track,
                  const PilotStyle& style = pilotStyle(PilotSkill::Cautious));

// Sets the craft's four controls (pitch, yaw, thrust, brake); all off on a course without rings.
// Holds the target speed, points its thrust where the course needs it and coasts when nothing
// needs correcting.
void fly(CraftBody& craft, uint32_t elapsedMs, const CraftTrack& track,
         const PilotStyle& style = pilotStyle(PilotSkill::Cautious));

}  // namespace playerpilot
