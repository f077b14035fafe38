// The speed instrument: number, speed arc and engine lamps drawn into a target, then glowed.
#include "race/RaceSpeedIndicator.h"

#include <cmath>
#include <cstdio>

using namespace irr;

namespace {

// Draws the speed number, the arc and two lamp bands into the draw target, then glows them into
// the output target. setLamps moves the lamp levels separately from render, which redraws only
// when a displayed value has changed. setUp must come first, as render returns at once without
// targets.
const video::SColor kNumberColour(0xFFBEBE6E);  // olive
const video::SColor kThrustColour(0xFFA0DCB4);  // mint
const video::SColor kBrakeColour(0xFFDCA0A0);   // rose

// A lamp band: strokes evenly spread between its left and right end strokes.
RaceInstrument::Stroke bandSegment(const RaceInstrument::Stroke& left, const RaceInstrument::Stroke& right, s32 k,
                                   s32 count) {
    // Dividing by count - 1 puts the last stroke exactly on the right end. In the thrust lamp, k =
    // 10 of 50 gives t = 10/49, so its upper x is 104 + 147 * 10/49 = 134.
    const f64 t = count > 1 ? static_cast<f64>(core::clamp(k, 0, count - 1)) / (count - 1) : 0.0;
    auto lerp = [t](s32 a, s32 b) { return static_cast<s32>(std::lround(a + (b - a) * t)); };
    return RaceInstrument::Stroke{core::position2di(lerp(left.from.X, right.from.X), lerp(left.from.Y, right.from.Y)),
                                  core::position2di(lerp(left.to.X, right.to.X), lerp(left.to.Y, right.to.Y))};
}

}  // namespace

RaceSpeedIndicator::RaceSpeedIndicator(scene::ISceneManager* manager) : RaceInstrument(manager) {}

void RaceSpeedIndicator::setUp(scene::ISceneManager* manager) {
    font = manager->getGUIEnvironment()->getFont(kFont);
    // Leaving before the targets exist is what keeps render from using a null font.
    if (!font) return;
    createTargets("speedIndicator");
}

s32 RaceSpeedIndicator::stepLamp(s32 level, bool on, s32 full) {
    // Clamped at both ends: 45 of 50 rises to 50, and 5 falls to 0.
    return on ? core::min_(level + kLampStep, full) : core::max_(level - kLampStep, 0);
}

// Each call moves the lamps one step, whether or not render follows, so call it once per drawn
// frame.
void RaceSpeedIndicator::setLamps(bool thrustOn, bool brakeOn) {
    thrustLevel = stepLamp(thrustLevel, thrustOn, thrustSegments);
    brakeLevel = stepLamp(brakeLevel, brakeOn, brakeSegments);
}

RaceInstrument::Stroke RaceSpeedIndicator::thrustLampSegment(s32 k, s32 count) {
    static const Stroke left{core::position2di(104, 241), core::position2di(93, 250)};
    static const Stroke right{core::position2di(251, 241), core::position2di(262, 250)};
    return bandSegment(left, right, k, count);
}

RaceInstrument::Stroke RaceSpeedIndicator::brakeLampSegment(s32 k, s32 count) {
    static const Stroke left{core::position2di(116, 231), core::position2di(105, 240)};
    static const Stroke right{core::position2di(239, 231), core::position2di(250, 240)};
    return bandSegment(left, right, k, count);
}

void RaceSpeedIndicator::render() {
    if (!hasTargets()) return;
    const s32 lit = litSegments(gaugeValue, gaugeMax);
    // The key must hold everything that alters the picture, or a change would not show. The
    // maximum counts only through lit.
    if (pictureIsCurrent({gaugeValue, lit, thrustLevel, thrustSegments, brakeLevel, brakeSegments})) return;
    beginDrawing();

    char number[16];
    std::snprintf(number, sizeof number, "%3d", static_cast<int>(gaugeValue));
    font->draw(core::stringw(number), core::recti(117, 152, 500, 500), kNumberColour, false, false);

    drawArc(lit);

    for (s32 k = 0; k < thrustSegments; ++k) {
        const Stroke s = thrustLampSegment(k, thrustSegments);
        // Lit strokes fill from the left: level 20 lights strokes 0 to 19.
        Driver->draw2DLine(s.from, s.to, k < thrustLevel ? kThrustColour : kUnlitColour);
    }
    for (s32 k = 0; k < brakeSegments; ++k) {
        const Stroke s = brakeLampSegment(k, brakeSegments);
        Driver->draw2DLine(s.from, s.to, k < brakeLevel ? kBrakeColour : kUnlitColour);
    }

    // Comes last because it copies the finished drawing into the output target.
    glowPass(video::SColor(0, 0, 0, 0));
}
