// The career hub in a real window: its texts, the main menu, the quit question, and the shop
// page: fitting owned parts, buying at exactly the credits, refusals, its navigation and back.
#include "career/data/CraftCatalogue.h"
#include "career/data/ProgressRecord.h"
#include "career/SceneGameMenu.h"
#include "frontend/ScreenScript.h"
#include "shell/framework/ScreenPanel.h"

#include <algorithm>
#include <cwchar>
#include <string>

using namespace irr;

namespace {

std::wstring row(const int32_t (&counts)[4], int32_t finishTime, bool ratioText) {
    wchar_t countsText[128];
    wchar_t ratio[128];
    SceneGameMenu::recordRowTexts(counts, finishTime, countsText, 128, ratio, 128);
    return ratioText ? ratio : countsText;
}

TEST(CareerRecordRow, CountsRatioAndBestTime) {
    const int32_t none[4] = {0, 0, 0, 0};
    const int32_t some[4] = {3, 1, 0, 12};
    EXPECT_EQ(row(some, 0, false), L"   3      1      0     12");
    EXPECT_EQ(row(none, 0, true), L"0.000        --:--.---");      // no races: ratio 0
    EXPECT_EQ(row(some, 59999, true), L"0.188        --:--.---");  // under a minute reads as none
    EXPECT_EQ(row(some, 60000, true), L"0.188        01:00.000");
    EXPECT_EQ(row(some, 754321, true), L"0.188        12:34.321");
}

std::string text(gui::IGUIElement* element) { return core::stringc(element->getText()).c_str(); }

// Screen positions once the hub has slid in.
core::position2di mainButton(int i) { return {17 + 90, 80 + 42 * i + 20}; }
const core::position2di kHullPanel(330, 90);
core::position2di hullListSlot(int k) { return {232 + 6 + 94, 166 + 14 + 80 * k + 40}; }
const core::position2di kShopBackButton(232 + 90, 560 + 20);

int visibleMessages(const SceneGameMenu& hub) {
    return static_cast<int>(std::count_if(std::begin(hub.messages), std::end(hub.messages),
                                          [](gui::IGUIImage* message) { return message->isVisible(); }));
}

class HubScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        initProgressRecord(record);
        record.gameMode = 1;
        startCareer(record);
    }
    ProgressRecord record;
};

TEST_F(HubScreen, ShowsMoneyStatisticsAndTheCareerRecord) {
    record.results[1][0] = 2;  // ARIES: won twice, once second
    record.results[1][1] = 1;
    record.bestTimes[1] = {20000, 40000, 59999, 0};  // under a minute
    record.results[3][3] = 2;  // GEMINI: two other places
    record.bestTimes[3] = {30000, 60000, 83456, 0};
    record.results[0][0] = 5;  // the practice track: its own row, outside the totals
    Scripted<SceneGameMenu> hub(context, &record);
    hub.captures = {{40, "career_hub.png"}};
    hub.script = [&](int step) {
        if (step == 31) {
            EXPECT_EQ(text(hub.moneyText), " 3000");
            CraftStatistics stats{};
            ASSERT_TRUE(craftStatistics(record.equipped, stats));
            EXPECT_EQ(text(hub.statisticsText), craftStatisticsText(stats));
            EXPECT_EQ(text(hub.countsTexts[0]), "   2      1      0      0");
            EXPECT_EQ(text(hub.ratioTexts[0]), "0.667        --:--.---");
            EXPECT_EQ(text(hub.ratioTexts[2]), "0.000        01:23.456");
            EXPECT_EQ(text(hub.ratioTexts[4]), "0.000        --:--.---");
            EXPECT_EQ(text(hub.countsTexts[12]), "   5      0      0      0");
            EXPECT_EQ(text(hub.countsTexts[13]), "   2      1      0      2");
            EXPECT_EQ(text(hub.ratioTexts[13]), "0.400");
            // Slid into place.
            EXPECT_EQ(hub.menuPanel->getAbsolutePosition().UpperLeftCorner, core::position2di(5, 20));
            EXPECT_EQ(hub.careerPanel->getAbsolutePosition().UpperLeftCorner, core::position2di(1024 - 235 - 210, 22));
            EXPECT_EQ(hub.messageBar->getAbsolutePosition().UpperLeftCorner, core::position2di(0, 768 + 45 - 210));
        }
        if (step == 35) hub.pointer(mainButton(1).X, mainButton(1).Y);
        if (step == 36) {
            EXPECT_EQ(hub.hoveredAction, SceneGameMenu::kCourseSelect);
            EXPECT_TRUE(hub.messages[1]->isVisible());
        }
        if (step == 45) hub.key(KEY_ESCAPE);
    };
    int32_t next = 5;
    ASSERT_TRUE(hub.run(&next));
    EXPECT_EQ(next, 2);
}

TEST_F(HubScreen, MainMenuWrapsAndTheQuitQuestionCanBeDeclined) {
    Scripted<SceneGameMenu> hub(context, &record);
    hub.captures = {{47, "career_hub_quit.png"}};
    std::vector<int> seen;
    hub.script = [&](int step) {
        if (step == 31) {
            pushPadButton(6);  // the pad's cancel before anything was confirmed: nothing
        }
        if (step == 33) {
            EXPECT_EQ(hub.fadeOutCounter, -1);
            seen.push_back(hub.pad(SceneLoop::Up));    // from none: the fifth button
            seen.push_back(hub.pad(SceneLoop::Down));  // wraps to the first
            seen.push_back(hub.pad(SceneLoop::Down));
            seen.push_back(hub.pad(SceneLoop::Left));  // stays
            seen.push_back(hub.pad(SceneLoop::Up));
            seen.push_back(hub.pad(SceneLoop::Up));    // wraps to the fifth
            pushPadButton(0);                         // ask to quit
        }
        if (step == 45) {
            EXPECT_EQ(hub.chosenAction, SceneGameMenu::kQuitQuestion);
            EXPECT_TRUE(hub.quitDialog.shown);
            pushPadHat(SDL_HAT_LEFT);  // "yes" highlighted...
        }
        if (step == 48) pushPadButton(6);  // ...but the question is dismissed
        if (step == 60) {
            EXPECT_FALSE(hub.quitDialog.window->isVisible());
            EXPECT_EQ(hub.chosenAction, SceneGameMenu::kShopBack);
            pushPadButton(0);  // the closed question's "yes" must not act any more
        }
        if (step == 62) {
            EXPECT_EQ(hub.fadeOutCounter, -1);
            pushPadButton(6);  // after the declined question the pad's back leaves for the title
        }
    };
    int32_t next = 5;
    ASSERT_TRUE(hub.run(&next));
    EXPECT_EQ(seen, (std::vector<int>{101, 10, 11, 11, 10, 101}));
    EXPECT_EQ(next, 2);
}

TEST_F(HubScreen, ShopFitsOwnedPartsFreeAndBuysAtExactlyTheCredits) {
    const int32_t price = thrusterTable[1].price;
    record.credits = price;
    record.ownedItems[6] = hullTable[1].itemId;  // a second hull owned already
    Scripted<SceneGameMenu> hub(context, &record);
    hub.captures = {{88, "career_hub_shop.png"}, {104, "career_hub_purchase.png"}};
    ShopPage& shop = hub.shop;
    auto listed = [&] { return std::vector<int>(shop.listRows, shop.listRows + ShopPage::kListSlots); };
    hub.script = [&](int step) {
        if (step == 31) {
            hub.pointer(mainButton(0).X, mainButton(0).Y);
            hub.click();
            EXPECT_TRUE(hub.shopOpen);
        }
        if (step == 85) {
            hub.pointer(kHullPanel.X, kHullPanel.Y);
            EXPECT_EQ(shop.selectedCategory, 0);
            EXPECT_EQ(listed(), (std::vector<int>{1, 2, 3, 4}));
            EXPECT_FALSE(shop.priceTags[0][1]->isVisible());  // owned: no tag
            EXPECT_TRUE(shop.priceTags[0][2]->isVisible());
            EXPECT_TRUE(hub.messages[5]->isVisible());
        }
        if (step == 86) {
            hub.pointer(hullListSlot(0).X, hullListSlot(0).Y);
            EXPECT_EQ(hub.hoveredAction, SceneGameMenu::kShopList);
            hub.click();  // the owned hull: fitted at once, free, no question
            EXPECT_EQ(record.equipped[kHullCategory], 1);
            EXPECT_EQ(record.credits, price);
            EXPECT_EQ(hub.purchaseDialog.fadeInCounter, 0);
            EXPECT_EQ(listed(), (std::vector<int>{0, 2, 3, 4}));
            EXPECT_EQ(shop.parts[0][1]->getRelativePosition().UpperLeftCorner, core::position2di(236, 67));
        }
        if (step == 90) {
            pushPadHat(SDL_HAT_RIGHT);  // the thrusters
            pushPadHat(SDL_HAT_DOWN);   // their first listed part
            pushPadButton(0);
        }
        if (step == 92) {
            EXPECT_EQ(shop.selectedCategory, kThrusterCategory);
            EXPECT_EQ(shop.listedRow(shop.selectedListSlot), 1);
            EXPECT_EQ(hub.chosenAction, SceneGameMenu::kPurchaseQuestion);
            // The question names the part and its price.
            ASSERT_NE(hub.purchaseDialog.detail, nullptr);
            const std::string question = text(hub.purchaseDialog.detail);
            EXPECT_NE(question.find("Quick jets"), std::string::npos) << question;
            EXPECT_NE(question.find(std::to_string(price) + " credits"), std::string::npos) << question;
            EXPECT_EQ(hub.purchaseDialog.detail->getParent(), hub.purchaseDialog.window) << "it comes and goes with the box";
            pushPadHat(SDL_HAT_LEFT);  // "yes"
        }
        if (step == 105) pushPadButton(0);
        if (step == 107) {
            EXPECT_EQ(record.credits, 0);
            EXPECT_EQ(record.equipped[kThrusterCategory], 1);
            EXPECT_EQ(std::count(std::begin(record.ownedItems), std::end(record.ownedItems), thrusterTable[1].itemId), 1);
            EXPECT_EQ(listed(), (std::vector<int>{0, 2, -1, -1}));
            EXPECT_FALSE(shop.priceTags[1][1]->isVisible());
            EXPECT_TRUE(shop.priceTags[1][2]->isVisible());
            EXPECT_FALSE(shop.priceTags[1][0]->isVisible());  // the part it replaced: owned, in the list
            EXPECT_TRUE(shop.parts[1][0]->isVisible());
            EXPECT_EQ(hub.chosenAction, SceneGameMenu::kShopList);
            pushPadButton(0);  // a second confirm must not buy twice
        }
        if (step == 110) {
            EXPECT_EQ(record.credits, 0);
            EXPECT_EQ(std::count(std::begin(record.ownedItems), std::end(record.ownedItems), thrusterTable[1].itemId), 1);
            hub.key(KEY_ESCAPE);  // straight to the title, shop open or not
        }
    };
    int32_t next = 5;
    ASSERT_TRUE(hub.run(&next));
    EXPECT_EQ(next, 2);
}

TEST_F(HubScreen, ShopRefusesWhatTheCreditsDoNotPayForAndWrapsToItsBackButton) {
    SoundProbe sounds;
    const bool hearing = sounds.open(bank);
    record.credits = thrusterTable[1].price - 1;
    Scripted<SceneGameMenu> hub(context, &record);
    ShopPage& shop = hub.shop;
    std::vector<int> seen;
    hub.captures = {{87, "career_hub_shop_refused.png"}};
    hub.script = [&](int step) {
        if (step == 31) {
            hub.pad(SceneLoop::Left);  // the first main button
            pushPadButton(0);
        }
        if (step == 85) {
            seen.push_back(hub.pad(SceneLoop::Right));  // from none: the first category
            seen.push_back(hub.pad(SceneLoop::Left));   // wraps to the back button
            EXPECT_TRUE(shop.back.isLit());
            EXPECT_TRUE(hub.messages[10]->isVisible());
            EXPECT_FALSE(shop.listFrame->isVisible());
            seen.push_back(hub.pad(SceneLoop::Down));   // no list on the back button
            seen.push_back(hub.pad(SceneLoop::Right));  // wraps to the first category
            EXPECT_FALSE(shop.back.isLit());
            seen.push_back(hub.pad(SceneLoop::Right));
            seen.push_back(hub.pad(SceneLoop::Up));     // from none: the last slot
            seen.push_back(hub.pad(SceneLoop::Down));   // wraps to the first
            EXPECT_EQ(shop.selectedListSlot, 0);
            sounds.clear();
            pushPadButton(0);
        }
        if (step == 87) {
            // The reason, beside the slot clicked, and gone some seconds later.
            EXPECT_TRUE(hub.notice->isVisible());
            EXPECT_EQ(std::string(core::stringc(hub.notice->joinedText()).c_str()),
                      "Not enough credits: " + std::to_string(thrusterTable[1].price) + " needed, " +
                          std::to_string(record.credits) + " held.");
            const core::recti list = shop.listFrame->getAbsolutePosition();
            const core::recti at = hub.notice->getAbsolutePosition();
            EXPECT_LE(std::abs(at.getCenter().X - list.getCenter().X), 1) << "centred on the list";
            EXPECT_TRUE(at.UpperLeftCorner.Y >= list.LowerRightCorner.Y ||
                        at.LowerRightCorner.Y <= list.UpperLeftCorner.Y)
                << "beside the list, over none of its parts";
            EXPECT_TRUE(core::recti(0, 0, 1024, 768).isRectCollided(at) && at.UpperLeftCorner.X >= 0 &&
                        at.LowerRightCorner.X <= 1024 && at.LowerRightCorner.Y <= 768);
            EXPECT_EQ(record.credits, thrusterTable[1].price - 1);
            EXPECT_EQ(hub.purchaseDialog.fadeInCounter, 0);
            EXPECT_FALSE(hub.purchaseDialog.shown);
            if (hearing) {
                EXPECT_TRUE(sounds.played(sound::kRefuse));
                EXPECT_FALSE(sounds.played(sound::kConfirm));
            }
            hub.pad(SceneLoop::Down);  // an empty slot of the thrusters' list
            hub.pad(SceneLoop::Down);
            sounds.clear();
            pushPadButton(0);
        }
        if (step == 89) {
            if (hearing) {
                EXPECT_TRUE(sounds.played(sound::kRefuse));
            }
            EXPECT_EQ(std::string(core::stringc(hub.notice->joinedText()).c_str()),
                      "No part in this place of the list.");
            pushPadButton(6);  // the pad's back closes the page
        }
        if (step == 91) {
            EXPECT_FALSE(hub.shopOpen);
        }
        if (step == 88 + SceneGameMenu::kNoticeFrames - ScreenPanel::kFadeFrames) {
            EXPECT_EQ(hub.notice->alpha(), 255) << "still at full strength";
        }
        if (step == 88 + SceneGameMenu::kNoticeFrames + 1) {
            EXPECT_FALSE(hub.notice->isVisible()) << "faded away";
        }
        if (step == 145) {
            EXPECT_FALSE(shop.panels[0]->isVisible());
            EXPECT_FALSE(shop.craft->isVisible());
            EXPECT_EQ(hub.menuPanel->getColor().getAlpha(), 255u);
            EXPECT_TRUE(hub.careerPanel->isVisible()) << "the record is back with the menu";
            EXPECT_EQ(hub.careerPanel->getColor().getAlpha(), 255u);
        }
        if (step == 235) pushPadButton(6);  // and again: now it leaves for the title
    };
    int32_t next = 5;
    ASSERT_TRUE(hub.run(&next));
    EXPECT_EQ(seen, (std::vector<int>{13, 5, 5, 13, 13, 13, 13}));
    EXPECT_EQ(next, 2);
}

TEST_F(HubScreen, TheBackButtonClosesThePageAndTheMenuComesBack) {
    Scripted<SceneGameMenu> hub(context, &record);
    hub.script = [&](int step) {
        if (step == 31) {
            hub.pointer(mainButton(0).X, mainButton(0).Y);
            hub.click();
        }
        if (step == 85) {
            EXPECT_EQ(hub.menuPanel->getColor().getAlpha(), 51u);  // a fifth, behind the page
            // The career record lies under the page's craft drawing: gone, not showing through.
            EXPECT_FALSE(hub.careerPanel->isVisible());
            hub.pointer(232 + 90, 560 + 20);
            EXPECT_EQ(hub.hoveredAction, SceneGameMenu::kShopBack);
            hub.click();
            EXPECT_FALSE(hub.shopOpen);
            EXPECT_EQ(hub.chosenAction, SceneGameMenu::kOpenShop);
            hub.click();  // a second click on the same spot opens the page again
            EXPECT_TRUE(hub.shopOpen);
        }
        if (step == 87) hub.key(KEY_KEY_Q, false);
    };
    int32_t next = 10;
    ASSERT_TRUE(hub.run(&next));
    EXPECT_EQ(next, 2);
}

// Every category's list opens beside its panel, where the pointer can move on into it, and
// clear of the message bar below, whose help it would hide.
TEST_F(HubScreen, EveryCategorysListMeetsItsPanelAndStaysClearOfTheMessageBar) {
    Scripted<SceneGameMenu> hub(context, &record);
    hub.captures = {{86, "career_hub_shop_main_engine.png"}};
    ShopPage& shop = hub.shop;
    hub.script = [&](int step) {
        if (step == 31) {
            hub.pointer(mainButton(0).X, mainButton(0).Y);
            hub.click();
        }
        if (step == 85) {
            const core::recti bar = hub.messageBar->getAbsolutePosition();
            ASSERT_LT(bar.UpperLeftCorner.Y, 768);
            for (int c = 0; c < ShopPage::kCategories; ++c) {
                SCOPED_TRACE("category " + std::to_string(c));
                const core::position2di corner = shop.panels[c]->getAbsolutePosition().UpperLeftCorner;
                const core::recti zone(corner, corner + core::position2di(ShopPage::kPanelWidth, ShopPage::kPanelHeight));
                hub.pointer(zone.getCenter().X, zone.getCenter().Y);
                ASSERT_TRUE(shop.listFrame->isVisible());
                const core::recti list = shop.listFrame->getAbsolutePosition();
                EXPECT_LE(list.LowerRightCorner.Y, bar.UpperLeftCorner.Y);
                // Hover zone and list share at least an edge (both take their edges in).
                EXPECT_LE(std::max(zone.UpperLeftCorner.X, list.UpperLeftCorner.X),
                          std::min(zone.LowerRightCorner.X, list.LowerRightCorner.X));
                EXPECT_LE(std::max(zone.UpperLeftCorner.Y, list.UpperLeftCorner.Y),
                          std::min(zone.LowerRightCorner.Y, list.LowerRightCorner.Y));
                const core::recti slot = shop.slotHighlights[0]->getAbsolutePosition();
                hub.pointer(slot.getCenter().X, slot.getCenter().Y);
                EXPECT_EQ(hub.hoveredAction, SceneGameMenu::kShopList);
                EXPECT_EQ(shop.selectedCategory, c);
            }
            hub.pointer(shop.panels[kEngineCategory]->getAbsolutePosition().getCenter().X,
                        shop.panels[kEngineCategory]->getAbsolutePosition().getCenter().Y);
        }
        if (step == 90) hub.key(KEY_ESCAPE);
    };
    int32_t next = 5;
    ASSERT_TRUE(hub.run(&next));
    EXPECT_EQ(next, 2);
}

// The ways the page closes: its back button by the pointer or by the pad, or the pad's cancel
// while a category is pointed at.
enum class Closing { BackClicked, BackByPad, PadCancel };

struct PageClosing {
    const char* name;
    Closing how;
};

void PrintTo(const PageClosing& closing, std::ostream* out) { *out << closing.name; }

class HubPageClosing : public HubScreen, public ::testing::WithParamInterface<PageClosing> {};

// While the page closes and after, the message bar shows one help message at most; once the
// page is closed, the pad's cancel is the hub's own again and leaves for the title.
TEST_P(HubPageClosing, ShowsOneHelpMessageAtATimeAndThenThePadsCancelLeaves) {
    const PageClosing closing = GetParam();
    const bool byBackButton = closing.how != Closing::PadCancel;
    Scripted<SceneGameMenu> hub(context, &record);
    hub.maxSteps = 200;
    hub.captures = {{95, std::string("career_hub_closing_") + closing.name + ".png"}};
    int most = 0;
    int mostAt = -1;
    hub.script = [&](int step) {
        const int shown = visibleMessages(hub);
        if (shown > most) {
            most = shown;
            mostAt = step;
        }
        if (step == 31) {
            hub.pointer(mainButton(0).X, mainButton(0).Y);
            hub.click();
        }
        if (step == 85) {
            hub.pointer(kHullPanel.X, kHullPanel.Y);  // the hull's help
            switch (closing.how) {
                case Closing::BackClicked:
                    hub.pointer(kShopBackButton.X, kShopBackButton.Y);  // the back button's help
                    hub.click();
                    break;
                case Closing::BackByPad:
                    hub.pad(SceneLoop::Left);  // from the hull to the back button
                    pushPadButton(0);
                    break;
                case Closing::PadCancel:
                    pushPadButton(6);
                    break;
            }
        }
        if (step == 87) {
            EXPECT_FALSE(hub.shopOpen);
        }
        if (step == 100) hub.pointer(mainButton(2).X, mainButton(2).Y);  // the menu during the close
        if (step == 105 && byBackButton) pushPadButton(6);
        if (step == 107 && byBackButton) {
            EXPECT_EQ(hub.fadeOutCounter, -1);  // no cancel while the page is still closing
            EXPECT_GT(hub.shopCloseCounter, 0);
        }
        if (step == 140) {
            EXPECT_EQ(hub.shopCloseCounter, 0);
            EXPECT_TRUE(hub.messages[2]->isVisible());
            pushPadButton(6);
        }
        if (step == 142) {
            EXPECT_EQ(hub.chosenAction, SceneGameMenu::kTitle);
            EXPECT_GT(hub.fadeOutCounter, 0);
        }
    };
    int32_t next = 5;
    ASSERT_TRUE(hub.run(&next));
    EXPECT_LE(most, 1) << "help messages shown together at step " << mostAt;
    EXPECT_EQ(next, 2);
}

INSTANTIATE_TEST_SUITE_P(, HubPageClosing,
                         ::testing::Values(PageClosing{"BackClicked", Closing::BackClicked},
                                           PageClosing{"BackByPad", Closing::BackByPad},
                                           PageClosing{"PadCancel", Closing::PadCancel}),
                         [](const ::testing::TestParamInfo<PageClosing>& info) { return info.param.name; });

}  // namespace
