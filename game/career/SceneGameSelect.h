// The game mode select: starts a new career by asking, one after the other, for the game mode
// (Easy or Normal) and whether to play the tutorial first.
#pragma once

#include "frontend/UtilSceneDialog.h"
#include "shell/framework/SceneIds.h"
#include "shell/framework/SceneLoop.h"

struct ProgressRecord;

class SceneGameSelect : public SceneLoop {
public:
    // What the pointer or the pad highlights while a question is shown.
    static constexpr int kModeAction = 107;
    static constexpr int kTutorialAction = 108;
    // Scene ids this screen names.

    SceneGameSelect(const SceneContext& context, ProgressRecord* progress);

    // On entry *next holds the id to come back to on the pad's cancel (this screen's own, 3).
    bool run(int32_t* next) override;
    bool OnEvent(const irr::SEvent& event) override;

    ProgressRecord* progress;
    int returnScene = 0;
    UtilSceneDialog modeDialog;      // Easy / Normal
    UtilSceneDialog tutorialDialog;  // play the tutorial / go to the career hub
    // Going back from the tutorial offer: the mode question opens again once it has closed.
    bool backToMode = false;
    irr::gui::IGUIImage* background = nullptr;

protected:
    bool loadScreen() override;
    const wchar_t* caption() const override { return L"Vantrel Game Mode Select"; }
    void startMusic() override;
    void fadeInStep() override;
    void fadeOutStep() override;
    void lateStep() override;
    int hover(int x, int y) override;
    int navigate(int direction) override;
    void confirm() override;
    void cancel() override;
};
