// Finds the next-gate marker in a frame: the mint ring the race draws round the gate to fly through.
#pragma once

#include "screen_pilot/ScreenFrame.h"

struct MarkerSighting {
    bool seen = false;
    int x = 0, y = 0;  // where the pilot aims: the ring's centre, from the arcs it sees
    int pixels = 0;    // mint pixels in the chosen group
    int spread = 0;    // diagonal of the group's bounding box, pixels
    int groups = 0;    // mint groups in the frame (lamps and lights count too)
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

    static constexpr int kCell = 16;          // pixels; groups are made of cells
    static constexpr int kMinCellPixels = 2;  // a cell with fewer mint pixels is noise
    static constexpr int kMinPixels = 12;     // fewer in the best group: nothing seen
};
