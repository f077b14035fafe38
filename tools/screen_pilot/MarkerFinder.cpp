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
    std::vector<int> group(count.size(), -1);
    std::vector<Group> groups;
    for (int start = 0; start < static_cast<int>(count.size()); ++start) {
        if (count[start] < kMinCellPixels || group[start] >= 0) continue;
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
                    if (count[next] < kMinCellPixels || group[next] >= 0) continue;
                    group[next] = static_cast<int>(groups.size());
                    stack.push_back(next);
                }
            }
        }
        groups.push_back(std::move(g));
    }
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
