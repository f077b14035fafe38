// Where the 1024 x 768 picture lands in windows of other sizes, how pointer positions map back,
// and which window a scale setting gives on a desktop.
#include "shell/framework/FramePresent.h"

#include <gtest/gtest.h>

using irr::core::dimension2du;
using irr::core::position2di;
using irr::core::recti;

namespace {

struct WindowCase {
    dimension2du window;
    recti picture;  // expected, top-left origin
};

const WindowCase kWindows[] = {
    {{1024, 768}, recti(0, 0, 1024, 768)},
    {{1536, 1152}, recti(0, 0, 1536, 1152)},
    {{2048, 1536}, recti(0, 0, 2048, 1536)},
    {{1920, 1080}, recti(240, 0, 1680, 1080)},   // a 16:9 screen: bars left and right
    {{3840, 2160}, recti(480, 0, 3360, 2160)},
    {{1280, 1024}, recti(0, 32, 1280, 992)},     // a 5:4 screen: bars above and below
    {{1376, 1032}, recti(0, 0, 1376, 1032)},
};

}  // namespace

TEST(FramePresent, ThePictureIsTheLargestOfItsShapeCentredInTheWindow) {
    for (const WindowCase& c : kWindows) {
        EXPECT_EQ(present::pictureRect(c.window), c.picture) << c.window.Width << "x" << c.window.Height;
    }
}

TEST(FramePresent, EveryPicturePixelIsReachedByThePointerAtItsPlaceInTheWindow) {
    for (const WindowCase& c : kWindows) {
        const double scaleX = double(c.picture.getWidth()) / 1024;
        const double scaleY = double(c.picture.getHeight()) / 768;
        int wrong = 0;
        for (int y = 0; y < 768; ++y) {
            for (int x = 0; x < 1024; ++x) {
                // The window pixel under the middle of picture pixel (x, y).
                const position2di at(c.picture.UpperLeftCorner.X + int((x + 0.5) * scaleX),
                                     c.picture.UpperLeftCorner.Y + int((y + 0.5) * scaleY));
                if (present::toPicture(at, c.window) != position2di(x, y)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << c.window.Width << "x" << c.window.Height;
    }
}

TEST(FramePresent, ThePointerOverTheBarsStaysOnThePictureEdge) {
    const dimension2du screen(1920, 1080);
    EXPECT_EQ(present::toPicture(position2di(10, 500), screen), position2di(0, 355));
    EXPECT_EQ(present::toPicture(position2di(1919, 1079), screen), position2di(1023, 767));
    EXPECT_EQ(present::toPicture(position2di(-5, -5), screen), position2di(0, 0));
}

TEST(FramePresent, TheScaleSettingGivesAWindowTheDesktopHolds) {
    struct Case {
        int scale;
        dimension2du work;
        dimension2du window;
    };
    const Case cases[] = {
        {100, {1920, 1080}, {1024, 768}},
        {150, {1920, 1200}, {1536, 1152}},
        {200, {2560, 1600}, {2048, 1536}},
        {200, {1920, 1080}, {1376, 1032}},  // too large for the desktop: the largest that fits
        {0, {1920, 1080}, {1376, 1032}},    // the largest that fits, beside a 48-pixel title bar
        {0, {3840, 2160}, {2816, 2112}},
        {150, {1024, 768}, {1024, 768}},    // never smaller than the picture
        {0, {800, 600}, {1024, 768}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(present::windowSizeFor(c.scale, c.work, 48), c.window)
            << c.scale << "% on " << c.work.Width << "x" << c.work.Height;
    }
}
