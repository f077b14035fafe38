// Load screen: only saved slots can be chosen; a loaded career goes on in the career hub.
#include "career/SceneLoad.h"

#include "shell/framework/SoundBank.h"

namespace {
const SceneSlotList::Style kLoadStyle = {"data/gui/game_load.png", L"Vantrel Game Load", 4, SceneLoad::kSlotAction,
                                         SceneLoad::kQuestionAction};
}

SceneLoad::SceneLoad(const SceneContext& context, ProgressRecord* progress)
    : SceneSlotList(context, progress, kLoadStyle) {}

bool SceneLoad::readSlots() { return readSlotSummaries(slotImages, false, savePath.c_str()); }

bool SceneLoad::slotChoosable(int slot) const {
    return slot >= 0 && slot < kSlots && slotImages[slot].saveTime != 0;
}

bool SceneLoad::useSlot(int slot) { return loadSlot(*progress, slot, savePath.c_str()); }

int SceneLoad::missedAnswerSound() const { return sound::kHighlight; }
