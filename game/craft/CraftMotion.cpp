// The motion step (engines, wall, integration, turning, rings and laps) and the sphere collisions.
#include "craft/CraftMotion.h"

#include <cmath>

#include "craft/CraftAngles.h"

using namespace irr;
using craftangles::cosDeg;
using craftangles::sinDeg;
using craftangles::wrapOnce;

namespace craftmotion {

namespace {

// One axis of the ramped turn: counters, rate fraction and the new angle.
void turnAxis(int32_t input, int32_t& held, int32_t& released, int32_t& lastDir, int32_t ramp, f32 rate, f32 dt,
              f32& angle) {
    held = input != 0 ? held + 1 : 0;
    released = input != 0 ? 0 : released + 1;
    if (input != 0) lastDir = input;
    f32 r = 0.0f;
    if (held > 0) r = static_cast<f32>(held) / static_cast<f32>(ramp);
    if (released > 0) r = static_cast<f32>(ramp - released) / static_cast<f32>(ramp);
    if (!(r >= 0.0f)) r = 0.0f;  // also a NaN of a zero ramp
    if (r > 1.0f) r = 1.0f;
    angle += rate * 360.0f * dt * r * static_cast<f32>(lastDir);
    angle = wrapOnce(angle);
}

}  // namespace

StepOutcome step(CraftBody& craft, uint32_t elapsedMs, const CraftTrack& track) {
    StepOutcome outcome;
    const f32 dt = static_cast<f32>(elapsedMs) / 1000.0f;
    const f32 k = 50.0f * dt;
    const f32 vMin = 30.0f * k;
    core::vector3df& velocity = craft.velocity;

    // Engines requested and their energy.
    const bool engineOn = craft.thrustKey != 0 || craft.steerThrust != 0;
    const bool brakeOn = craft.brakeKey != 0 || craft.steerBrake != 0;
    if (engineOn) craft.battery -= craft.engineDrain * dt;
    if (brakeOn) craft.battery -= craft.brakeDrain * dt;

    // Side engine: against the motion, only when moving.
    core::vector3df B(0, 0, 0), Bh(0, 0, 0);
    if (velocity.getLength() > vMin) {
        const f32 F = craft.brakeAccel * k * (brakeOn ? 1.0f : 0.0f);
        const core::vector3df a = velocity.getHorizontalAngle();
        const core::vector3df unit(cosDeg(a.X) * sinDeg(a.Y), -sinDeg(a.X), cosDeg(a.X) * cosDeg(a.Y));
        B = unit * -F;
        Bh = B * dt * 0.5f;
    }

    // Main engine along the nose.
    core::vector3df rotation = craft.rotation;
    const f32 p = rotation.X, y = rotation.Y;
    const f32 F = craft.engineAccel * k * (engineOn ? 1.0f : 0.0f);
    const core::vector3df u(-cosDeg(p) * sinDeg(y), sinDeg(p), -cosDeg(p) * cosDeg(y));
    const core::vector3df E = u * F;
    const core::vector3df Eh = E * dt * 0.5f;

    // Engine counters: steps held, and steps since release.
    craft.engineHeld = engineOn ? craft.engineHeld + 1 : 0;
    craft.brakeHeld = brakeOn ? craft.brakeHeld + 1 : 0;
    craft.engineReleased = engineOn ? 0 : craft.engineReleased + 1;
    craft.brakeReleased = brakeOn ? 0 : craft.brakeReleased + 1;

    const core::vector3df P = craft.position;
    f32 pass = -1.0f;
    if (track.ringCount > 0) {
        // Progress along the current segment, and whether the craft is already past its far ring
        // (facing the segment after it).
        const int32_t i = craft.ringsPassed;
        const core::vector3df& R0 = track.positions[track.wrap(i)];
        const core::vector3df& R1 = track.positions[track.wrap(i + 1)];
        const core::vector3df& R2 = track.positions[track.wrap(i + 2)];
        const f32 r0 = CraftTrack::kTubePerSize * track.sizes[track.wrap(i)];
        const f32 r1 = CraftTrack::kTubePerSize * track.sizes[track.wrap(i + 1)];
        const core::vector3df D = R1 - R0;
        const f32 lengthD = D.getLength();
        const f32 t = (P - R0).dotProduct(D) / lengthD / lengthD;
        craft.ringProgress = t;
        const core::vector3df toNext = R2 - R1;
        pass = (P - R1).dotProduct(toNext) / ((P - R1).getLength() * toNext.getLength());

        // Tube test at the position the craft is heading for, against the radius blended between
        // the two rings.
        const core::vector3df Q = R0 + D * t;
        const f32 tc = core::clamp(t, 0.0f, 1.0f);
        const core::vector3df ahead = P + velocity * dt;
        const f32 allowed = (1.0f - tc) * r0 + tc * r1 - CraftBody::kWallMargin;
        if ((ahead - Q).getLength() <= allowed) {
            // Inside: any wall contact ends.
            craft.hitCount = 0;
            craft.wallBounce.set(-1.0f, -1.0f, -1.0f);
            outcome.insideTube = true;
        } else if (craft.isPlayer) {
            // The player's craft slides along the wall and pays for the speed it loses.
            if (craft.wallBounce.X < 0.0f) {
                const core::vector3df d = D / lengthD;
                const f32 speed = velocity.getLength();
                // A craft at rest has no direction: its factors then follow the tube alone.
                const core::vector3df w = speed > 0.0f ? velocity / speed : core::vector3df(0, 0, 0);
                craft.wallBounce.X = 1.0f - std::fabs(std::fabs(w.X) - std::fabs(d.X));
                craft.wallBounce.Y = 1.0f - std::fabs(std::fabs(w.Y) - std::fabs(d.Y));
                craft.wallBounce.Z = 1.0f - std::fabs(std::fabs(w.Z) - std::fabs(d.Z));
                outcome.wallStruck = true;
                outcome.strikeFrom = P;
                outcome.strikeCentre = Q;
            }
            if ((P + velocity * dt - Q).getLength() > (P - Q).getLength()) {
                const core::vector3df vOld = velocity;
                velocity.X *= craft.wallBounce.X;
                velocity.Y *= craft.wallBounce.Y;
                velocity.Z *= craft.wallBounce.Z;
                velocity *= 0.95f;
                const f32 m = (craft.easyMode || craft.tutorialMode) ? 0.5f : 1.0f;
                craft.battery -= (vOld.getLength() - velocity.getLength()) * craft.mass * 0.001f * 0.005f * m;
            }
            ++craft.hitCount;
        } else {
            // A rival bounces off: the radial part mirrored, the speed cut by the angle.
            const core::vector3df N = Q - P;
            const f32 c = (-velocity).dotProduct(N) / (N.getLength() * velocity.getLength());
            if (c >= 0.0f) {
                const f32 s = (-velocity).dotProduct(N) / N.getLengthSQ();
                velocity += N * (2.0f * s);
                const f32 ac = std::fabs(c);
                velocity *= ac < 0.5f ? 0.6f : (ac < 0.866f ? 0.3f : 0.1f);
            }
            ++craft.hitCount;
        }
    }

    // Integration: the old velocity plus half of this step's push moves the craft, then the push
    // joins the velocity.
    craft.lastPosition = P;
    craft.position = P + velocity * dt + Eh + Bh;
    velocity += E + B;

    // Ramped turning.
    turnAxis(craft.pitchInput, craft.pitchHeld, craft.pitchReleased, craft.lastPitchDir, craft.pitchRamp,
             craft.pitchRate, dt, rotation.X);
    turnAxis(craft.yawInput, craft.yawHeld, craft.yawReleased, craft.lastYawDir, craft.yawRamp, craft.yawRate, dt,
             rotation.Y);
    craft.rotation = rotation;
    outcome.travelling = velocity.getLength() > vMin;

    // Ring passage: past the far ring counts it (and a lap at every ring 0); back behind the near
    // ring uncounts one.
    if (track.ringCount > 0) {
        if (pass >= 0.0f) {
            ++craft.ringsPassed;
            craft.ringProgress = 0.0f;
            if (craft.ringsPassed % track.ringCount == 0) craft.lapsCompleted = craft.ringsPassed / track.ringCount;
        } else if (craft.ringsPassed > 0 && craft.ringProgress < 0.0f) {
            --craft.ringsPassed;
        }
    }

    // A new step: collisions may happen again.
    craft.collided = 0;
    return outcome;
}

bool collide(CraftBody& a, CraftBody& b) {
    const core::vector3df PA = a.position;
    const core::vector3df PO = b.position;
    const core::vector3df d = PO - PA;
    const f32 L = d.getLength();
    const f32 R = a.radius + b.radius;
    if (L >= R) return false;
    const f32 L2 = L * L;
    // Each velocity split into its part along the line between the centres and the rest.
    const core::vector3df uA = d * (a.velocity.dotProduct(d) / L2);
    const core::vector3df tA = a.velocity - uA;
    const core::vector3df dO = PA - PO;
    const core::vector3df uO = dO * (b.velocity.dotProduct(dO) / L2);
    const core::vector3df tO = b.velocity - uO;
    const f32 kA = (1.0f + a.bounce) / (1.0f + a.mass / b.mass);
    const f32 kO = (1.0f + b.bounce) / (1.0f + b.mass / a.mass);
    a.velocity = uA + (uO - uA) * kA + tA;
    b.velocity = uO + (uA - uO) * kO + tO;
    // Each moves back by half the overlap.
    const f32 h = (1.0f - L / R) * 0.5f;
    a.position = PA + (PA - PO) * (h * (R / L));
    b.position = PO + (PO - PA) * (h * (R / L));
    a.battery -= a.mass / 50.0f;
    b.collided = 1;
    a.collided = 1;
    return true;
}

}  // namespace craftmotion
