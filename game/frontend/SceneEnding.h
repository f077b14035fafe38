// The ending: a slide show of text pages and pictures, shown once per career after the winning
// races; Easy careers turn three pages themselves, Normal careers watch seven timed pages.
#pragma once

#include "shell/framework/SceneIds.h"
#include "shell/framework/SceneLoop.h"

struct ProgressRecord;

class SceneEnding : public SceneLoop {
public:
    static constexpr int kPages = 10;
    static constexpr int kPictures = 5;
    static constexpr int kPageFrames = 320;     // a timed page stays this many frames
    static constexpr int kPageFadeFrames = 40;
    static constexpr int kCloseFrames = 40;
    static constexpr int kFirstTimedPage = 3;   // Normal careers start here
    static constexpr int kLastTimedPage = 8;
    static constexpr int kPadTurnButton = 3;

    SceneEnding(const SceneContext& context, ProgressRecord* progress);

    bool OnEvent(const irr::SEvent& event) override;
    void pollPad() override;

    ProgressRecord* progress;
    int page = 0;
    int pageInCounter = -1;
    int pageOutCounter = -1;
    int frameNumber = 0;
    BlinkAlpha promptBlink{220, 4, 32, 220};

    irr::gui::IGUIImage* background = nullptr;
    irr::gui::IGUIImage* easyBackground = nullptr;
    irr::gui::IGUIImage* pages[kPages] = {};
    irr::gui::IGUIImage* pictures[kPictures] = {};
    irr::gui::IGUIImage* prompts[2] = {};

protected:
    bool loadScreen() override;
    const wchar_t* caption() const override { return L"Vantrel Ending"; }
    void startMusic() override;
    void frameStep() override;
    void fadeInStep() override;
    void fadeOutStep() override;
    int32_t nextScene() const override { return sceneid::kCareerHub; }

    void pageInStep();
    void pageOutStep();

private:
    bool lastPage() const { return page == 2 || page == kPages - 1; }
    void turnPage();
};
