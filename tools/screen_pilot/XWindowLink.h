// The pilot's eyes and hands on an X display: the game window's pixels (XGetImage) and the
// keyboard (XTest key events, as a real keyboard would send them).
#pragma once

#include "screen_pilot/ScreenFrame.h"

#include <map>
#include <string>

struct _XDisplay;

class XWindowLink {
public:
    XWindowLink() = default;
    ~XWindowLink();
    XWindowLink(const XWindowLink&) = delete;
    XWindowLink& operator=(const XWindowLink&) = delete;

    // Connects to the display and takes the window as the one to watch and type into.
    bool open(const std::string& displayName, unsigned long windowId);
    // The window's current picture. false when it cannot be read (the window went).
    bool grab(ScreenFrame& frame);
    // Holds or lets go the key of a settings keyboard code (letters, digits, arrows, space);
    // only changes are sent.
    void setKey(int keyboardCode, bool down);
    void releaseAll();

    // Not a settings code: the Enter key, which goes on through pages and menus.
    static constexpr int kEnterCode = 100;
    // The X key symbol of a keyboard code of the settings file (or kEnterCode), 0 for a code
    // without a key.
    static unsigned long keysymOfCode(int keyboardCode);

private:
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    std::map<int, bool> held;
};
