// The game's one reader of SDL's event queue, drained once per logic step by every screen.
#pragma once

#include <irrlicht.h>

#include <SDL.h>

#include <functional>

namespace eventpump {

// A stick counts as pushed beyond this (strictly: exactly 28672 is not a push).
constexpr int kStickThreshold = 28672;

// What a screen does with one pad event; false leaves the rest of the queue for the next step.
using PadHandler = std::function<bool(const SDL_Event& event)>;

// Drains the queue. SDL turns Ctrl+C and SIGTERM into a quit event: it closes the device, so
// whatever screen is shown ends as a closed window ends it and the game shuts down in order.
// Pads come and go on every screen: a pad plugged in is opened at once when none is open, and
// when the open pad is pulled out it is closed (SDL first sends the release of everything it
// held, so no input stays down) and another pad still plugged in is opened. Every other event
// goes to `handler` (which may be empty).
void drain(irr::IrrlichtDevice* device, const PadHandler& handler);

// A new screen starts: the pad buttons down now were pressed for the screen before, so their
// releases are taken from the queue without reaching the new screen's handler.
void holdPressedButtons();

// Opens the first pad plugged in, if any, and turns SDL's joystick events on (start-up).
void openPad();
// Closes the open pad (shutdown).
void closePad();
// The open pad's instance id, or -1 when none is open.
int openPadId();

}  // namespace eventpump
