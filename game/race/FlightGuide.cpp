// Flight guidance: the next gate's diamond or edge arrow, the nose's aim, the warning panel.
#include "race/FlightGuide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace irr;

// SColor takes alpha first, then red, green and blue.
const video::SColor FlightGuide::kGateColour(255, 0xFF, 0x4F, 0xD8);
const video::SColor FlightGuide::kNoseColour(255, 0xA0, 0xA0, 0xDC);
const video::SColor FlightGuide::kTravelColour(220, 0xE6, 0xE6, 0xE6);
const video::SColor FlightGuide::kWarningColour(255, 0xFF, 0xB8, 0x4D);
const video::SColor FlightGuide::kSpeedColour(255, 0xDC, 0xA0, 0xA0);

namespace {

const video::SColor kShadow(255, 0x14, 0x08, 0x18);   // dark rim that keeps the magenta readable on light
const video::SColor kPanelFill(170, 0x0A, 0x10, 0x22); // translucent navy
const video::SColor kPanelEdge(200, 0xA0, 0xA0, 0xDC);
const video::SColor kDetailColour(255, 0xE6, 0xE6, 0xE6);

// Rounds to the nearest pixel instead of cutting off, so a slowly moving mark does not lean
// towards zero.
core::position2di at(const core::vector2df& p) {
    return core::position2di(static_cast<s32>(std::lround(p.X)), static_cast<s32>(std::lround(p.Y)));
}

// A line `width` pixels wide (drawn as side by side one-pixel lines).
void thickLine(video::IVideoDriver* driver, const core::vector2df& a, const core::vector2df& b,
               const video::SColor& colour, int width = 2) {
    // Steep lines are repeated sideways and flat ones downwards, so the copies lie side by side
    // instead of along each other. Width 3 gives offsets -1, 0 and 1; width 2 gives -1 and 0.
    const core::position2di p = at(a), q = at(b);
    const bool steep = std::abs(q.Y - p.Y) > std::abs(q.X - p.X);
    const core::position2di step = steep ? core::position2di(1, 0) : core::position2di(0, 1);
    for (int k = 0; k < width; ++k) driver->draw2DLine(p + step * (k - width / 2), q + step * (k - width / 2), colour);
}

// Filled 2D triangles in one call, opaque, in screen pixels.
void fill(video::IVideoDriver* driver, const core::vector2df* points, u32 count, const u16* indices, u32 triangles,
          const video::SColor& colour) {
    // The array holds eight corners, so count must not exceed eight; arrow passes four.
    video::S3DVertex vertices[8];
    for (u32 i = 0; i < count && i < 8; ++i)
        vertices[i] = video::S3DVertex(points[i].X, points[i].Y, 0.0f, 0.0f, 0.0f, -1.0f, colour, 0.0f, 0.0f);
    driver->draw2DVertexPrimitiveList(vertices, count, indices, triangles, video::EVT_STANDARD, scene::EPT_TRIANGLES,
                                      video::EIT_16BIT);
}

// A notched arrowhead with its tip at `tip`, pointing along `angle`, outlined dark.
void arrow(video::IVideoDriver* driver, const core::vector2df& tip, float angle, float length,
           const video::SColor& colour) {
    // The angle is in radians, and since screen y grows downwards, a quarter turn points down.
    const core::vector2df dir(std::cos(angle), std::sin(angle));
    const core::vector2df across(-dir.Y, dir.X);
    // Points 1 and 3 are the back corners and point 2 is the notch. With the tip at (0, 0), angle
    // 0 and length 10 they are (-10, 5.5), (-6, 0) and (-10, -5.5).
    const core::vector2df points[4] = {tip, tip - dir * length + across * (length * 0.55f), tip - dir * (length * 0.6f),
                                       tip - dir * length - across * (length * 0.55f)};
    // The two triangles share the edge from tip to notch. Split along the other diagonal, the
    // shape would have its notch filled in.
    static const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    fill(driver, points, 4, indices, 2, colour);
    for (int k = 0; k < 4; ++k) thickLine(driver, points[k], points[(k + 1) % 4], kShadow, 2);
}

// The point after the camera's view and projection, as x, y and the depth w in front of it.
// Whether a 2D mark at p (reaching `reach` pixels round it) would touch a rectangle kept free.
bool touchesKeptOut(const ScreenPointer::Layout& layout, const core::vector2df& p, f32 reach) {
    // Tests the square of half-width reach round p against each rectangle. The comparisons are
    // strict, so a mark that just meets an edge does not count as touching.
    for (int32_t k = 0; k < layout.keepOutCount; ++k) {
        const core::rectf& r = layout.keepOut[k];
        if (p.X + reach > r.UpperLeftCorner.X && p.X - reach < r.LowerRightCorner.X &&
            p.Y + reach > r.UpperLeftCorner.Y && p.Y - reach < r.LowerRightCorner.Y)
            return true;
    }
    return false;
}

// The third component returned is w, not the projected z, and nothing is divided yet. A caller
// must see that w is positive before dividing, because a point behind the camera would come out
// mirrored.
core::vector3df clipOf(const core::matrix4& viewProjection, const core::vector3df& point) {
    f32 out[4];
    viewProjection.transformVect(out, point);
    return core::vector3df(out[0], out[1], out[3]);
}

}  // namespace

// Without a GUI the font stays null, and drawPanel then draws nothing.
void FlightGuide::setUp(gui::IGUIEnvironment* gui) { font = gui ? gui->getFont(kHeadlineFont) : nullptr; }

// The panel is 410 by 66 pixels, centred near the top. On a screen 1280 wide it runs from x 435 to
// 845 and from y 16 to 82.
core::recti FlightGuide::panelRect(const core::dimension2du& size) {
    const s32 w = static_cast<s32>(size.Width);
    return core::recti(w / 2 - 205, 16, w / 2 + 205, 82);
}

// The rectangles are fixed pixel sizes anchored to the screen's edges, each grown by pad. At 1280
// by 720 with pad 0, the first one spans (0, 364) to (356, 720).
ScreenPointer::Layout FlightGuide::layoutFor(const core::dimension2du& size, float pad) {
    ScreenPointer::Layout layout;
    layout.screen = size;
    layout.margin = 36.0f;
    const f32 w = static_cast<f32>(size.Width), h = static_cast<f32>(size.Height);
    layout.add(core::rectf(-pad, h - 356.0f - pad, 356.0f + pad, h + pad));      // attitude and battery
    layout.add(core::rectf(w - 356.0f - pad, h - 356.0f - pad, w + pad, h + pad)); // speed
    layout.add(core::rectf(w - 296.0f - pad, -pad, w + pad, 294.0f + pad));        // time meter, place, laps
    layout.add(core::rectf(-pad, -pad, 266.0f + pad, 76.0f + pad));                 // drive mode sign
    const core::recti panel = panelRect(size);
    // Reaches up to the screen's top edge, so no mark fits into the 16 pixels above the panel.
    layout.add(core::rectf(static_cast<f32>(panel.UpperLeftCorner.X) - pad, -pad,
                           static_cast<f32>(panel.LowerRightCorner.X) + pad,
                           static_cast<f32>(panel.LowerRightCorner.Y) + pad));
    return layout;
}

// Once the list is full, the newest area replaces the last entry, so the latest call is still
// honoured and the array is not overrun.
void FlightGuide::keepClear(const core::recti& area) {
    if (keptClearCount < kMaxKeptClear) keptClear[keptClearCount++] = area;
    else keptClear[kMaxKeptClear - 1] = area;
}

// Builds on the fixed layout for the current screen, so update must have stored the size first.
// The drawing methods call it again with a small pad to test their marks.
ScreenPointer::Layout FlightGuide::layout(float pad) const {
    ScreenPointer::Layout result = layoutFor(screen, pad);
    const auto add = [&result, pad](const core::recti& r) {
        result.add(core::rectf(static_cast<f32>(r.UpperLeftCorner.X) - pad, static_cast<f32>(r.UpperLeftCorner.Y) - pad,
                               static_cast<f32>(r.LowerRightCorner.X) + pad, static_cast<f32>(r.LowerRightCorner.Y) + pad));
    };
    for (int32_t k = 0; k < keptClearCount; ++k) add(keptClear[k]);
    const core::recti panel = warningPanel();
    // layoutFor already reserves the panel's usual place, so the panel is added only when a
    // kept-clear area has pushed it down.
    if (panel != panelRect(screen)) add(panel);
    return result;
}

core::recti FlightGuide::warningPanel() const {
    // Below a kept-clear picture it would cover (the tutorial's message strip along the top).
    core::recti panel = panelRect(screen);
    for (int32_t k = 0; k < keptClearCount; ++k) {
        if (!panel.isRectCollided(keptClear[k])) continue;
        // Moves the panel's top to 8 pixels below the area. An area ending at y 120 gives 120 + 8
        // - 16 = 112, so the panel then spans y 128 to 194. Later areas are tested against the
        // moved panel.
        const s32 down = keptClear[k].LowerRightCorner.Y + 8 - panel.UpperLeftCorner.Y;
        panel += core::position2di(0, down);
    }
    return panel;
}

const char* FlightGuide::headline(FlightAdvice::Warning warning) {
    switch (warning) {
        case FlightAdvice::GateMissed: return "GATE MISSED";
        case FlightAdvice::OutsideTube: return "OUTSIDE THE TUBE";
        case FlightAdvice::HeadingAway: return "WRONG WAY";
        case FlightAdvice::TooFast: return "TOO FAST FOR THE BEND";
        case FlightAdvice::None: break;
    }
    return "";
}

video::SColor FlightGuide::headlineColour(FlightAdvice::Warning warning) {
    return warning == FlightAdvice::TooFast ? kSpeedColour : kWarningColour;
}

std::string FlightGuide::wayBack(const FlightAdvice& advice) {
    switch (advice.warning) {
        case FlightAdvice::GateMissed: return "turn back and fly through it";
        case FlightAdvice::OutsideTube: return "turn back to the gate";
        case FlightAdvice::HeadingAway: return "turn round to the gate";
        case FlightAdvice::TooFast: {
            char text[48];
            // The speed is shown in the gauge's units, so the player can compare the two numbers:
            // a turnSpeed of 42370 reads "brake below 847", the fraction being dropped.
            std::snprintf(text, sizeof text, "brake below %d", FlightAdvice::gaugeSpeed(advice.turnSpeed));
            return text;
        }
        case FlightAdvice::None: break;
    }
    return "";
}

void FlightGuide::update(const CraftBody& craft, const CraftTrack& track, const scene::ICameraSceneNode& camera,
                         const core::dimension2du& size) {
    // The size is stored before anything else because layout() and warningPanel() below work from
    // it.
    screen = size;
    current = FlightAdvice::assess(craft, track);
    updated = true;
    // The view matrix stands on the right, so it is applied to a point first and the projection
    // second.
    const core::matrix4 viewProjection = camera.getProjectionMatrix() * camera.getViewMatrix();
    const ScreenPointer::Layout layout = this->layout();
    const core::vector3df P = craft.position;

    // The gate, and how big its tube's circle looks there.
    if (track.ringCount > 0) {
        const core::vector3df centre = track.positions[current.aimGate];
        gate = ScreenPointer::place(clipOf(viewProjection, centre), layout);
        // Stays 0 when the gate is off the screen or its rim is behind the camera; drawDiamond
        // then falls back to its smallest size.
        gateRadiusPixels = 0.0f;
        if (gate.onScreen) {
            const f32 radius = CraftTrack::kTubePerSize * track.sizes[current.aimGate];
            const core::vector3df up = camera.getUpVector();
            // Projects a second point, one tube radius from the centre along the camera's up
            // vector. The height between the two on screen gives the circle's apparent radius.
            const core::vector3df rim = clipOf(viewProjection, centre + up * radius);
            if (rim.Z > 0.0f) {
                // Maps +1 at the top to 0 and -1 at the bottom to the full height: at 720 pixels,
                // a ratio of 0.5 gives y = 180.
                const f32 y = static_cast<f32>(size.Height) * 0.5f * (1.0f - rim.Y / rim.Z);
                gateRadiusPixels = std::fabs(gate.position.Y - y);
            }
        }
    }

    // The nose's line (where the main engine pushes) and the flight's, far ahead.
    const f32 p = craft.rotation.X * core::DEGTORAD, y = craft.rotation.Y * core::DEGTORAD;
    // With both angles at zero this is (0, 0, -1), so the unturned craft looks along negative z. A
    // positive p tilts the nose towards positive y.
    const core::vector3df u(-std::cos(p) * std::sin(y), std::sin(p), -std::cos(p) * std::cos(y));
    nose = ScreenPointer::place(clipOf(viewProjection, P + u * kAimDistance), layout);
    // A very slow craft has no steady direction to show. The travel mark then keeps its old place,
    // so it must be read only while hasTravel is true.
    hasTravel = craft.velocity.getLength() > FlightAdvice::kMinSpeed;
    if (hasTravel) {
        // normalize changes the vector in place, so it works on a copy of the craft's velocity.
        const core::vector3df v = core::vector3df(craft.velocity).normalize();
        travel = ScreenPointer::place(clipOf(viewProjection, P + v * kAimDistance), layout);
    }
}

void FlightGuide::drawDiamond(video::IVideoDriver* driver) const {
    // For a gate outside the view, the placed position and angle serve as the arrow's tip and
    // direction.
    if (!gate.onScreen) {
        arrow(driver, gate.position, gate.angle, kArrowLength, kGateColour);
        return;
    }
    // Four chevrons at the corners of a diamond round the gate, pointing in.
    const f32 r = core::clamp(gateRadiusPixels * 1.15f, 16.0f, 170.0f);
    const f32 s = std::max(8.0f, r * 0.34f);
    const core::vector2df c = gate.position;
    const core::vector2df corners[4] = {c + core::vector2df(0, -r), c + core::vector2df(r, 0), c + core::vector2df(0, r),
                                        c + core::vector2df(-r, 0)};
    const ScreenPointer::Layout layout = this->layout(2.0f);
    for (int k = 0; k < 4; ++k) {
        const core::vector2df inward = (c - corners[k]).normalize();
        const core::vector2df across(-inward.Y, inward.X);
        // The arms run back from the corner at 45 degrees. For the top corner they end s pixels
        // lower, one s to the left and the other s to the right.
        const core::vector2df a = corners[k] + inward * s + across * s, b = corners[k] + inward * s - across * s;
        // A chevron that would reach an instrument or a text is left out (the gate shows by the others).
        if (touchesKeptOut(layout, corners[k], 4.0f) || touchesKeptOut(layout, a, 4.0f) ||
            touchesKeptOut(layout, b, 4.0f))
            continue;
        // Dark under the colour, one pixel out, so it reads over bright sky as well.
        thickLine(driver, a - inward * 2.0f, corners[k] - inward * 2.0f, kShadow, 5);
        thickLine(driver, corners[k] - inward * 2.0f, b - inward * 2.0f, kShadow, 5);
        thickLine(driver, a, corners[k], kGateColour, 3);
        thickLine(driver, corners[k], b, kGateColour, 3);
    }
}

void FlightGuide::drawAim(video::IVideoDriver* driver) const {
    const ScreenPointer::Layout layout = this->layout(2.0f);
    // The wings reach 18 pixels from the centre, so 19 covers the whole mark.
    const bool travelShown = hasTravel && travel.onScreen && !touchesKeptOut(layout, travel.position, 19.0f);
    // The travel: a small ring with two wings, where the craft is going.
    if (travelShown) {
        const core::position2di c = at(travel.position);
        driver->draw2DPolygon(c, 7.0f, kTravelColour, 12);
        driver->draw2DLine(c + core::position2di(-18, 0), c + core::position2di(-8, 0), kTravelColour);
        driver->draw2DLine(c + core::position2di(8, 0), c + core::position2di(18, 0), kTravelColour);
        driver->draw2DLine(c + core::position2di(0, -8), c + core::position2di(0, -13), kTravelColour);
    }
    // The nose: a lavender cross with a gap and open corners, where the main engine will push.
    if (!nose.onScreen) {
        // Returning here also skips the joining line, which needs both marks on the screen.
        arrow(driver, nose.position, nose.angle, kArrowLength * 0.55f, kNoseColour);
        return;
    }
    const core::vector2df c = nose.position;
    // The arms end 22 pixels out; the extra 2 allow for their thickness.
    if (touchesKeptOut(layout, c, 24.0f)) return;
    const f32 in = 6.0f, out = 22.0f;
    const core::vector2df dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // All four dark arms are drawn before the first coloured one, so no shadow lands on a finished
    // arm.
    for (const core::vector2df& d : dirs) thickLine(driver, c + d * in, c + d * out, kShadow, 4);
    for (const core::vector2df& d : dirs) thickLine(driver, c + d * in, c + d * out, kNoseColour, 2);
    const f32 k = 14.0f;
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) {
            // Each corner sits 14 pixels out both ways, with two 7-pixel strokes running back
            // towards the axes.
            const core::vector2df corner = c + core::vector2df(sx * k, sy * k);
            thickLine(driver, corner, corner - core::vector2df(sx * 7.0f, 0), kNoseColour, 2);
            thickLine(driver, corner, corner - core::vector2df(0, sy * 7.0f), kNoseColour, 2);
        }
    // A faint line from the travel to the nose shows how far the nose is from it.
    if (travelShown) {
        const core::vector2df gap = c - travel.position;
        if (gap.getLength() > 26.0f) {
            const core::vector2df d = core::vector2df(gap).normalize();
            // Starts 10 pixels from the travel mark and stops 18 short of the nose, leaving both
            // clear: a gap of 100 shows a line of 72.
            driver->draw2DLine(at(travel.position + d * 10.0f), at(c - d * 18.0f), video::SColor(110, 0xA0, 0xA0, 0xDC));
        }
    }
}

void FlightGuide::drawPanel(video::IVideoDriver* driver) const {
    // Without a font the frame is left out too, so no empty panel appears.
    if (current.warning == FlightAdvice::None || !font) return;
    const core::recti r = warningPanel();
    driver->draw2DRectangle(kPanelFill, r);
    driver->draw2DRectangleOutline(r, kPanelEdge);
    // Splits the panel into two rows: with its top at y 16, the headline gets 20 to 50 and the
    // advice 49 to 79. The text is centred in each.
    const core::recti top(r.UpperLeftCorner.X, r.UpperLeftCorner.Y + 4, r.LowerRightCorner.X, r.UpperLeftCorner.Y + 34);
    const core::recti bottom(r.UpperLeftCorner.X, r.UpperLeftCorner.Y + 33, r.LowerRightCorner.X, r.LowerRightCorner.Y - 3);
    font->draw(core::stringw(headline(current.warning)), top, headlineColour(current.warning), true, true);
    font->draw(core::stringw(wayBack(current).c_str()), bottom, kDetailColour, true, true);
}

// Makes the same kinds of draw calls as draw() with fixed sample positions, so their first use can
// happen ahead of play. It needs no earlier update and ignores the shown flag.
void FlightGuide::warmUp(video::IVideoDriver* driver) const {
    driver->setMaterial(video::SMaterial());
    arrow(driver, core::vector2df(40.0f, 40.0f), 0.0f, kArrowLength, kGateColour);
    thickLine(driver, core::vector2df(0.0f, 0.0f), core::vector2df(20.0f, 20.0f), kNoseColour, 3);
    driver->draw2DPolygon(core::position2di(10, 10), 7.0f, kTravelColour, 12);
    driver->draw2DLine(core::position2di(0, 0), core::position2di(10, 0), video::SColor(110, 0xA0, 0xA0, 0xDC));
    const core::recti r = panelRect(screen);
    driver->draw2DRectangle(kPanelFill, r);
    driver->draw2DRectangleOutline(r, kPanelEdge);
    if (font) font->draw(L"WRONG WAY", r, kWarningColour, true, true);
}

void FlightGuide::draw(video::IVideoDriver* driver) const {
    // Before the first update no mark has been placed, so there is nothing meaningful to draw.
    if (!shown || !updated) return;
    // No texture left over from the scene on the triangles.
    driver->setMaterial(video::SMaterial());
    // Later calls paint over earlier ones: the gate's mark covers the aim marks, and the warning
    // panel lies on top.
    drawAim(driver);
    if (current.nextGate >= 0) drawDiamond(driver);
    drawPanel(driver);
}
