// Game mode select: the two questions, their order and where each answer leads.
#include "career/SceneGameSelect.h"

#include "career/data/ProgressRecord.h"
#include "shell/framework/SoundBank.h"

#include <SDL_mixer.h>

using namespace irr;

SceneGameSelect::SceneGameSelect(const SceneContext& context, ProgressRecord* progress_)
    : SceneLoop(context), progress(progress_) {
    modeDialog.setContext(device, videoDriver, sceneManager, guiEnvironment);
    tutorialDialog.setContext(device, videoDriver, sceneManager, guiEnvironment);
}

bool SceneGameSelect::run(int32_t* next) {
    returnScene = *next;
    return SceneLoop::run(next);
}

bool SceneGameSelect::loadScreen() {
    gui::IGUIFont* font = guiEnvironment->getFont("data/font/font-arial-b-10.xml");
    if (!font) return false;
    guiEnvironment->getSkin()->setFont(font);
    bool loaded = false;
    background = addPicture("data/gui/back_0.png", 0, 0, nullptr, true, &loaded);
    if (!loaded) return false;
    backToMode = false;
    modeDialog.build(background, 5);
    tutorialDialog.build(background, 6);
    modeDialog.open();  // the first question comes at once
    return true;
}

void SceneGameSelect::startMusic() { continueMenuMusic(); }

// Nothing moves or fades with the screen itself: the questions carry the animation.
void SceneGameSelect::fadeInStep() { --fadeInCounter; }

void SceneGameSelect::fadeOutStep() {
    if (chosenAction == sceneid::kTitle) {
        // Back to the title: the screen fades out as the menus do when they leave, and so does
        // the menu music, which the title replaces with its own.
        const int n = fadeOutCounter;
        setPictureAlpha(background, 8 * n);
        if (n == kFadeFrames) Mix_FadeOutMusic(600);
    }
    --fadeOutCounter;
    if (fadeOutCounter <= 0) running = false;
}

void SceneGameSelect::lateStep() {
    modeDialog.step();
    tutorialDialog.step();
    if (fadeOutCounter >= 0) return;  // leaving: no question opens any more
    if (backToMode) {
        // The way back: the mode question opens again once the tutorial offer has closed.
        if (tutorialDialog.idle() && modeDialog.idle()) {
            backToMode = false;
            modeDialog.clearHighlight();
            modeDialog.open();
        }
        return;
    }
    // The second question opens as the first finishes closing.
    if (modeDialog.fadeOutCounter == 1) tutorialDialog.open();
}

int SceneGameSelect::hover(int x, int y) {
    int index = -1;
    int result = -1;
    if (modeDialog.shown) {
        result = modeDialog.hover(x, y, &index, kModeAction);
    } else if (tutorialDialog.shown) {
        result = tutorialDialog.hover(x, y, &index, kTutorialAction);
    }
    return noteHighlight(result, index >= 0);
}

int SceneGameSelect::navigate(int direction) {
    int index = -1;
    int result = -1;
    if (modeDialog.shown) {
        result = modeDialog.navigate(direction, &index, kModeAction);
    } else if (tutorialDialog.shown) {
        result = tutorialDialog.navigate(direction, &index, kTutorialAction);
    }
    return noteHighlight(result, index >= 0);
}

void SceneGameSelect::confirm() {
    if (hoveredAction < 0 || fadeOutCounter >= 0) return;
    bool taken = false;
    if (modeDialog.shown) {
        const int answer = modeDialog.litButton();
        taken = modeDialog.confirm(nullptr, 0, 0, nullptr, 0);
        if (taken && answer >= 0) progress->gameMode = answer;  // 0 Easy, 1 Normal
    } else if (tutorialDialog.shown) {
        const int answer = tutorialDialog.litButton();
        taken = tutorialDialog.confirm(nullptr, 0, 0, nullptr, 0);
        if (taken && answer >= 0) {
            fadeOutCounter = kFadeFrames;
            chosenAction = answer == 0 ? sceneid::kTutorial : sceneid::kCareerHub;
        }
    }
    playEffect(taken ? sound::kConfirm : sound::kHighlight, -1);
}

void SceneGameSelect::cancel() {
    if (fadeOutCounter >= 0 || backToMode) return;  // already leaving, or going back
    hoveredAction = -1;
    const bool modeAsked = modeDialog.shown || modeDialog.fadeInCounter > 0;
    if (!modeAsked) {
        // The mode was answered (its question closing or the tutorial offer up): back to the
        // mode question, which is asked anew; the mode chosen stays until it is answered again.
        backToMode = true;
        if (tutorialDialog.shown || tutorialDialog.fadeInCounter > 0) {
            tutorialDialog.fadeInCounter = 0;
            tutorialDialog.fadeOutCounter = UtilSceneDialog::kFadeFrames;
        }
        playEffect(sound::kConfirm, -1);
        return;
    }
    // At the mode question: back to the title, the question closing as the screen fades.
    chosenAction = sceneid::kTitle;
    fadeOutCounter = kFadeFrames;
    for (UtilSceneDialog* dialog : {&modeDialog, &tutorialDialog}) {
        if (dialog->shown || dialog->fadeInCounter > 0) {
            dialog->fadeInCounter = 0;
            dialog->fadeOutCounter = UtilSceneDialog::kFadeFrames;
        }
    }
    playEffect(sound::kConfirm, -1);
}

bool SceneGameSelect::OnEvent(const SEvent& event) {
    if (event.EventType == EET_KEY_INPUT_EVENT) {
        if (event.KeyInput.Key == KEY_ESCAPE) {
            if (event.KeyInput.PressedDown) cancel();
            return true;
        }
        return event.KeyInput.Key == KEY_KEY_S;
    }
    handleMouse(event);
    return false;
}
