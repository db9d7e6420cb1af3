#include "platform/x_message_box.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <cstdio>
#include <cstring>

#include "platform/window_watch.h"

// Columns of the fixed font per line: wide enough for a path, narrow
// enough for a 640-pixel screen.
static const int BOX_COLUMNS = 90;
static const int MARGIN = 12;
static const int BUTTON_WIDTH = 72;
static const int BUTTON_HEIGHT = 24;
// How often the box asks whether it must go, at the latest.
static const int STOP_CHECK_MILLISECONDS = 50;

void wrap_message_text(const char *text, int width, int max_lines, WrappedText *wrapped)
{
    const int line_size = (int)sizeof wrapped->lines[0];
    if (width < 1) width = 1;
    if (width > line_size - 1) width = line_size - 1;
    if (max_lines > WrappedText::MAX_LINES) max_lines = WrappedText::MAX_LINES;
    if (max_lines < 1) max_lines = 1;
    wrapped->count = 0;
    int total = 0;  // lines the whole text needs
    const char *at = text ? text : "";
    for (;;) {
        // One line of the text itself, up to its line feed.
        const char *end = strchr(at, '\n');
        int length = end ? (int)(end - at) : (int)strlen(at);
        if (length > 0 && at[length - 1] == '\r') length--;
        int start = 0;
        do {
            int rest = length - start, take = rest;
            if (rest > width) {
                take = width;
                for (int i = width; i > 0; i--)
                    if (at[start + i] == ' ') {
                        take = i;
                        break;
                    }
            }
            if (total < max_lines) {
                char *line = wrapped->lines[wrapped->count++];
                memcpy(line, at + start, take);
                line[take] = '\0';
                for (char *c = line; *c; c++)
                    if (*c == '\t') *c = ' ';
            }
            total++;
            start += take;
            while (start < length && at[start] == ' ') start++;
        } while (start < length);
        if (!end) break;
        at = end + 1;
    }
    if (total > wrapped->count)
        snprintf(wrapped->lines[wrapped->count - 1], line_size, "(... %d more line%s)", total - wrapped->count + 1,
                 total - wrapped->count + 1 == 1 ? "" : "s");
}

bool is_box_close_request(unsigned long message_type, int format, long first_value, unsigned long protocols_atom,
                          unsigned long delete_atom)
{
    // Other clients may send the box messages of their own.
    return message_type == protocols_atom && format == 32 && (unsigned long)first_value == delete_atom;
}

namespace {

struct MessageBox {
    Display *display;
    Window window;
    GC gc;
    XFontStruct *font;
    bool font_loaded;  // else the server's default, only queried
    WrappedText text;
    int width, height;
    int button_x, button_y;
    bool pressed_on_button;
    bool window_destroyed;  // by another client (xdotool windowclose)
    Atom protocols_atom;
    Atom delete_atom;
};

bool inside_button(const MessageBox &box, int x, int y)
{
    return x >= box.button_x && x < box.button_x + BUTTON_WIDTH && y >= box.button_y &&
           y < box.button_y + BUTTON_HEIGHT;
}

void draw_box(MessageBox &box)
{
    Display *d = box.display;
    int screen = DefaultScreen(d);
    XSetForeground(d, box.gc, WhitePixel(d, screen));
    XFillRectangle(d, box.window, box.gc, 0, 0, box.width, box.height);
    XSetForeground(d, box.gc, BlackPixel(d, screen));
    int line_height = box.font->ascent + box.font->descent;
    for (int i = 0; i < box.text.count; i++)
        XDrawString(d, box.window, box.gc, MARGIN, MARGIN + box.font->ascent + i * line_height, box.text.lines[i],
                    (int)strlen(box.text.lines[i]));
    // The only button, and the default one: a double frame.
    XDrawRectangle(d, box.window, box.gc, box.button_x, box.button_y, BUTTON_WIDTH - 1, BUTTON_HEIGHT - 1);
    XDrawRectangle(d, box.window, box.gc, box.button_x + 2, box.button_y + 2, BUTTON_WIDTH - 5, BUTTON_HEIGHT - 5);
    int label_width = XTextWidth(box.font, "OK", 2);
    XDrawString(d, box.window, box.gc, box.button_x + (BUTTON_WIDTH - label_width) / 2,
                box.button_y + (BUTTON_HEIGHT + box.font->ascent - box.font->descent) / 2, "OK", 2);
    XFlush(d);
}

bool open_box(MessageBox &box, const char *text)
{
    Display *d = box.display;
    box.font = XLoadQueryFont(d, "fixed");
    box.font_loaded = box.font != nullptr;
    if (!box.font) box.font = XQueryFont(d, XGContextFromGC(DefaultGC(d, DefaultScreen(d))));
    if (!box.font) return false;
    int screen = DefaultScreen(d);
    int char_width = box.font->max_bounds.width > 0 ? box.font->max_bounds.width : 6;
    int line_height = box.font->ascent + box.font->descent;
    // Lines enough to fill most of the screen, and no more.
    int room = (DisplayHeight(d, screen) - 3 * MARGIN - BUTTON_HEIGHT - 40) / line_height;
    wrap_message_text(text, BOX_COLUMNS, room, &box.text);
    int widest = 0;
    for (int i = 0; i < box.text.count; i++) {
        int w = XTextWidth(box.font, box.text.lines[i], (int)strlen(box.text.lines[i]));
        if (w > widest) widest = w;
    }
    if (widest < 20 * char_width) widest = 20 * char_width;
    box.width = widest + 2 * MARGIN;
    box.height = box.text.count * line_height + 3 * MARGIN + BUTTON_HEIGHT;
    box.button_x = (box.width - BUTTON_WIDTH) / 2;
    box.button_y = box.height - MARGIN - BUTTON_HEIGHT;
    int x = (DisplayWidth(d, screen) - box.width) / 2, y = (DisplayHeight(d, screen) - box.height) / 2;
    if (x < 0) x = 0;
    if (y < 0) y = 0;

    XSetWindowAttributes attributes = {};
    attributes.background_pixel = WhitePixel(d, screen);
    attributes.border_pixel = BlackPixel(d, screen);
    attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    box.window = XCreateWindow(d, RootWindow(d, screen), x, y, box.width, box.height, 1, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    XStoreName(d, box.window, "Message");
    XClassHint class_hint = {(char *)("arcade_message"), (char *)("ArcadeMessage")};
    XSetClassHint(d, box.window, &class_hint);
    XSizeHints *size = XAllocSizeHints();
    if (size) {
        size->flags = PPosition | PMinSize | PMaxSize;
        size->x = x;
        size->y = y;
        size->min_width = size->max_width = box.width;
        size->min_height = size->max_height = box.height;
        XSetWMNormalHints(d, box.window, size);
        XFree(size);
    }
    XWMHints *hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint;
        hints->input = True;
        XSetWMHints(d, box.window, hints);
        XFree(hints);
    }
    box.protocols_atom = XInternAtom(d, "WM_PROTOCOLS", False);
    box.delete_atom = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, box.window, &box.delete_atom, 1);
    box.gc = XCreateGC(d, box.window, 0, nullptr);
    XSetFont(d, box.gc, box.font->fid);
    XMapRaised(d, box.window);
    XFlush(d);
    return true;
}

// True when the event closes the box.
bool handle_event(MessageBox &box, XEvent &event)
{
    switch (event.type) {
    case Expose:
        if (event.xexpose.count == 0) draw_box(box);
        return false;
    case MapNotify:
        // Without a window manager nobody else gives the box the keyboard.
        XSetInputFocus(box.display, box.window, RevertToPointerRoot, CurrentTime);
        return false;
    case KeyPress: {
        KeySym key = XLookupKeysym(&event.xkey, 0);
        return key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
    }
    case ButtonPress:
        box.pressed_on_button = event.xbutton.button == Button1 && inside_button(box, event.xbutton.x, event.xbutton.y);
        return false;
    case ButtonRelease:
        // As a button does: pressed and let go on it.
        if (event.xbutton.button != Button1) return false;
        if (box.pressed_on_button && inside_button(box, event.xbutton.x, event.xbutton.y)) return true;
        box.pressed_on_button = false;
        return false;
    case ClientMessage:
        return is_box_close_request(event.xclient.message_type, event.xclient.format, event.xclient.data.l[0],
                                    box.protocols_atom, box.delete_atom);
    case DestroyNotify:
        if (event.xdestroywindow.window != box.window) return false;
        box.window_destroyed = true;
        return true;
    default: return false;
    }
}

}  // namespace

int show_x_message_box(const char *text, bool (*stop)())
{
    if (x_display_lost()) return X_MESSAGE_BOX_FAILED;
    MessageBox box = {};
    box.display = XOpenDisplay(nullptr);
    if (!box.display) return X_MESSAGE_BOX_FAILED;
    char display_name[256];
    snprintf(display_name, sizeof display_name, "%s", DisplayString(box.display));
    watch_x_connection(box.display);
    if (!open_box(box, text) && !x_connection_lost(box.display)) {
        XCloseDisplay(box.display);
        forget_x_connection(box.display);
        return X_MESSAGE_BOX_FAILED;
    }
    int result = X_MESSAGE_BOX_CLOSED;
    for (bool open = true; open;) {
        while (open && !x_display_lost() && !x_connection_lost(box.display) && XPending(box.display) > 0) {
            XEvent event;
            XNextEvent(box.display, &event);
            if (handle_event(box, event)) open = false;
        }
        if (!open) break;
        if (x_display_lost() || x_connection_lost(box.display)) break;
        if (stop && stop()) {
            result = X_MESSAGE_BOX_STOPPED;
            break;
        }
        // A signal ends the wait at once (EINTR).
        pollfd wait_for = {ConnectionNumber(box.display), POLLIN, 0};
        poll(&wait_for, 1, STOP_CHECK_MILLISECONDS);
    }
    // A connection that broke is left alone: every call on it would fail.
    // The box's own connection may break alone (the box killed with
    // xkill): it was closed then, and the run goes on.
    if (x_connection_lost(box.display)) {
        forget_x_connection(box.display);
        return x_server_answers(display_name) ? X_MESSAGE_BOX_CLOSED : X_MESSAGE_BOX_FAILED;
    }
    if (x_display_lost()) return X_MESSAGE_BOX_FAILED;
    XFreeGC(box.display, box.gc);
    if (!box.window_destroyed) XDestroyWindow(box.display, box.window);
    if (box.font_loaded) XFreeFont(box.display, box.font);
    else XFreeFontInfo(nullptr, box.font, 1);
    // Another client may destroy the window (or kill the connection) at any
    // moment, also between the last event and these requests: their errors
    // are taken here, while the connection is still known as the box's,
    // and never reach the handler of the run's own connections, which
    // would exit. It is forgotten only once closed.
    XSync(box.display, False);
    if (x_connection_lost(box.display)) {
        forget_x_connection(box.display);
        return x_server_answers(display_name) ? result : X_MESSAGE_BOX_FAILED;
    }
    XCloseDisplay(box.display);
    forget_x_connection(box.display);
    return result;
}
