// Ending: pages and pictures, their timing and fades, the blinking prompt, Enter and pad button 3.
#include "frontend/SceneEnding.h"

#include "career/data/ProgressRecord.h"
#include "shell/framework/EventPump.h"
#include "shell/framework/SoundBank.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

using namespace irr;

SceneEnding::SceneEnding(const SceneContext& context, ProgressRecord* progress_)
    : SceneLoop(context), progress(progress_) {
    padConfirmButton = kPadTurnButton;
}

bool SceneEnding::loadScreen() {
    const core::dimension2du screen = videoDriver->getScreenSize();
    const s32 w = static_cast<s32>(screen.Width);
    const s32 h = static_cast<s32>(screen.Height);

    gui::IGUIFont* font = guiEnvironment->getFont("data/font/fonthaettenschweiler.bmp");
    if (!font) return false;
    guiEnvironment->getSkin()->setFont(font);
    bool loaded = false;
    background = addPicture("data/gui/back_0.png", 0, 0, nullptr, true, &loaded);
    if (!loaded) return false;

    easyBackground = nullptr;
    if (progress->gameMode != 0) {
        page = kFirstTimedPage;
    } else {
        easyBackground = addPicture("data/gui/back_2.png", 0, 0, background, true, &loaded);
        if (!loaded) return false;
        page = 0;
    }

    char path[64];
    for (int i = 0; i < kPictures; ++i) {
        std::snprintf(path, sizeof path, "data/gui/ending_img_%d.png", i + 1);
        pictures[i] = addPicture(path, 0, 0, background, false);
    }
    for (int i = 0; i < kPages; ++i) {
        std::snprintf(path, sizeof path, "data/gui/ending_%d.png", i + 1);
        pages[i] = addPicture(path, 0, 0, background, false);
    }
    for (int i = 0; i < 2; ++i) {
        std::snprintf(path, sizeof path, "data/gui/tutorial_btn_%d.png", i + 1);
        prompts[i] = addPicture(path, w - 256, h - 128, background, false);
    }
    if (progress->gameMode == 0) prompts[0]->setVisible(true);

    pageInCounter = kPageFadeFrames;  // the first page fades in at once
    pageOutCounter = -1;
    promptBlink = BlinkAlpha{220, 4, 32, 220};
    frameNumber = 0;
    return true;
}

void SceneEnding::startMusic() { Mix_FadeInMusic(soundBank->music[sound::kEndingMusic], -1, 2000); }

void SceneEnding::frameStep() {
    ++frameNumber;
    if (page >= kFirstTimedPage && page <= kLastTimedPage) {
        const int r = frameNumber % kPageFrames;
        if (r == kPageFrames - kPageFadeFrames - 1) pageOutCounter = kPageFadeFrames;
        if (r == kPageFrames - 1) {
            ++page;
            pageInCounter = kPageFadeFrames;
        }
    }
    if (pageInCounter > 0) pageInStep();
    if (pageOutCounter > 0) pageOutStep();

    const video::SColor prompt = fadeColour(promptBlink.advance());
    for (gui::IGUIImage* picture : prompts) picture->setColor(prompt);
}

void SceneEnding::pageInStep() {
    const video::SColor colour = fadeColour(std::max(0, 255 - 10 * pageInCounter));
    for (int i = 0; i < kPages; ++i) pages[i]->setVisible(i == page);
    pages[page]->setColor(colour);
    // Page 3 opens picture 1 (kept through pages 4 and 5); pages 6 to 9 have a picture each.
    int shown = -1;
    if (page == kFirstTimedPage) shown = 0;
    if (page >= 6 && page <= 9) shown = page - 5;
    if (shown >= 0) {
        for (int i = 0; i < kPictures; ++i) pictures[i]->setVisible(i == shown);
        pictures[shown]->setColor(colour);
    }
    --pageInCounter;
}

void SceneEnding::pageOutStep() {
    const video::SColor colour = fadeColour(std::min(6 * pageOutCounter, 255));
    pages[page]->setColor(colour);
    if (page >= 5 && page <= 8) {
        for (gui::IGUIImage* picture : pictures) picture->setColor(colour);
    }
    --pageOutCounter;
}

// Nothing fades with the screen: its counter only holds off the first page turn.
void SceneEnding::fadeInStep() { --fadeInCounter; }

void SceneEnding::fadeOutStep() {
    if (fadeOutCounter == kFadeFrames) Mix_FadeOutMusic(300);
    --fadeOutCounter;
    if (fadeOutCounter <= 0) running = false;
}

void SceneEnding::turnPage() {
    ++page;
    pageInCounter = kPageFadeFrames;
    playEffect(sound::kHighlight, 1);
}

bool SceneEnding::OnEvent(const SEvent& event) {
    if (event.EventType != EET_KEY_INPUT_EVENT) return false;
    if (event.KeyInput.Key != KEY_RETURN) return true;
    // Enter acts on its press: a release after the new page has faded in (Enter held a second)
    // would turn a second page, or close the ending unread.
    if (!event.KeyInput.PressedDown) return true;
    if (pageInCounter > 0) return true;  // the page is still fading in
    if (lastPage()) {
        fadeOutCounter = kCloseFrames;
    } else if (fadeInCounter <= 0 && page <= 2) {
        turnPage();
    }
    return true;
}

void SceneEnding::pollPad() {
    eventpump::drain(device, [this](const SDL_Event& event) {
        if (event.type != SDL_JOYBUTTONDOWN || event.jbutton.button != kPadTurnButton) return true;
        if (lastPage()) {
            fadeOutCounter = kCloseFrames;
            return false;  // the rest of the queue waits for the next frame
        }
        // Unlike Enter, the pad does not wait for the page to finish fading in.
        if (page < kFirstTimedPage) turnPage();
        return true;
    });
}
