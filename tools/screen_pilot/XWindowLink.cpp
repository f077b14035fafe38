// Xlib capture of the window and XTest key presses.
#include "screen_pilot/XWindowLink.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Turns the server's image of one window into packed RGB rows, and keyboard codes into XTest
// events. open has to come first: while display is null, grab returns false and setKey does
// nothing. held remembers which codes are down, so setKey can skip repeats and releaseAll knows
// what to lift. The destructor lifts those keys before it closes the connection, since the server
// would otherwise keep them pressed.
XWindowLink::~XWindowLink() {
    if (display) {
        releaseAll();
        XCloseDisplay(display);
    }
}

bool XWindowLink::open(const std::string& displayName, unsigned long windowId) {
    display = XOpenDisplay(displayName.c_str());
    if (!display) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) return false;
    window = windowId;
    // Keys go to the focused window; a player's window manager would have given it the focus.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // The focus request waits in Xlib's buffer; XSync sends it and returns once the server has
    // handled it.
    XSync(display, False);
    return true;
}

bool XWindowLink::grab(ScreenFrame& frame) {
    if (!display) return false;
    XWindowAttributes attributes;
    // XGetImage raises a BadMatch error on a window that is not viewable, so the map state is
    // checked first.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    if (frame.width != image->width || frame.height != image->height) frame.resize(image->width, image->height);
    const bool fast = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                      image->blue_mask == 0xFF;
    for (int y = 0; y < image->height; ++y) {
        uint8_t* out = &frame.rgb[static_cast<size_t>(y) * frame.width * 3];
        if (fast) {
            // Low byte first, pixel 0x112233 lies in memory as 33 22 11 00, so red is byte 2. Rows
            // may be padded, hence bytes_per_line and not width * 4.
            const uint8_t* row = reinterpret_cast<const uint8_t*>(image->data) + static_cast<size_t>(y) * image->bytes_per_line;
            for (int x = 0; x < image->width; ++x) {
                out[3 * x] = row[4 * x + 2];
                out[3 * x + 1] = row[4 * x + 1];
                out[3 * x + 2] = row[4 * x];
            }
        } else {
            for (int x = 0; x < image->width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                out[3 * x] = static_cast<uint8_t>((p & image->red_mask) >> 16);
                out[3 * x + 1] = static_cast<uint8_t>((p & image->green_mask) >> 8);
                out[3 * x + 2] = static_cast<uint8_t>(p & image->blue_mask);
            }
        }
    }
    XDestroyImage(image);
    return true;
}

unsigned long XWindowLink::keysymOfCode(int code) {
    // Letters and digits are contiguous keysyms: code 7 gives h, code 28 gives 2.
    if (code >= 0 && code <= 25) return XK_a + static_cast<unsigned long>(code);
    if (code >= 26 && code <= 35) return XK_0 + static_cast<unsigned long>(code - 26);
    switch (code) {
        case 36: return XK_Left;
        case 37: return XK_Up;
        case 38: return XK_Right;
        case 39: return XK_Down;
        case 40: return XK_space;
        case kEnterCode: return XK_Return;
        default: return 0;
    }
}

void XWindowLink::setKey(int code, bool down) {
    if (!display) return;
    bool& state = held[code];
    if (state == down) return;
    const unsigned long symbol = keysymOfCode(code);
    if (!symbol) return;
    const KeyCode key = XKeysymToKeycode(display, symbol);
    if (!key) return;
    XTestFakeKeyEvent(display, key, down ? True : False, CurrentTime);
    XFlush(display);
    // Recorded only after sending, so a code without a key stays up in held.
    state = down;
}

void XWindowLink::releaseAll() {
    for (auto& [code, down] : held) {
        if (!down) continue;
        // setKey finds the code already in held and inserts nothing, so the loop's iterators stay
        // valid.
        setKey(code, false);
    }
}
