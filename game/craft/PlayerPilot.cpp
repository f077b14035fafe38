// The player's pilot: a target speed from the corners ahead and the battery, and a push toward it.
//
// The player's craft slides along the tube wall, losing speed and energy while it scrapes, and
// retires when its battery runs flat; a rival bounces off for free on a battery that never ends
// its race. The rivals' pilot leans on both (it thrusts almost all the time, brakes often and lets
// the wall turn it in the hard corners), which runs the player's battery flat, so this one holds a
// speed the craft can turn and brake at, points its thrust where the course needs it and coasts
// when nothing needs correcting.
#include "craft/PlayerPilot.h"

#include <cmath>

#include "craft/CraftAngles.h"

using namespace irr;
using craftangles::cosDeg;
using craftangles::sinDeg;
using craftangles::wrapOnce;

namespace playerpilot {

namespace {

constexpr f32 kAccelPerSecond = 50.0f;  // the motion step's k = 50 dt: engine factors x 50 = units/s^2
constexpr f32 kCornerEntry = 0.5f;      // a corner begins this share of its incoming segment before the ring
constexpr f32 kSwingAngle = 90.0f;      // degrees the nose swings to push sideways
constexpr int32_t kCornersAhead = 9;    // corners weighed: the ring just passed and the next eight
constexpr f32 kTopSpeed = 852.5f * 50.0f;  // the speed above which the rivals' pilot coasts
constexpr f32 kCrawlSpeed = 2000.0f;    // never aim slower (a course too tight for any speed)
constexpr f32 kGovernorFrom = 0.1f;     // share of the race flown before the pace is judged
constexpr f32 kSightDistance = 150000.0f;  // the race camera's far plane as shipped: gates beyond are unseen
constexpr f32 kLookAheadSeconds = 2.0f;  // the aim point lies this far ahead along the course line,
constexpr f32 kLookAheadMin = 3000.0f;   // and at least this far
constexpr int32_t kSegmentsAhead = 11;  // segments walked to find it
constexpr f32 kCorrectionSeconds = 1.0f;  // the wanted velocity is reached over this time
constexpr f32 kBrakeTilt = 0.3f;       // while slowing, the nose leans back at most this share of the sideways push
constexpr f32 kThrustThreshold = 0.3f;  // thrust only for a wanted acceleration above this share of the engine's
constexpr f32 kThrustCone = 40.0f;     // and with the nose within this many degrees of it
constexpr f32 kBrakeAbove = 1.1f;      // the side engine fires above this share of the target speed
constexpr f32 kNosePitchLimit = 60.0f;  // the nose is kept this far from straight up or down

// cautious: the automatic pilot, which keeps 15 % back and never goes above the rivals' top speed.
// good: counts on more of both engines and spends its battery down to a tenth, raising its top
// speed while the battery would last. best: plans with all of both engines, lets the craft drift
// further while it swings round and leaves almost nothing in the battery.
// The reserve is a floor, not a goal: the spare battery only buys top speed, so a craft whose
// corners hold it below that speed ends with more. The starting craft is such a one: its main
// engine drains 3 a second and fires most of a race, which leaves about half of 1200. Its corners
// are a limit of the craft, not of the judgement: in a steady bend the main engine alone turns it
// (v^2 = thrust x radius), and good and best already plan with nearly all of it; counting on more
// than the whole engine only puts the craft on the wall.
const PilotStyle kStyles[kPilotSkillCount] = {
    // grip  brake  drift  top speed  reserve slowest fastest sight
    {0.9f,   0.6f,  0.45f, kTopSpeed, 0.15f,  0.6f,   1.0f,   kSightDistance},
    {0.95f,  0.8f,  0.5f,  kTopSpeed, 0.10f,  0.6f,   1.6f,   kSightDistance},
    {1.0f,   0.95f, 0.6f,  kTopSpeed, 0.03f,  0.6f,   2.0f,   kSightDistance},
};
const char* const kSkillNames[kPilotSkillCount] = {"cautious", "good", "best"};

int32_t skillIndex(PilotSkill skill) {
    const int32_t i = static_cast<int32_t>(skill);
    return i >= 0 && i < kPilotSkillCount ? i : 0;
}

}  // namespace

const PilotStyle& pilotStyle(PilotSkill skill) { return kStyles[skillIndex(skill)]; }
const char* pilotSkillName(PilotSkill skill) { return kSkillNames[skillIndex(skill)]; }

float targetSpeed(const CraftBody& craft, uint32_t elapsedMs, const CraftTrack& track, const PilotStyle& style) {
    if (track.ringCount <= 0) return kCrawlSpeed;
    const int32_t i = craft.ringsPassed;
    const f32 t = core::clamp(craft.ringProgress, 0.0f, 1.0f);
    const f32 cornerAccel = craft.engineAccel * kAccelPerSecond * style.cornerGrip;
    const f32 brakeDecel = craft.brakeAccel * kAccelPerSecond * style.brakeShare;
    // Seconds the nose needs to swing round and push sideways, on its slower axis with the ramp.
    const f32 degreesPerSecond = core::max_(core::min_(craft.pitchRate, craft.yawRate) * 360.0f, 1.0f);
    const f32 rampSeconds =
        static_cast<f32>(core::max_(craft.pitchRamp, craft.yawRamp)) * static_cast<f32>(elapsedMs) / 1000.0f;
    const f32 swing = kSwingAngle / degreesPerSecond + rampSeconds;

    // Each corner allows v^2 = the lesser of: the planned sideways push times the corner's radius
    // (a bend of `turn` radians over its two half segments), and what keeps the drift while the
    // nose swings round within the tube (drift = v^2 swing^2 / 2 radius); plus what the brake can
    // shed on the way there.
    // Energy: at the average use so far, would the rest of the race leave the reserve? If not,
    // fly slower in proportion (turning costs less thrust at a lower speed); if it would leave
    // more, a style that may raise its pace goes faster on the straights.
    const f32 total = static_cast<f32>(CraftBody::kRaceLaps * track.ringCount);
    const f32 done = static_cast<f32>(craft.ringsPassed) + t;
    f32 pace = 1.0f;
    if (done > kGovernorFrom * total && done < total) {
        const f32 need = (craft.batteryCapacity - craft.battery) / done * (total - done);
        const f32 spare = craft.battery - style.batteryReserve * craft.batteryCapacity;
        if (need > 0.0f) pace = core::clamp(spare / need, style.slowestPace, style.fastestPace);
    }
    const f32 top = style.topSpeed * core::max_(pace, 1.0f);
    f32 best = top * top;
    core::vector3df inDir = track.positions[track.wrap(i)] - track.positions[track.wrap(i - 1)];
    f32 inLength = inDir.getLength();
    f32 toRing = 0.0f;  // distance to ring i + m; the ring just passed lies behind
    for (int32_t m = 0; m < kCornersAhead; ++m) {
        if (toRing > style.sightDistance) break;
        const core::vector3df outDir = track.positions[track.wrap(i + m + 1)] - track.positions[track.wrap(i + m)];
        const f32 outLength = outDir.getLength();
        if (m == 0) toRing = -t * outLength;
        if (inLength > 0.0f && outLength > 0.0f) {
            const f32 turn = std::acos(core::clamp(inDir.dotProduct(outDir) / (inLength * outLength), -1.0f, 1.0f));
            if (turn > 1e-4f) {
                const f32 radius = 0.5f * (inLength + outLength) / turn;
                const f32 usable = CraftTrack::kTubePerSize * track.sizes[track.wrap(i + m)] - CraftBody::kWallMargin;
                const f32 drift = style.swingDrift * core::max_(usable, 0.0f);
                const f32 corner = core::min_(cornerAccel * radius, 2.0f * drift * radius / (swing * swing));
                const f32 brakeRun = core::max_(toRing - kCornerEntry * inLength, 0.0f);
                best = core::min_(best, corner + 2.0f * brakeDecel * brakeRun);
            }
        }
        toRing += outLength;
        inDir = outDir;
        inLength = outLength;
    }
    f32 speed = std::sqrt(best);
    if (pace < 1.0f) speed *= pace;
    return core::max_(speed, kCrawlSpeed);
}

void fly(CraftBody& craft, uint32_t elapsedMs, const CraftTrack& track, const PilotStyle& style) {
    craft.pitchInput = craft.yawInput = craft.thrustKey = craft.brakeKey = 0;
    if (track.ringCount <= 0) return;
    const int32_t i = craft.ringsPassed;
    const core::vector3df P = craft.position;
    const core::vector3df& velocity = craft.velocity;
    const f32 speed = velocity.getLength();
    const f32 target = targetSpeed(craft, elapsedMs, track, style);

    // Aim point: on the course line, the look-ahead distance on from the point abreast of the craft.
    const f32 t = core::clamp(craft.ringProgress, 0.0f, 1.0f);
    core::vector3df from = track.positions[track.wrap(i)];
    from += (track.positions[track.wrap(i + 1)] - from) * t;
    core::vector3df aim = from;
    f32 ahead = core::max_(kLookAheadMin, speed * kLookAheadSeconds);
    for (int32_t k = 1; k <= kSegmentsAhead; ++k) {
        const core::vector3df to = track.positions[track.wrap(i + k)];
        const f32 left = (to - from).getLength();
        if (ahead <= left) {
            aim = from + (to - from) * (ahead / left);
            break;
        }
        ahead -= left;
        from = aim = to;
    }

    // The acceleration wanted to be heading for the aim point at the target speed. Slowing down is
    // left to the side engine: the nose keeps pushing sideways, leaning back only a little, so it
    // never swings round to point backwards while the course bends.
    core::vector3df toAim = aim - P;
    toAim.normalize();
    core::vector3df want = (toAim * target - velocity) / kCorrectionSeconds;
    if (speed > 1.0f) {
        const core::vector3df along = velocity / speed;
        const f32 slowing = -want.dotProduct(along);
        if (slowing > 0.0f) {
            const core::vector3df sideways = want + along * slowing;
            want = sideways - along * core::min_(slowing, sideways.getLength() * kBrakeTilt);
        }
    }
    if (speed > target * kBrakeAbove) craft.brakeKey = 1;
    const f32 wantSize = want.getLength();
    if (wantSize <= 1.0f) return;

    // Point the nose along it (not near straight up or down, where yaw loses its meaning) and fire
    // the main engine only when the push is worth it and the nose is close to it; else coast.
    core::vector3df heading = want.getHorizontalAngle();
    if (heading.X > kNosePitchLimit && heading.X < 180.0f) heading.X = kNosePitchLimit;
    if (heading.X >= 180.0f && heading.X < 360.0f - kNosePitchLimit) heading.X = 360.0f - kNosePitchLimit;
    const core::vector3df rotation = craft.rotation;
    const core::vector3df thrustDir(-cosDeg(rotation.X) * sinDeg(rotation.Y), sinDeg(rotation.X),
                                    -cosDeg(rotation.X) * cosDeg(rotation.Y));
    if (wantSize > craft.engineAccel * kAccelPerSecond * kThrustThreshold &&
        thrustDir.dotProduct(want) > wantSize * cosDeg(kThrustCone))
        craft.thrustKey = 1;
    const core::vector3df nose = craftangles::noseOf(rotation);
    craftangles::steerBy(wrapOnce(heading.Y - nose.Y), wrapOnce(heading.X - nose.X), craft.yawInput,
                         craft.pitchInput);
}

}  // namespace playerpilot
