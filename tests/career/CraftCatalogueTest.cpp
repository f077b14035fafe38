// Craft catalogue: the statistics the hub prints, the lookups and the shop's view of the tables.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "career/data/CraftCatalogue.h"
#include "career/data/ProgressRecord.h"

namespace {

// Checks the part tables through their lookups, with expected values written out by hand. The
// first tests turn a set of equipped rows into statistics and their printed text, and make sure
// that rows outside the tables are refused. The next ones walk the tables by category and row,
// where the shop's rows come first and the rivals' rows follow. The last tests use a record filled
// by a fixture to check the owned list, which ends at its first 0 or at the end of the array.
struct StatisticsCase {
    // One row index per part category, not item ids.
    int32_t equipped[kPartCategoryCount];
    // The blanks that start a line are a fixed prefix, not padding to a width: 86 has the same
    // three before it as 171.
    const char* text;
};

// Expected texts worked out independently from the part tables in 32-bit floats.
const StatisticsCase kStatisticsCases[] = {
    {{0, 0, 1, 0, 0}, "1000.2\n  5.04\n  6.67\n 0.278\n   400\n   171"},  // every career's start
    {{3, 2, 3, 2, 2}, "1096.2\n  7.53\n  9.02\n 0.389\n   238\n   106"},  // the best set-up
    {{4, 1, 2, 1, 1}, "962.5\n  6.10\n  7.80\n 0.333\n   350\n   146"},
    {{1, 0, 0, 0, 0}, "898.0\n  5.61\n  7.43\n 0.278\n   200\n   86"},
    {{7, 3, 3, 4, 4}, "1108.0\n  6.04\n  7.51\n 0.278\n   950\n   475"},  // rival rows
};

TEST(CareerCatalogue, StatisticsPrintAsTheCraftPanelShowsThem) {
    for (const StatisticsCase& c : kStatisticsCases) {
        CraftStatistics stats{};
        ASSERT_TRUE(craftStatistics(c.equipped, stats));
        EXPECT_EQ(craftStatisticsText(stats), c.text);
    }
}

TEST(CareerCatalogue, StatisticsRefuseRowsOutsideTheirTables) {
    // Each case has one bad index and is otherwise valid. As {7, 3, 3, 4, 4} is accepted above, 8,
    // 4, 4, 5 and 5 are the first indices past the end of their tables.
    const int32_t bad[][kPartCategoryCount] = {
        {8, 0, 1, 0, 0}, {0, 4, 1, 0, 0}, {0, 0, 4, 0, 0}, {0, 0, 1, 5, 0}, {0, 0, 1, 0, 5}, {-1, 0, 1, 0, 0}};
    for (const auto& equipped : bad) {
        // Filled with known values, so that the mass still being 1 shows that a refused call left
        // it alone.
        CraftStatistics stats{1, 2, 3, 4, 5, 6};
        EXPECT_FALSE(craftStatistics(equipped, stats));
        EXPECT_EQ(stats.mass, 1.0f);
    }
}

TEST(CareerCatalogue, RowsByCategoryAndIndex) {
    EXPECT_EQ(catalogueRow(kHullCategory, 0)->itemId, 1000);
    EXPECT_EQ(catalogueRow(kHullCategory, 7)->itemId, 2002);
    EXPECT_EQ(catalogueRow(kThrusterCategory, 2)->itemId, 1102);
    EXPECT_EQ(catalogueRow(kBatteryCategory, 1)->itemId, 1201);
    EXPECT_EQ(catalogueRow(kEngineCategory, 4)->itemId, 2301);
    EXPECT_EQ(catalogueRow(kSideEngineCategory, 3)->itemId, 2400);
    // Past the end, below zero or in an unknown category the lookup gives null, so callers have to
    // test the pointer before using it.
    EXPECT_EQ(catalogueRow(kHullCategory, 8), nullptr);
    EXPECT_EQ(catalogueRow(kThrusterCategory, -1), nullptr);
    EXPECT_EQ(catalogueRow(5, 0), nullptr);
    EXPECT_EQ(catalogueRow(-1, 0), nullptr);
    EXPECT_STREQ(hullRow(2)->bodyModel, "data/model/shuttle02body.x");
    EXPECT_STREQ(sideEngineRow(4)->model, "data/model/shuttle02side_e.x");
    EXPECT_EQ(thrusterRow(2)->turnRamp1, 5);
}

TEST(CareerCatalogue, ShopOffersEighteenPartsAndNoRivalRows) {
    std::set<int32_t> shopIds;
    for (int32_t category = 0; category < kPartCategoryCount; ++category) {
        for (int32_t row = 0; row < tableRowCount(category); ++row) {
            const PartRow* part = catalogueRow(category, row);
            // Reset for each part, so that a result left from the part before cannot pass for this
            // one.
            int32_t foundCategory = -1;
            int32_t foundRow = -1;
            const bool inShop = findShopItem(part->itemId, foundCategory, foundRow);
            // The row's place in the table and its id must agree: shop rows have ids below 2000,
            // the rival rows after them 2000 or more.
            if (row < shopRowCount(category)) {
                EXPECT_LT(part->itemId, 2000);
                EXPECT_NE(std::string(part->iconImage), "") << part->itemId;
                EXPECT_TRUE(inShop);
                EXPECT_EQ(foundCategory, category);
                EXPECT_EQ(foundRow, row);
                shopIds.insert(part->itemId);
            } else {
                EXPECT_GE(part->itemId, 2000);
                EXPECT_STREQ(part->iconImage, "") << part->itemId;
                EXPECT_FALSE(inShop) << part->itemId;
            }
        }
    }
    // A set drops duplicates, so 18 also proves that no two shop rows share an id.
    EXPECT_EQ(shopIds.size(), 18u);
    int32_t category = 0;
    int32_t row = 0;
    // 0 marks an empty owned slot and 1005 is no shop part's id, although it lies in the shop's
    // range.
    EXPECT_FALSE(findShopItem(0, category, row));
    EXPECT_FALSE(findShopItem(1005, category, row));
}

class CareerOwnedItems : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the copy: it zeroes the slots after the six items, and the 0 in slot 6
        // is what ends the list.
        initProgressRecord(record);
        const int32_t owned[] = {1000, 1100, 1200, 1300, 1400, 1201};
        std::memcpy(record.ownedItems, owned, sizeof owned);
    }
    ProgressRecord record;
};

TEST_F(CareerOwnedItems, OwnedIndexFindsPositionsAndStopsAtTheFirstZero) {
    EXPECT_EQ(ownedIndex(record, 1000), 0);
    EXPECT_EQ(ownedIndex(record, 1201), 5);
    EXPECT_EQ(ownedIndex(record, 1001), -1);
    // Searching for 0 must not return slot 6, the terminator.
    EXPECT_EQ(ownedIndex(record, 0), -1);
    record.ownedItems[7] = 1102;  // after the terminating 0: not part of the list
    EXPECT_EQ(ownedIndex(record, 1102), -1);
    EXPECT_EQ(firstFreeOwned(record), 6);
}

TEST_F(CareerOwnedItems, AllThirtyTwoEntriesUsed) {
    // With no 0 left in the list, the search has to stop at the end of the array. Slot 31 holds
    // 5000 + 31 = 5031.
    for (int32_t i = 0; i < kOwnedItemSlots; ++i) record.ownedItems[i] = 5000 + i;
    EXPECT_EQ(firstFreeOwned(record), -1);
    EXPECT_EQ(ownedIndex(record, 5031), 31);
    EXPECT_EQ(ownedIndex(record, 4999), -1);
}

}  // namespace
