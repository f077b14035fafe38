// The desktop the game's window lives on: its size, the room left for windows, and asking the
// window manager to show a window on the whole screen.
#pragma once

#include <string>

struct DesktopArea {
    int width = 0, height = 0;          // the whole screen
    int workWidth = 0, workHeight = 0;  // left for windows beside panels and docks
};

// Reads the default screen of the display named by $DISPLAY. false when no display opens.
bool readDesktopArea(DesktopArea& area);

// Asks the window manager to show the window on the whole screen without decorations
// (_NET_WM_STATE_FULLSCREEN); the monitor's video mode is not touched. `display` and `window` are
// the X display and window the engine exposes. Without a window manager nothing changes, and a
// window already as large as the screen covers it anyway.
void requestFullscreen(void* display, unsigned long window);

// Whether OpenGL on the display is drawn by the processor (Mesa's llvmpipe or softpipe): asked of
// the GLX renderer without making a context. false when the display cannot tell (then a graphics
// card is assumed). `renderer` receives the renderer's name when known.
bool openGLIsSoftware(std::string& renderer);
