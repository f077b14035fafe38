// Log lines reach the file unless the screen consumes them; all other events go to the screen,
// except a held key's repeats and the rest of a press made for the screen before.
#include "shell/framework/EventRelay.h"

#include "shell/framework/FramePresent.h"
#include "shell/framework/GameLog.h"

using namespace irr;

void EventRelay::setScreen(IEventReceiver* screen) {
    current = screen;
    keysHeld = keysDown;
    buttonsHeld = buttonsDown;
}

bool EventRelay::OnEvent(const SEvent& event) {
    if (present::routePointer(event)) return true;  // it comes back in picture coordinates
    if (passesOver(event)) return true;
    const bool consumed = current && current->OnEvent(event);
    if (event.EventType == EET_LOG_TEXT_EVENT && !consumed) gamelog::writeLine(event.LogEvent.Text);
    return consumed;
}

bool EventRelay::passesOver(const SEvent& event) {
    if (event.EventType == EET_KEY_INPUT_EVENT) {
        const u32 key = static_cast<u32>(event.KeyInput.Key);
        if (key >= keysDown.size()) return false;
        // The engine reports a held key as further presses and one release at the end: a screen
        // sees the first press and the release only, so a held key acts once.
        const bool repeat = event.KeyInput.PressedDown && keysDown[key];
        const bool held = keysHeld[key];
        keysDown[key] = event.KeyInput.PressedDown;
        if (!event.KeyInput.PressedDown) keysHeld[key] = false;
        return held || repeat;
    }
    if (event.EventType != EET_MOUSE_INPUT_EVENT) return false;
    int button = -1;
    bool down = false;
    switch (event.MouseInput.Event) {
        case EMIE_LMOUSE_PRESSED_DOWN: button = LeftButton, down = true; break;
        case EMIE_LMOUSE_LEFT_UP: button = LeftButton; break;
        case EMIE_RMOUSE_PRESSED_DOWN: button = RightButton, down = true; break;
        case EMIE_RMOUSE_LEFT_UP: button = RightButton; break;
        case EMIE_MMOUSE_PRESSED_DOWN: button = MiddleButton, down = true; break;
        case EMIE_MMOUSE_LEFT_UP: button = MiddleButton; break;
        default: return false;  // pointer moves and the wheel always belong to the screen shown
    }
    const bool held = buttonsHeld[button];
    buttonsDown[button] = down;
    if (!down) buttonsHeld[button] = false;
    return held;
}
