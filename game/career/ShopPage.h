// The career hub's shop page (shuttle setting): five category panels around the craft, the
// equipped part in each, and a list of the category's other parts to fit or buy.
//
// The page is a mode of the career hub: the hub owns the page and its purchase question, opens
// and closes it, and passes pointer and pad input to it while it is open.
#pragma once

#include "career/data/CraftCatalogue.h"
#include "shell/framework/SceneLoop.h"

#include <irrlicht.h>

#include <string>

struct ProgressRecord;

class ShopPage {
public:
    static constexpr int kCategories = kPartCategoryCount;
    static constexpr int kMaxShopRows = 5;    // most shop rows of any category (hulls)
    static constexpr int kListSlots = 4;      // list slots: every category's other shop rows fit
    static constexpr int kBackPosition = 5;   // selectedCategory of the page's back button
    static constexpr int kBackAction = 5;     // hub action of the back button
    static constexpr int kListAction = 13;    // hub action of a list slot
    static constexpr int kTransitionFrames = 50;
    static constexpr int kMessages = 11;      // the hub's help messages; 6 to 11 belong to the page

    // What choosing a part in the list comes to.
    enum class Choice { Refused, Equipped, AskPurchase };
    // Why a part cannot be had: nothing in the slot, too dear, or no room left in the owned list.
    enum class Refusal { None, NoPart, TooDear, NoRoom };

    // --- Rules of the page, on the progress record alone ---

    // The rows of a category's list: every shop row but the equipped one, in row order, then -1.
    static void listRowsOf(const ProgressRecord& record, int category, int rows[kListSlots]);
    // Choosing `row` of `category`: an owned part is fitted at once (the record changes), one the
    // credits pay for is to be asked about, anything else (no part, too dear, no room) is refused.
    static Choice choosePart(ProgressRecord& record, int category, int row);
    // Why choosing `row` of `category` is refused (None when it is not), by the same rules.
    static Refusal refusalOf(const ProgressRecord& record, int category, int row);
    // The refusal said in words for the player ("Not enough credits: 9000 needed, 3200 held.");
    // empty when nothing is refused.
    static std::string refusalText(const ProgressRecord& record, int category, int row);
    // The name of the shop part `row` of `category` ("Quick jets"), as its picture prints it;
    // empty for a row the shop does not offer.
    static const char* partName(int category, int row);
    // The purchase question's words for `row` of `category`: the part, its price and what the
    // credits come to ("Quick jets for 2500 credits.\nYou keep 500 of your 3000 credits.").
    static std::string purchaseText(const ProgressRecord& record, int category, int row);
    // Buys and fits: pays the price, adds the part to the owned items and equips it. false, and
    // nothing changed, when the part is owned already, too dear, or the owned list is full.
    static bool buyPart(ProgressRecord& record, int category, int row);

    // --- The page on the screen ---

    // Creates the page's pictures, hidden, under `background`; `messages` are the hub's eleven
    // help messages. false when the back button or the list frame is missing.
    bool load(irr::video::IVideoDriver* videoDriver, irr::gui::IGUIEnvironment* guiEnvironment,
              irr::gui::IGUIElement* background, irr::gui::IGUIImage* const* messages, ProgressRecord* progress);

    // One frame of the opening (counter n from 50 down to 1) and of the closing transition. Both
    // return the page's alpha, by which the hub dims its own panels; the last closing frame
    // hides the page.
    int openStep(int n);
    int closeStep(int n);
    // Blinks the selection frame, the craft overlays and the list slot highlights.
    void blinkStep();

    // Pointer at (x, y): the hub action under it (13 list slot, 5 back button, -1). `changed` tells
    // whether the selected category or list slot moved to a new one.
    int hover(int x, int y, bool& changed);
    // Pad and keys: left and right through the five categories and the back button, up and down
    // through the list slots.
    int navigate(int direction, bool& changed);
    // The part in the selected list slot: fitted, to be asked about, or refused.
    Choice selectPart();
    // Why the part in the selected list slot was refused, in words.
    std::string selectedRefusalText() const;
    // The purchase question's words for the part in the selected list slot.
    std::string selectedPurchaseText() const;
    // Where the item list is on the screen.
    irr::core::recti listRect() const { return listFrame->getAbsolutePosition(); }
    // The purchase question answered with `answer` (0 yes, 1 no): a yes buys and fits the part.
    // false when neither answer was given.
    bool confirmPurchase(int answer);
    // Lays out category c: its equipped part in its panel, the others in the list slots.
    void refreshList(int c);

    // The catalogue row shown in list slot k of the selected category, -1 for none.
    int listedRow(int k) const { return k >= 0 && k < kListSlots ? listRows[k] : -1; }

    int selectedCategory = -1;
    int selectedListSlot = -1;
    int listRows[kListSlots] = {-1, -1, -1, -1};

    irr::gui::IGUIImage* panels[kCategories] = {};
    irr::gui::IGUIImage* overlays[kCategories] = {};
    irr::gui::IGUIImage* craft = nullptr;
    irr::gui::IGUIImage* lines = nullptr;
    irr::gui::IGUIImage* selectionFrame = nullptr;
    irr::gui::IGUIImage* listFrame = nullptr;
    irr::gui::IGUIImage* slotHighlights[kListSlots] = {};
    PictureButton back;
    irr::gui::IGUIImage* parts[kCategories][kMaxShopRows] = {};
    irr::gui::IGUIImage* priceTags[kCategories][kMaxShopRows] = {};

    // Top-left corners of the category panels and the size of their hover zones.
    static const irr::core::position2di kPanelCorner[kCategories];
    static constexpr int kPanelWidth = 200;
    static constexpr int kPanelHeight = 142;

private:
    void showCategory(int c);
    void showList(int c);
    void hideList();
    void hideHelp();
    void clearSlotHighlights();
    irr::core::recti panelRect(int c) const;

    ProgressRecord* progress = nullptr;
    irr::gui::IGUIImage* const* messages = nullptr;
    BlinkAlpha blink{255, -4, 128, 255};
};
