// The rivals' automatic pilot: speed bands that steer by the course headings ahead.
#pragma once

#include <cstdint>

#include "craft/CraftBody.h"
#include "craft/CraftTrack.h"

namespace rivalpilot {

// Sets the craft's four controls (pitch, yaw, thrust, brake) from its pose, velocity and the
// course ahead; all off on a course without rings. A rival thrusts almost all the time, over-steers
// by a gain that grows with its speed band, brakes in the hard corners and lets the wall turn it.
void fly(CraftBody& craft, const CraftTrack& track);

}  // namespace rivalpilot
