// The arcs are read stroke by stroke where the instruments draw them; the shield by its colour.
#include "screen_pilot/GaugeReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
