// Reads the race instruments off the screen: the speed and battery arcs, the shield's flash, and
// where the race has flight guidance, the nose's cross and the warning panel.
#pragma once

#include "screen_pilot/ScreenFrame.h"

class GaugeReader {
public:
    static constexpr int kSegments = 120;    // strokes of each arc
    static constexpr int kSpeedFull = 800;   // the speed arc's full scale

    // Lit strokes (0 to 120) of the arc around (cx, cy): the last lit one's number plus one.
    static int litSegments(const ScreenFrame& frame, int cx, int cy);
    // Strokes drawn at all (lit or dark): near 120 while the instrument shows.
    static int drawnSegments(const ScreenFrame& frame, int cx, int cy);
    // The speed to one stroke (about 7 units), from the right instrument's arc; -1 when not shown.
    static int speed(const ScreenFrame& frame);
    // The battery in percent, from the left instrument's arc; -1 when not shown.
    static int batteryPercent(const ScreenFrame& frame);
    // How much of a circle round the craft shows the shield's rim, in percent: the shield is a
    // dome the race adds in blue (red and green half as strong) while the craft touches a wall or
    // a rival, so its edge is bluer inside than out. The chase camera keeps the craft, and so the
    // dome, near one place on screen; the best of a few centres and radii there is taken.
    static int shieldRim(const ScreenFrame& frame);
    static constexpr int kShieldShown = 33;  // percent of the rim from which the shield counts as shown

    // The flight guide's nose cross (lavender A0A0DC, four arms with a gap and open corners, about
    // 44 pixels across): where the main engine pushes. False when it is not in view.
    static bool noseCross(const ScreenFrame& frame, int& x, int& y);
    // The nose's small lavender arrow when it points out of view: its tip and direction.
    static bool noseArrow(const ScreenFrame& frame, int& tipX, int& tipY, double& angle);
    // The warning panel's headline at the top middle, by its colour: amber says the way is lost
    // (a gate missed, outside the tube, the wrong way: turn back to the gate), the brake lamp's rose
    // says too fast for the bend (brake).
    enum class Warning { None, WayLost, TooFast };
    static Warning warning(const ScreenFrame& frame);

private:
    static int speedCentreX(const ScreenFrame& f) { return f.width - 352 + 178; }
    static int speedCentreY(const ScreenFrame& f) { return f.height - 352 + 180; }
    static int axisCentreX(const ScreenFrame&) { return -2 + 178; }
    static int axisCentreY(const ScreenFrame& f) { return f.height - 354 + 180; }
};
