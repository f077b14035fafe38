// The way-ahead advice: missed gate, tube, direction and the speed the bends ahead allow.
#include "race/FlightAdvice.h"

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {

constexpr float kUnlimited = 1.0e9f;

float angleBetween(const core::vector3df& a, const core::vector3df& b) {
    const float la = a.getLength(), lb = b.getLength();
    if (la <= 0.0f || lb <= 0.0f) return 0.0f;
    const float c = std::max(-1.0f, std::min(1.0f, a.dotProduct(b) / (la * lb)));
    return std::acos(c) * core::RADTODEG;
}

}  // namespace

float FlightAdvice::speedForBend(float angle, float distance, float room, const CraftBody& craft) {
    const float theta = std::max(0.0f, std::min(180.0f, angle)) * core::DEGTORAD;
    const float change = 2.0f * std::sin(theta * 0.5f);  // velocity change per unit of speed
    if (change < 1.0e-3f) return kUnlimited;
    const float accel = 50.0f * craft.engineAccel;
    const float rate = std::min(craft.pitchRate, craft.yawRate) * 360.0f;  // degrees per second
    if (accel <= 0.0f || rate <= 0.0f) return 0.0f;
    const float ramp = static_cast<float>(std::max(craft.pitchRamp, craft.yawRamp)) * kStepSeconds;
    const float swing = angle / rate + ramp;
    // Past 90 degrees the tube's room no longer grows with a shallower crossing.
    const float crossing = std::max(std::sin(std::min(theta, core::HALF_PI)), 0.05f);
    const float way = std::max(distance, 0.0f) + room / crossing;
    // swing v + (change / accel) v^2 = way
    const float a = change / accel;
    return (-swing + std::sqrt(swing * swing + 4.0f * a * way)) / (2.0f * a);
}

FlightAdvice FlightAdvice::assess(const CraftBody& craft, const CraftTrack& track) {
    FlightAdvice advice;
    advice.turnSpeed = kUnlimited;
    const int32_t n = track.ringCount;
    if (n <= 0) return advice;
    const int32_t i = craft.ringsPassed;
    advice.nextGate = track.wrap(i + 1);

    // Where the craft stands on its segment, as the motion step measures it.
    const core::vector3df P = craft.position;
    const core::vector3df& R0 = track.positions[track.wrap(i)];
    const core::vector3df& R1 = track.positions[advice.nextGate];
    const core::vector3df& R2 = track.positions[track.wrap(i + 2)];
    const core::vector3df D = R1 - R0;
    const float lengthD = D.getLength();
    if (lengthD <= 0.0f) return advice;
    const float t = (P - R0).dotProduct(D) / (lengthD * lengthD);
    const float r0 = CraftTrack::kTubePerSize * track.sizes[track.wrap(i)];
    const float r1 = CraftTrack::kTubePerSize * track.sizes[advice.nextGate];
    const float tc = core::clamp(t, 0.0f, 1.0f);
    const float allowed = (1.0f - tc) * r0 + tc * r1 - CraftBody::kWallMargin;
    advice.outsideTube = (P - (R0 + D * t)).getLength() > allowed;

    // Missed: well beyond the next gate's plane (a tube's radius) while the race rules still wait
    // for it, so it will not count until the craft comes back to it.
    const core::vector3df toNext = R2 - R1;
    const bool counted = toNext.getLengthSQ() > 0.0f && (P - R1).dotProduct(toNext) >= 0.0f;
    advice.gateMissed = !counted && (t - 1.0f) * lengthD > r1;

    const bool through = !advice.gateMissed && t > 1.0f;
    advice.aimGate = through ? track.wrap(i + 2) : advice.nextGate;
    const core::vector3df& aim = track.positions[advice.aimGate];
    const float speed = craft.velocity.getLength();
    advice.headingAway = speed > kMinSpeed && angleBetween(craft.velocity, aim - P) > kAwayAngle;

    // The bends ahead: for each gate, the turn between the flight and the line after it, over the
    // way left to that gate.
    if (speed > kMinSpeed) {
        float way = (aim - P).getLength();
        const float room = r1 - CraftBody::kWallMargin;
        for (int32_t k = 0; k < kGatesAhead && k < n && way <= kLookAhead; ++k) {
            const int32_t gate = track.wrap(advice.aimGate + k);
            const core::vector3df after = track.positions[track.wrap(gate + 1)] - track.positions[gate];
            const float angle = angleBetween(craft.velocity, after);
            const float limit = speedForBend(angle, way, room, craft);
            if (limit < advice.turnSpeed) {
                advice.turnSpeed = limit;
                advice.bendGate = gate;
                advice.bendAngle = angle;
            }
            way += after.getLength();
        }
    }
    advice.tooFast = speed > advice.turnSpeed;

    if (advice.gateMissed) advice.warning = GateMissed;
    else if (advice.outsideTube) advice.warning = OutsideTube;
    else if (advice.headingAway) advice.warning = HeadingAway;
    else if (advice.tooFast) advice.warning = TooFast;
    return advice;
}
