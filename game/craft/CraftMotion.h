// The motion step of a craft and its sphere collisions, over its plain motion state.
#pragma once

#include <irrlicht.h>

#include <cstdint>

#include "craft/CraftBody.h"
#include "craft/CraftTrack.h"

namespace craftmotion {

// What a step leaves for the scene to show; the motion state itself is already updated.
struct StepOutcome {
    bool insideTube = false;  // within the wall this step (never on a course without rings)
    // The player's craft has just met the wall: its shield lights on the side of `strikeFrom`
    // (the craft) as seen from `strikeCentre` (the tube's axis abreast of it).
    bool wallStruck = false;
    irr::core::vector3df strikeFrom, strikeCentre;
    bool travelling = false;  // fast enough after the step for the ring and pods to follow the travel
};

// One step of elapsedMs milliseconds (25 in a race), all in 32-bit floats: the engines drain the
// battery, the side engine pushes against the motion and the main engine along the nose, the
// craft meets the tube wall, moves, turns with its ramp and counts its rings and laps.
StepOutcome step(CraftBody& craft, uint32_t elapsedMs, const CraftTrack& track);

// Sphere contact of a with b: when they overlap, both take the exchanged momentum along the line
// between them (each its own bounce), stand apart by the sum of their radii, are marked collided,
// and a pays mass / 50 of its battery. False, and nothing changed, when they do not overlap.
bool collide(CraftBody& a, CraftBody& b);

}  // namespace craftmotion
