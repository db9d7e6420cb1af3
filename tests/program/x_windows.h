// The top-level windows of a test's own X server, seen as a window manager
// sees them, for the whole-run tests that close or destroy the program's
// window.
#pragma once
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

inline std::string x_window_title(Display *display, Window window)
{
    char *name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name) title = name;
    if (name) XFree(name);
    return title;
}

// The window a user closes: the mapped top-level window of the program
// that takes WM_DELETE_WINDOW (the platform makes a second window of the
// same name that is never mapped), or 0; a window titled skip_title (a
// message box) is passed over. Allegro sets no _NET_WM_PID, so the window
// is known by being on the test's own display.
inline Window find_close_target(Display *display, const char *skip_title = nullptr)
{
    Atom delete_atom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root_return, parent_return, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent_return, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; i++) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        if (skip_title && x_window_title(display, children[i]) == skip_title) continue;
        Atom *protocols = nullptr;
        int protocol_count = 0;
        if (XGetWMProtocols(display, children[i], &protocols, &protocol_count)) {
            for (int p = 0; p < protocol_count; p++)
                if (protocols[p] == delete_atom) found = children[i];
            XFree(protocols);
        }
    }
    if (children) XFree(children);
    return found;
}

// What a window manager sends when the user clicks the close button.
inline void send_close_request(Display *display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}
