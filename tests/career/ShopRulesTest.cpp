// The shop page's rules on the progress record: the list, fitting owned parts, buying.
#include "career/data/CraftCatalogue.h"
#include "career/data/ProgressRecord.h"
#include "career/ShopPage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Builds a fresh career for each case and puts it through the shop's calls: the list of rows, the
// reason for a refusal, the choice of a part, and the purchase. A choice fits an owned part
// itself, but for a part still to buy it only answers whether to ask, and the purchase is a
// separate call. All state sits in the progress record, so each step is checked through its
// credits, fitted rows and owned items. The catalogue is walked as well, for part names and price
// tags.
ProgressRecord normalCareer(int32_t credits) {
    ProgressRecord record;
    initProgressRecord(record);
    record.gameMode = 1;
    startCareer(record);
    record.credits = credits;
    return record;
}

// The buffer needs kListSlots entries. Unused slots come back as -1 at the end, so the expected
// vectors are always full length, as in {1, 2, -1, -1}.
std::vector<int> listOf(const ProgressRecord& record, int category) {
    int rows[ShopPage::kListSlots];
    ShopPage::listRowsOf(record, category, rows);
    return std::vector<int>(rows, rows + ShopPage::kListSlots);
}

// Goes through all slots instead of stopping at the first match, so a part stored twice counts as
// 2.
int ownedCount(const ProgressRecord& record, int32_t itemId) {
    int count = 0;
    for (int32_t id : record.ownedItems) count += id == itemId;
    return count;
}

TEST(ShopRules, TheListHoldsEveryShopRowButTheFittedOne) {
    ProgressRecord record = normalCareer(0);
    EXPECT_EQ(listOf(record, kHullCategory), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(listOf(record, kThrusterCategory), (std::vector<int>{1, 2, -1, -1}));
    EXPECT_EQ(listOf(record, kBatteryCategory), (std::vector<int>{0, 2, 3, -1}));  // battery row 1 is fitted
    // Fitting row 3 by hand takes it out of the list and brings row 0 back. The rows stay in
    // ascending order with no gap.
    record.equipped[kHullCategory] = 3;
    EXPECT_EQ(listOf(record, kHullCategory), (std::vector<int>{0, 1, 2, 4}));
}

TEST(ShopRules, AnOwnedPartIsFittedAtOnceWithoutCost) {
    ProgressRecord record = normalCareer(3000);
    // Battery row 0 is among the starting parts but not fitted, so choosing it changes the
    // equipment with no question and no charge.
    EXPECT_EQ(ShopPage::choosePart(record, kBatteryCategory, 0), ShopPage::Choice::Equipped);
    EXPECT_EQ(record.equipped[kBatteryCategory], 0);
    EXPECT_EQ(record.credits, 3000);
    EXPECT_EQ(listOf(record, kBatteryCategory), (std::vector<int>{1, 2, 3, -1}));
}

TEST(ShopRules, APartIsAskedAboutOnlyWhenTheCreditsPayForIt) {
    // Prices come from the table, so the limits tested here move with it when a price is changed.
    const int32_t price = thrusterTable[1].price;
    struct Case {
        int32_t credits;
        ShopPage::Choice expected;
    };
    // The limit is inclusive: exactly the price is enough to be asked, one credit less is refused.
    for (const Case& c : {Case{price, ShopPage::Choice::AskPurchase}, Case{price + 1, ShopPage::Choice::AskPurchase},
                          Case{price - 1, ShopPage::Choice::Refused}}) {
        ProgressRecord record = normalCareer(c.credits);
        // Comparing the whole record with this copy catches any side effect, be it a charge, a
        // fitted part or an added item.
        const ProgressRecord before = record;
        EXPECT_EQ(ShopPage::choosePart(record, kThrusterCategory, 1), c.expected) << c.credits;
        EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << "asking changes nothing";
    }
    // With this many credits, a refusal below cannot come from the price.
    ProgressRecord record = normalCareer(100000);
    EXPECT_EQ(ShopPage::choosePart(record, kThrusterCategory, -1), ShopPage::Choice::Refused);  // empty slot
    EXPECT_EQ(ShopPage::choosePart(record, kThrusterCategory, 3), ShopPage::Choice::Refused);   // rivals' row
}

TEST(ShopRules, BuyingAtExactlyTheCreditsLeavesNothingAndFitsThePart) {
    const int32_t price = engineTable[2].price;
    ProgressRecord record = normalCareer(price);
    // Buying charges the price, adds the item to the owned list and fits it, all in one call. The
    // checks below look at each of the three.
    ASSERT_TRUE(ShopPage::buyPart(record, kEngineCategory, 2));
    EXPECT_EQ(record.credits, 0);
    EXPECT_EQ(record.equipped[kEngineCategory], 2);
    EXPECT_EQ(ownedIndex(record, engineTable[2].itemId), 6);  // after the six starting parts
    // Row 2 is now the fitted one, so the list offers rows 0 and 1 and fills the other two slots
    // with -1.
    EXPECT_EQ(listOf(record, kEngineCategory), (std::vector<int>{0, 1, -1, -1}));
    // Owned now: choosing it again fits it, a second purchase is refused.
    EXPECT_FALSE(ShopPage::buyPart(record, kEngineCategory, 2));
    // The refused second purchase must not have stored the item again.
    EXPECT_EQ(ownedCount(record, engineTable[2].itemId), 1);
}

TEST(ShopRules, BuyingIsRefusedWhenShortOrWhenTheOwnedListIsFull) {
    // One credit short is refused, and the record stays the same byte for byte.
    ProgressRecord record = normalCareer(hullTable[1].price - 1);
    const ProgressRecord before = record;
    EXPECT_FALSE(ShopPage::buyPart(record, kHullCategory, 1));
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);

    ProgressRecord full = normalCareer(1000000);
    // Slots 0 to 5 hold the starting parts. The loop fills the rest, beginning with id 9006 in
    // slot 6, so a new part finds no free slot although the credits would pay for it.
    for (int32_t i = 6; i < kOwnedItemSlots; ++i) full.ownedItems[i] = 9000 + i;  // outside data filled it
    EXPECT_EQ(ShopPage::choosePart(full, kHullCategory, 1), ShopPage::Choice::Refused);
    EXPECT_FALSE(ShopPage::buyPart(full, kHullCategory, 1));
    EXPECT_EQ(full.credits, 1000000);
}

TEST(ShopRules, ARefusalSaysWhyInTheSameTermsAsTheRules) {
    const int32_t price = hullTable[1].price;
    ProgressRecord full = normalCareer(1000000);
    for (int32_t i = 6; i < kOwnedItemSlots; ++i) full.ownedItems[i] = 9000 + i;
    // Each row has a record of its own along with the refusal and the exact words expected for it.
    const struct {
        const char* what;
        ProgressRecord record;
        int category, row;
        ShopPage::Refusal refusal;
        std::string text;
    } rows[] = {
        {"too dear", normalCareer(price - 1), kHullCategory, 1, ShopPage::Refusal::TooDear,
         "Not enough credits: " + std::to_string(price) + " needed, " + std::to_string(price - 1) + " held."},
        {"no room", full, kHullCategory, 1, ShopPage::Refusal::NoRoom, "No room for another part: 32 owned already."},
        {"empty slot", normalCareer(price), kHullCategory, -1, ShopPage::Refusal::NoPart,
         "No part in this place of the list."},
        {"no category", normalCareer(price), -1, 0, ShopPage::Refusal::NoPart, "No part in this place of the list."},
        {"affordable", normalCareer(price), kHullCategory, 1, ShopPage::Refusal::None, ""},
        {"owned, even when broke", normalCareer(0), kHullCategory, 0, ShopPage::Refusal::None, ""},
    };
    for (const auto& row : rows) {
        // Choosing may fit a part and so needs a record it can change, while the table is const.
        // It also comes last, so that both refusal calls see the record as it was set up.
        ProgressRecord record = row.record;
        EXPECT_EQ(ShopPage::refusalOf(record, row.category, row.row), row.refusal) << row.what;
        EXPECT_EQ(ShopPage::refusalText(record, row.category, row.row), row.text) << row.what;
        // A reason is given exactly when the choice is refused.
        EXPECT_EQ(ShopPage::choosePart(record, row.category, row.row) == ShopPage::Choice::Refused, !row.text.empty())
            << row.what;
    }
}

// The shop shows tag N on every part of tag N, so one tag must never stand for two prices. Tag 1
// marks the parts every career starts with; it is never shown because they are always owned.
// The purchase question names the part and its price: every shop part has a name of its own,
// and the words give the price and what is left of the credits.
TEST(ShopRules, ThePurchaseQuestionNamesThePartItsPriceAndTheCreditsLeft) {
    for (int c = 0; c < kPartCategoryCount; ++c) {
        // A new set for each category: names have to differ within a category, and one category is
        // not compared with another.
        std::set<std::string> names;
        for (int j = 0; j < shopRowCount(c); ++j) {
            const std::string name = ShopPage::partName(c, j);
            EXPECT_FALSE(name.empty()) << c << " " << j;
            EXPECT_TRUE(names.insert(name).second) << name << " twice";
        }
        // One past the last shop row gives an empty string, not null. For thrusters that is row 3,
        // which exists in the catalogue but belongs to the rivals.
        EXPECT_STREQ(ShopPage::partName(c, shopRowCount(c)), "");
    }
    const ProgressRecord record = normalCareer(3000);
    const int32_t price = thrusterTable[1].price;
    EXPECT_EQ(ShopPage::purchaseText(record, kThrusterCategory, 1),
              "Quick jets for " + std::to_string(price) + " credits.\nYou keep " + std::to_string(3000 - price) +
                  " of your 3000 credits.");
    // An empty slot has no part to ask about, so the question is empty too.
    EXPECT_EQ(ShopPage::purchaseText(record, kThrusterCategory, -1), "");
}

TEST(ShopRules, EveryPriceTagStandsForOnePrice) {
    ProgressRecord record = normalCareer(0);
    // Gathers the different prices found under each tag. Two parts of one tag at 500 and 600 would
    // leave two values in its set and fail below, while two parts at 500 leave one.
    std::map<int32_t, std::set<int32_t>> prices;
    for (int32_t c = 0; c < kPartCategoryCount; ++c) {
        for (int32_t row = 0; row < shopRowCount(c); ++row) {
            const PartRow* part = catalogueRow(c, row);
            ASSERT_GE(part->priceTag, 1);
            prices[part->priceTag].insert(part->price);
            if (part->priceTag == 1) {
                // The record is a newly started career, so a tag 1 part missing from it would be
                // one the player has to buy.
                EXPECT_GE(ownedIndex(record, part->itemId), 0) << "tag 1 on a part to buy: " << part->itemId;
            }
        }
    }
    for (const auto& [tag, values] : prices) {
        // Tag 1 may cover several prices, so only the other tags are held to one.
        if (tag != 1) {
            EXPECT_EQ(values.size(), 1u) << "tag " << tag;
        }
    }
}

}  // namespace
