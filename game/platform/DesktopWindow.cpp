// X11 queries and requests for the game's window.
#include "platform/DesktopWindow.h"

#include <GL/glx.h>
#include <GL/glxext.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

namespace {

// The first desktop's work area from _NET_WORKAREA, when a window manager publishes one.
bool readWorkArea(Display* display, Window root, int& width, int& height) {
    // With only-if-exists set to True, the atom is None when no client has ever used the name, so
    // there is no property to ask for.
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
    if (workArea == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Offset 0 and length 4 count 32-bit units: just the first desktop's x, y, width and height
    // are fetched, however many desktops follow.
    const int status = XGetWindowProperty(display, root, workArea, 0, 4, False, XA_CARDINAL, &type, &format,
                                          &count, &after, &data);
    // Success alone is not enough: for a property the root window lacks, the call also succeeds,
    // with type None and a count of 0.
    bool ok = status == Success && type == XA_CARDINAL && format == 32 && count >= 4 && data;
    if (ok) {
        const long* values = reinterpret_cast<const long*>(data);  // format 32 arrives as long
        width = static_cast<int>(values[2]);
        height = static_cast<int>(values[3]);
        ok = width > 0 && height > 0;
    }
    // Xlib allocated the buffer, so it is freed here even when the checks above refused its
    // contents.
    if (data) XFree(data);
    return ok;
}

}  // namespace

// Opens a connection of its own and closes it again. When none opens, the caller's area is left
// untouched.
bool readDesktopArea(DesktopArea& area) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const int screen = DefaultScreen(display);
    area.width = DisplayWidth(display, screen);
    area.height = DisplayHeight(display, screen);
    // A failed read may already have stored a zero or negative size, so both work values are
    // overwritten with the whole screen's.
    if (!readWorkArea(display, RootWindow(display, screen), area.workWidth, area.workHeight)) {
        area.workWidth = area.width;
        area.workHeight = area.height;
    }
    XCloseDisplay(display);
    return area.width > 0 && area.height > 0;
}

void requestFullscreen(void* displayHandle, unsigned long window) {
    Display* display = static_cast<Display*>(displayHandle);
    if (!display || !window) return;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);

    // Before the window is mapped the state is simply set on it; a mapped window asks the window
    // manager with a client message, as the EWMH says.
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&fullscreen), 1);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = state;
    event.xclient.format = 32;
    // The event started zeroed, so l[2] stays 0: there is no second state to change.
    event.xclient.data.l[0] = 1;  // _NET_WM_STATE_ADD
    event.xclient.data.l[1] = static_cast<long>(fullscreen);
    event.xclient.data.l[3] = 1;  // a normal application
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    // Xlib only queues the requests above. The flush sends them without waiting for a reply, and
    // the connection stays open because it belongs to the caller.
    XFlush(display);
}

bool openGLIsSoftware(std::string& renderer) {
    renderer.clear();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const int screen = DefaultScreen(display);
    bool software = false;
    const char* extensions = glXQueryExtensionsString(display, screen);
    // The extension string is checked first because glXGetProcAddressARB can return a pointer even
    // for a function the display does not support.
    if (extensions && std::strstr(extensions, "GLX_MESA_query_renderer")) {
        const auto queryInteger = reinterpret_cast<PFNGLXQUERYRENDERERINTEGERMESAPROC>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererIntegerMESA")));
        const auto queryString = reinterpret_cast<PFNGLXQUERYRENDERERSTRINGMESAPROC>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXQueryRendererStringMESA")));
        // Starts as accelerated, so a missing or failing query leaves the answer at false.
        unsigned int accelerated = 1;
        if (queryInteger && queryInteger(display, screen, 0, GLX_RENDERER_ACCELERATED_MESA, &accelerated)) {
            software = accelerated == 0;
        }
        const char* name = queryString ? queryString(display, screen, 0, GLX_RENDERER_DEVICE_ID_MESA) : nullptr;
        // Copied into the caller's string while the connection that supplied the name is still
        // open.
        if (name) renderer = name;
    }
    XCloseDisplay(display);
    return software;
}
