// The race HUD's arithmetic: alpha clamps of the phase schedule, the growing start banner, and
// the place and lap time texts.
#include "race/RaceHud.h"

#include <gtest/gtest.h>

using irr::core::recti;

namespace {

TEST(RaceHudSchedule, AlphasClampToTheirRanges) {
    // Countdown (575 - 2 s), texts (2 (260 - s)), end phase (2 e, texts at most 200), result (1535 - 8 e).
    EXPECT_EQ(RaceHud::clampAlpha(575 - 2 * 220), 135);
    EXPECT_EQ(RaceHud::clampAlpha(575 - 2 * 81), 255);
    EXPECT_EQ(RaceHud::clampAlpha(2 * (260 - 220)), 80);
    EXPECT_EQ(RaceHud::clampAlpha(2 * 240), 255);
    EXPECT_EQ(RaceHud::clampAlpha(2 * 240, 200), 200);
    EXPECT_EQ(RaceHud::clampAlpha(1535 - 8 * 240), 0);
    EXPECT_EQ(RaceHud::clampAlpha(1535 - 8 * 191), 7);
    EXPECT_EQ(RaceHud::clampAlpha(1535 - 8 * 160), 255);
}

TEST(RaceHudSchedule, StartBannerGrowsToAlmostTwiceItsSizeAboutItsPoint) {
    EXPECT_EQ(RaceHud::startBannerRect(1024, 768, 80), recti(312, 304, 824, 496));
    // Last start-signal tick: 1 + 79/80 times the size.
    const float s = 1.0f + 79.0f / 80.0f;
    EXPECT_EQ(RaceHud::startBannerRect(1024, 768, 1),
              recti(512 - static_cast<int>(200 * s), 384 - static_cast<int>(80 * s), 512 + static_cast<int>(312 * s),
                    384 + static_cast<int>(112 * s)));
    EXPECT_EQ(RaceHud::clampAlpha(4 * 1), 4);
}

TEST(RaceHudTexts, PlaceAndCumulativeSplits) {
    EXPECT_EQ(RaceHud::placeText(3), " 3/14");
    EXPECT_EQ(RaceHud::placeText(14), "14/14");
    EXPECT_EQ(RaceHud::timesText(0, 0, 0), "00'00\"000\n00'00\"000\n00'00\"000\n");
    EXPECT_EQ(RaceHud::timesText(61234, 125000, 3599999), "01'01\"234\n02'05\"000\n59'59\"999\n");
}

}  // namespace
