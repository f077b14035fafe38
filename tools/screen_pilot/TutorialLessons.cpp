// The lessons' round of keys, and the free lap told by the message frame going.
#include "screen_pilot/TutorialLessons.h"

#include <cmath>

KeyState TutorialLessons::step(double nowMs, bool messageFrame) {
    if (messageFrame) {
        frameSeen = true;
        frameGoneSinceMs = -1;
    } else if (frameGoneSinceMs < 0) {
        frameGoneSinceMs = nowMs;
    }
    // Only the free lap hides the message frame.
    if (frameSeen && frameGoneSinceMs >= 0 && nowMs - frameGoneSinceMs > 1000) current = Phase::FreeLap;

    KeyState keys;
    if (current == Phase::FreeLap) return keys;
    const double t = std::fmod(nowMs, kRoundMs);
    keys.enter = t < kEnterMs;
    keys.thrust = t >= kThrustFromMs && t < kThrustToMs;
    keys.brake = t >= kBrakeFromMs && t < kBrakeToMs;
    // Steering only with an engine, tapped so that each press is a control event of its own.
    const bool engine = keys.thrust || keys.brake;
    const bool tapOn = std::fmod(t, 2 * kSteerTapMs) < kSteerTapMs;
    keys.right = engine && tapOn;
    return keys;
}
