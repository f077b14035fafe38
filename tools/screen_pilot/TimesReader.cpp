// Glyph templates from the font's picture; a line read glyph by glyph at the pen positions the
// engine would use, a few pixels of play allowed.
#include "screen_pilot/TimesReader.h"

#include "screen_pilot/ImageFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Text on the times panel: light grey, nearly opaque, over a dark panel.
bool inkOnScreen(const Rgb& c) {
    // Bright and nearly grey: (200, 210, 220) counts as ink, while (255, 200, 130) is bright
    // enough but its spread of 125 is too coloured.
    const int lo = std::min(c.r, std::min(c.g, c.b)), hi = std::max(c.r, std::max(c.g, c.b));
    return lo >= 130 && hi - lo <= 45;
}

std::string attribute(const std::string& line, const std::string& name) {
    // The leading space keeps a short name such as "c" from matching the tail of a longer
    // attribute name.
    const std::string key = " " + name + "=\"";
    const size_t at = line.find(key);
    if (at == std::string::npos) return "";
    const size_t from = at + key.size(), to = line.find('"', from);
    return to == std::string::npos ? "" : line.substr(from, to - from);
}

// Attribute values arrive with their XML entities still encoded, so the quote marks are translated
// here. Anything else longer than one character becomes '\0', which loadFont skips.
char entityChar(const std::string& text) {
    if (text == "&quot;") return '"';
    if (text == "&apos;") return '\'';
    if (text == "&amp;") return '&';
    return text.size() == 1 ? text[0] : '\0';
}

// The seven zeros here must agree with the size of the digits array in readLine.
const char kLayout[] = "00'00\"000";  // what a line holds; digits are read, the rest is known

}  // namespace

// Clears the old glyphs first and ends with either the full set or none, so loaded() is enough for
// readLine to look up any digit or separator without checking.
bool TimesReader::loadFont(const std::string& xmlPath) {
    glyphs.clear();
    std::ifstream in(xmlPath);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    // With no slash in the path, npos + 1 wraps to 0 and the folder is empty, leaving the picture
    // name relative to the current folder.
    const std::string folder = xmlPath.substr(0, xmlPath.find_last_of('/') + 1);
    const size_t texture = xml.find("<Texture");
    if (texture == std::string::npos) return false;
    const std::string pictureName = attribute(xml.substr(texture, xml.find('>', texture) - texture), "filename");
    ScreenFrame picture;
    if (pictureName.empty() || !ImageFiles::load(folder + pictureName, picture)) return false;

    std::istringstream lines(xml);
    std::string line;
    while (std::getline(lines, line)) {
        // Parsing goes line by line, so a glyph's element is read only if its attributes stand on
        // the same line as its opening.
        if (line.find("<c ") == std::string::npos) continue;
        const char c = entityChar(attribute(line, "c"));
        if (!((c >= '0' && c <= '9') || c == '\'' || c == '"')) continue;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (std::sscanf(attribute(line, "r").c_str(), "%d,%d,%d,%d", &x1, &y1, &x2, &y2) != 4) continue;
        Glyph g;
        // The right and bottom edges are exclusive: x from 10 to 18 is a width of 8.
        g.width = x2 - x1;
        g.height = y2 - y1;
        g.underhang = std::atoi(attribute(line, "u").c_str());
        g.overhang = std::atoi(attribute(line, "o").c_str());
        if (g.width <= 0 || g.height <= 0) continue;
        g.ink.assign(static_cast<size_t>(g.width) * g.height, 0);
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                if (picture.alphaAt(x1 + x, y1 + y) < 128) continue;
                g.ink[static_cast<size_t>(y) * g.width + x] = 1;
                ++g.inkCount;
            }
        }
        glyphs[c] = std::move(g);
    }
    for (char c : std::string("0123456789'\"")) {
        if (!glyphs.count(c)) {
            glyphs.clear();
            return false;
        }
    }
    return true;
}

// A perfect match scores twice inkCount. Background on background adds nothing, so large empty
// boxes gain no advantage over small ones.
int TimesReader::match(const ScreenFrame& frame, const Glyph& g, int x, int y) const {
    int score = 0;
    for (int gy = 0; gy < g.height; ++gy) {
        for (int gx = 0; gx < g.width; ++gx) {
            const bool want = g.ink[static_cast<size_t>(gy) * g.width + gx] != 0;
            const bool have = inkOnScreen(frame.at(x + gx, y + gy));
            if (want && have) score += 2;
            else if (want != have) score -= 1;
        }
    }
    return score;
}

// Finds the line's height first, then walks kLayout with a pen, choosing the best-scoring digit at
// each zero. One doubtful digit rejects the whole line, so a partly covered time is never returned
// as a number.
int TimesReader::readLine(const ScreenFrame& frame, int line) const {
    if (!loaded() || line < 0 || line >= kLines) return -1;
    // The line's height on screen may sit a pixel or two off the layout; the first glyph finds it.
    const int x0 = left(frame.width), y0 = top(line);
    int bestDy = 0, bestFirst = -(1 << 30);
    // Only the vertical offset is kept from this search. The horizontal one is tried just to let
    // the first digit line up, and is searched again below.
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            for (char c = '0'; c <= '9'; ++c) {
                const Glyph& g = glyphs.at(c);
                const int s = match(frame, g, x0 + dx + g.underhang, y0 + dy);
                if (s > bestFirst) {
                    bestFirst = s;
                    bestDy = dy;
                }
            }
        }
    }
    const int y = y0 + bestDy;
    int pen = x0;
    int digits[7];
    int d = 0;
    for (const char* p = kLayout; *p; ++p) {
        // Separators are not compared with the screen; they only move the pen by their own width.
        if (*p != '0') {
            const Glyph& g = glyphs.at(*p);
            pen += g.underhang + g.width + g.overhang;
            continue;
        }
        char bestChar = 0;
        int bestScore = -(1 << 30), bestShift = 0;
        // Each digit may sit two pixels either side of the pen, and the shift found is carried
        // into the pen below, so small spacing errors do not add up along the line.
        for (int dx = -2; dx <= 2; ++dx) {
            for (char c = '0'; c <= '9'; ++c) {
                const Glyph& g = glyphs.at(c);
                const int s = match(frame, g, pen + dx + g.underhang, y);
                if (s > bestScore) {
                    bestScore = s;
                    bestChar = c;
                    bestShift = dx;
                }
            }
        }
        // The score needed is inkCount itself. For a glyph of 30 ink pixels with no stray ink
        // around it, 20 found give 40 - 10 = 30 and pass, while 19 give 38 - 11 = 27 and fail.
        const Glyph& g = glyphs.at(bestChar);
        // Less than half the glyph's ink found: the line is not legible.
        if (bestScore < g.inkCount) return -1;
        digits[d++] = bestChar - '0';
        pen += bestShift + g.underhang + g.width + g.overhang;
    }
    const int minutes = digits[0] * 10 + digits[1], seconds = digits[2] * 10 + digits[3];
    // Seconds of 60 or more cannot occur in a time, so they reveal a misread digit.
    if (seconds >= 60) return -1;
    // For example 01'23"456 gives 60000 + 23000 + 456 = 83456.
    return minutes * 60000 + seconds * 1000 + digits[4] * 100 + digits[5] * 10 + digits[6];
}

// Advances the pen by the same underhang, width and overhang as readLine, so text drawn at left()
// and top() lies where the reader looks. Characters without a glyph are skipped and take no space.
void TimesReader::drawText(ScreenFrame& frame, int x, int y, const std::string& text, const Rgb& colour) const {
    int pen = x;
    for (char c : text) {
        const auto found = glyphs.find(c);
        if (found == glyphs.end()) continue;
        const Glyph& g = found->second;
        pen += g.underhang;
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                if (g.ink[static_cast<size_t>(gy) * g.width + gx]) frame.set(pen + gx, y + gy, colour);
        pen += g.width + g.overhang;
    }
}
