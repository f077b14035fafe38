// The screen pilot's rules, kept apart from the screen and the keyboard so they can be tried alone.
#include "screen_pilot/PilotPolicy.h"

#include <algorithm>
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

KeyState PilotPolicy::decide(const Perception& seen) {
    ++tick;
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
