// The leave question: its pictures and texts, fades, hit test and navigation.
#include "tutorial/TutorialLeaveQuestion.h"

#include <algorithm>

using namespace irr;

namespace {
// Keeps a yes/no box with its fade and its highlighted button; acting on the answer is left to the
// caller. build() has to run first, as it creates the window whose visibility is the box's open
// state. open() shows that window and close() starts it fading, but step() has to be called once a
// frame to change the alpha and, at the end of a fade out, to hide the window. Pointer and keys
// share one highlight, so the last of them to move it decides which button counts.
constexpr u32 kQuestionRgb = 0xE6E6E6;  // the question, pale as the boxes' headings
constexpr u32 kDetailRgb = 0xADA386;    // the line under it, in the menus' tan
constexpr const char* kQuestionFont = "data/font/font-arialblack-20.xml";
constexpr const char* kDetailFont = "data/font/font-arial-b-10.xml";
}  // namespace

void TutorialLeaveQuestion::build(video::IVideoDriver* videoDriver, gui::IGUIEnvironment* gui) {
    const core::dimension2du screen = videoDriver->getScreenSize();
    const s32 w = static_cast<s32>(screen.Width), h = static_cast<s32>(screen.Height);
    lit = -1;
    fadeInCounter = fadeOutCounter = 0;
    // The menus' question box: a 280 x 136 window, the message over its top 75 pixels, the two
    // buttons below.
    window = addGuiPicture(videoDriver, gui, "data/gui/dialog_win_1.png", w / 2 - 140, h / 2 - 68, nullptr, false);
    // Text and button positions are relative to the window, their parent, so hiding the window
    // hides them too. The buttons start at x 15 and 150.
    question = gui->addStaticText(L"Leave the tutorial?", core::recti(0, 10, 280, 42), false, false, window);
    detail = gui->addStaticText(L"Your career starts at once.", core::recti(0, 44, 280, 66), false, false, window);
    for (gui::IGUIStaticText* text : {question, detail}) {
        text->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
        text->setNotClipped(true);
    }
    // A font that cannot be loaded leaves the text in the skin's font.
    if (gui::IGUIFont* font = gui->getFont(kQuestionFont)) question->setOverrideFont(font);
    if (gui::IGUIFont* font = gui->getFont(kDetailFont)) detail->setOverrideFont(font);
    const char* plain[2] = {"data/gui/dialog_btn_1.png", "data/gui/dialog_btn_2.png"};
    const char* litPath[2] = {"data/gui/dialog_btn_1on.png", "data/gui/dialog_btn_2on.png"};
    for (int k = 0; k < 2; ++k) {
        buttons[k].plain = addGuiPicture(videoDriver, gui, plain[k], 15 + 135 * k, 75, window);
        buttons[k].lit = addGuiPicture(videoDriver, gui, litPath[k], 15 + 135 * k, 75, window, false);
    }
    setAlpha(0);
}

void TutorialLeaveQuestion::setAlpha(int alpha) {
    setPictureAlpha(window, alpha);
    for (PictureButton& button : buttons) button.setColour(fadeColour(alpha));
    question->setOverrideColor(fadeColour(alpha, kQuestionRgb));
    detail->setOverrideColor(fadeColour(alpha, kDetailRgb));
}

void TutorialLeaveQuestion::highlight(int button) {
    lit = button;
    for (int k = 0; k < 2; ++k) buttons[k].setLit(k == button);
}

void TutorialLeaveQuestion::open() {
    if (!window) return;
    highlight(kNo);
    fadeOutCounter = 0;
    fadeInCounter = kFadeFrames;
    window->setVisible(true);
    setAlpha(0);
}

void TutorialLeaveQuestion::close() {
    // The window stays visible while fading out, so a second call in that time starts the fade out
    // again from its first frame.
    if (!up()) return;
    fadeInCounter = 0;
    fadeOutCounter = kFadeFrames;
}

void TutorialLeaveQuestion::step() {
    // With kFadeFrames 10 the box fades in through alpha 55, 75 and so on to 235, and the last
    // step sets 255 outright. Fading out runs 200, 180 and so on to 20, then hides the window,
    // which is what makes up() false.
    if (fadeInCounter > 0) {
        setAlpha(std::max(0, 255 - 20 * fadeInCounter));
        --fadeInCounter;
        if (fadeInCounter == 0) setAlpha(255);
    } else if (fadeOutCounter > 0) {
        setAlpha(std::min(20 * fadeOutCounter, 255));
        --fadeOutCounter;
        if (fadeOutCounter == 0) window->setVisible(false);
    }
}

int TutorialLeaveQuestion::hover(int x, int y) {
    for (int k = 0; k < 2; ++k) {
        if (buttons[k].contains(x, y)) {
            highlight(k);
            return k;
        }
    }
    // A miss leaves the highlight where it was, so Enter still has a button to act on.
    return -1;
}

void TutorialLeaveQuestion::navigate() { highlight(lit == kYes ? kNo : kYes); }
