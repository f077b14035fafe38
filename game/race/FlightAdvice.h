// What the screen tells the player about the way ahead: the next gate, whether it was missed,
// whether the craft is outside the tube or flying away from the gate, and whether it is too fast
// for the bends coming up. Plain numbers over the craft's motion state and the rings, no engine.
#pragma once

#include "craft/CraftBody.h"
#include "craft/CraftTrack.h"

#include <irrlicht.h>

#include <cstdint>

class FlightAdvice {
public:
    // The one warning shown, most urgent first.
    enum Warning { None, GateMissed, OutsideTube, HeadingAway, TooFast };

    static constexpr int32_t kGatesAhead = 12;         // bends looked at ahead of the craft
    static constexpr float kLookAhead = 120000.0f;     // ... and at most this far along the line
    static constexpr float kMinSpeed = 1000.0f;        // slower than this, the way is never "away"
    static constexpr float kAwayAngle = 120.0f;        // degrees off the gate that count as flying away
    static constexpr float kStepSeconds = 0.025f;      // the turn ramp counts 25 ms steps

    int32_t nextGate = 0;  // the gate the race rules wait for
    // The gate to fly at: the next gate, or the one after it once the craft is through the next
    // gate's plane (the rules count a gate only when the craft faces on along the line, which in
    // a sharp bend is a little later).
    int32_t aimGate = 0;
    Warning warning = None;
    bool gateMissed = false;
    bool outsideTube = false;
    bool headingAway = false;
    bool tooFast = false;
    // The highest speed (units per second) from which the craft can still turn through every
    // bend ahead, and the gate that sets it (-1 when no bend limits it).
    float turnSpeed = 0.0f;
    int32_t bendGate = -1;
    float bendAngle = 0.0f;  // degrees between the flight and the line after that gate

    // The advice for a craft after its step on the track.
    static FlightAdvice assess(const CraftBody& craft, const CraftTrack& track);

    // The highest speed at which a craft flying `distance` units before a bend of `angle` degrees
    // can still come round it, with `room` units of tube on either side of the line. The nose
    // first swings through the angle at the thruster's rate (built up and let go over its ramp),
    // then the main engine pushes the velocity round: 2 v sin(angle / 2) of change at its
    // acceleration (50 engineAccel units per second squared, the motion step's push). Both take
    // way at the speed flown; the tube's room lets the turn end room / sin(angle) beyond the gate.
    // Unlimited (a very large number) for a straight line.
    static float speedForBend(float angle, float distance, float room, const CraftBody& craft);

    // The shown speed (the speed gauge's number, units of 50 per second) for a speed.
    static int32_t gaugeSpeed(float speed) { return static_cast<int32_t>(speed) / 50; }
};
