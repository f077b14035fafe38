// The flight guidance drawn over the 3D view: a magenta diamond on the next gate (an arrow at the
// screen's edge toward it when it is out of view), the nose's aim beside the direction of travel,
// and a warning panel that says what is wrong and the way back. Plain 2D lines, triangles and two
// lines of text a frame, so software OpenGL hardly notices it.
#pragma once

#include "race/FlightAdvice.h"
#include "race/ScreenPointer.h"

#include <irrlicht.h>

#include <cstdint>
#include <string>

class FlightGuide {
public:
    // The gate's colour: a hot magenta that no sky, structure, gate lamp or instrument shows.
    static const irr::video::SColor kGateColour;
    static const irr::video::SColor kNoseColour;    // the instruments' lavender
    static const irr::video::SColor kTravelColour;  // race text grey
    static const irr::video::SColor kWarningColour; // amber headline: the way is lost (gate, tube, direction)
    static const irr::video::SColor kSpeedColour;   // the brake lamp's rose: the headline of "too fast"
    static constexpr float kAimDistance = 40000.0f;  // where the nose's and the travel's lines are shown
    static constexpr float kArrowLength = 42.0f;     // pixels, the edge arrow from tip to tail
    static constexpr const char* kHeadlineFont = "data/font/font-arialblack-20.xml";

    // Whether a pixel shows the gate's colour (what a reader of the screen looks for): strongly
    // red and blue, little green. The diamond and the arrow are drawn opaque in exactly kGateColour.
    static bool isGateColour(const irr::video::SColor& pixel) {
        const int r = static_cast<int>(pixel.getRed()), g = static_cast<int>(pixel.getGreen()),
                  b = static_cast<int>(pixel.getBlue());
        return r >= 200 && b >= 150 && g <= 120 && r - g >= 110 && b - g >= 70;
    }

    // The fonts from the GUI environment (the race keeps them loaded).
    void setUp(irr::gui::IGUIEnvironment* gui);
    // The advice and the pointers of this frame for the craft as it is now, seen by the camera
    // (its view of the frame just drawn).
    void update(const CraftBody& craft, const CraftTrack& track, const irr::scene::ICameraSceneNode& camera,
                const irr::core::dimension2du& screen);
    // Draws one of every kind of mark (a filled arrow, lines, the panel and its text) wherever
    // the viewport is: software OpenGL prepares each new drawing state the first time it meets it,
    // which would otherwise stall the first racing frame that shows it.
    void warmUp(irr::video::IVideoDriver* driver) const;
    // Draws what update found, in 2D over the frame; nothing when hidden or before any update.
    void draw(irr::video::IVideoDriver* driver) const;

    // Where pointers must not go: the instruments, the drive mode sign, the place and time texts
    // and the warning panel, widened by `pad` pixels (by default an edge arrow's reach behind its
    // tip; the marks on the gate and the aim measure their own reach).
    static ScreenPointer::Layout layoutFor(const irr::core::dimension2du& screen, float pad = kArrowLength * 0.6f + 6.0f);
    // The warning panel: top middle, between the drive mode sign and the time meter.
    static irr::core::recti panelRect(const irr::core::dimension2du& screen);
    // The two lines of a warning: what is wrong, and what to do; the headline's colour tells the
    // two kinds apart at a glance (and to a reader of the screen).
    static irr::video::SColor headlineColour(FlightAdvice::Warning warning);
    static const char* headline(FlightAdvice::Warning warning);
    static std::string wayBack(const FlightAdvice& advice);

    // A screen's own picture the marks must leave free too (the tutorial's message panel); at most
    // kMaxKeptClear, the last ones given win. clearKeptClear forgets them all.
    static constexpr int32_t kMaxKeptClear = 2;
    void keepClear(const irr::core::recti& area);
    void clearKeptClear() { keptClearCount = 0; }
    // The warning panel where it is drawn: panelRect, moved down below a kept-clear area it
    // would cover.
    irr::core::recti warningPanel() const;
    // layoutFor with this guide's own kept-clear areas (and the warning panel where it is drawn).
    ScreenPointer::Layout layout(float pad = kArrowLength * 0.6f + 6.0f) const;

    const FlightAdvice& advice() const { return current; }
    const ScreenPointer& gatePointer() const { return gate; }
    const ScreenPointer& nosePointer() const { return nose; }
    const ScreenPointer& travelPointer() const { return travel; }
    float gateRadius() const { return gateRadiusPixels; }

    bool shown = true;  // off: nothing drawn (tests compare frames with and without)

private:
    void drawDiamond(irr::video::IVideoDriver* driver) const;
    void drawAim(irr::video::IVideoDriver* driver) const;
    void drawPanel(irr::video::IVideoDriver* driver) const;

    irr::gui::IGUIFont* font = nullptr;
    FlightAdvice current;
    ScreenPointer gate, nose, travel;
    float gateRadiusPixels = 0.0f;
    bool hasTravel = false;
    bool updated = false;
    irr::core::dimension2du screen{1024, 768};
    irr::core::recti keptClear[kMaxKeptClear];
    int32_t keptClearCount = 0;
};
