// The slot list screens: layout, slides, the slot hit tests and navigation, and the question.
#include "career/SceneSlotList.h"

#include "shell/framework/ScreenPanel.h"
#include "shell/framework/SoundBank.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

using namespace irr;

SceneSlotList::SceneSlotList(const SceneContext& context, ProgressRecord* progress_, const Style& style_)
    : SceneLoop(context), progress(progress_), style(style_) {
    dialog.setContext(device, videoDriver, sceneManager, guiEnvironment);
}

bool SceneSlotList::run(int32_t* next) {
    returnScene = *next;
    selectedSlot = -1;
    return SceneLoop::run(next);
}

bool SceneSlotList::loadScreen() {
    const core::dimension2du screen = videoDriver->getScreenSize();
    const s32 w = static_cast<s32>(screen.Width);
    const s32 h = static_cast<s32>(screen.Height);
    slotBlink = BlinkAlpha{255, -2, 128, 255};

    gui::IGUIFont* font = guiEnvironment->getFont("data/font/font-arial-b-10.xml");
    if (!font) return false;
    guiEnvironment->getSkin()->setFont(font);
    bool loaded = false;
    background = addPicture("data/gui/back_0.png", 0, 0, nullptr, true, &loaded);
    if (!loaded) return false;
    panel = addPicture(style.panelPicture, w / 2 - 346, h / 2 - 531, background, true, &loaded);
    if (!loaded) return false;

    addButton(cancelButton, "data/gui/button_cancel.png", 577, 564, panel);
    for (int i = 0; i < kSlots; ++i) {
        slotHighlights[i] = addPicture("data/gui/button_itemon.png", 20, 73 + 48 * i, panel, false);
    }
    for (int i = 0; i < kSlots; ++i) {
        slotTexts[i] = guiEnvironment->addStaticText(L"", core::recti(25, 89 + 48 * i, 660, 137 + 48 * i), false,
                                                     false, panel);
        slotTexts[i]->setOverrideColor(menuTextColour());
    }
    dialog.build(background, style.dialogType);
    // Over everything else, in the slot texts' font.
    notice = ScreenPanel::add(guiEnvironment, nullptr, core::recti(0, 0, 10, 10));
    noticeFont = font;

    // The list is read once per visit. When the save file can be neither read nor made, the list
    // stays empty; the screen still offers its way back, so the career in play is not lost. A
    // file that is there but cannot be read is not shown as ten empty slots: the careers in it
    // may well be whole.
    const bool listed = readSlots();
    const bool unreadable = !listed && errno != ENOENT;
    for (int i = 0; i < kSlots; ++i) {
        const std::string line =
            unreadable ? std::string("  //    the save file cannot be read") : slotListLine(slotImages[i], slotStates[i]);
        slotTexts[i]->setText(core::stringw(line.c_str()).c_str());
    }
    return true;
}

void SceneSlotList::startMusic() { continueMenuMusic(); }

void SceneSlotList::frameStep() {
    if (selectedSlot >= 0 && selectedSlot < kSlots) {
        slotHighlights[selectedSlot]->setColor(fadeColour(slotBlink.advance()));
    }
}

void SceneSlotList::setAlpha(u32 alpha) {
    panel->setColor(fadeColour(alpha));
    cancelButton.setColour(fadeColour(alpha));
    for (gui::IGUIImage* highlight : slotHighlights) highlight->setColor(fadeColour(alpha));
    for (gui::IGUIStaticText* slotText : slotTexts) slotText->setOverrideColor(menuTextColour(alpha));
}

void SceneSlotList::fadeInStep() {
    const int n = fadeInCounter;
    panel->move(core::position2di(0, easeStep(n)));
    setAlpha(static_cast<u32>(std::max(0, 255 - 10 * n)));
    --fadeInCounter;
}

void SceneSlotList::fadeOutStep() {
    hideNotice();
    const int n = fadeOutCounter;
    panel->move(core::position2di(0, easeStep(40 - n + 1)));
    setAlpha(static_cast<u32>(std::min(8 * n, 255)));
    --fadeOutCounter;
    if (fadeOutCounter <= 0) running = false;
}

void SceneSlotList::lateStep() { dialog.step(); }

int SceneSlotList::hover(int x, int y) {
    if (dialog.shown) {
        int index = -1;
        const int result = dialog.hover(x, y, &index, style.dialogAction);
        return noteHighlight(result, index >= 0);
    }
    const int previousSlot = selectedSlot;
    int result = -1;
    for (int i = 0; i < kSlots; ++i) {
        core::recti area = slotHighlights[i]->getAbsolutePosition();
        area.LowerRightCorner.Y -= 1;
        const bool hit = area.isPointInside(core::position2di(x, y));
        slotHighlights[i]->setVisible(hit);
        if (hit) {
            selectedSlot = i;
            result = style.slotAction;
        }
    }
    if (result < 0) {
        const bool onCancel = cancelButton.contains(x, y);
        cancelButton.setLit(onCancel);
        if (onCancel) result = returnScene;
    } else {
        cancelButton.setLit(false);
    }
    return noteHighlight(result, selectedSlot != previousSlot);
}

// Highlights slot `position`, or the cancel button; returns the action of what it highlighted.
int SceneSlotList::showPosition(int position) {
    for (int i = 0; i < kSlots; ++i) slotHighlights[i]->setVisible(i == position);
    cancelButton.setLit(position == kCancelPosition);
    if (position == kCancelPosition) return returnScene;
    selectedSlot = position;
    return style.slotAction;
}

int SceneSlotList::navigate(int direction) {
    if (dialog.shown) {
        int index = -1;
        const int result = dialog.navigate(direction, &index, style.dialogAction);
        return noteHighlight(result, index >= 0);
    }
    const int previousSlot = selectedSlot;
    int position = kCancelPosition;
    for (int i = 0; i < kSlots; ++i) {
        if (slotHighlights[i]->isVisible()) position = i;
    }
    if (direction == Up) position = position == 0 ? kCancelPosition : position - 1;
    if (direction == Down) position = (position + 1) % (kSlots + 1);
    const int result = showPosition(position);
    return noteHighlight(result, selectedSlot != previousSlot);
}

void SceneSlotList::showNotice(int slot, const std::string& text) {
    notice->clearLines();
    notice->addCentredLine(core::stringw(text.c_str()).c_str(), noticeFont, ScreenPanel::kMenuText);
    const int row = slot >= 0 && slot < kSlots ? slot : 0;
    notice->placeNear(slotHighlights[row]->getAbsolutePosition(), videoDriver->getScreenSize());
    notice->showFor(-1);
}

void SceneSlotList::hideNotice() {
    if (notice) notice->setVisible(false);
}

void SceneSlotList::answerQuestion() {
    const int answer = dialog.litButton();
    std::string failure;
    if (answer == 0 && !useSlot(selectedSlot, failure)) {
        // The load or save failed: say so, close the question and stay, so that the player can
        // choose again (a failed save has left every slot as it was, a failed load the career
        // in play).
        dialog.confirm(&chosenAction, returnScene, returnScene, nullptr, 0);
        playEffect(sound::kRefuse, -1);
        showNotice(selectedSlot, failure);
        return;
    }
    if (dialog.confirm(&chosenAction, sceneAfterUse(), returnScene, &fadeOutCounter, kFadeFrames)) {
        playEffect(sound::kConfirm, -1);
    } else if (missedAnswerSound() >= 0) {
        playEffect(missedAnswerSound(), -1);
    }
}

void SceneSlotList::confirm() {
    if (hoveredAction < 0 || fadeOutCounter >= 0) return;
    hideNotice();  // read by now: the player has made the next choice
    const int action = hoveredAction;
    if (action == style.dialogAction) {
        if (!dialog.shown) return;  // the question has closed since
        chosenAction = action;
        answerQuestion();
        return;
    }
    chosenAction = action;
    if (action == style.slotAction) {
        if (!slotChoosable(selectedSlot)) {
            playEffect(sound::kRefuse, -1);
            const std::string reason = refusalText(selectedSlot);
            if (!reason.empty()) showNotice(selectedSlot, reason);
            return;
        }
        dialog.open();
        hoveredAction = style.dialogAction;
        chosenAction = style.dialogAction;
        playEffect(sound::kConfirm, -1);
        return;
    }
    fadeOutCounter = kFadeFrames;  // the cancel button
    playEffect(sound::kConfirm, -1);
}

void SceneSlotList::cancel() {
    chosenAction = returnScene;
    fadeOutCounter = kFadeFrames;
}

bool SceneSlotList::OnEvent(const SEvent& event) {
    if (event.EventType == EET_KEY_INPUT_EVENT) {
        if (event.KeyInput.Key == KEY_ESCAPE || event.KeyInput.Key == KEY_KEY_Q) {
            cancel();
            return true;
        }
        return false;
    }
    handleMouse(event);
    return false;
}
