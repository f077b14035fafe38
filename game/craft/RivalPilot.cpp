// The rivals' pilot: speed bands choose the look-ahead and the over-steer; slow craft keep off the wall.
#include "craft/RivalPilot.h"

#include <cmath>

#include "craft/CraftAngles.h"

using namespace irr;
using craftangles::signedOnce;
using craftangles::wrapOnce;

namespace rivalpilot {

namespace {

// Speed bands of the pilot: upper speed (units of 50 per second), thrust, gain, window a; b..c-1.
struct PilotBand {
    f32 upTo;
    bool thrust;
    f32 gain;
    int32_t a, b, c;
};
const PilotBand kBands[] = {
    {155.0f, true, 2.0f, 0, 1, 2},    {232.5f, true, 3.0f, 1, 1, 3},  {310.0f, true, 3.5f, 1, 2, 4},
    {387.5f, true, 4.0f, 1, 2, 4},    {465.0f, true, 4.5f, 1, 2, 5},  {542.5f, true, 5.0f, 1, 2, 5},
    {697.5f, true, 5.5f, 1, 3, 5},    {775.0f, true, 16.0f, 1, 4, 7}, {852.5f, true, 16.0f, 1, 5, 10},
    {3.4e38f, false, 30.0f, 1, 8, 11},
};
constexpr f32 kDirectAimSpeed = 77.5f;

}  // namespace

void fly(CraftBody& craft, const CraftTrack& track) {
    craft.pitchInput = craft.yawInput = craft.thrustKey = craft.brakeKey = 0;
    if (track.ringCount <= 0) return;
    bool overSteer = false;

    const int32_t i = craft.ringsPassed;
    core::vector3df R[5];
    for (int32_t k = 0; k < 5; ++k) R[k] = track.positions[track.wrap(i + k)];
    core::vector3df L[12];
    for (int32_t k = 0; k < 12; ++k) L[k] = track.headings[track.wrap(i + k)];
    const core::vector3df P = craft.position;
    const core::vector3df v = craft.velocity;
    const f32 sp = v.getLength() / 50.0f;
    const f32 s1 = track.sizes[track.wrap(i + 1)];
    const core::vector3df travel = v.getHorizontalAngle();
    const core::vector3df nose = craftangles::noseOf(craft.rotation);
    core::vector3df target = nose;

    // Speed band: at a crawl aim straight at the next ring, else steer the travel toward the mean
    // heading of the band's window of segments.
    if (sp <= kDirectAimSpeed) {
        craft.thrustKey = 1;
        const core::vector3df aim = (R[1] - P).getHorizontalAngle();
        target.X = aim.X;
        target.Y = aim.Y;
    } else {
        const PilotBand* band = &kBands[0];
        for (const PilotBand& candidate : kBands) {
            band = &candidate;
            if (sp <= candidate.upTo) break;
        }
        if (band->thrust) craft.thrustKey = 1;
        const int32_t a = band->a, b = band->b, c = band->c;
        // Window across north: does any step of it cross 0/360?
        bool yawWrap = std::fabs(L[b].Y - L[a].Y) > 180.0f;
        bool pitchWrap = std::fabs(L[b].X - L[a].X) > 180.0f;
        for (int32_t k = b; k <= c - 2; ++k) {
            if (std::fabs(L[k].Y - L[k + 1].Y) > 180.0f) yawWrap = true;
            if (std::fabs(L[k].X - L[k + 1].X) > 180.0f) pitchWrap = true;
        }
        // Mean direction of the window.
        auto lift = [](f32 angle, bool wrap) { return wrap && angle <= 90.0f ? angle + 360.0f : angle; };
        f32 sumY = lift(L[a].Y, yawWrap), sumX = lift(L[a].X, pitchWrap);
        for (int32_t k = b; k < c; ++k) {
            sumY += lift(L[k].Y, yawWrap);
            sumX += lift(L[k].X, pitchWrap);
        }
        const f32 count = static_cast<f32>(c - b + 1);
        const f32 meanY = sumY / count, meanX = sumX / count;
        // Yaw, over-corrected by the band's gain; a large error also brakes.
        f32 e = signedOnce(meanY - travel.Y) * band->gain;
        if (std::fabs(e) > 75.0f) craft.brakeKey = 1;
        if (e > 180.0f) {
            e = 175.0f;
            overSteer = true;
        } else if (e < -180.0f) {
            e = -175.0f;
            overSteer = true;
        }
        target.Y = wrapOnce(travel.Y + e);
        // Pitch, the same gain within a quarter turn.
        e = core::clamp(signedOnce(meanX - travel.X) * band->gain, -90.0f, 90.0f);
        target.X = wrapOnce(travel.X + e);
    }

    // Keep to the tube near the rings at low speed.
    const core::vector3df Q = R[0] + (R[1] - R[0]) * craft.ringProgress;
    const f32 d = (P - Q).getLength();
    const f32 W = 50.0f * s1;
    const core::vector3df afterNext = (R[2] - P).getHorizontalAngle();
    if (d > W - 1250.0f && sp < 300.0f) {
        target.X = afterNext.X;
        target.Y = afterNext.Y;
    } else if (d > W - 2500.0f && sp < 300.0f) {
        craftangles::blendAngles(target, afterNext, target);
    }

    // Two seconds ahead: heading for the wall there, aim back at the course line and brake.
    const core::vector3df F = P + v * 2.0f;
    f32 uAlong = 0.0f;
    core::vector3df A, Bk;
    for (int32_t k = 0; k < 4; ++k) {
        A = R[k];
        Bk = R[k + 1];
        const core::vector3df seg = Bk - A;
        uAlong = (F - A).dotProduct(seg) / seg.getLengthSQ();
        if (uAlong >= 0.0f && uAlong < 1.0f) break;
    }
    const core::vector3df Pq = A + (Bk - A) * uAlong;
    if ((F - Pq).getLength() > W - 500.0f && sp > 100.0f && sp < 300.0f) {
        const core::vector3df aim = (Pq - F).getHorizontalAngle();
        target.X = aim.X;
        target.Y = aim.Y;
        craft.brakeKey = 1;
    }

    // Steer the nose toward the target; no thrust while an over-steered nose points well away.
    const f32 dY = wrapOnce(target.Y - nose.Y);
    const f32 dX = wrapOnce(target.X - nose.X);
    craftangles::steerBy(dY, dX, craft.yawInput, craft.pitchInput);
    if (overSteer && ((dY > 90.0f && dY < 270.0f) || (dX > 90.0f && dX < 270.0f))) craft.thrustKey = 0;
}

}  // namespace rivalpilot
