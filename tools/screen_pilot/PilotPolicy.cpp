// The screen pilot's rules, kept apart from the screen and the keyboard so they can be tried alone.
#include "screen_pilot/PilotPolicy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

PilotPolicy::PilotPolicy(int x, int y, int low, int high) : aimX(x), aimY(y), speedLow(low), speedHigh(high) {}

bool PilotPolicy::pulse(int error) {
    const int magnitude = std::abs(error);
    if (magnitude <= kDeadband) return false;
    if (magnitude >= kFullTurn) return true;
    // Of every four decisions, one to three hold the key.
    const int share = 1 + (magnitude - kDeadband) * 3 / (kFullTurn - kDeadband);
    return tick % 4 < share;
}

KeyState PilotPolicy::guided(const Perception& seen) {
    KeyState keys;
    int low = speedLow, high = speedHigh;
    const GuideSighting& g = seen.guide;
    // Where the nose points: its cross, or the screen's aim point when it is not in view.
    int fromX = seen.nose ? seen.noseX : aimX, fromY = seen.nose ? seen.noseY : aimY;
    const bool crossShown = seen.nose && seen.noseX >= 0 && seen.noseY >= 0 && seen.noseX < 2 * aimX && seen.noseY < 2 * aimY + 80;
    if (crossShown && noseBefore) {
        fromX += kAnticipate * std::clamp(seen.noseX - noseBeforeX, -kMaxStep, kMaxStep);
        fromY += kAnticipate * std::clamp(seen.noseY - noseBeforeY, -kMaxStep, kMaxStep);
    }
    noseBefore = crossShown;
    noseBeforeX = seen.noseX;
    noseBeforeY = seen.noseY;
    int dx = 0, dy = 0;
    if (g.diamond) {
        const int leadX = std::clamp(static_cast<int>(kLead * (g.x - aimX)), -kMaxLead, kMaxLead);
        const int leadY = std::clamp(static_cast<int>(kLead * (g.y - aimY)), -kMaxLead, kMaxLead);
        dx = g.x + (seen.nose ? leadX : 0) - fromX;
        dy = g.y + (seen.nose ? leadY : 0) - fromY;
    } else if (g.arrow) {
        // Out of view: turn hard the way the arrow points, more slowly.
        dx = static_cast<int>(std::lround(std::cos(g.angle) * 2 * kFullTurn));
        dy = static_cast<int>(std::lround(std::sin(g.angle) * 2 * kFullTurn));
        low = speedLow / 2;
        high = (speedLow + speedHigh) / 2;
    }
    if (g.seen()) {
        if (std::abs(dx) > kDeadband) lastSide = dx < 0 ? -1 : 1;
        const bool yaw = pulse(dx), pitch = pulse(dy);
        keys.left = yaw && dx < 0;
        keys.right = yaw && dx > 0;
        keys.up = pitch && dy < 0;
        keys.down = pitch && dy > 0;
    } else {
        keys.left = lastSide < 0;
        keys.right = lastSide > 0;
        low = speedLow / 2;
        high = (speedLow + speedHigh) / 2;
    }
    if (seen.warning == GaugeReader::Warning::WayLost) {
        low = kLostLow;
        high = kLostHigh;
    }
    if (seen.speed >= 0) {
        keys.thrust = seen.speed < low;
        keys.brake = seen.speed > high;
    }
    // The main engine pushes where the nose points: with the nose well off the gate it would push
    // the craft into the wall, so it waits until the nose is turned (the guide's lesson: turn the
    // nose, then thrust out of the bend).
    if (g.diamond && crossShown && std::hypot(g.x - seen.noseX, g.y - seen.noseY) > kThrustCone) keys.thrust = false;
    // Too fast for the bend: the brake, whatever the band says.
    if (seen.warning == GaugeReader::Warning::TooFast) {
        keys.thrust = false;
        keys.brake = true;
    }
    return keys;
}

KeyState PilotPolicy::decide(const Perception& seen) {
    ++tick;
    if (seen.guided) return guided(seen);
    KeyState keys;
    int low = speedLow, high = speedHigh;
    if (seen.marker.seen) {
        const int dx = seen.marker.x - aimX, dy = seen.marker.y - aimY;
        if (std::abs(dx) > kDeadband) lastSide = dx < 0 ? -1 : 1;
        const bool yaw = pulse(dx), pitch = pulse(dy);
        keys.left = yaw && dx < 0;
        keys.right = yaw && dx > 0;
        keys.up = pitch && dy < 0;
        keys.down = pitch && dy > 0;
    } else {
        // Nothing to aim at: turn towards where it was last seen, slowly.
        keys.left = lastSide < 0;
        keys.right = lastSide > 0;
        low = speedLow / 2;
        high = (speedLow + speedHigh) / 2;
    }
    if (seen.speed >= 0) {
        keys.thrust = seen.speed < low;
        keys.brake = seen.speed > high;
    }
    return keys;
}

ReactionDelay::ReactionDelay(uint32_t seed, int meanMs, int spreadMs)
    : random(seed), delay(meanMs - spreadMs, meanMs + spreadMs) {}

void ReactionDelay::decided(double seenAtMs, const KeyState& keys) {
    const double at = seenAtMs + delay(random);
    // A decision never overtakes one made before it.
    pending.push_back(Pending{pending.empty() ? at : std::max(at, pending.back().atMs), keys});
}

bool ReactionDelay::due(double nowMs, KeyState& keys) {
    bool any = false;
    while (!pending.empty() && pending.front().atMs <= nowMs) {
        keys = pending.front().keys;
        pending.pop_front();
        any = true;
    }
    return any;
}
