// The shop page: its layout, transitions, hover and pad rules, and fitting and buying parts.
#include "career/ShopPage.h"

#include "career/data/ProgressRecord.h"

#include <algorithm>
#include <cstdio>

using namespace irr;

// Lays out five part panels with one shared list frame, and fits or buys parts for the career.
// Static rules work on a ProgressRecord alone, while the members turn pointer or pad input into a
// selected category and list slot. load comes first, then openStep shows the page, hover and
// navigate move the selection, and closeStep clears it. A choice runs from selectPart to
// choosePart; when that answers AskPurchase, confirmPurchase finishes it through buyPart. listRows
// links both sides: it maps each visible slot to a shop row and must be refreshed whenever the
// equipped part or category changes.
const core::position2di ShopPage::kPanelCorner[kCategories] = {
    {230, 24}, {438, 24}, {762, 170}, {762, 314}, {762, 458}};

namespace {

// Where the item list sits beside each category's panel. The main engine's list is raised to
// where the side engines' list sits: level with its own panel it would hang 61 pixels into the
// hub's message bar.
const core::position2di kListOffset[ShopPage::kCategories] = {
    {2, 142}, {2, 142}, {-200, 2}, {-200, -73}, {-200, -217}};
// The equipped part inside its panel, and a listed part inside the list frame.
const core::position2di kEquippedOffset(6, 43);
constexpr int kSlotLeft = 6;
constexpr int kSlotTop = 14;
// Offsets count from the list frame's corner, so slot k starts at 14 + 80 * k: 14, 94, 174 and so
// on. Parts and slot highlights both use them and so stay aligned.
constexpr int kSlotPitch = 80;
constexpr int kSlotBottomTrim = 3;  // slot hit areas end 3 pixels above their pictures

// The row is tested first, so a row of -1 fails before shopRowCount sees the category. The
// selected... texts rely on this when no category is selected.
bool validRow(int category, int row) { return row >= 0 && row < shopRowCount(category); }

// The shop parts' names by category and shop row. The picture tool reads this table for the
// names it prints on the part pictures, so the question and the pictures always agree.
const char* const kPartNames[ShopPage::kCategories][ShopPage::kMaxShopRows] = {
    {"Standard hull", "Light hull", "Racing hull", "Feather hull", "Sport hull"},
    {"Standard jets", "Quick jets", "Racing jets", "", ""},
    {"Small cell", "Standard cell", "Large cell", "Power cell", ""},
    {"Standard engine", "Light engine", "Power engine", "", ""},
    {"Standard brakes", "Strong brakes", "Power brakes", "", ""},
};

}  // namespace

const char* ShopPage::partName(int category, int row) {
    // The category is checked before validRow hands it to shopRowCount, and the last test keeps
    // the index inside the name table however many rows the catalogue reports.
    if (category < 0 || category >= kCategories || !validRow(category, row) || row >= kMaxShopRows) return "";
    return kPartNames[category][row];
}

std::string ShopPage::purchaseText(const ProgressRecord& record, int category, int row) {
    if (!validRow(category, row)) return "";
    const int32_t price = catalogueRow(category, row)->price;
    char text[160];
    // The remainder is worked out, not yet charged: 1000 credits and a price of 300 give "You keep
    // 700 of your 1000 credits." It cannot be negative after choosePart has answered AskPurchase,
    // which requires credits of at least the price.
    std::snprintf(text, sizeof text, "%s for %d credits.\nYou keep %d of your %d credits.", partName(category, row),
                  price, record.credits - price, record.credits);
    return text;
}

// Uses the same order as refreshList, but without any pictures: catalogue order with the equipped
// row left out. With three rows and row 1 equipped, the slots get 0, then 2, and the rest get -1.
void ShopPage::listRowsOf(const ProgressRecord& record, int category, int rows[kListSlots]) {
    int k = 0;
    for (int j = 0; j < shopRowCount(category); ++j) {
        if (j != record.equipped[category] && k < kListSlots) rows[k++] = j;
    }
    for (; k < kListSlots; ++k) rows[k] = -1;
}

ShopPage::Refusal ShopPage::refusalOf(const ProgressRecord& record, int category, int row) {
    if (!validRow(category, row)) return Refusal::NoPart;
    const PartRow* part = catalogueRow(category, row);
    // Ownership is tested before price and room, so a part already owned can be fitted again with
    // no credits left and every owned slot taken.
    if (ownedIndex(record, part->itemId) >= 0) return Refusal::None;  // fitted at once
    // Credits equal to the price are enough. A part that is both too dear and without room is
    // reported as too dear.
    if (record.credits < part->price) return Refusal::TooDear;
    if (firstFreeOwned(record) < 0) return Refusal::NoRoom;
    return Refusal::None;
}

std::string ShopPage::refusalText(const ProgressRecord& record, int category, int row) {
    char text[96];
    switch (refusalOf(record, category, row)) {
        case Refusal::NoPart:
            return "No part in this place of the list.";
        case Refusal::TooDear:
            std::snprintf(text, sizeof text, "Not enough credits: %d needed, %d held.",
                          catalogueRow(category, row)->price, record.credits);
            return text;
        case Refusal::NoRoom:
            std::snprintf(text, sizeof text, "No room for another part: %d owned already.", kOwnedItemSlots);
            return text;
        case Refusal::None:
        default:
            return "";
    }
}

// Changes the record only for an owned part. For one still to be paid for it just asks, and the
// record stays as it was until buyPart.
ShopPage::Choice ShopPage::choosePart(ProgressRecord& record, int category, int row) {
    if (refusalOf(record, category, row) != Refusal::None) return Choice::Refused;
    const PartRow* part = catalogueRow(category, row);
    if (ownedIndex(record, part->itemId) >= 0) {
        // equipped holds the shop row, whereas ownedItems holds item ids; the two numbers must not
        // be mixed.
        record.equipped[category] = row;
        return Choice::Equipped;
    }
    return Choice::AskPurchase;
}

bool ShopPage::buyPart(ProgressRecord& record, int category, int row) {
    if (!validRow(category, row)) return false;
    const PartRow* part = catalogueRow(category, row);
    const int free = firstFreeOwned(record);
    // Every condition is tested again before anything is written, so a refused purchase leaves the
    // record whole. The ownership test also means that a second confirm of the same part cannot
    // charge twice.
    if (ownedIndex(record, part->itemId) >= 0 || record.credits < part->price || free < 0) return false;
    record.credits -= part->price;
    record.ownedItems[free] = part->itemId;
    // The new part is fitted at once. The one it replaces stays in ownedItems and can be fitted
    // again without paying.
    record.equipped[category] = row;
    return true;
}

bool ShopPage::load(video::IVideoDriver* videoDriver, gui::IGUIEnvironment* guiEnvironment,
                    gui::IGUIElement* background, gui::IGUIImage* const* messages_, ProgressRecord* progress_) {
    // The record and the message pictures are kept as pointers, not copied, so both must outlive
    // the page's use of them. The messages array needs kMessages entries.
    progress = progress_;
    messages = messages_;
    selectedCategory = -1;
    selectedListSlot = -1;
    std::fill(std::begin(listRows), std::end(listRows), -1);
    blink = BlinkAlpha{255, -4, 128, 255};

    auto picture = [&](const char* path, int x, int y, gui::IGUIElement* parent, bool* loaded = nullptr) {
        return addGuiPicture(videoDriver, guiEnvironment, path, x, y, parent, false, loaded);
    };
    char path[64];
    lines = picture("data/gui/setting_line.png", 334, 158, background);
    craft = picture("data/gui/setting_shuttle.png", 418, 168, background);
    for (int i = 0; i < kCategories; ++i) {
        std::snprintf(path, sizeof path, "data/gui/setting_shuttle_%d.png", i + 1);
        overlays[i] = picture(path, 418, 168, background);
    }
    for (int i = 0; i < kCategories; ++i) {
        std::snprintf(path, sizeof path, "data/gui/setting_parts_%d.png", i + 1);
        panels[i] = picture(path, kPanelCorner[i].X, kPanelCorner[i].Y, background);
    }
    selectionFrame = picture("data/gui/setting_sel.png", kPanelCorner[0].X, kPanelCorner[0].Y, background);

    bool backLoaded = false;
    bool backOnLoaded = false;
    back.plain = picture("data/gui/race_sel_back.png", 232, 560, background, &backLoaded);
    back.lit = picture("data/gui/race_sel_backon.png", 232, 560, background, &backOnLoaded);

    bool frameLoaded = false;
    // This position is only a placeholder: showCategory moves the frame beside a panel before
    // showing it.
    listFrame = picture("data/gui/item_frame.png", 232, 560, background, &frameLoaded);
    for (int k = 0; k < kListSlots; ++k) {
        // Highlights are children of the list frame, so they move and disappear with it. The parts
        // are children of the background added later, and are therefore drawn over both.
        slotHighlights[k] = picture("data/gui/item_frame_sel.png", kSlotLeft, kSlotTop + kSlotPitch * k, listFrame);
    }

    // Every shop part and its price tag, hidden until the page lays them out.
    for (int c = 0; c < kCategories; ++c) {
        for (int j = 0; j < kMaxShopRows; ++j) {
            parts[c][j] = nullptr;
            priceTags[c][j] = nullptr;
            // Places beyond the category's row count stay null, so loops over parts and priceTags
            // must stop at shopRowCount.
            if (j >= shopRowCount(c)) continue;
            const PartRow* row = catalogueRow(c, j);
            parts[c][j] = picture(row->iconImage, 0, 0, background);
            std::snprintf(path, sizeof path, "data/gui/shuttle_price_%d.png", row->priceTag);
            priceTags[c][j] = picture(path, 0, 0, background);
        }
    }
    // Only the two back pictures and the list frame decide whether loading succeeded.
    return backLoaded && backOnLoaded && frameLoaded;
}

// Panels, parts and the list frame share the background as parent, so their relative rectangles
// can be combined directly. Pointer tests need the absolute ones instead.
core::recti ShopPage::panelRect(int c) const { return panels[c]->getRelativePosition(); }

// Places the parts of category c and rewrites listRows, which is shared by all categories and
// describes the one refreshed last. The list frame must already be in position, because listed
// parts are placed from it.
void ShopPage::refreshList(int c) {
    if (c < 0 || c >= kCategories) return;
    const core::recti frame = listFrame->getRelativePosition();
    int k = 0;
    for (int j = 0; j < shopRowCount(c); ++j) {
        core::recti at;
        if (j == progress->equipped[c]) {
            // The hull panel's corner at 230, 24 puts the equipped hull at 236, 67.
            at = panelRect(c) + kEquippedOffset;
        } else {
            // k counts listed parts only, so the equipped row leaves no gap. With the hull list at
            // 232, 166, the second listed part lands at 238, 260.
            at = frame + core::position2di(kSlotLeft, kSlotTop + kSlotPitch * k);
            if (k < kListSlots) listRows[k] = j;
            ++k;
        }
        parts[c][j]->setRelativePosition(at);
        priceTags[c][j]->setRelativePosition(at);
    }
    // Slots without a part must not keep a row from the category listed before, or choosing an
    // empty slot would pick a part.
    for (; k < kListSlots; ++k) listRows[k] = -1;
}

// The listed parts of category c show, the equipped one stays in its panel, and every part that
// is not owned carries its price tag.
void ShopPage::showList(int c) {
    for (int j = 0; j < shopRowCount(c); ++j) {
        const bool equipped = j == progress->equipped[c];
        const bool owned = ownedIndex(*progress, catalogueRow(c, j)->itemId) >= 0;
        parts[c][j]->setVisible(true);
        // The equipped part is left alone because its colour belongs to openStep and closeStep,
        // which fade it together with its panel.
        if (!equipped) parts[c][j]->setColor(fadeColour(255));
        priceTags[c][j]->setColor(fadeColour(255));
        priceTags[c][j]->setVisible(!equipped && !owned);
    }
}

// Hides the list frame and every listed part; the equipped parts stay in their panels.
void ShopPage::hideList() {
    // Hiding the frame hides its highlights too, but their own visible flags stay set;
    // clearSlotHighlights resets those.
    listFrame->setVisible(false);
    for (int c = 0; c < kCategories; ++c) {
        for (int j = 0; j < shopRowCount(c); ++j) {
            if (j != progress->equipped[c]) parts[c][j]->setVisible(false);
            priceTags[c][j]->setVisible(false);
        }
    }
}

// Hides the selection frame as well as every message, so callers must show again whatever still
// applies.
void ShopPage::hideHelp() {
    selectionFrame->setVisible(false);
    for (int m = 0; m < kMessages; ++m) messages[m]->setVisible(false);
}

void ShopPage::clearSlotHighlights() {
    for (gui::IGUIImage* highlight : slotHighlights) highlight->setVisible(false);
}

// What pointing at panel c does: frame it, show its help and its list beside it.
void ShopPage::showCategory(int c) {
    selectionFrame->setRelativePosition(panels[c]->getRelativePosition().UpperLeftCorner);
    selectionFrame->setVisible(true);
    selectedCategory = c;
    const core::position2di corner = panels[c]->getRelativePosition().UpperLeftCorner + kListOffset[c];
    listFrame->setRelativePosition(corner);
    // Category c uses message 5 + c, so category 2 shows message 7; message 10 belongs to the back
    // button.
    messages[5 + c]->setVisible(true);
    // hideList clears the previous category's parts and also hides the frame, so the frame is
    // shown again afterwards. refreshList comes after the frame was moved, since it reads the
    // frame's position.
    hideList();
    listFrame->setVisible(true);
    refreshList(c);
    showList(c);
}

int ShopPage::openStep(int n) {
    // The setup runs only on this exact count, so the caller has to start at kTransitionFrames and
    // count down to 1.
    if (n == kTransitionFrames) {
        for (gui::IGUIImage* panel : panels) panel->setVisible(true);
        lines->setVisible(true);
        craft->setVisible(true);
        back.setLit(false);
        for (int c = 0; c < kCategories; ++c) {
            refreshList(c);
            // equipped is used as an index here and must be a valid shop row of its category;
            // other entries may be null.
            parts[c][progress->equipped[c]]->setVisible(true);
        }
    }
    const int pageAlpha = 255 * (kTransitionFrames + 1 - n) / kTransitionFrames;
    for (int i = 0; i < kCategories; ++i) {
        // Each panel trails the one before it by 50, which is five frames: the first reaches 255
        // at n = 25, the fifth at n = 5. Values run past 255 in between.
        const video::SColor colour = fadeColour(255 - 10 * n + 250 - 50 * i);
        panels[i]->setColor(colour);
        parts[i][progress->equipped[i]]->setColor(colour);
    }
    lines->setColor(fadeColour(pageAlpha));
    craft->setColor(fadeColour(pageAlpha));
    back.setColour(fadeColour(pageAlpha));
    return pageAlpha;
}

int ShopPage::closeStep(int n) {
    // The opening run backwards: the last panel in is the first out.
    const int m = kTransitionFrames + 1 - n;
    // Also counts down: the page is one step below full at n = kTransitionFrames and reaches 0 at
    // n = 1.
    const int pageAlpha = 255 * (n - 1) / kTransitionFrames;
    for (int i = 0; i < kCategories; ++i) {
        const video::SColor colour = fadeColour(255 - 10 * m + 250 - 50 * i);
        panels[i]->setColor(colour);
        parts[i][progress->equipped[i]]->setColor(colour);
    }
    lines->setColor(fadeColour(pageAlpha));
    craft->setColor(fadeColour(pageAlpha));
    back.setColour(fadeColour(pageAlpha));
    // The last step must be reached, as it alone hides the page and drops the selection. Parts are
    // hidden one by one here because hideList leaves the equipped ones showing.
    if (n <= 1) {
        for (int i = 0; i < kCategories; ++i) {
            panels[i]->setVisible(false);
            overlays[i]->setVisible(false);
            for (int j = 0; j < shopRowCount(i); ++j) parts[i][j]->setVisible(false);
        }
        lines->setVisible(false);
        craft->setVisible(false);
        back.plain->setVisible(false);
        back.lit->setVisible(false);
        hideList();
        hideHelp();
        clearSlotHighlights();
        selectedCategory = -1;
        selectedListSlot = -1;
    }
    return pageAlpha;
}

void ShopPage::blinkStep() {
    const video::SColor colour = fadeColour(blink.advance());
    selectionFrame->setColor(colour);
    for (gui::IGUIImage* overlay : overlays) overlay->setColor(colour);
    for (gui::IGUIImage* highlight : slotHighlights) highlight->setColor(colour);
}

// Rebuilds the highlighting from the pointer position on each call. changed reports a newly
// selected category or slot, not leaving one or reaching the back button.
int ShopPage::hover(int x, int y, bool& changed) {
    const core::position2di pointer(x, y);
    changed = false;
    hideHelp();

    bool categoryHit = false;
    for (int i = 0; i < kCategories; ++i) {
        const core::position2di corner = panels[i]->getAbsolutePosition().UpperLeftCorner;
        const bool inside =
            x >= corner.X && x <= corner.X + kPanelWidth && y >= corner.Y && y <= corner.Y + kPanelHeight;
        overlays[i]->setVisible(inside);
        if (inside) {
            categoryHit = true;
            if (selectedCategory != i) changed = true;
            showCategory(i);
        }
    }

    int result = -1;
    // Tested after the panels, because showCategory may just have moved and shown the frame.
    const bool inList = listFrame->isVisible() && listFrame->getAbsolutePosition().isPointInside(pointer);
    // Over the list alone no panel is hit, so selectedCategory carries over and keeps the list
    // open. The range test sends the pad's kBackPosition to the other branch, which resets it.
    if ((inList || categoryHit) && selectedCategory >= 0 && selectedCategory < kCategories) {
        refreshList(selectedCategory);
        showList(selectedCategory);
        int hit = -1;
        for (int k = 0; k < kListSlots; ++k) {
            core::recti area = slotHighlights[k]->getAbsolutePosition();
            area.LowerRightCorner.Y -= kSlotBottomTrim;
            const bool on = area.isPointInside(pointer);
            slotHighlights[k]->setVisible(on);
            if (on) hit = k;
        }
        if (hit >= 0 && hit != selectedListSlot) changed = true;
        selectedListSlot = hit;
        // An empty slot also yields kListAction; selectPart is what refuses it, through its -1
        // row.
        if (hit >= 0) result = kListAction;
    } else {
        hideList();
        clearSlotHighlights();
        selectedCategory = -1;
        selectedListSlot = -1;
    }

    const bool onBack = back.contains(x, y);
    back.setLit(onBack);
    if (onBack) {
        messages[10]->setVisible(true);
        // The back button overrides whatever the list gave.
        result = kBackAction;
    }
    return result;
}

int ShopPage::navigate(int direction, bool& changed) {
    changed = false;
    if (direction == SceneLoop::Left || direction == SceneLoop::Right) {
        int position = selectedCategory;
        if (direction == SceneLoop::Left) {
            // Left and Right walk a ring of the categories and the back button. From no selection,
            // Left goes to the back button and Right to category 0. kBackPosition has to follow
            // the last category directly, since any other position indexes overlays.
            position = position <= 0 || position > kBackPosition ? kBackPosition : position - 1;
        } else {
            position = position < 0 || position >= kBackPosition ? 0 : position + 1;
        }
        changed = position != selectedCategory;
        hideHelp();
        for (gui::IGUIImage* overlay : overlays) overlay->setVisible(false);
        clearSlotHighlights();
        // A new category starts with no slot chosen; a slot number kept from the old list would
        // mean another part.
        selectedListSlot = -1;
        if (position == kBackPosition) {
            hideList();
            selectedCategory = kBackPosition;
            back.setLit(true);
            messages[10]->setVisible(true);
            return kBackAction;
        }
        back.setLit(false);
        overlays[position]->setVisible(true);
        showCategory(position);
        return kListAction;
    }
    if (direction == SceneLoop::Up || direction == SceneLoop::Down) {
        if (selectedCategory < 0 || selectedCategory >= kCategories) {
            // Up and Down have no slots to move through here, but the back button's action is
            // still returned so that a confirm keeps its target.
            return selectedCategory == kBackPosition ? kBackAction : -1;
        }
        int slot = selectedListSlot;
        if (direction == SceneLoop::Up) {
            // Wraps at both ends, and empty slots are stepped on too. From no slot, Up starts at
            // the last and Down at the first.
            slot = slot <= 0 ? kListSlots - 1 : slot - 1;
        } else {
            slot = slot < 0 ? 0 : (slot + 1) % kListSlots;
        }
        changed = slot != selectedListSlot;
        selectedListSlot = slot;
        for (int k = 0; k < kListSlots; ++k) slotHighlights[k]->setVisible(k == slot);
        return kListAction;
    }
    return -1;
}

ShopPage::Choice ShopPage::selectPart() {
    const int c = selectedCategory;
    if (c < 0 || c >= kCategories || listedRow(selectedListSlot) < 0) return Choice::Refused;
    const Choice choice = choosePart(*progress, c, listedRow(selectedListSlot));
    if (choice != Choice::Refused) {
        // Fitting swaps parts between panel and list, so the same slot can now mean another row.
        // With three rows and row 0 equipped, the slots hold 1 and 2; fitting row 2 from the
        // second slot leaves 0 and 1.
        refreshList(c);
        if (listFrame->isVisible()) showList(c);
    }
    return choice;
}

std::string ShopPage::selectedRefusalText() const {
    const int c = selectedCategory;
    const int row = c >= 0 && c < kCategories ? listedRow(selectedListSlot) : -1;
    return refusalText(*progress, c, row);
}

// Looks the row up from the current selection, as confirmPurchase does, so the selection must not
// move between the question and the answer.
std::string ShopPage::selectedPurchaseText() const {
    const int c = selectedCategory;
    const int row = c >= 0 && c < kCategories ? listedRow(selectedListSlot) : -1;
    return purchaseText(*progress, c, row);
}

// Answer 0 buys and answer 1 declines; both return true, and any other value returns false because
// no answer was given.
bool ShopPage::confirmPurchase(int answer) {
    if (answer == 0) {
        const int c = selectedCategory;
        // The row is taken before the purchase because refreshList rewrites listRows, after which
        // the slot no longer leads to the part just bought.
        const int row = c >= 0 && c < kCategories ? listedRow(selectedListSlot) : -1;
        if (row >= 0 && buyPart(*progress, c, row)) {
            // Hidden directly because showList, which also updates the tags, runs only while the
            // list is visible.
            priceTags[c][row]->setVisible(false);
            refreshList(c);
            if (listFrame->isVisible()) showList(c);
        }
        return true;
    }
    return answer == 1;
}
