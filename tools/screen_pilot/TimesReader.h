// Reads the lap times the race shows at the top right (mm'ss"mmm, one line a lap) with glyph
// templates of the HUD's own font, and so the laps completed: a line that is no longer zero.
#pragma once

#include "screen_pilot/ScreenFrame.h"

#include <map>
#include <string>
#include <vector>

class TimesReader {
public:
    static constexpr int kLines = 3;  // lap 1, lap 2, finish

    // The bitmap font's XML (and the picture it names beside it). false when either cannot be read.
    bool loadFont(const std::string& xmlPath);
    bool loaded() const { return !glyphs.empty(); }

    // The time of one line in milliseconds, or -1 when the line cannot be read (hidden, faded,
    // covered).
    int readLine(const ScreenFrame& frame, int line) const;
    // Where the times text starts on a screen of this size, as the race places it.
    static int left(int screenWidth) { return screenWidth - 240; }
    static int top(int line) { return 175 + kLineHeight * line; }

    // Draws text in the font's glyphs, as the engine lays out a line: for tests of the reader.
    void drawText(ScreenFrame& frame, int x, int y, const std::string& text, const Rgb& colour) const;

    static constexpr int kLineHeight = 34;

private:
    struct Glyph {
        int width = 0, height = 0;
        int underhang = 0, overhang = 0;
        std::vector<uint8_t> ink;  // 1 where the glyph covers at least half the pixel
        int inkCount = 0;
    };
    // How well glyph g drawn with its box at (x, y) matches the screen: ink on ink counts, ink
    // against background and background against ink count against it.
    int match(const ScreenFrame& frame, const Glyph& g, int x, int y) const;

    std::map<char, Glyph> glyphs;
};
