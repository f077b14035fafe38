// The attitude instrument: battery arc, scrolling pitch and yaw tapes, sight, angles and markers, glowed.
#include "race/RaceAxisIndicator.h"

#include <cstdio>

using namespace irr;

namespace {

const video::SColor kSightColour(0xDCA0A0DC);     // lavender, pitch
const video::SColor kYawColour(0xDCDCA0A0);       // rose, yaw
const video::SColor kNumberColour(0xFF969650);    // dark olive

// The rectangle's far corner is never a limit here: centring is off and no clip is passed, so only
// x and y place the text. The font is not checked, because setUp creates no targets without one
// and render stops before drawing.
void writeNumber(gui::IGUIFont* font, s32 value, s32 x, s32 y) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d", static_cast<int>(value));
    font->draw(core::stringw(text), core::recti(x, y, 500, 500), kNumberColour, false, false);
}

}  // namespace

RaceAxisIndicator::RaceAxisIndicator(scene::ISceneManager* manager) : RaceInstrument(manager) {
    Material.MaterialType = video::EMT_TRANSPARENT_VERTEX_ALPHA;
}

void RaceAxisIndicator::setUp(scene::ISceneManager* manager) {
    font = manager->getGUIEnvironment()->getFont(kFont);
    if (!font) return;
    // Comes after the font check on purpose: targets without a font would let render go on to
    // write numbers through a null pointer.
    if (!createTargets("axisIndicator")) return;
    // Held for the life of the instrument: the scene driver hands pictures nobody holds back to
    // the driver between screens.
    if (pitchTape || yawTape) return;
    // Reached only while neither tape is held, so a repeated setUp takes no second reference and
    // the single drop in the destructor stays balanced.
    pitchTape = manager->getVideoDriver()->getTexture(kPitchTape);
    yawTape = manager->getVideoDriver()->getTexture(kYawTape);
    if (pitchTape) pitchTape->grab();
    if (yawTape) yawTape->grab();
}

RaceAxisIndicator::~RaceAxisIndicator() {
    if (pitchTape) pitchTape->drop();
    if (yawTape) yawTape->drop();
}

void RaceAxisIndicator::setAttitude(const core::vector3df& newRotation, const core::vector3df& newTravelAngles) {
    rotation = newRotation;
    travelAngles = newTravelAngles;
}

// The cast cuts toward zero, so 180.9 stays 180 and 181 becomes -179. One turn is taken off at
// most and none is added: -190 comes back unchanged.
s32 RaceAxisIndicator::wrapDegrees(f32 degrees) {
    const s32 whole = static_cast<s32>(degrees);
    return whole > 180 ? whole - 360 : whole;
}

s32 RaceAxisIndicator::travelPitch(f32 travelAngleX) { return wrapDegrees(360.0f - travelAngleX); }

// 90 gives 270 and then -90; 270 gives 450, then 90. Two steps are needed because 360 + 180 = 540
// must first lose a whole turn.
s32 RaceAxisIndicator::travelYaw(f32 travelAngleY) {
    s32 d = static_cast<s32>(travelAngleY) + 180;
    if (d > 360) d -= 360;
    if (d > 180) d -= 360;
    return d;
}

// Nose -170 and travel 170 are 20 degrees apart, not -340: 2 * -340 + 900 = 220, the same row as
// 180 + 2 * 20. The 135 limits suffice, since a marker inside the window means at most 39 degrees
// between the two, which across the seam puts both beyond 140.
s32 RaceAxisIndicator::pitchMarker(s32 a, s32 b) {
    if (a < -135 && b > 135) return 2 * (a - b) + 900;
    if (a > 135 && b < -135) return 2 * (a - b) - 540;
    return 2 * (a - b) + 180;
}

s32 RaceAxisIndicator::yawMarker(s32 c, s32 d) {
    if (c < -135 && d > 135) return 2 * (c - d) + 896;
    if (c > 135 && d < -135) return 2 * (c - d) - 544;
    return 2 * (c - d) + 176;
}

// At p = 10 rows 367 to 527 are shown; their middle, 447, is the mark of 10. The 160 rows match
// the window's height, so the scroll stays in step with the markers' 2 pixels per degree.
core::recti RaceAxisIndicator::pitchTapeSource(s32 p) { return core::recti(0, 387 - 2 * p, 50, 547 - 2 * p); }

core::recti RaceAxisIndicator::yawTapeSource(s32 y) { return core::recti(387 - 2 * y, 0, 547 - 2 * y, 50); }

void RaceAxisIndicator::render() {
    if (!hasTargets()) return;
    const s32 lit = litSegments(gaugeValue, gaugeMax);
    const s32 p = wrapDegrees(rotation.X);
    const s32 y = wrapDegrees(rotation.Y);
    const s32 b = travelPitch(travelAngles.X);
    const s32 d = travelYaw(travelAngles.Y);
    // Holds every value the picture depends on, in whole degrees, so smaller turns cause no
    // redraw. Anything new that is drawn must join this list, or its changes will not show.
    if (pictureIsCurrent({lit, p, y, b, d, 0})) return;
    beginDrawing();

    drawArc(lit);

    // The tapes scroll behind the sight.
    if (pitchTape) {
        Driver->draw2DImage(pitchTape, core::recti(152, 100, 199, 260), pitchTapeSource(p), nullptr, nullptr, true);
    }
    if (yawTape) {
        Driver->draw2DImage(yawTape, core::recti(96, 156, 256, 204), yawTapeSource(y), nullptr, nullptr, true);
    }

    // The sight: the craft's nose.
    Driver->draw2DLine(core::position2di(152, 180), core::position2di(200, 180), kSightColour);
    Driver->draw2DLine(core::position2di(176, 156), core::position2di(176, 204), kYawColour);
    Driver->draw2DRectangleOutline(core::recti(156, 160, 196, 200), kSightColour);

    // Pitch: the nose's above the travel's; the marker shows where the craft is going.
    const s32 a = p;
    writeNumber(font, a, 224, 134);
    writeNumber(font, b, 224, 212);
    const s32 m = pitchMarker(a, b);
    if (m >= kPitchMarkerMin && m <= kPitchMarkerMax) {
        Driver->draw2DLine(core::position2di(136, m), core::position2di(216, m), kSightColour);
        Driver->draw2DRectangleOutline(core::recti(161, m - 10, 191, m + 10), kSightColour);
    }

    // Heading, the same way.
    const s32 c = y;
    writeNumber(font, c, 224, 144);
    writeNumber(font, d, 224, 222);
    const s32 n = yawMarker(c, d);
    if (n >= kYawMarkerMin && n <= kYawMarkerMax) {
        Driver->draw2DLine(core::position2di(n, 140), core::position2di(n, 220), kYawColour);
        Driver->draw2DRectangleOutline(core::recti(n - 10, 165, n + 10, 195), kYawColour);
    }

    glowPass(video::SColor(0x00FFFFFF));
}
