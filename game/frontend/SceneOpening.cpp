// Title menu pictures, their slide and fade animations, and its mouse, key and pad handling.
#include "frontend/SceneOpening.h"

#include "shell/framework/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace irr;

// Runs a picture menu whose entries slide in from the left, light up under the pointer or by
// direction input, and slide out again. loadScreen() builds a plain and a lit picture per button
// at the same spot, and highlight() shows one of the two, so picture visibility is itself the
// record of the selection that navigate() reads back. The fade steps move and recolour both
// pictures together, driven by counters that they decrement themselves. fadeOutStep() clears
// running once its counter is used up, which is how quit() takes effect.
constexpr int SceneOpening::kButtonScene[];

SceneOpening::SceneOpening(const SceneContext& context) : SceneLoop(context) {}

// Spaces the start positions along a sine curve, 20 degrees per button. Button 0 gets sin 90 = 1
// and starts at -185, wholly off screen with its 180 pixel width; button 2 gets sin 50 = 0.766 and
// starts at -185 + 23 = -162.
int SceneOpening::startX(int i) {
    const float angle = static_cast<float>(90 - 20 * i) * core::DEGTORAD;
    const float s = std::sin(angle);
    return -185 + static_cast<int>((1.0f - s) * 100.0f);
}

bool SceneOpening::loadScreen() {
    const core::dimension2du screen = videoDriver->getScreenSize();
    const s32 height = static_cast<s32>(screen.Height);

    gui::IGUIFont* font = guiEnvironment->getFont("data/font/fonthaettenschweiler.bmp");
    if (!font) return false;
    guiEnvironment->getSkin()->setFont(font);

    video::ITexture* back = videoDriver->getTexture("data/gui/back_0.png");
    if (!back) return false;
    background = guiEnvironment->addImage(back, core::position2di(0, 0), true, nullptr);
    titleBack = addPicture("data/gui/title_back.png", 0, 0, background);
    titleText = addPicture("data/gui/title_str.png", 0, 0, background);

    char path[64];
    for (int i = 0; i < kButtons; ++i) {
        const core::position2di at(startX(i), height / 2 + 100 + 50 * i);
        std::snprintf(path, sizeof path, "data/gui/open_mb_%d.png", i + 1);
        buttons[i] = addPicture(path, at.X, at.Y, background);
        std::snprintf(path, sizeof path, "data/gui/open_mb_%don.png", i + 1);
        buttonsOn[i] = addPicture(path, at.X, at.Y, background, false);
    }

    shakePhase = 0.0f;
    shakeStep = 0.02f;
    shakeSign = -1;
    // The rest position: frameStep() offsets from this rectangle and not from the current one, so
    // the shake cannot make the title drift.
    titleRect = titleText->getRelativePosition();
    return true;
}

void SceneOpening::startMusic() { Mix_FadeInMusic(soundBank->music[sound::kTitleMusic], -1, 2000); }

void SceneOpening::frameStep() {
    // The title text jitters sideways with an amplitude that swells to 16 pixels and back.
    shakeSign = -shakeSign;
    shakePhase += shakeStep;
    if (shakeStep > 0.0f && shakePhase > 4.0f) shakeStep = -0.02f;
    if (!(shakeStep > 0.0f) && shakePhase < 0.0f) shakeStep = 0.02f;
    // Squaring makes the swing grow slowly at first: below phase 1 the cast gives 0 and the title
    // stands still, phase 2 gives 4 pixels, phase 4 gives 16. The sign flips on every frame.
    const s32 offset = static_cast<s32>(shakePhase * shakePhase) * shakeSign;
    titleText->setRelativePosition(core::rect<s32>(titleRect.UpperLeftCorner.X + offset, titleRect.UpperLeftCorner.Y,
                                                   titleRect.LowerRightCorner.X + offset,
                                                   titleRect.LowerRightCorner.Y));
}

void SceneOpening::setPictureColour(u32 alpha) {
    const video::SColor colour = fadeColour(alpha);
    for (int i = 0; i < kButtons; ++i) {
        buttons[i]->setColor(colour);
        buttonsOn[i]->setColor(colour);
    }
    titleBack->setColor(colour);
    titleText->setColor(colour);
}

void SceneOpening::moveButtons(int dx) {
    for (int i = 0; i < kButtons; ++i) {
        buttons[i]->move(core::position2di(dx, 0));
        buttonsOn[i]->move(core::position2di(dx, 0));
    }
}

void SceneOpening::fadeInStep() {
    const int n = fadeInCounter;
    setPictureColour(static_cast<u32>(std::max(0, 255 - 10 * n)));
    // The step is (2n - 1) / 4 in whole pixels, so the slide slows down as it ends: 19 at n = 40,
    // 0 at n = 1. Counted down from 40, the steps add up to 380 pixels.
    moveButtons((n * n - (n - 1) * (n - 1)) / 4);
    --fadeInCounter;
}

void SceneOpening::fadeOutStep() {
    const int n = fadeOutCounter;
    const int m = 40 - n;
    // Mirrors the slide in: m grows from 0 at n = 40, and the step goes from 0 to -19. Integer
    // division truncates toward zero, so these steps add up to -380 and undo the slide exactly.
    moveButtons((m * m - (m + 1) * (m + 1)) / 4);
    setPictureColour(static_cast<u32>(std::min(8 * n, 255)));
    if (n == kFadeFrames) Mix_FadeOutMusic(600);
    --fadeOutCounter;
    if (fadeOutCounter <= 0) running = false;
}

void SceneOpening::highlight(int i, bool on) {
    buttons[i]->setVisible(!on);
    buttonsOn[i]->setVisible(on);
}

int SceneOpening::hover(int x, int y) {
    int result = -1;
    // The loop does not stop at a hit, because the remaining buttons must still lose their
    // highlight. Positions are read from the pictures since the slide moves them.
    for (int i = 0; i < kButtons; ++i) {
        const core::position2di corner = buttons[i]->getAbsolutePosition().UpperLeftCorner;
        const bool hit =
            x >= corner.X && x <= corner.X + kButtonWidth && y >= corner.Y && y <= corner.Y + kButtonHeight;
        highlight(i, hit);
        if (hit) result = kButtonScene[i];
    }
    return noteHighlight(result);
}

int SceneOpening::navigate(int direction) {
    // kButtons stands for no lit button; the default case then wraps it to 0, while a lit button
    // keeps its place. Up from 0 goes to 3, and Down from 3 to 0.
    int position = kButtons;
    for (int i = 0; i < kButtons; ++i) {
        if (buttonsOn[i]->isVisible()) {
            position = i;
            highlight(i, false);
            break;
        }
    }
    switch (direction) {
        case Up: position = position - 1 < 0 ? kButtons - 1 : position - 1; break;
        case Down: position = (position + 1) % kButtons; break;
        default: position = position % kButtons; break;
    }
    highlight(position, true);
    return noteHighlight(kButtonScene[position]);
}

void SceneOpening::quit() {
    // Escape, Q and the pad's cancel leave the game, even during a running fade-out.
    chosenAction = 0;
    fadeOutCounter = kFadeFrames;
}

void SceneOpening::cancel() { quit(); }

bool SceneOpening::OnEvent(const SEvent& event) {
    if (event.EventType == EET_KEY_INPUT_EVENT) {
        if (event.KeyInput.Key == KEY_ESCAPE || event.KeyInput.Key == KEY_KEY_Q) quit();
        return true;
    }
    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        if (event.MouseInput.Event == EMIE_MOUSE_MOVED) {
            lastPointerX = event.MouseInput.X;
            lastPointerY = event.MouseInput.Y;
        }
        handleMouse(event);
    }
    return false;
}
