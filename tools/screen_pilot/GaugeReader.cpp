// The arcs are read stroke by stroke where the instruments draw them; the shield by its colour.
#include "screen_pilot/GaugeReader.h"

#include "screen_pilot/MarkerFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kFirstAngle = 150.0, kStepAngle = 2.0;
constexpr double kRadii[3] = {88.0, 95.0, 102.0};  // between the arc's inner and outer radius

bool lit(const Rgb& c) { return c.b >= 150 && c.b - c.r >= 35 && std::abs(c.r - c.g) <= 24; }
bool dark(const Rgb& c) { return c.r >= 40 && c.r <= 80 && std::abs(c.r - c.g) <= 10 && std::abs(c.r - c.b) <= 12; }

template <typename Test>
bool strokeShows(const ScreenFrame& frame, int cx, int cy, int k, Test test) {
    const double a = (kFirstAngle + kStepAngle * k) * M_PI / 180.0;
    for (double r : kRadii) {
        const int x = static_cast<int>(std::lround(cx + r * std::cos(a)));
        const int y = static_cast<int>(std::lround(cy + r * std::sin(a)));
        if (test(frame.at(x, y))) return true;
    }
    return false;
}

}  // namespace

int GaugeReader::litSegments(const ScreenFrame& frame, int cx, int cy) {
    int last = 0;
    for (int k = 0; k < kSegments; ++k)
        if (strokeShows(frame, cx, cy, k, lit)) last = k + 1;
    return last;
}

int GaugeReader::drawnSegments(const ScreenFrame& frame, int cx, int cy) {
    int n = 0;
    for (int k = 0; k < kSegments; ++k)
        if (strokeShows(frame, cx, cy, k, [](const Rgb& c) { return lit(c) || dark(c); })) ++n;
    return n;
}

int GaugeReader::speed(const ScreenFrame& frame) {
    const int cx = speedCentreX(frame), cy = speedCentreY(frame);
    if (drawnSegments(frame, cx, cy) < kSegments * 3 / 4) return -1;
    return litSegments(frame, cx, cy) * kSpeedFull / kSegments;
}

int GaugeReader::batteryPercent(const ScreenFrame& frame) {
    const int cx = axisCentreX(frame), cy = axisCentreY(frame);
    if (drawnSegments(frame, cx, cy) < kSegments * 3 / 4) return -1;
    return litSegments(frame, cx, cy) * 100 / kSegments;
}

int GaugeReader::shieldRim(const ScreenFrame& frame) {
    constexpr int kSteps = 72;  // points round the circle, every 5 degrees
    int best = 0;
    const int cx = frame.width / 2;
    for (int cy = frame.height / 2 - 64; cy < frame.height / 2 + 16; cy += 10) {
        for (int radius = 180; radius < 240; radius += 8) {
            int shown = 0, looked = 0;
            for (int k = 0; k < kSteps; ++k) {
                const double a = k * 2.0 * M_PI / kSteps;
                const int xi = cx + static_cast<int>((radius - 8) * std::cos(a)), yi = cy + static_cast<int>((radius - 8) * std::sin(a));
                const int xo = cx + static_cast<int>((radius + 8) * std::cos(a)), yo = cy + static_cast<int>((radius + 8) * std::sin(a));
                if (!frame.inside(xi, yi) || !frame.inside(xo, yo)) continue;
                ++looked;
                const Rgb in = frame.at(xi, yi), out = frame.at(xo, yo);
                const int dr = in.r - out.r, dg = in.g - out.g, db = in.b - out.b;
                if (db >= 20 && dr >= 5 && dg >= 5 && std::abs(dr - dg) <= db / 3 && dr * 10 <= db * 8) ++shown;
            }
            if (looked > 0) best = std::max(best, shown * 100 / looked);
        }
    }
    return best;
}

namespace {

// The guide draws the nose's marks opaque in A0A0DC; lit structures of a like lavender vary round it.
bool isNoseColour(const Rgb& c) {
    return std::abs(c.r - 0xA0) <= 8 && std::abs(c.g - 0xA0) <= 8 && std::abs(c.b - 0xDC) <= 8;
}

}  // namespace

bool GaugeReader::noseCross(const ScreenFrame& frame, int& x, int& y) {
    // The cross against the scene's lavender (gate structures show it in broad areas): lavender on
    // the four arms, none in the gap at the middle nor beside the arms.
    auto lavender = [&](int px, int py) { return isNoseColour(frame.at(px, py)); };
    auto kept = [&](int px, int py) {
        return (px < 356 + 22 && py >= frame.height - 356 - 22) || (px >= frame.width - 356 - 22 && py >= frame.height - 356 - 22) ||
               (px < 266 + 22 && py < 76 + 22) || (px >= frame.width - 296 - 22 && py < 294 + 22) ||
               (py < 86 + 22 && std::abs(px - frame.width / 2) < 210 + 22);
    };
    int best = 0;
    for (int cy = 24; cy < frame.height - 24; ++cy)
        for (int cx = 24; cx < frame.width - 24; ++cx) {
            if (!lavender(cx + 10, cy) || !lavender(cx - 10, cy) || lavender(cx, cy) || kept(cx, cy)) continue;
            int on = 0, off = 0;
            for (int d = 8; d <= 20; d += 2) {
                on += lavender(cx + d, cy) + lavender(cx - d, cy) + lavender(cx, cy + d) + lavender(cx, cy - d);
                off += lavender(cx + d, cy + 6) + lavender(cx - d, cy - 6) + lavender(cx + 6, cy + d) + lavender(cx - 6, cy - d);
            }
            off += lavender(cx + 2, cy + 2) + lavender(cx - 2, cy - 2) + lavender(cx + 3, cy - 3) + lavender(cx - 3, cy + 3);
            const int score = on - 3 * off;
            if (on >= 22 && score > best) {
                best = score;
                x = cx;
                y = cy;
            }
        }
    if (best > 0) return true;
    return false;
}

bool GaugeReader::noseArrow(const ScreenFrame& frame, int& tipX, int& tipY, double& angle) {
    // The small lavender arrow the guide draws at the edge (or below the warning panel) when the
    // nose points out of view: one compact mark of that colour in the bands along the edges.
    std::vector<std::pair<int, int>> points;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    for (int py = 0; py < frame.height; ++py)
        for (int px = 0; px < frame.width; ++px) {
            const bool band = px < 90 || px >= frame.width - 90 || py < 140 || py >= frame.height - 90;
            if (!band || (px < 356 && py >= frame.height - 356) || (px >= frame.width - 356 && py >= frame.height - 356) ||
                (px < 266 && py < 76) || (px >= frame.width - 296 && py < 294) || (py < 84 && std::abs(px - frame.width / 2) < 207))
                continue;
            if (!isNoseColour(frame.at(px, py))) continue;
            points.emplace_back(px, py);
            left = std::min(left, px);
            right = std::max(right, px);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        }
    if (points.size() < 40 || points.size() > 400 || right - left > 36 || bottom - top > 36) return false;
    if (!MarkerFinder::readArrow(points, tipX, tipY, angle)) return false;
    const double outX = tipX - frame.width / 2.0, outY = tipY - frame.height / 2.0;
    return std::cos(angle) * outX + std::sin(angle) * outY > 0.3 * std::hypot(outX, outY);
}

GaugeReader::Warning GaugeReader::warning(const ScreenFrame& frame) {
    // The headline's line of the panel (the middle 410 pixels, 20 to 50 from the top).
    int amber = 0, rose = 0;
    for (int py = 20; py < std::min(frame.height, 50); ++py)
        for (int px = std::max(0, frame.width / 2 - 205); px < std::min(frame.width, frame.width / 2 + 205); ++px) {
            const Rgb c = frame.at(px, py);
            if (c.r >= 200 && c.g >= 140 && c.g <= 215 && c.b <= 130 && c.r - c.b >= 100) ++amber;
            else if (c.r >= 190 && c.g >= 120 && c.g <= 190 && c.b >= 120 && c.b <= 190 && std::abs(c.g - c.b) <= 25 &&
                     c.r - c.g >= 35)
                ++rose;
        }
    // The panel's translucent navy darkens everything round the letters; without it, light
    // structures of those colours behind the place are no warning.
    const int x0 = frame.width / 2 - 205, x1 = frame.width / 2 + 205;
    int margin = 0, dark = 0;
    for (int py = 18; py < std::min(frame.height, 80); ++py)
        for (int px = std::max(0, x0 + 2); px < std::min(frame.width, x1 - 2); ++px) {
            const bool edge = py < 22 || py >= 76 || px < x0 + 14 || px >= x1 - 14;
            if (!edge) continue;
            const Rgb c = frame.at(px, py);
            ++margin;
            dark += c.r <= 118 && c.g <= 118 && c.b <= 128;
        }
    if (dark * 10 < margin * 9) return Warning::None;
    constexpr int kShown = 40;  // a headline's letters are several hundred pixels
    if (amber < kShown && rose < kShown) return Warning::None;
    return rose > amber ? Warning::TooFast : Warning::WayLost;
}
