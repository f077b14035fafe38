// The career hub: its panels and texts, their slides, the main menu, and the shop page's
// transitions and questions.
#include "career/SceneGameMenu.h"

#include "career/data/CraftCatalogue.h"
#include "career/data/ProgressRecord.h"
#include "career/data/CourseTable.h"
#include "shell/framework/ScreenPanel.h"
#include "shell/framework/SoundBank.h"

#include <algorithm>
#include <cstdio>

using namespace irr;

// Indexing the array at run time needs it to exist in memory, and before C++17 a static constexpr
// member gets its storage only from this out-of-class definition.
constexpr int SceneGameMenu::kButtonAction[];

namespace {

// Widens the text character by character, which suits the plain ASCII figures and labels written
// here. The temporary string lives until the call returns, and the text element keeps its own
// copy.
void setText(gui::IGUIStaticText* text, const char* value) { text->setText(core::stringw(value).c_str()); }

// The rectangle is relative to `parent`, so the text travels with its panel when the panel slides.
// Without a font the text falls back to the skin's font, which loadScreen() sets before it adds
// any text.
gui::IGUIStaticText* addText(gui::IGUIEnvironment* gui, const core::recti& at, gui::IGUIElement* parent,
                             gui::IGUIFont* font, video::SColor colour) {
    gui::IGUIStaticText* text = gui->addStaticText(L"", at, false, false, parent);
    text->setOverrideColor(colour);
    if (font) text->setOverrideFont(font);
    return text;
}

}  // namespace

// Keeps the pointer and not a copy: the texts are rebuilt from the record on every frame step and
// the shop works on the same record, so it must outlive the scene.
SceneGameMenu::SceneGameMenu(const SceneContext& context, ProgressRecord* progress_)
    : SceneLoop(context), progress(progress_) {
    purchaseDialog.setContext(device, videoDriver, sceneManager, guiEnvironment);
    quitDialog.setContext(device, videoDriver, sceneManager, guiEnvironment);
}

// The leading :: picks the free function that works on a record; without it the method would call
// itself without end.
void SceneGameMenu::startCareer() { ::startCareer(*progress); }

// Builds the screen from back to front and returns false when a font, the background, the menu
// panel or the shop page cannot be loaded. The panels are placed at the start of their slide, and
// the fade-in moves them to their resting places.
bool SceneGameMenu::loadScreen() {
    const core::dimension2du screen = videoDriver->getScreenSize();
    const s32 w = static_cast<s32>(screen.Width);
    const s32 h = static_cast<s32>(screen.Height);
    shopOpen = false;
    // A counter of -1 means that no transition is running; lateStep() only acts on values above 0.
    shopOpenCounter = -1;
    shopCloseCounter = -1;

    gui::IGUIFont* skinFont = guiEnvironment->getFont("data/font/fonthaettenschweiler.bmp");
    gui::IGUIFont* moneyFont = guiEnvironment->getFont("data/font/font-arial-b-10.xml");
    gui::IGUIFont* recordFont = guiEnvironment->getFont("data/font/font-arial-b-10.xml");
    if (!skinFont || !moneyFont || !recordFont) return false;
    guiEnvironment->getSkin()->setFont(skinFont);

    bool loaded = false;
    background = addPicture(progress->gameMode == 1 ? "data/gui/back_0.png" : "data/gui/back_1.png", 0, 0, nullptr,
                            true, &loaded);
    if (!loaded) return false;
    // Starts left of the screen edge, as the money and craft panels do, so that one shared step
    // moves the whole left column in.
    menuPanel = addPicture("data/gui/game_menu.png", -205, 20, background, true, &loaded);
    if (!loaded) return false;
    char path[64];
    // The files are numbered from 1, the array from 0. The buttons are children of the menu panel
    // and slide with it; the third one (i = 2) sits at y = 60 + 84 = 144.
    for (int i = 0; i < kButtons; ++i) {
        std::snprintf(path, sizeof path, "data/gui/game_mb_%d.png", i + 1);
        addButton(buttons[i], path, 12, 60 + 42 * i, menuPanel);
    }

    messageBar = addPicture("data/gui/game_msg.png", 0, h + 45, background);
    // The first kButtons messages belong to the main buttons of the same index, the rest to the
    // shop page. All start hidden, since the bar has room for one at a time.
    for (int m = 0; m < ShopPage::kMessages; ++m) {
        std::snprintf(path, sizeof path, "data/gui/game_msg_%d.png", m + 1);
        messages[m] = addPicture(path, 0, 0, messageBar, false);
    }
    moneyPanel = addPicture("data/gui/game_money.png", -205, 362, background);
    craftPanel = addPicture("data/gui/game_ship.png", -205, 426, background);
    careerPanel = addPicture("data/gui/racing_career.png", w - 235, 22, background);

    // Must come after the message loop, because the page is handed the finished message pictures.
    // It also shares the progress record, so what it changes there shows in the menu's texts on
    // the next frame step.
    if (!shop.load(videoDriver, guiEnvironment, background, messages, progress)) return false;

    purchaseDialog.build(background, 1);
    purchaseDialog.addDetail(moneyFont);  // the part and its price
    quitDialog.build(background, 2);

    const video::SColor colour = menuTextColour();
    statisticsText = addText(guiEnvironment, core::recti(128, 44, 180, 200), craftPanel, nullptr, colour);
    moneyText = addText(guiEnvironment, core::recti(102, 26, 160, 47), moneyPanel, moneyFont, colour);
    // Each row has two texts at the same height, the counts from x = 128 and the ratio with the
    // time from x = 264. Row 2, for example, spans y = 162 to 194.
    for (int r = 0; r < kRecordRows; ++r) {
        countsTexts[r] = addText(guiEnvironment, core::recti(128, 98 + 32 * r, 414, 130 + 32 * r), careerPanel,
                                 recordFont, colour);
        ratioTexts[r] = addText(guiEnvironment, core::recti(264, 98 + 32 * r, 414, 130 + 32 * r), careerPanel,
                                recordFont, colour);
    }
    // Over everything else on the screen.
    notice = ScreenPanel::add(guiEnvironment, nullptr, core::recti(0, 0, 10, 10));
    noticeFont = moneyFont;
    return true;
}

void SceneGameMenu::startMusic() { continueMenuMusic(); }

// Formats one course's row. Counts of {3, 1, 0, 2} give a ratio of 3 / 6 = "0.500", and a time of
// 83456 ms gives "01:23.456". Both sizes are in wide characters, not bytes, as swprintf expects.
void SceneGameMenu::recordRowTexts(const int32_t counts[4], int32_t finishTime, wchar_t* countsText,
                                   size_t countsSize, wchar_t* ratioText, size_t ratioSize) {
    char text[128];
    std::snprintf(text, sizeof text, "  %2d     %2d     %2d     %2d", counts[0], counts[1], counts[2], counts[3]);
    swprintf(countsText, countsSize, L"%s", text);

    // Widening the first count makes the whole sum 64-bit, so four large counts cannot overflow
    // it. A course never raced has a sum of 0 and takes the ratio 0 instead of a division by zero.
    const int64_t races = static_cast<int64_t>(counts[0]) + counts[1] + counts[2] + counts[3];
    const float ratio = races == 0 ? 0.0f : static_cast<float>(counts[0]) / static_cast<float>(races);
    char time[32];
    // Any time below 60000 ms, including the 0 of a course without a time, is shown as dashes.
    if (finishTime / 60000 == 0) {
        std::snprintf(time, sizeof time, "--:--.---");
    } else {
        std::snprintf(time, sizeof time, "%02d:%02d.%03d", finishTime / 60000, (finishTime / 1000) % 60,
                      finishTime % 1000);
    }
    std::snprintf(text, sizeof text, "%0.3f        %s", static_cast<double>(ratio), time);
    swprintf(ratioText, ratioSize, L"%s", text);
}

void SceneGameMenu::printRecord() {
    wchar_t counts[128];
    wchar_t ratio[128];
    int64_t totals[4] = {0, 0, 0, 0};
    for (int c = 0; c <= kLastChampionshipCourse; ++c) {
        // Championship courses 1 to 12 fill rows 0 to 11 and the totals; the practice track row 12.
        const int row = c == kPracticeCourse ? kLastChampionshipCourse : c - 1;
        recordRowTexts(progress->results[c], progress->bestTimes[c].finishTime, counts, 128, ratio, 128);
        countsTexts[row]->setText(counts);
        ratioTexts[row]->setText(ratio);
        if (c != kPracticeCourse) {
            for (int k = 0; k < 4; ++k) totals[k] += progress->results[c][k];
        }
    }
    // The last row sums the championship courses only; it has a ratio but no time, as times of
    // different courses do not add up to a record. The casts match %lld on platforms where int64_t
    // is plain long.
    char text[128];
    std::snprintf(text, sizeof text, "  %2lld     %2lld     %2lld     %2lld", static_cast<long long>(totals[0]),
                  static_cast<long long>(totals[1]), static_cast<long long>(totals[2]),
                  static_cast<long long>(totals[3]));
    setText(countsTexts[kRecordRows - 1], text);
    const int64_t races = totals[0] + totals[1] + totals[2] + totals[3];
    const double ratioValue = races == 0 ? 0.0 : static_cast<double>(totals[0]) / static_cast<double>(races);
    std::snprintf(text, sizeof text, "%0.3f", ratioValue);
    setText(ratioTexts[kRecordRows - 1], text);
}

// Rewrites every text from the record each time, so a purchase or a change of equipment needs no
// notification to appear. Equipment without valid statistics leaves that text empty.
void SceneGameMenu::frameStep() {
    notice->step();
    char text[64];
    std::snprintf(text, sizeof text, "%5d", progress->credits);
    setText(moneyText, text);

    CraftStatistics stats{};
    setText(statisticsText, craftStatistics(progress->equipped, stats) ? craftStatisticsText(stats).c_str() : "");
    printRecord();
    shop.blinkStep();
}

// A positive dx brings everything in, a negative one takes it out. The buttons and texts need no
// move of their own, being children of the panels.
void SceneGameMenu::moveSliders(int dx) {
    // The left column slides right, the career panel left, the message bar up.
    menuPanel->move(core::position2di(dx, 0));
    moneyPanel->move(core::position2di(dx, 0));
    craftPanel->move(core::position2di(dx, 0));
    messageBar->move(core::position2di(0, -dx));
    careerPanel->move(core::position2di(-dx, 0));
}

// In Irrlicht a child does not inherit its parent's colour, so buttons and texts have to be faded
// one by one along with the panels.
void SceneGameMenu::setSliderAlpha(u32 alpha) {
    const video::SColor colour = fadeColour(alpha);
    for (gui::IGUIImage* panel : {menuPanel, moneyPanel, craftPanel, messageBar, careerPanel}) panel->setColor(colour);
    for (PictureButton& button : buttons) button.setColour(colour);
    statisticsText->setOverrideColor(menuTextColour(alpha));
    moneyText->setOverrideColor(menuTextColour(alpha));
    for (int r = 0; r < kRecordRows; ++r) {
        countsTexts[r]->setOverrideColor(menuTextColour(alpha));
        ratioTexts[r]->setOverrideColor(menuTextColour(alpha));
    }
}

// The counter runs down, so the alpha rises: it is 0 while n is 26 or more, 5 at n = 25 and 245 at
// n = 1.
void SceneGameMenu::fadeInStep() {
    const int n = fadeInCounter;
    moveSliders(easeStep(n));
    setSliderAlpha(static_cast<u32>(std::max(0, 255 - 10 * n)));
    --fadeInCounter;
}

void SceneGameMenu::fadeOutStep() {
    const int n = fadeOutCounter;
    // Turns the falling counter into a rising one: as n goes from 40 to 1, easeStep() gets 1 to
    // 40, the reverse of the order in which fadeInStep() walks the same values.
    const int a = 40 - n;
    moveSliders(-easeStep(a + 1));
    // Stays fully opaque until n drops below 32, then loses 8 a frame: 248 at n = 31, 8 at n = 1.
    setSliderAlpha(static_cast<u32>(std::min(8 * n, 255)));
    --fadeOutCounter;
    // The scene's loop ends here and not where the leaving was decided, so the fade is seen to its
    // end.
    if (fadeOutCounter <= 0) running = false;
}

// While the shop page is open the menu fades to a fifth. The career panel and its record fade
// out altogether: they lie under the page's craft drawing and would show through it.
void SceneGameMenu::dimMenu(u32 pageAlpha) {
    // Maps a page alpha of 0 to 204 + 51 = 255 and one of 255 to 0 + 51 = 51, a fifth of full.
    // Halfway, 127 gives 102 + 51 = 153.
    const u32 alpha = (1020 - 4 * pageAlpha) / 5 + 51;
    menuPanel->setColor(fadeColour(alpha));
    for (PictureButton& button : buttons) button.setColour(fadeColour(alpha));
    const u32 recordAlpha = 255 - std::min<u32>(pageAlpha, 255);
    // Hiding the panel also hides the record texts, which are its children.
    careerPanel->setVisible(recordAlpha > 0);
    careerPanel->setColor(fadeColour(recordAlpha));
    for (int r = 0; r < kRecordRows; ++r) {
        countsTexts[r]->setOverrideColor(menuTextColour(recordAlpha));
        ratioTexts[r]->setOverrideColor(menuTextColour(recordAlpha));
    }
}

// The page advances its own transition and returns its current alpha, from which the menu's
// dimming follows, so the two stay in step. The counter is lowered afterwards, so the page sees
// kTransitionFrames on its first step.
void SceneGameMenu::shopOpenStep() {
    dimMenu(static_cast<u32>(shop.openStep(shopOpenCounter)));
    --shopOpenCounter;
}

void SceneGameMenu::shopCloseStep() {
    dimMenu(static_cast<u32>(shop.closeStep(shopCloseCounter)));
    --shopCloseCounter;
    if (shopCloseCounter <= 0) {
        // The page took the help messages with it: the highlighted main button's comes back.
        for (int i = 0; i < kButtons; ++i) messages[i]->setVisible(buttons[i].isLit());
    }
}

// At most one of the two transitions runs, because openShop() and closeShop() each set the other's
// counter to -1. The questions are stepped every time, since their fades run independently of the
// page.
void SceneGameMenu::lateStep() {
    if (shopOpenCounter > 0) shopOpenStep();
    if (shopCloseCounter > 0) shopCloseStep();
    purchaseDialog.step();
    quitDialog.step();
}

// Forgets the category and list slot of the last visit, so the page starts with nothing selected.
void SceneGameMenu::openShop() {
    shopOpen = true;
    shopOpenCounter = ShopPage::kTransitionFrames;
    shopCloseCounter = -1;  // a closing still under way would hide the page at its end
    shop.selectedCategory = -1;
    shop.selectedListSlot = -1;
}

void SceneGameMenu::closeShop() {
    shopOpen = false;
    shopCloseCounter = ShopPage::kTransitionFrames;
    shopOpenCounter = -1;
    // The page's help goes with it at once: the menu shows its own from now on, and the bar
    // holds one message at a time.
    for (int m = kButtons; m < ShopPage::kMessages; ++m) messages[m]->setVisible(false);
}

// Button and message share an index; changing them together keeps the help text in line with the
// highlight.
void SceneGameMenu::highlightButton(int i, bool on) {
    buttons[i].setLit(on);
    messages[i]->setVisible(on);
}

int SceneGameMenu::shopHover(int x, int y) {
    bool changed = false;
    const int result = shop.hover(x, y, changed);
    return noteHighlight(result, changed);
}

int SceneGameMenu::shopNavigate(int direction) {
    bool changed = false;
    const int result = shop.navigate(direction, changed);
    return noteHighlight(result, changed);
}

// A shown question takes the pointer before the shop page, and the page before the main buttons,
// so nothing underneath reacts. navigate() and confirm() rely on the same layers.
int SceneGameMenu::hover(int x, int y) {
    int index = -1;
    if (purchaseDialog.shown) {
        const int result = purchaseDialog.hover(x, y, &index, kPurchaseQuestion);
        return noteHighlight(result, index >= 0);
    }
    if (quitDialog.shown) {
        const int result = quitDialog.hover(x, y, &index, kQuitQuestion);
        return noteHighlight(result, index >= 0);
    }
    if (shopOpen) return shopHover(x, y);
    int result = -1;
    for (int i = 0; i < kButtons; ++i) {
        // The absolute position is read anew each time, so the hit area follows a button while its
        // panel slides.
        const core::position2di corner = buttons[i].plain->getAbsolutePosition().UpperLeftCorner;
        const bool hit =
            x >= corner.X && x <= corner.X + kButtonWidth && y >= corner.Y && y <= corner.Y + kButtonHeight;
        // Runs for the buttons that are not hit as well: this is what puts out the previous
        // highlight and its message.
        highlightButton(i, hit);
        if (hit) result = kButtonAction[i];
    }
    return noteHighlight(result);
}

int SceneGameMenu::navigate(int direction) {
    int index = -1;
    if (purchaseDialog.shown) {
        const int result = purchaseDialog.navigate(direction, &index, kPurchaseQuestion);
        return noteHighlight(result, index >= 0);
    }
    if (quitDialog.shown) {
        const int result = quitDialog.navigate(direction, &index, kQuitQuestion);
        return noteHighlight(result, index >= 0);
    }
    if (shopOpen) return shopNavigate(direction);
    // kButtons stands for "none lit". From there Up goes to the last button, Down to index 1 and
    // any other direction to index 0.
    int position = kButtons;
    for (int i = 0; i < kButtons; ++i) {
        if (buttons[i].isLit()) {
            position = i;
            break;
        }
    }
    for (int i = 0; i < kButtons; ++i) highlightButton(i, false);
    switch (direction) {
        // Up from button 0 wraps to the last one; the test comes first because % on -1 would stay
        // negative in C++.
        case Up: position = position - 1 < 0 ? kButtons - 1 : (position - 1) % kButtons; break;
        case Down: position = (position + 1) % kButtons; break;
        default: position = position % kButtons; break;
    }
    highlightButton(position, true);
    return noteHighlight(kButtonAction[position]);
}

// Returns true when the caller should play the confirm sound. A refusal plays its own sound and
// returns false, so the two are not heard together.
bool SceneGameMenu::selectPart() {
    switch (shop.selectPart()) {
        case ShopPage::Choice::Equipped:
            return true;
        case ShopPage::Choice::AskPurchase:
            // Points the next confirm at the question instead of the list, even if the pointer or
            // pad does not move in between.
            hoveredAction = kPurchaseQuestion;
            chosenAction = kPurchaseQuestion;
            purchaseDialog.setDetail(core::stringw(shop.selectedPurchaseText().c_str()).c_str());
            purchaseDialog.open();
            return true;
        case ShopPage::Choice::Refused:
        default: {
            playEffect(sound::kRefuse, -1);
            const std::string reason = shop.selectedRefusalText();
            notice->clearLines();
            notice->addCentredLine(core::stringw(reason.c_str()).c_str(), noticeFont, ScreenPanel::kMenuText);
            // Under the list, where it hides none of the parts.
            notice->placeNear(shop.listRect(), videoDriver->getScreenSize());
            // The notice runs down by itself through the step() call in frameStep().
            notice->showFor(kNoticeFrames);
            return false;
        }
    }
}

// The shop judges the lit answer; when it returns false, the question and the chosen action are
// left as they are. The null arguments mean that this question, unlike the quit question, has no
// scene fade or action to hand over.
bool SceneGameMenu::confirmPurchase() {
    if (!shop.confirmPurchase(purchaseDialog.litButton())) return false;
    purchaseDialog.confirm(nullptr, 0, 0, nullptr, 0);  // closes the question
    chosenAction = kShopList;                           // back to the item list
    return true;
}

void SceneGameMenu::confirm() {
    // Nothing is highlighted, or the scene is already leaving: a second press must not restart the
    // fade or change the action chosen.
    if (hoveredAction < 0 || fadeOutCounter >= 0) return;
    const int action = hoveredAction;
    // An action left over from a page or question that has closed since is stale: it must not
    // act on the closed page (a second click on "yes" would buy the part twice).
    switch (action) {
        case kShopBack:
            if (!shopOpen) return;
            closeShop();
            // The highlight returns to the first main button with kOpenShop as its action, so
            // another confirm opens the page again.
            hoveredAction = kOpenShop;
            chosenAction = kOpenShop;
            highlightButton(0, true);
            playEffect(sound::kConfirm, -1);
            return;
        case kOpenShop:
            if (shopOpen) return;
            chosenAction = action;
            openShop();
            playEffect(sound::kConfirm, -1);
            return;
        case kShopList:
            if (!shopOpen) return;
            chosenAction = action;
            if (selectPart()) playEffect(sound::kConfirm, -1);
            return;
        case kPurchaseQuestion:
            if (!purchaseDialog.shown) return;
            chosenAction = action;
            if (confirmPurchase()) playEffect(sound::kConfirm, -1);
            return;
        case kAskQuit:
            quitDialog.open();
            hoveredAction = kQuitQuestion;
            chosenAction = kQuitQuestion;
            playEffect(sound::kConfirm, -1);
            return;
        case kQuitQuestion:
            if (!quitDialog.shown) return;
            chosenAction = action;
            // The question receives the chosen action and the fade counter themselves, so the
            // answer can start the way to the title. A declined question leaves kShopBack behind,
            // which cancel() then reads.
            if (quitDialog.confirm(&chosenAction, kTitle, kShopBack, &fadeOutCounter, kFadeFrames)) {
                playEffect(sound::kConfirm, -1);
            }
            return;
        default:  // course select, load, save
            chosenAction = action;
            fadeOutCounter = kFadeFrames;
            playEffect(sound::kConfirm, -1);
            return;
    }
}

// Only starts the fade; fadeOutStep() ends the loop once the counter has run down.
void SceneGameMenu::leave(int action) {
    chosenAction = action;
    fadeOutCounter = kFadeFrames;
}

// Goes back one level, judged by chosenAction, the last action taken, and not by what is
// highlighted: from a question to what lay under it, from the shop to the menu, from the menu to
// the title.
void SceneGameMenu::cancel() {
    switch (chosenAction) {
        case kShopBack:  // the quit question was declined: now the pad's back leaves for the title
            leave(kTitle);
            break;
        case kOpenShop:
        case kShopList:
            if (shopOpen) {
                // With this value the next back leaves for the title.
                chosenAction = kShopBack;
                closeShop();
            } else if (shopCloseCounter <= 0) {
                // The page's back button closed it and the close has ended: back in the menu,
                // the pad's back leaves for the title. While the page still closes it does nothing.
                leave(kTitle);
            }
            break;
        case kPurchaseQuestion:
            chosenAction = kShopList;
            // Starts the question's own fade, which lateStep() carries on; the list is the current
            // level again at once.
            purchaseDialog.fadeOutCounter = UtilSceneDialog::kFadeFrames;
            break;
        case kQuitQuestion:
            chosenAction = kShopBack;
            quitDialog.fadeOutCounter = UtilSceneDialog::kFadeFrames;
            break;
        default:
            break;
    }
}

// Escape and Q leave for the title directly, without the quit question. Key events are reported as
// handled, while mouse events return false so that Irrlicht still passes them on.
bool SceneGameMenu::OnEvent(const SEvent& event) {
    if (event.EventType == EET_KEY_INPUT_EVENT) {
        if (event.KeyInput.Key == KEY_ESCAPE || event.KeyInput.Key == KEY_KEY_Q) leave(kTitle);
        return true;
    }
    handleMouse(event);
    return false;
}
