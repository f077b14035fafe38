// The question box: its pictures, fades, hit test, navigation and confirm.
#include "frontend/UtilSceneDialog.h"

#include <algorithm>
#include <cstdio>

using namespace irr;

// Keeps a hidden two-button window that its owner opens, steps once per frame and feeds with
// pointer and direction input. setContext() must come before build(), which needs the driver and
// the GUI environment, and build() before anything that touches the pictures. hover() and
// navigate() light a button, confirm() reads which one is lit, reports the owner's value for it
// and starts the fade-out. Two counters drive the fades, and step() advances whichever is above
// zero.
void UtilSceneDialog::setContext(IrrlichtDevice* device_, video::IVideoDriver* videoDriver_,
                                 scene::ISceneManager* sceneManager_, gui::IGUIEnvironment* guiEnvironment_) {
    device = device_;
    videoDriver = videoDriver_;
    sceneManager = sceneManager_;
    guiEnvironment = guiEnvironment_;
}

bool UtilSceneDialog::build(gui::IGUIElement* parent, int type) {
    const core::dimension2du screen = videoDriver->getScreenSize();
    const s32 w = static_cast<s32>(screen.Width);
    const s32 h = static_cast<s32>(screen.Height);
    reset();
    detail = nullptr;  // the last visit's went with the GUI

    // Half of kWidth and kHeight is taken off the screen centre: on 800 x 600 the corner is (260,
    // 232). The window starts invisible, which hides its children too.
    window = addGuiPicture(videoDriver, guiEnvironment, "data/gui/dialog_win_1.png", w / 2 - 140, h / 2 - 68, parent,
                           false);

    char path[64];
    std::snprintf(path, sizeof path, "data/gui/dialog_str_%d.png", type);
    message = addGuiPicture(videoDriver, guiEnvironment, path, 0, 0, window);

    // The set picks the file numbers k + 2 * buttonSet + 1 below: 3 and 4 for type 5, 5 and 6 for
    // type 6, 1 and 2 for the rest.
    buttonSet = type == 5 ? 1 : type == 6 ? 2 : 0;
    for (int k = 0; k < 2; ++k) {
        const int x = 15 + 135 * k, y = 75;
        std::snprintf(path, sizeof path, "data/gui/dialog_btn_%d.png", k + 2 * buttonSet + 1);
        buttons[k].plain = addGuiPicture(videoDriver, guiEnvironment, path, x, y, window);
        std::snprintf(path, sizeof path, "data/gui/dialog_btn_%don.png", k + 2 * buttonSet + 1);
        buttons[k].lit = addGuiPicture(videoDriver, guiEnvironment, path, x, y, window, false);
    }
    return true;
}

// Call it after build(), which clears detail and creates the window that the text is placed in.
void UtilSceneDialog::addDetail(gui::IGUIFont* font) {
    // Below the message picture's question line, above the buttons.
    detail = guiEnvironment->addStaticText(L"", core::recti(12, 34, kWidth - 12, 72), false, true, window);
    detail->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    if (font) detail->setOverrideFont(font);
    detail->setOverrideColor(video::SColor(0xFF000000u | kDetailRgb));
}

void UtilSceneDialog::setDetail(const wchar_t* text) {
    if (detail) detail->setText(text);
}

void UtilSceneDialog::reset() {
    highlighted = -1;
    fadeInCounter = 0;
    fadeOutCounter = 0;
    shown = false;
}

void UtilSceneDialog::step() {
    if (fadeInCounter > 0) fadeInStep();
    if (fadeOutCounter > 0) fadeOutStep();
}

void UtilSceneDialog::setAlpha(u32 alpha) {
    const video::SColor colour = fadeColour(static_cast<int32_t>(alpha));
    window->setColor(colour);
    message->setColor(colour);
    for (PictureButton& button : buttons) button.setColour(colour);
    // The colour is packed by hand as alpha, red, green, blue. The limit of 255 keeps the shifted
    // alpha within its top byte; alpha 55 gives 0x37F4E6BE.
    if (detail) detail->setOverrideColor(video::SColor((std::min<u32>(alpha, 255) << 24) | kDetailRgb));
}

void UtilSceneDialog::fadeInStep() {
    window->setVisible(true);
    // From a counter of 10 the alpha runs 55, 75 and so on up to 235 at counter 1.
    setAlpha(static_cast<u32>(std::max(0, 255 - 20 * fadeInCounter)));
    --fadeInCounter;
    shown = true;
}

void UtilSceneDialog::fadeOutStep() {
    setAlpha(static_cast<u32>(std::min(20 * fadeOutCounter, 255)));
    --fadeOutCounter;
    // Cleared on the first step of the fade, not the last; idle() still gives false until the
    // counter reaches 0, so the box does not count as closed while it is visible.
    shown = false;
    if (fadeOutCounter <= 0) window->setVisible(false);
}

void UtilSceneDialog::clearHighlight() {
    for (PictureButton& button : buttons) button.setLit(false);
    highlighted = -1;
}

int UtilSceneDialog::litButton() const {
    for (int k = 0; k < 2; ++k) {
        if (buttons[k].isLit()) return k;
    }
    return -1;
}

bool UtilSceneDialog::confirm(int* actionOut, int firstValue, int secondValue, int* counterOut, int counterValue) {
    // Goes by the lit picture, not by highlighted. Only the first button writes the counter, so
    // the second answer leaves the owner's counter as it was.
    switch (litButton()) {
        case 0:
            if (counterOut) *counterOut = counterValue;
            if (actionOut) *actionOut = firstValue;
            fadeOutCounter = kFadeFrames;
            return true;
        case 1:
            if (actionOut) *actionOut = secondValue;
            fadeOutCounter = kFadeFrames;
            return true;
        default:
            return fadeOutCounter > 0;
    }
}

int UtilSceneDialog::hover(int x, int y, int* indexOut, int actionCode) {
    int hit = -1;
    for (int k = 0; k < 2; ++k) {
        const bool on = buttons[k].contains(x, y);
        buttons[k].setLit(on);
        if (on) hit = k;
    }
    // Written only when the pointer enters a different button, so resting on one does not report
    // it again; the return value repeats on each call.
    if (hit >= 0 && hit != highlighted && indexOut) *indexOut = hit;
    highlighted = hit;
    return hit >= 0 ? actionCode : -1;
}

int UtilSceneDialog::navigate(int direction, int* indexOut, int actionCode) {
    for (PictureButton& button : buttons) button.setLit(false);
    int next = -1;
    switch (direction) {
        case SceneLoop::Left:
        // From no highlight, (-1 + 1) % 2 picks button 0; after that the two alternate.
        case SceneLoop::Right: next = (highlighted + 1) % 2; break;
        case SceneLoop::Up:
        case SceneLoop::Down: next = highlighted; break;
        default: break;
    }
    // Every button was unlit above, so a kept highlight has to be lit again here. With next at -1
    // the box is left with none.
    if (next >= 0) {
        buttons[next].setLit(true);
        if (next != highlighted && indexOut) *indexOut = next;
    }
    highlighted = next;
    return next >= 0 ? actionCode : -1;
}
