// Mint pixels into cells, cells into groups, the best group's circle fitted for its centre.
#include "screen_pilot/MarkerFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The instrument circles in the lower corners (centres and reach as the race lays them out).
bool inCircle(int x, int y, int cx, int cy, int radius) {
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

struct Group {
    int pixels = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    std::vector<int> cells;
};

// A least-squares circle through the points (x^2 + y^2 + D x + E y + F = 0); false when the points
// lie on a line or the fit is far larger than the screen.
bool fitCircle(const std::vector<std::pair<int, int>>& points, double& cx, double& cy, double& radius) {
    if (points.size() < 8) return false;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sz = 0, sxz = 0, syz = 0;
    const double n = static_cast<double>(points.size());
    for (const auto& [px, py] : points) {
        const double x = px, y = py, z = x * x + y * y;
        sx += x; sy += y; sxx += x * x; syy += y * y; sxy += x * y; sz += z; sxz += x * z; syz += y * z;
    }
    // Normal equations of [x y 1] [D E F]^T = -z.
    const double a[3][4] = {{sxx, sxy, sx, -sxz}, {sxy, syy, sy, -syz}, {sx, sy, n, -sz}};
    double m[3][4];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = a[i][j];
    for (int c = 0; c < 3; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c])) pivot = r;
        if (std::fabs(m[pivot][c]) < 1e-9) return false;
        for (int j = 0; j < 4; ++j) std::swap(m[c][j], m[pivot][j]);
        for (int r = 0; r < 3; ++r) {
            if (r == c) continue;
            const double f = m[r][c] / m[c][c];
            for (int j = c; j < 4; ++j) m[r][j] -= f * m[c][j];
        }
    }
    const double D = m[0][3] / m[0][0], E = m[1][3] / m[1][1], F = m[2][3] / m[2][2];
    cx = -D / 2;
    cy = -E / 2;
    const double r2 = cx * cx + cy * cy - F;
    if (!(r2 > 0)) return false;
    radius = std::sqrt(r2);
    return true;
}

// Cells with at least `minCount` pixels into groups of cells within two cells of each other.
std::vector<Group> groupCells(const std::vector<int>& count, int cellsX, int cellsY, int minCount) {
    std::vector<int> group(count.size(), -1);
    std::vector<Group> groups;
    for (int start = 0; start < static_cast<int>(count.size()); ++start) {
        if (count[start] < minCount || group[start] >= 0) continue;
        Group g;
        std::vector<int> stack{start};
        group[start] = static_cast<int>(groups.size());
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            const int cx = cell % cellsX, cy = cell / cellsX;
            g.cells.push_back(cell);
            g.pixels += count[cell];
            g.minX = std::min(g.minX, cx);
            g.maxX = std::max(g.maxX, cx);
            g.minY = std::min(g.minY, cy);
            g.maxY = std::max(g.maxY, cy);
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= cellsX || ny >= cellsY) continue;
                    const int next = ny * cellsX + nx;
                    if (count[next] < minCount || group[next] >= 0) continue;
                    group[next] = static_cast<int>(groups.size());
                    stack.push_back(next);
                }
            }
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

// The HUD's instruments and texts, where the guidance never draws (its own keep-out, narrowed to
// what the pilot must not read as magenta: the instruments' own lavender and rose lamps).
bool underHud(int x, int y, int width, int height) {
    if (x < 266 && y < 76) return true;                        // the drive mode sign
    if (x >= width - 296 && y < 294) return true;              // time meter, place, laps
    if (x < 356 && y >= height - 356) return true;             // attitude and battery
    if (x >= width - 356 && y >= height - 356) return true;    // speed and engines
    return false;
}

// The middle between the two strongest peaks of a count (smoothed over 5), at least 24 apart
// (a diamond's sides stand 2 r apart, r at least 16), the weaker at least a third of the stronger.
bool twoPeaksMiddle(const std::vector<int>& count, double& middle) {
    const int n = static_cast<int>(count.size());
    std::vector<int> smooth(count.size(), 0);
    for (int i = 0; i < n; ++i)
        for (int k = std::max(0, i - 2); k <= std::min(n - 1, i + 2); ++k) smooth[i] += count[k];
    int first = 0;
    for (int i = 1; i < n; ++i)
        if (smooth[i] > smooth[first]) first = i;
    int second = -1;
    for (int i = 0; i < n; ++i)
        if (std::abs(i - first) >= 24 && (second < 0 || smooth[i] > smooth[second])) second = i;
    if (smooth[first] < 20 || second < 0 || smooth[second] * 3 < smooth[first]) return false;
    middle = (first + second) / 2.0;
    return true;
}

}  // namespace

bool MarkerFinder::isMarkerColour(const Rgb& c) {
    const int gr = c.g - c.r, gb = c.g - c.b;
    return c.g >= 150 && gr >= 25 && gr <= 90 && gb >= 12 && gb <= 70 && c.r >= 90;
}

bool MarkerFinder::hidden(int x, int y, int width, int height) {
    if (x < 262 && y < 72) return true;                           // the drive mode sign
    if (x >= width - 294 && y >= 20 && y < 300) return true;      // position and lap times
    if (inCircle(x, y, 176, height - 354 + 180, 170)) return true;           // attitude and battery
    if (inCircle(x, y, width - 352 + 178, height - 352 + 180, 170)) return true;  // speed and engines
    // The rim of the craft's own ring round the middle of the screen: its mirror finish shows
    // mint highlights there.
    const double ex = (x - width / 2) / 200.0, ey = (y - (height / 2 - 19)) / 185.0;
    const double e = ex * ex + ey * ey;
    return e >= 0.49 && e <= 1.1;
}

MarkerSighting MarkerFinder::find(const ScreenFrame& frame) const {
    MarkerSighting sighting;
    const int cellsX = (frame.width + kCell - 1) / kCell, cellsY = (frame.height + kCell - 1) / kCell;
    if (cellsX == 0 || cellsY == 0) return sighting;
    std::vector<int> count(static_cast<size_t>(cellsX) * cellsY, 0);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            if (!isMarkerColour(frame.at(x, y)) || hidden(x, y, frame.width, frame.height)) continue;
            ++count[static_cast<size_t>(y / kCell) * cellsX + x / kCell];
        }
    }
    // Groups: cells within two cells of each other, so a ring's arc broken by the gate's struts
    // stays one group.
    const std::vector<Group> groups = groupCells(count, cellsX, cellsY, kMinCellPixels);
    sighting.groups = static_cast<int>(groups.size());
    int best = -1;
    double bestScore = 0;
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
        const Group& g = groups[i];
        const double spread = std::hypot((g.maxX - g.minX + 1) * kCell, (g.maxY - g.minY + 1) * kCell);
        const double score = g.pixels * (1.0 + spread / 64.0);
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    if (best < 0 || groups[best].pixels < kMinPixels) return sighting;
    const Group& g = groups[best];
    sighting.seen = true;
    sighting.pixels = g.pixels;
    const int left = g.minX * kCell, top = g.minY * kCell;
    const int right = std::min(frame.width, (g.maxX + 1) * kCell), bottom = std::min(frame.height, (g.maxY + 1) * kCell);
    sighting.spread = static_cast<int>(std::hypot(right - left, bottom - top));
    sighting.x = (left + right) / 2;
    sighting.y = (top + bottom) / 2;
    // A wide group is taken for arcs of the ring: their circle's centre is the gate's opening.
    if (sighting.spread >= 96) {
        std::vector<std::pair<int, int>> points;
        for (int cell : g.cells) {
            const int x0 = (cell % cellsX) * kCell, y0 = (cell / cellsX) * kCell;
            for (int y = y0; y < std::min(frame.height, y0 + kCell); ++y)
                for (int x = x0; x < std::min(frame.width, x0 + kCell); ++x)
                    if (isMarkerColour(frame.at(x, y)) && !hidden(x, y, frame.width, frame.height))
                        points.emplace_back(x, y);
        }
        double cx = 0, cy = 0, radius = 0;
        if (fitCircle(points, cx, cy, radius) && radius < 2.0 * frame.width && std::fabs(cx - sighting.x) < frame.width &&
            std::fabs(cy - sighting.y) < frame.height) {
            sighting.x = static_cast<int>(std::lround(cx));
            sighting.y = static_cast<int>(std::lround(cy));
        }
    }
    return sighting;
}

bool MarkerFinder::isGuideColour(const Rgb& c) {
    return c.r >= 247 && std::abs(c.g - 0x4F) <= 12 && std::abs(c.b - 0xD8) <= 12;
}

bool MarkerFinder::readArrow(const std::vector<std::pair<int, int>>& points, int& tipX, int& tipY, double& angle) {
    if (points.size() < 20) return false;
    double cx = 0, cy = 0;
    for (const auto& [x, y] : points) {
        cx += x;
        cy += y;
    }
    cx /= points.size();
    cy /= points.size();
    auto farthest = [&](auto&& measure) {
        size_t best = 0;
        double most = -1;
        for (size_t i = 0; i < points.size(); ++i) {
            const double m = measure(points[i].first, points[i].second);
            if (m > most) {
                most = m;
                best = i;
            }
        }
        return points[best];
    };
    // The mark's outline is a triangle (tip and wing tips for the arrow, apex and arm ends for a
    // chevron): its corners, as the farthest pixels.
    const auto p1 = farthest([&](double x, double y) { return std::hypot(x - cx, y - cy); });
    const auto p2 = farthest([&](double x, double y) { return std::hypot(x - p1.first, y - p1.second); });
    const auto p3 = farthest([&](double x, double y) {
        return std::fabs((p2.first - p1.first) * (y - p1.second) - (p2.second - p1.second) * (x - p1.first));
    });
    const std::pair<int, int> corner[3] = {p1, p2, p3};
    const double gx = (p1.first + p2.first + p3.first) / 3.0, gy = (p1.second + p2.second + p3.second) / 3.0;
    // The notch (or the open V) takes pixels from the side across from the tip, so the pixels'
    // middle lies nearer the tip than the outline's middle does.
    const double ux = cx - gx, uy = cy - gy;
    if (std::hypot(ux, uy) < 1.5) return false;
    int tip = 0;
    double best = -1e9;
    for (int k = 0; k < 3; ++k) {
        const double along = (corner[k].first - gx) * ux + (corner[k].second - gy) * uy;
        if (along > best) {
            best = along;
            tip = k;
        }
    }
    const auto& a = corner[(tip + 1) % 3];
    const auto& b = corner[(tip + 2) % 3];
    tipX = corner[tip].first;
    tipY = corner[tip].second;
    angle = std::atan2(tipY - (a.second + b.second) / 2.0, tipX - (a.first + b.first) / 2.0);
    return true;
}

GuideSighting MarkerFinder::findGuide(const ScreenFrame& frame) const {
    GuideSighting sighting;
    const int cellsX = (frame.width + kCell - 1) / kCell, cellsY = (frame.height + kCell - 1) / kCell;
    if (cellsX == 0 || cellsY == 0) return sighting;
    std::vector<int> count(static_cast<size_t>(cellsX) * cellsY, 0);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (isGuideColour(frame.at(x, y)) && !underHud(x, y, frame.width, frame.height))
                ++count[static_cast<size_t>(y / kCell) * cellsX + x / kCell];
    const std::vector<Group> groups = groupCells(count, cellsX, cellsY, kMinCellPixels);
    const int edge = 100;  // the arrow's tip stands 36 pixels in from the edge, its tail 42 further
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, rest = 0;
    // The diamond's chevrons lie on its outline |x - cx| + |y - cy| = r, each arm on one of its
    // four sides: x + y = cx + cy -/+ r and x - y = cx - cy -/+ r. The pixels counted along those
    // two diagonals show each pair of sides as two peaks, whose middle holds even when the
    // instruments leave a chevron out.
    std::vector<int> alongU(static_cast<size_t>(frame.width + frame.height), 0), alongV(alongU.size(), 0);
    auto pixelsOf = [&](const Group& g) {
        std::vector<std::pair<int, int>> points;
        for (int cell : g.cells) {
            const int cx0 = (cell % cellsX) * kCell, cy0 = (cell / cellsX) * kCell;
            for (int y = cy0; y < std::min(frame.height, cy0 + kCell); ++y)
                for (int x = cx0; x < std::min(frame.width, cx0 + kCell); ++x)
                    if (isGuideColour(frame.at(x, y))) points.emplace_back(x, y);
        }
        return points;
    };
    for (const Group& g : groups) {
        if (g.pixels < kMinPixels) continue;
        sighting.pixels += g.pixels;
        const int x0 = g.minX * kCell, y0 = g.minY * kCell;
        const int x1 = std::min(frame.width, (g.maxX + 1) * kCell), y1 = std::min(frame.height, (g.maxY + 1) * kCell);
        const bool compact = x1 - x0 <= 6 * kCell && y1 - y0 <= 6 * kCell;
        const bool nearEdge = x0 < edge || y0 < edge || x1 > frame.width - edge || y1 > frame.height - edge;
        const std::vector<std::pair<int, int>> points = pixelsOf(g);
        if (compact && nearEdge && !sighting.arrow) {
            int tipX = 0, tipY = 0;
            double angle = 0;
            // An arrow points away from the middle of the screen, toward the gate out of view.
            if (points.size() >= 200 && readArrow(points, tipX, tipY, angle)) {
                const double outX = tipX - frame.width / 2.0, outY = tipY - frame.height / 2.0;
                const double cosOut = (std::cos(angle) * outX + std::sin(angle) * outY) / std::max(1.0, std::hypot(outX, outY));
                if (cosOut > 0.3) {
                    sighting.arrow = true;
                    sighting.x = tipX;
                    sighting.y = tipY;
                    sighting.angle = angle;
                    continue;
                }
            }
        }
        for (const auto& [x, y] : points) {
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
        }
        rest += g.pixels;
        for (const auto& [x, y] : points) {
            ++alongU[x + y];
            ++alongV[x - y + frame.height];
        }
    }
    // The arrow says the gate is out of view: magenta glow left at the edge is the gate's rim.
    if (sighting.arrow || rest < kMinPixels) return sighting;
    sighting.diamond = true;
    double u = 0, v = 0;
    const bool sides = twoPeaksMiddle(alongU, u) && twoPeaksMiddle(alongV, v);
    v -= frame.height;
    // Without both pairs of sides (a far gate's small diamond is one blot), the middle of its pixels.
    sighting.x = sides ? static_cast<int>(std::lround((u + v) / 2)) : (left + right) / 2;
    sighting.y = sides ? static_cast<int>(std::lround((u - v) / 2)) : (top + bottom) / 2;
    return sighting;
}
