// The career's economy: price tags, and prices paced against the course prizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "career/data/CraftCatalogue.h"
#include "career/data/CourseTable.h"

namespace {

// Holds the shop's prices to rules about price tags, the credits a career starts with and the
// prizes of the championship courses. The tests walk the shop rows of each category and tell the
// parts a career begins with from those to be bought by a fixed list of six ids, which has to
// match what startCareer hands out. Prizes are read from the course table, so changing a price or
// a prize can break a rule here without any expected number being edited.
bool ownedAtStart(int32_t itemId) {
    return itemId == 1000 || itemId == 1100 || itemId == 1200 || itemId == 1300 || itemId == 1400 ||
           itemId == 1201;
}

TEST(CareerEconomy, EveryShopRowHasAPriceTagShowingItsPrice) {
    std::map<int32_t, int32_t> priceOfTag;
    int32_t otherRows = 0;
    for (int32_t category = 0; category < kPartCategoryCount; ++category) {
        for (int32_t row = 0; row < shopRowCount(category); ++row) {
            const PartRow* part = catalogueRow(category, row);
            SCOPED_TRACE(part->itemId);
            if (ownedAtStart(part->itemId)) {
                EXPECT_EQ(part->priceTag, 1);
            } else if (part->itemId == 1001) {
                EXPECT_EQ(part->price, 10000);
                EXPECT_EQ(part->priceTag, 2);
            } else {
                ++otherRows;
                EXPECT_GT(part->price, 0);
                EXPECT_GE(part->priceTag, 3);
                EXPECT_LE(part->priceTag, 13);
                // One picture per tag, so one price per tag.
                EXPECT_TRUE(priceOfTag.emplace(part->priceTag, part->price).second) << "tag used twice";
            }
        }
    }
    // Eleven parts with different tags from 3 to 13 use each of these eleven tags exactly once.
    EXPECT_EQ(otherRows, 11);
    // This part is owned at the start, so the loop checks its tag but not its price.
    EXPECT_EQ(batteryRow(1)->price, 5000);
}

int32_t bestOpeningPrize() {
    int32_t best = 0;
    for (int32_t c = kFirstChampionshipCourse; c <= kLastChampionshipCourse; ++c) {
        // 0 is the unlock level a new career has. If no course were open, the result would stay 0,
        // which the caller asserts against.
        if (!courseLocked(c, 0)) best = std::max(best, courseTable[c].prize);
    }
    return best;
}

// The first upgrade comes early on Easy, yet is worth more than a couple of wins.
TEST(CareerEconomy, CheapestUpgradeIsWorthTwoWinsAndWithinReachOfAnEasyStart) {
    // The credits that the career start test expects for mode 0 without the tutorial.
    constexpr int32_t kEasyStart = 10000 - 5000;
    // Starts far above the prices, so that the first part not yet owned replaces it.
    int32_t cheapest = 1 << 30;
    for (int32_t category = 0; category < kPartCategoryCount; ++category) {
        for (int32_t row = 0; row < shopRowCount(category); ++row) {
            const PartRow* part = catalogueRow(category, row);
            if (!ownedAtStart(part->itemId)) cheapest = std::min(cheapest, part->price);
        }
    }
    const int32_t prize = bestOpeningPrize();
    ASSERT_GT(prize, 0);
    // With a best opening prize of 1000, for example, the cheapest part would have to cost from
    // 2000 to 7000.
    EXPECT_GE(cheapest, 2 * prize);
    EXPECT_LE(cheapest, kEasyStart + 2 * prize);
}

TEST(CareerEconomy, BestSetUpNeedsMoreThanOneWinOnEveryCourse) {
    // The best set-up is the dearest shop row of every category.
    const int32_t bestRows[kPartCategoryCount] = {3, 2, 3, 2, 2};
    int32_t bestSetUp = 0;
    for (int32_t category = 0; category < kPartCategoryCount; ++category) {
        for (int32_t row = 0; row < shopRowCount(category); ++row) {
            // Checks the rows chosen above against the table; a part that costs as much as the
            // best one passes.
            EXPECT_LE(catalogueRow(category, row)->price, catalogueRow(category, bestRows[category])->price);
        }
        bestSetUp += catalogueRow(category, bestRows[category])->price;
    }
    int32_t everyCourseOnce = 0;
    for (int32_t c = kFirstChampionshipCourse; c <= kLastChampionshipCourse; ++c) {
        everyCourseOnce += courseTable[c].prize;
    }
    // Even the undiminished 10000 plus one win on each championship course must not pay for the
    // whole set-up.
    EXPECT_GT(bestSetUp, 10000 + everyCourseOnce);
}

}  // namespace
