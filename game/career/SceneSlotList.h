// What the load and the save screen share: the ten save slots as one-line summaries, the
// question before the slot is used, and the way back to the screen they came from.
#pragma once

#include "career/data/ProgressRecord.h"
#include "career/data/SaveFile.h"
#include "frontend/UtilSceneDialog.h"
#include "shell/framework/SceneIds.h"
#include "shell/framework/SceneLoop.h"

#include <string>

class ScreenPanel;

class SceneSlotList : public SceneLoop {
public:
    // How the two screens differ.
    struct Style {
        const char* panelPicture;
        const wchar_t* caption;
        int dialogType;    // message picture of the question
        int slotAction;    // a slot is highlighted
        int dialogAction;  // the question is open
    };

    static constexpr int kSlots = kSaveSlotCount;
    static constexpr int kCancelPosition = kSlots;  // navigation position of the cancel button

    // On entry *next holds the scene to go back to (the career hub, or the title for loading).
    bool run(int32_t* next) override;
    bool OnEvent(const irr::SEvent& event) override;

    ProgressRecord* progress;
    std::string savePath;  // the save file in the local folder; whoever opens the screen sets it
    ProgressRecord slotImages[kSlots] = {};
    SlotState slotStates[kSlots] = {};  // empty, saved or damaged, read with the images
    int selectedSlot = -1;
    int returnScene = 0;
    UtilSceneDialog dialog;

    irr::gui::IGUIImage* background = nullptr;
    irr::gui::IGUIImage* panel = nullptr;
    PictureButton cancelButton;
    irr::gui::IGUIImage* slotHighlights[kSlots] = {};
    irr::gui::IGUIStaticText* slotTexts[kSlots] = {};
    // Why a chosen slot was refused or could not be used, under that slot's row. It stays until
    // the player's next choice, so that a failure is seen without its sound.
    ScreenPanel* notice = nullptr;
    irr::gui::IGUIFont* noticeFont = nullptr;

protected:
    SceneSlotList(const SceneContext& context, ProgressRecord* progress, const Style& style);

    // Fills slotImages from the save file; false when the file can be neither read nor made.
    virtual bool readSlots() = 0;
    // Whether the slot can be chosen at all.
    virtual bool slotChoosable(int slot) const = 0;
    // Loads or saves the slot; false, with the sentence the screen shows, when that failed.
    virtual bool useSlot(int slot, std::string& failure) = 0;
    // The sentence shown when a slot that cannot be chosen is chosen; empty for none.
    virtual std::string refusalText(int slot) const = 0;
    // Where the screen goes once the slot was used.
    virtual int sceneAfterUse() const = 0;
    // Sound of a confirm the open question did not take (none: -1).
    virtual int missedAnswerSound() const = 0;

    bool loadScreen() override;
    const wchar_t* caption() const override { return style.caption; }
    void startMusic() override;
    void frameStep() override;
    void fadeInStep() override;
    void fadeOutStep() override;
    void lateStep() override;
    int hover(int x, int y) override;
    int navigate(int direction) override;
    void confirm() override;
    void cancel() override;

    Style style;

private:
    void setAlpha(irr::u32 alpha);
    void answerQuestion();
    int showPosition(int position);
    void showNotice(int slot, const std::string& text);
    void hideNotice();

    BlinkAlpha slotBlink{255, -2, 128, 255};
};
