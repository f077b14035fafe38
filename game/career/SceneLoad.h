// The load screen: a saved career from one of the ten slots replaces the career in play.
#pragma once

#include "career/SceneSlotList.h"

class SceneLoad : public SceneSlotList {
public:
    static constexpr int kSlotAction = 105;
    static constexpr int kQuestionAction = 106;

    SceneLoad(const SceneContext& context, ProgressRecord* progress);

protected:
    bool readSlots() override;
    bool slotChoosable(int slot) const override;
    bool useSlot(int slot, std::string& failure) override;
    std::string refusalText(int slot) const override;
    int sceneAfterUse() const override { return sceneid::kCareerHub; }
    int missedAnswerSound() const override;
};
