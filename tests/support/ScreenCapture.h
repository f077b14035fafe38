// Screen tests: a real OpenGL window in the test's X display, with the game's data mounted.
#pragma once

#include <irrlicht.h>

#include <string>

class CapturedLog;

// Creates a 1024 x 768 OpenGL device with the built game folder's archive mounted and the game
// folder as working directory. Null when there is no display. Drop it when done.
irr::IrrlichtDevice* createGameWindow(irr::IEventReceiver* log);

// The same, trying a few times: the X server now and then turns a connection away while the last
// window's goes. `log` is cleared before each try, so it tells why the last one failed.
irr::IrrlichtDevice* openGameWindow(CapturedLog* log);

// Writes the back buffer (call between drawing and endScene) to a PNG under the screenshot folder.
bool saveBackBuffer(irr::video::IVideoDriver* driver, const std::string& fileName);
