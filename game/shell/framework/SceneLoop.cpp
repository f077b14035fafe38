// A menu screen on the frame loop: its steps, fades, pointer and pad navigation.
#include "shell/framework/SceneLoop.h"

#include "shell/framework/EventPump.h"
#include "shell/framework/FrameClock.h"
#include "shell/framework/FrameLoop.h"
#include "shell/framework/FramePresent.h"
#include "shell/framework/SoundBank.h"

#include <SDL.h>

#include <string>

using namespace irr;

// Runs one menu screen from loading to the id of the scene that follows it. run() resets the
// shared state, lets the derived screen load, then gives the frame loop two callbacks: one steps
// input, hooks and fades, the other draws. Pointer and pad both write hoveredAction; confirm()
// copies it to chosenAction and starts the closing fade, and the default nextScene() returns
// chosenAction. The fade counters are only set and tested here, so counting them down and clearing
// `running` is left to the hooks.
SceneLoop::SceneLoop(const SceneContext& context) : SceneBase(context) {}

bool SceneLoop::run(int32_t* next) {
    const u32 t0 = clock->now();
    running = true;
    // Reset before loadScreen(), so a highlight which that hook sets is kept. The fade counters
    // are set after it and after startMusic(), so values those hooks give them are overwritten.
    hoveredAction = -1;
    chosenAction = -1;
    stepsRun = 0;
    framesDrawn = 0;

    // On failure *next stays unwritten and the screen never becomes the event receiver.
    if (!loadScreen()) return false;

    device->getCursorControl()->setVisible(true);
    device->setWindowCaption(caption());
    receiveEvents(this);

    startMusic();
    fadeInCounter = kFadeFrames;
    fadeOutCounter = -1;

    const bool finished = frameloop::run(
        device, *clock, t0, [this] { return running; },
        [this](u32) {
            // Input comes first: a confirm sets fadeOutCounter to 30, and fadeOutStep() already
            // runs in the same step, seeing 30.
            pollPad();
            frameStep();
            if (fadeInCounter > 0) fadeInStep();
            if (fadeOutCounter > 0) fadeOutStep();
            lateStep();
            ++stepsRun;
        },
        [this](u32) {
            drawFrame();
            ++framesDrawn;
        });
    receiveEvents(nullptr);  // the screen's pictures go with the GUI it leaves behind
    // A window closed in the screen's last step still ends the game.
    const bool deviceRunning = finished && device->run();
    *next = deviceRunning ? nextScene() : 0;
    return true;
}

void SceneLoop::drawFrame() {
    videoDriver->beginScene(true, true, video::SColor(0));
    sceneManager->drawAll();
    guiEnvironment->drawAll();
    present::endFrame(videoDriver);
}

void SceneLoop::pollPad() {
    eventpump::drain(device, [this](const SDL_Event& event) {
        constexpr int kStick = eventpump::kStickThreshold;
        int direction = -1;
        switch (event.type) {
            case SDL_JOYAXISMOTION:
                // A stick counts only beyond the threshold, so its return to the centre gives no
                // direction.
                if (event.jaxis.axis == 0 && event.jaxis.value < -kStick) direction = Left;
                if (event.jaxis.axis == 0 && event.jaxis.value > kStick) direction = Right;
                if (event.jaxis.axis == 1 && event.jaxis.value < -kStick) direction = Up;
                if (event.jaxis.axis == 1 && event.jaxis.value > kStick) direction = Down;
                break;
            case SDL_JOYHATMOTION:
                // The hat is compared for equality, so a diagonal, which sets two bits at once,
                // moves nothing.
                if (event.jhat.value == SDL_HAT_UP) direction = Up;
                if (event.jhat.value == SDL_HAT_RIGHT) direction = Right;
                if (event.jhat.value == SDL_HAT_DOWN) direction = Down;
                if (event.jhat.value == SDL_HAT_LEFT) direction = Left;
                break;
            case SDL_JOYBUTTONDOWN:
                if (event.jbutton.button == padConfirmButton) confirm();
                if (event.jbutton.button == 6) cancel();
                break;
            default:
                break;
        }
        // hoveredAction changes only after navigate() returns, so noteHighlight() called inside it
        // still compares with the old item.
        if (direction >= 0) hoveredAction = navigate(direction);
        return true;
    });
}

void SceneLoop::confirm() {
    // Any counter from 0 up means closing has begun, so a second confirm can't change the choice
    // or restart the fade.
    if (hoveredAction < 0 || fadeOutCounter >= 0) return;
    chosenAction = hoveredAction;
    fadeOutCounter = kFadeFrames;
    playEffect(sound::kConfirm, -1);
}

void SceneLoop::handleMouse(const SEvent& event) {
    if (event.EventType != EET_MOUSE_INPUT_EVENT) return;
    if (event.MouseInput.Event == EMIE_MOUSE_MOVED) {
        hoveredAction = hover(event.MouseInput.X, event.MouseInput.Y);
    } else if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP) {
        // The release acts on the item found by the last move, not on the release position; when
        // hover() gave -1, confirm() does nothing.
        confirm();
    }
}

int SceneLoop::noteHighlight(int item) {
    if (item != -1 && item != hoveredAction) playEffect(sound::kHighlight, 1);
    return item;
}

int SceneLoop::noteHighlight(int item, bool selectionChanged) {
    // A changed selection sounds even when `item` is -1. The fixed channel 1 lets a new highlight
    // sound cut off the previous one.
    if (selectionChanged || (item != -1 && item != hoveredAction)) playEffect(sound::kHighlight, 1);
    return item;
}

void SceneLoop::continueMenuMusic() {
    if (Mix_PlayingMusic() == 0) Mix_PlayMusic(soundBank->music[sound::kMenuMusic], -1);
}

void SceneLoop::playEffect(int slot, int channel) { sound::playEffect(soundBank, slot, channel); }

gui::IGUIImage* SceneLoop::addPicture(const char* path, int x, int y, gui::IGUIElement* parent, bool visible,
                                      bool* loaded) {
    return addGuiPicture(videoDriver, guiEnvironment, path, x, y, parent, visible, loaded);
}

bool SceneLoop::addButton(PictureButton& button, const char* path, int x, int y, gui::IGUIElement* parent) {
    // "dir/name.png" -> "dir/nameon.png"
    std::string litPath(path);
    // Without a dot the "on" goes at the end: "dir/name" gives "dir/nameon".
    const std::string::size_type dot = litPath.rfind('.');
    litPath.insert(dot == std::string::npos ? litPath.size() : dot, "on");
    bool plainLoaded = false;
    bool litLoaded = false;
    // Both pictures are created even when a file is missing, so the button's pointers can be used
    // after a false return.
    button.plain = addPicture(path, x, y, parent, true, &plainLoaded);
    button.lit = addPicture(litPath.c_str(), x, y, parent, false, &litLoaded);
    return plainLoaded && litLoaded;
}
