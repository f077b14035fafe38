// Picture against screen, pixel by pixel over the opaque part of the picture.
#include "screen_pilot/SignMatcher.h"

#include "screen_pilot/ImageFiles.h"

#include <cstdlib>

#include <cstdlib>

namespace {

// Averages the three channel differences in whole numbers, so the remainder is dropped:
// differences of 10, 20 and 31 give 20.
int distance(const Rgb& a, const Rgb& b) { return (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) / 3; }

}  // namespace

bool SignMatcher::load(const std::string& pngPath, int x, int y) {
    left = x;
    top = y;
    return ImageFiles::load(pngPath, picture);
}

double SignMatcher::difference(const ScreenFrame& frame) const {
    long total = 0, n = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.alphaAt(x, y) < 250) continue;
            total += distance(picture.at(x, y), frame.at(left + x, top + y));
            ++n;
        }
    }
    // Without opaque pixels, as before a picture is loaded, the result is 255, which is above
    // every limit used below.
    return n ? static_cast<double>(total) / n : 255.0;
}

bool SignMatcher::shows(const ScreenFrame& frame) const {
    long opaque = 0, opaqueCount = 0, clear = 0, clearCount = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int a = picture.alphaAt(x, y);
            const Rgb s = frame.at(left + x, top + y);
            const int brightness = (s.r + s.g + s.b) / 3;
            if (a >= 250) {
                opaque += brightness;
                ++opaqueCount;
            } else if (a == 0) {
                clear += brightness;
                ++clearCount;
            }
        }
    }
    // Contrast needs pixels of both kinds; a picture lacking either is judged by colour alone,
    // which also avoids dividing by zero.
    if (!opaqueCount || !clearCount) return difference(frame) < kShownDifference;
    // Half-transparent edges belong to neither mean. With opaque pixels averaging 200 and the
    // scene around them 180, the contrast of 20 is refused however well the colours match.
    const double contrast = static_cast<double>(opaque) / opaqueCount - static_cast<double>(clear) / clearCount;
    return difference(frame) < kShownDifference && std::abs(contrast) >= kShownContrast;
}

int SignMatcher::closer(const ScreenFrame& frame, const SignMatcher& a, const SignMatcher& b) {
    const double da = a.difference(frame), db = b.difference(frame);
    // The winner must be clearly ahead as well as close: 30 against 50 passes (30 < 35), 40
    // against 50 gives -1.
    if (da < 0.7 * db && da < 60.0) return 0;
    if (db < 0.7 * da && db < 60.0) return 1;
    return -1;
}
