// The text panel: its lines, size, placement, timed fade and drawing.
#include "shell/framework/ScreenPanel.h"

#include <algorithm>

using namespace irr;

namespace {
// The panel's body and edges at full strength: a deep navy glass and a pale edge, with a fainter
// second line inside it.
constexpr u32 kBodyRgb = 0x0A0E1E;
constexpr int kBodyAlpha = 225;
constexpr int kEdgeAlpha = 200;
constexpr int kInnerEdgeAlpha = 60;

// Multiplies a colour's own alpha by the panel's, rounding down: the body's 225 at panel alpha 127
// gives 28575 / 255 = 112. `rgb` must leave its top byte clear, because the alpha is merged in
// with a bitwise or.
video::SColor scaled(int alpha, int panelAlpha, u32 rgb) {
    const u32 a = static_cast<u32>(alpha * panelAlpha / 255);
    return video::SColor((a << 24) | rgb);
}
}  // namespace

// The new panel starts with one reference and its parent adds another; dropping the first leaves
// the parent as owner, so callers must not drop the returned pointer.
ScreenPanel* ScreenPanel::add(gui::IGUIEnvironment* gui, gui::IGUIElement* parent, const core::recti& at) {
    ScreenPanel* panel = new ScreenPanel(gui, parent ? parent : gui->getRootGUIElement(), at);
    panel->drop();  // the parent holds it now
    return panel;
}

ScreenPanel::ScreenPanel(gui::IGUIEnvironment* gui, gui::IGUIElement* parent, const core::recti& at)
    : gui::IGUIElement(gui::EGUIET_ELEMENT, gui, parent, -1, at) {
    setVisible(false);
    setTabStop(false);
    // Lets the panel draw outside its parent's rectangle, where placeNear() may put it.
    setNotClipped(true);
}

void ScreenPanel::addLine(const wchar_t* label, const wchar_t* value, gui::IGUIFont* font, u32 labelRgb,
                          u32 valueRgb) {
    // The strings are copied but the font is kept as a bare pointer, so it must stay alive as long
    // as the line is measured or drawn.
    lines.push_back(Line{label, value ? value : L"", font, labelRgb, valueRgb, false});
}

void ScreenPanel::addCentredLine(const wchar_t* text, gui::IGUIFont* font, u32 rgb) {
    lines.push_back(Line{text, L"", font, rgb, rgb, true});
}

// Lines without a font appear here too, although fittedSize() and draw() skip them.
core::stringw ScreenPanel::joinedText() const {
    core::stringw text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += L"\n";
        text += lines[i].label;
        if (!lines[i].value.empty()) {
            text += L" ";
            text += lines[i].value;
        }
    }
    return text;
}

core::dimension2di ScreenPanel::fittedSize(int minWidth) const {
    int width = 0, height = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (!line.font) continue;
        const core::dimension2du label = line.font->getDimension(line.label.c_str());
        const core::dimension2du value = line.font->getDimension(line.value.c_str());
        // A label and its value keep at least three spaces' room between them.
        const int gap = line.value.empty() ? 0 : static_cast<int>(line.font->getDimension(L"   ").Width);
        width = std::max(width, static_cast<int>(label.Width + value.Width) + gap);
        height += static_cast<int>(std::max(label.Height, value.Height));
        if (i > 0) height += kLineGap;
    }
    return core::dimension2di(std::max(width + 2 * kPadding, minWidth), height + 2 * kPadding);
}

void ScreenPanel::placeNear(const core::recti& anchor, const core::dimension2du& screen, int gap) {
    const core::dimension2di size = fittedSize();
    const int w = static_cast<int>(screen.Width), h = static_cast<int>(screen.Height);
    int x = anchor.getCenter().X - size.Width / 2;
    int y = anchor.LowerRightCorner.Y + gap;
    // With a screen 600 high, a panel 68 high and an anchor from 530 to 560, y starts at 566 and
    // would end at 634, so it becomes 530 - 6 - 68 = 456.
    if (y + size.Height > h) y = anchor.UpperLeftCorner.Y - gap - size.Height;
    // The max is applied last, so a panel larger than the screen starts at 0 and keeps its top
    // left corner in view.
    x = std::max(0, std::min(x, w - size.Width));
    y = std::max(0, std::min(y, h - size.Height));
    // Placed in screen coordinates: the position relative to the parent is what is left over.
    const core::position2di parentCorner =
        Parent ? Parent->getAbsolutePosition().UpperLeftCorner : core::position2di(0, 0);
    setRelativePosition(core::recti(x, y, x + size.Width, y + size.Height) - parentCorner);
}

void ScreenPanel::showFor(int32_t frames) {
    // Any negative count makes step() return at once, which keeps the panel up at full alpha until
    // it is hidden.
    remaining = frames;
    setAlpha(255);
    setVisible(true);
}

void ScreenPanel::step() {
    // A hidden panel doesn't count down, so its remaining frames are kept while it is hidden.
    if (remaining < 0 || !isVisible()) return;
    if (remaining > 0) --remaining;
    // setAlpha() clamps the result, so the panel stays at 255 while 20 or more frames remain; with
    // 10 left it is 10 * 255 / 20 = 127.
    setAlpha(remaining * 255 / kFadeFrames);
    if (remaining == 0) setVisible(false);
}

void ScreenPanel::draw() {
    // Returning here also skips the child elements, which are drawn at the end of this method.
    if (!IsVisible || panelAlpha <= 0) return;
    video::IVideoDriver* driver = Environment->getVideoDriver();
    const core::recti box = AbsoluteRect;
    driver->draw2DRectangle(scaled(kBodyAlpha, panelAlpha, kBodyRgb), box);
    driver->draw2DRectangleOutline(box, scaled(kEdgeAlpha, panelAlpha, kRaceText));
    const core::recti inner(box.UpperLeftCorner + core::position2di(2, 2),
                            box.LowerRightCorner - core::position2di(2, 2));
    driver->draw2DRectangleOutline(inner, scaled(kInnerEdgeAlpha, panelAlpha, kRaceText));

    int y = box.UpperLeftCorner.Y + kPadding;
    const int left = box.UpperLeftCorner.X + kPadding;
    const int right = box.LowerRightCorner.X - kPadding;
    for (const Line& line : lines) {
        // A line without a font takes no height, so the next line moves up into its place.
        if (!line.font) continue;
        const core::dimension2du label = line.font->getDimension(line.label.c_str());
        const core::dimension2du value = line.font->getDimension(line.value.c_str());
        const int height = static_cast<int>(std::max(label.Height, value.Height));
        if (line.centred) {
            line.font->draw(line.label, core::recti(left, y, right, y + height), scaled(255, panelAlpha, line.labelRgb),
                            true, false);
        } else {
            line.font->draw(line.label, core::recti(left, y, right, y + height),
                            scaled(255, panelAlpha, line.labelRgb));
            // The measured width sets the left edge so that values end flush at the right padding.
            const int valueLeft = right - static_cast<int>(value.Width);
            line.font->draw(line.value, core::recti(valueLeft, y, right, y + height),
                            scaled(255, panelAlpha, line.valueRgb));
        }
        y += height + kLineGap;
    }
    // Draws the children last, on top of the panel and its text.
    gui::IGUIElement::draw();
}
