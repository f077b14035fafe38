// The player's automatic pilot (after the finish, and in the race simulator), within the craft's means.
//
// It flies within the craft's own abilities, because the player's craft pays for the wall and can
// run flat.
#pragma once

#include <cstdint>

#include "craft/CraftBody.h"
#include "craft/CraftTrack.h"

namespace playerpilot {

// The speed (units per second) the pilot aims for now: the fastest at which this craft can still
// turn and brake for the corners ahead, lowered while its battery would not last the race at the
// pace flown so far.
float targetSpeed(const CraftBody& craft, uint32_t elapsedMs, const CraftTrack& track);

// Sets the craft's four controls (pitch, yaw, thrust, brake); all off on a course without rings.
// Holds the target speed, points its thrust where the course needs it and coasts when nothing
// needs correcting.
void fly(CraftBody& craft, uint32_t elapsedMs, const CraftTrack& track);

}  // namespace playerpilot
