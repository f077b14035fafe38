// Pointer placement: projection onto the screen, the edge arrow, the keep-out rectangles.
#include "race/ScreenPointer.h"

#include <algorithm>
#include <cmath>

using namespace irr;

namespace {

bool insideAny(const core::vector2df& p, const ScreenPointer::Layout& layout) {
    for (int32_t k = 0; k < layout.keepOutCount; ++k)
        if (layout.keepOut[k].isPointInside(p)) return true;
    return false;
}

}  // namespace

core::vector2df ScreenPointer::keptOut(core::vector2df point, const Layout& layout) {
    if (!insideAny(point, layout)) return point;
    const float left = layout.margin, top = layout.margin;
    const float right = static_cast<float>(layout.screen.Width) - layout.margin;
    const float bottom = static_cast<float>(layout.screen.Height) - layout.margin;
    // The shortest straight move, across or up and down, to a pixel clear of every rectangle's
    // edge that stays on the screen and outside them all (rectangles may touch each other).
    float best = 1.0e30f;
    core::vector2df chosen = point;
    for (int32_t k = 0; k < layout.keepOutCount; ++k) {
        const core::rectf& r = layout.keepOut[k];
        const core::vector2df candidates[4] = {{r.UpperLeftCorner.X - 1.0f, point.Y},
                                               {r.LowerRightCorner.X + 1.0f, point.Y},
                                               {point.X, r.UpperLeftCorner.Y - 1.0f},
                                               {point.X, r.LowerRightCorner.Y + 1.0f}};
        for (const core::vector2df& p : candidates) {
            if (p.X < left - 0.5f || p.X > right + 0.5f || p.Y < top - 0.5f || p.Y > bottom + 0.5f) continue;
            if (insideAny(p, layout)) continue;
            const float length = std::fabs(p.X - point.X) + std::fabs(p.Y - point.Y);
            if (length < best) {
                best = length;
                chosen = p;
            }
        }
    }
    return chosen;
}

ScreenPointer ScreenPointer::place(const core::vector3df& clip, const Layout& layout) {
    ScreenPointer pointer;
    const float w = static_cast<float>(layout.screen.Width), h = static_cast<float>(layout.screen.Height);
    const float cx = w * 0.5f, cy = h * 0.5f;
    if (clip.Z > 0.0f) {
        const float x = clip.X / clip.Z, y = clip.Y / clip.Z;
        if (x > -1.0f && x < 1.0f && y > -1.0f && y < 1.0f) {
            pointer.onScreen = true;
            pointer.position.set(cx + x * cx, cy - y * cy);
            return pointer;
        }
    }
    // The way to it from the middle of the screen, in pixels with y down; the same whether it is
    // in front or behind, since dividing by the depth would mirror a thing behind.
    float dx = clip.X * cx, dy = -clip.Y * cy;
    if (clip.Z <= 0.0f && std::fabs(dx) < 1.0e-3f * cx && std::fabs(dy) < 1.0e-3f * cy) {
        dx = 0.0f;
        dy = 1.0f;  // straight behind: turn round, from the bottom middle
    }
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0.0f) {
        dx = 0.0f;
        dy = 1.0f;
    }
    pointer.angle = std::atan2(dy, dx);
    const float reachX = cx - layout.margin, reachY = cy - layout.margin;
    const float sx = std::fabs(dx) > 0.0f ? reachX / std::fabs(dx) : 1.0e30f;
    const float sy = std::fabs(dy) > 0.0f ? reachY / std::fabs(dy) : 1.0e30f;
    const float s = std::min(sx, sy);
    pointer.position = keptOut(core::vector2df(cx + dx * s, cy + dy * s), layout);
    return pointer;
}
