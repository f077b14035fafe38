// Quit events end the game in order on every screen; the rest go to the shown screen.
#include "shell/framework/EventPump.h"

namespace eventpump {

void drain(irr::IrrlichtDevice* device, const PadHandler& handler) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            device->closeDevice();
            continue;
        }
        if (handler && !handler(event)) return;
    }
}

}  // namespace eventpump
