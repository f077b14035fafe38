// Quit events end the game in order on every screen; pads are opened and closed as they come and
// go; the rest go to the shown screen.
#include "shell/framework/EventPump.h"

namespace eventpump {

namespace {
SDL_Joystick* pad = nullptr;  // the one pad the game reads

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
        if (handler && !handler(event)) return;
    }
}

}  // namespace eventpump
