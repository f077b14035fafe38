// The title menu: background, shaking title, four buttons on an arc that slide in and out.
#pragma once

#include "shell/framework/SceneLoop.h"

class SceneOpening : public SceneLoop {
public:
    static constexpr int kButtons = 4;
    // Scene id of each button: new career, load, configuration tool, leave.
    static constexpr int kButtonScene[kButtons] = {3, 6, 9, 0};
    static constexpr int kButtonWidth = 180;
    static constexpr int kButtonHeight = 40;

    explicit SceneOpening(const SceneContext& context);

    bool OnEvent(const irr::SEvent& event) override;

    // Pictures of the current visit (owned by the GUI environment).
    irr::gui::IGUIImage* background = nullptr;
    irr::gui::IGUIImage* titleBack = nullptr;
    irr::gui::IGUIImage* titleText = nullptr;
    irr::gui::IGUIImage* buttons[kButtons] = {};
    irr::gui::IGUIImage* buttonsOn[kButtons] = {};

    int lastPointerX = 0;
    int lastPointerY = 0;

    // The left edge of button i when it has not started sliding in.
    static int startX(int i);

protected:
    bool loadScreen() override;
    const wchar_t* caption() const override { return L"Vantrel Opening Menu"; }
    void startMusic() override;
    void frameStep() override;
    void fadeInStep() override;
    void fadeOutStep() override;
    int hover(int x, int y) override;
    int navigate(int direction) override;
    void cancel() override;

private:
    void setPictureColour(irr::u32 alpha);
    void moveButtons(int dx);
    void highlight(int i, bool on);
    void quit();

    // Title shake: phase, its step and the side of this frame.
    float shakePhase = 0.0f;
    float shakeStep = 0.02f;
    int shakeSign = -1;
    irr::core::rect<irr::s32> titleRect;
};
