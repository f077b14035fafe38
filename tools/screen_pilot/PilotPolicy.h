// What the pilot does with what it saw: steer at the next-gate marker, hold a speed band, turn
// searching when the marker is off screen. With flight guidance on screen: the nose's cross put on
// the magenta diamond (or turned toward the edge arrow), braking while the too-fast warning shows,
// slow and back toward the gate while a way-lost warning shows. Decisions take effect after a
// human delay.
#pragma once

#include "screen_pilot/GaugeReader.h"
#include "screen_pilot/MarkerFinder.h"

#include <cstdint>
#include <deque>
#include <random>

// What one frame told the pilot.
struct Perception {
    MarkerSighting marker;
    int speed = -1;  // -1: the gauge could not be read
    bool guided = false;  // the guidance's magenta is what the pilot flies by
    GuideSighting guide;
    bool nose = false;  // the nose's cross seen, at noseX, noseY
    int noseX = 0, noseY = 0;
    GaugeReader::Warning warning = GaugeReader::Warning::None;
};

// The race controls a player holds.
struct KeyState {
    bool up = false, down = false, left = false, right = false, thrust = false, brake = false;
    bool enter = false;  // goes on to the next page (the tutorial's messages)
    bool operator==(const KeyState& o) const {
        return up == o.up && down == o.down && left == o.left && right == o.right && thrust == o.thrust &&
               brake == o.brake && enter == o.enter;
    }
};

class PilotPolicy {
public:
    // aimX, aimY: the screen point the craft flies towards (the chase camera looks along the travel).
    PilotPolicy(int aimX, int aimY, int speedLow, int speedHigh);
    KeyState decide(const Perception& seen);

    static constexpr int kDeadband = 28;   // pixels of aim error left alone
    static constexpr int kFullTurn = 220;  // pixels of error from which a key is held throughout
    // With guidance the nose is put past the gate by this share of the flight's miss (the screen's
    // aim point to the gate), so that the path bends onto the gate and not beside it; at most kMaxLead.
    static constexpr double kLead = 0.5;
    static constexpr int kMaxLead = 80;
    // The nose swings on while the pilot's hands catch up: it is aimed where it will be by then,
    // its last step on screen carried on for this many decisions (about the reaction time).
    static constexpr int kAnticipate = 3;
    static constexpr int kMaxStep = 60;  // pixels a decision; more is a misreading or a jump
    static constexpr int kThrustCone = 160;  // pixels from the nose to the gate within which it thrusts
    static constexpr int kLostLow = 60, kLostHigh = 160;  // the speed band while the way is lost (braking costs battery)

private:
    KeyState guided(const Perception& seen);
    // Tapping: a key held for a share of the decisions that grows with the error.
    bool pulse(int error);

    int aimX, aimY, speedLow, speedHigh;
    int lastSide = 1;  // where the marker was last seen: -1 left, +1 right
    bool noseBefore = false;  // the nose's cross in the previous decision, at noseBeforeX, Y
    int noseBeforeX = 0, noseBeforeY = 0;
    int tick = 0;
};

// The pilot's reaction time: each decision is carried out 200 +/- 40 ms after the frame it was
// made from (uniformly, from a seeded generator, so a run can be repeated).
class ReactionDelay {
public:
    explicit ReactionDelay(uint32_t seed, int meanMs = 200, int spreadMs = 40);
    void decided(double seenAtMs, const KeyState& keys);
    // The latest decision whose time has come at nowMs; false when none came since the last call.
    bool due(double nowMs, KeyState& keys);

private:
    struct Pending {
        double atMs;
        KeyState keys;
    };
    std::mt19937 random;
    std::uniform_int_distribution<int> delay;
    std::deque<Pending> pending;
};
