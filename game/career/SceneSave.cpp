// Save screen: any slot can take the career; a missing save file is made when the list is read.
#include "career/SceneSave.h"

namespace {
const SceneSlotList::Style kSaveStyle = {"data/gui/game_save.png", L"Vantrel Game Save", 3, SceneSave::kSlotAction,
                                         SceneSave::kQuestionAction};
}

SceneSave::SceneSave(const SceneContext& context, ProgressRecord* progress)
    : SceneSlotList(context, progress, kSaveStyle) {}

bool SceneSave::readSlots() { return readSlotSummaries(slotImages, true, savePath.c_str()); }

bool SceneSave::useSlot(int slot) { return saveSlot(*progress, slot, savePath.c_str()); }
