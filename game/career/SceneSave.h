// The save screen: the career in play is written into any of the ten slots.
#pragma once

#include "career/SceneSlotList.h"

class SceneSave : public SceneSlotList {
public:
    static constexpr int kSlotAction = 103;
    static constexpr int kQuestionAction = 104;

    SceneSave(const SceneContext& context, ProgressRecord* progress);

protected:
    bool readSlots() override;
    bool slotChoosable(int slot) const override { return slot >= 0 && slot < kSlots; }
    bool useSlot(int slot, std::string& failure) override;
    std::string refusalText(int) const override { return std::string(); }
    int sceneAfterUse() const override { return returnScene; }
    int missedAnswerSound() const override { return -1; }
};
