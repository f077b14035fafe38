// Quit events end the game in order on every screen; pads are opened and closed as they come and
// go; the rest go to the shown screen.
#include "shell/framework/EventPump.h"

#include <bitset>

namespace eventpump {

namespace {
SDL_Joystick* pad = nullptr;  // the one pad the game reads
constexpr int kButtons = 64;  // more than any pad has; higher buttons are not tracked
std::bitset<kButtons> buttonsDown;
std::bitset<kButtons> buttonsHeld;  // down when the shown screen started

// Keeps the buttons' state; true when the event ends a press made for the screen before.
bool heldFromBefore(const SDL_Event& event) {
    if (!pad || (event.type != SDL_JOYBUTTONDOWN && event.type != SDL_JOYBUTTONUP)) return false;
    const int button = event.jbutton.button;
    if (button >= kButtons) return false;
    const bool held = buttonsHeld[button];
    buttonsDown[button] = event.type == SDL_JOYBUTTONDOWN;
    if (event.type == SDL_JOYBUTTONUP) buttonsHeld[button] = false;
    return held;
}

// Opens the first pad plugged in when none is open.
void takeAnyPad() {
    if (pad) return;
    for (int index = 0; index < SDL_NumJoysticks() && !pad; ++index) pad = SDL_JoystickOpen(index);
}
}  // namespace

void openPad() {
    SDL_JoystickEventState(SDL_ENABLE);
    takeAnyPad();
}

void closePad() {
    if (pad) SDL_JoystickClose(pad);
    pad = nullptr;
    buttonsDown.reset();
    buttonsHeld.reset();
}

void holdPressedButtons() {
    if (pad) {
        buttonsHeld = buttonsDown;
    } else {
        buttonsHeld.reset();  // input comes only from an open pad
    }
}

int openPadId() { return pad ? static_cast<int>(SDL_JoystickInstanceID(pad)) : -1; }

void drain(irr::IrrlichtDevice* device, const PadHandler& handler) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                device->closeDevice();
                continue;
            case SDL_JOYDEVICEADDED:
                takeAnyPad();
                continue;
            case SDL_JOYDEVICEREMOVED:
                // Another pad than the one read (or one never opened) changes nothing.
                if (!pad || event.jdevice.which != SDL_JoystickInstanceID(pad)) continue;
                closePad();
                takeAnyPad();
                continue;
            default:
                break;  // SDL sends input only of the pad the game opened
        }
        if (heldFromBefore(event)) continue;
        if (handler && !handler(event)) return;
    }
}

}  // namespace eventpump
