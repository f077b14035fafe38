// Tells which of the HUD's pictures shows on screen (the drive mode signs, the retire banner),
// by comparing the screen with the pictures as the game draws them.
#pragma once

#include "screen_pilot/ScreenFrame.h"

#include <string>

class SignMatcher {
public:
    // The picture and where the race puts its top-left corner.
    bool load(const std::string& pngPath, int x, int y);
    bool loaded() const { return picture.width > 0; }
    // Mean colour difference (0 to 255) over the picture's opaque pixels; large when it is not shown.
    double difference(const ScreenFrame& frame) const;
    // Whether the picture stands on screen: its opaque pixels match, and they stand out from what
    // shows through its transparent ones (a bright scene alone can match a light picture's colour).
    bool shows(const ScreenFrame& frame) const;
    // 0 when `a` shows rather than `b`, 1 for `b`, -1 when neither is clearly closer (or neither shows).
    static int closer(const ScreenFrame& frame, const SignMatcher& a, const SignMatcher& b);

    static constexpr double kShownDifference = 35.0;
    static constexpr double kShownContrast = 50.0;

private:
    ScreenFrame picture;
    int left = 0, top = 0;
};
