// Load screen: only saved slots can be chosen; a loaded career goes on in the career hub.
#include "career/SceneLoad.h"

#include "shell/framework/SoundBank.h"

namespace {
const SceneSlotList::Style kLoadStyle = {"data/gui/game_load.png", L"Vantrel Game Load", 4, SceneLoad::kSlotAction,
                                         SceneLoad::kQuestionAction};
}

SceneLoad::SceneLoad(const SceneContext& context, ProgressRecord* progress)
    : SceneSlotList(context, progress, kLoadStyle) {}

bool SceneLoad::readSlots() { return readSlotSummaries(slotImages, false, savePath.c_str(), slotStates); }

bool SceneLoad::slotChoosable(int slot) const {
    return slot >= 0 && slot < kSlots && slotStates[slot] == SlotState::Saved && slotImages[slot].saveTime != 0;
}

std::string SceneLoad::refusalText(int slot) const {
    // An empty slot says so itself; a damaged one still shows as used, so the refusal is told.
    if (slot >= 0 && slot < kSlots && slotStates[slot] == SlotState::Damaged) {
        return "This slot is damaged: its career cannot be loaded";
    }
    return std::string();
}

bool SceneLoad::useSlot(int slot, std::string& failure) {
    if (loadSlot(*progress, slot, savePath.c_str())) return true;
    // The file changed since the list was read, or can no longer be read.
    failure = "The career could not be loaded: the slot cannot be read or is damaged";
    return false;
}

int SceneLoad::missedAnswerSound() const { return sound::kHighlight; }
