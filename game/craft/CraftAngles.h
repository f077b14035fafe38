// Angle arithmetic shared by the motion step, the two pilots and the flames, in degrees and floats.
#pragma once

#include <irrlicht.h>

#include <cmath>
#include <cstdint>

namespace craftangles {

inline irr::f32 sinDeg(irr::f32 a) { return std::sin(a * irr::core::DEGTORAD); }
inline irr::f32 cosDeg(irr::f32 a) { return std::cos(a * irr::core::DEGTORAD); }

// Once into [0, 360).
inline irr::f32 wrapOnce(irr::f32 a) {
    if (a >= 360.0f) return a - 360.0f;
    if (a < 0.0f) return a + 360.0f;
    return a;
}

// Once into [-180, 180].
inline irr::f32 signedOnce(irr::f32 e) {
    if (e > 180.0f) return e - 360.0f;
    if (e < -180.0f) return e + 360.0f;
    return e;
}

// Nose angles of a body rotation: the horizontal angle (pitch, yaw) of its thrust direction,
// the pitch not wrapped.
inline irr::core::vector3df noseOf(const irr::core::vector3df& bodyRotation) {
    irr::f32 noseYaw = bodyRotation.Y + 180.0f;
    if (noseYaw >= 360.0f) noseYaw -= 360.0f;
    return irr::core::vector3df(360.0f - bodyRotation.X, noseYaw, bodyRotation.Z);
}

// Turns the nose toward a target dY degrees round in yaw and dX in pitch (each in [0, 360)),
// leaving errors within half a degree alone.
inline void steerBy(irr::f32 dY, irr::f32 dX, int32_t& yawInput, int32_t& pitchInput) {
    if (dY > 0.5f && dY <= 180.0f) yawInput = 1;
    else if (dY > 180.0f && dY < 359.5f) yawInput = -1;
    if (dX > 0.5f && dX <= 180.0f) pitchInput = -1;
    else if (dX > 180.0f && dX < 359.5f) pitchInput = 1;
}

// Wrap-aware mean of a and b in X and Y; out.Z untouched (out may be a or b).
inline void blendAngles(const irr::core::vector3df& a, const irr::core::vector3df& b, irr::core::vector3df& out) {
    const irr::f32 in[2][2] = {{a.X, b.X}, {a.Y, b.Y}};
    irr::f32 result[2];
    for (int axis = 0; axis < 2; ++axis) {
        irr::f32 m = (in[axis][0] + in[axis][1]) / 2.0f;
        if (std::fabs(in[axis][0] - in[axis][1]) > 180.0f) {
            m += 180.0f;
            if (m >= 360.0f) m -= 360.0f;
            if (m < 0.0f) m += 360.0f;
        }
        result[axis] = m;
    }
    out.X = result[0];
    out.Y = result[1];
}

}  // namespace craftangles
