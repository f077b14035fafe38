// Finds the next-gate marker in a frame: the mint ring the race draws round the gate to fly through,
// or, where the race has flight guidance, its magenta diamond on the gate (an arrow at the screen's
// edge toward it when it is out of view).
#pragma once

#include "screen_pilot/ScreenFrame.h"

#include <utility>
#include <vector>

struct MarkerSighting {
    bool seen = false;
    int x = 0, y = 0;  // where the pilot aims: the ring's centre, from the arcs it sees
    int pixels = 0;    // mint pixels in the chosen group
    int spread = 0;    // diagonal of the group's bounding box, pixels
    int groups = 0;    // mint groups in the frame (lamps and lights count too)
};

// What the guidance's magenta shows: the gate in view (its diamond) or the edge arrow.
struct GuideSighting {
    bool diamond = false;  // x, y: the gate, the middle of the diamond's marks
    bool arrow = false;    // x, y: the arrow's tip; angle: where it points
    int x = 0, y = 0;
    double angle = 0;      // radians, y down, 0 pointing right
    int pixels = 0;        // magenta pixels outside the HUD
    bool seen() const { return diamond || arrow; }
};

class MarkerFinder {
public:
    // The marker's mint, also where it is added over the bright gates: green above red and blue.
    static bool isMarkerColour(const Rgb& c);
    // Whether the pixel is left out: under the HUD (its own mint lamps and labels) or on the rim
    // of the craft's ring, which mirrors mint light.
    static bool hidden(int x, int y, int width, int height);
    // The mint group most like a ring: many pixels spread wide. Lamps are small groups; when the
    // marker is off screen, the gates' mint lamps are what remains, and the pilot is misled by them
    // as a player would be.
    MarkerSighting find(const ScreenFrame& frame) const;

    // The guidance's magenta as its 2D marks draw it, opaque FF4FD8. The gate's 3D glow in the same
    // hue is added over the scene and spreads in long streaks; it is left out, since its middle is
    // not the gate's.
    static bool isGuideColour(const Rgb& c);
    // The magenta marks: an arrow is one compact mark near the screen's edge whose sharp end (a
    // single point, where the other end is two wing tips) points outward; anything else magenta is
    // the diamond and the glow round the gate, whose middle is the gate.
    GuideSighting findGuide(const ScreenFrame& frame) const;
    // An arrow's tip and direction from its pixels; false when the shape has no clear sharp end.
    static bool readArrow(const std::vector<std::pair<int, int>>& points, int& tipX, int& tipY, double& angle);

    static constexpr int kCell = 16;          // pixels; groups are made of cells
    static constexpr int kMinCellPixels = 2;  // a cell with fewer mint pixels is noise
    static constexpr int kMinPixels = 12;     // fewer in the best group: nothing seen
};
