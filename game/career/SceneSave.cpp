// Save screen: any slot can take the career; a missing save file is made when the list is read.
#include "career/SceneSave.h"

#include <cstdlib>

namespace {
const SceneSlotList::Style kSaveStyle = {"data/gui/game_save.png", L"Vantrel Game Save", 3, SceneSave::kSlotAction,
                                         SceneSave::kQuestionAction};
}

SceneSave::SceneSave(const SceneContext& context, ProgressRecord* progress)
    : SceneSlotList(context, progress, kSaveStyle) {}

bool SceneSave::readSlots() { return readSlotSummaries(slotImages, true, savePath.c_str(), slotStates); }

bool SceneSave::useSlot(int slot, std::string& failure) {
    int reason = 0;
    if (saveSlot(*progress, slot, savePath.c_str(), std::rand, &reason)) return true;
    failure = saveFailureText(reason);
    return false;
}
