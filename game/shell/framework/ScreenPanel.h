// A translucent dark panel with a thin light edge and lines of text, drawn by the GUI: the game's
// look for messages and results laid over a screen (a refusal's reason, the race result).
#pragma once

#include <irrlicht.h>

#include <cstdint>
#include <vector>

class ScreenPanel : public irr::gui::IGUIElement {
public:
    static constexpr int kPadding = 12;     // from the edge to the text
    static constexpr int kLineGap = 4;      // between two lines
    static constexpr int kFadeFrames = 20;  // a timed panel fades out over its last frames

    // Colours of the palette the panels use.
    static constexpr irr::u32 kRaceText = 0xE6E6E6;  // pale grey
    static constexpr irr::u32 kNumbers = 0xBEBE6E;   // olive
    static constexpr irr::u32 kMenuText = 0xADA386;  // warm tan

    // A new panel under `parent` (null: the GUI root), hidden and empty. The GUI environment
    // owns it: it goes with the parent or the next GUI clear.
    static ScreenPanel* add(irr::gui::IGUIEnvironment* gui, irr::gui::IGUIElement* parent, const irr::core::recti& at);

    // One line: `label` on the left, `value` (may be empty) on the right. A line without a value
    // and with `centred` is centred instead.
    struct Line {
        irr::core::stringw label;
        irr::core::stringw value;
        irr::gui::IGUIFont* font;
        irr::u32 labelRgb;
        irr::u32 valueRgb;
        bool centred;
    };
    void clearLines() { lines.clear(); }
    void addLine(const wchar_t* label, const wchar_t* value, irr::gui::IGUIFont* font, irr::u32 labelRgb = kRaceText,
                 irr::u32 valueRgb = kNumbers);
    void addCentredLine(const wchar_t* text, irr::gui::IGUIFont* font, irr::u32 rgb = kRaceText);
    const std::vector<Line>& textLines() const { return lines; }
    // All lines joined by newlines, labels and values separated by a space: for tests and logs.
    irr::core::stringw joinedText() const;

    // The size the lines need with the padding, at least `minWidth` wide.
    irr::core::dimension2di fittedSize(int minWidth = 0) const;
    // Resizes to the lines and places the panel centred under `anchor` (screen coordinates), or
    // above it when there is no room below, kept inside the screen `screen`.
    void placeNear(const irr::core::recti& anchor, const irr::core::dimension2du& screen, int gap = 6);

    // The whole panel's alpha (0 to 255), applied over each colour's own.
    void setAlpha(int32_t alpha) { panelAlpha = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha; }
    int32_t alpha() const { return panelAlpha; }

    // Shows the panel for `frames` frames (the last kFadeFrames of them fading out), counted by
    // step(); -1 shows it until hidden.
    void showFor(int32_t frames);
    // One frame of a timed panel; hides it when its time is up.
    void step();
    int32_t framesLeft() const { return remaining; }

    void draw() override;

private:
    ScreenPanel(irr::gui::IGUIEnvironment* gui, irr::gui::IGUIElement* parent, const irr::core::recti& at);
    std::vector<Line> lines;
    int32_t panelAlpha = 255;
    int32_t remaining = -1;
};
