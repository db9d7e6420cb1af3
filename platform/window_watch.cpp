#include "platform/window_watch.h"

#include <allegro.h>
#include <xalleg.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

// Set from whichever thread meets the loss first (the platform's event
// thread, most often).
static volatile sig_atomic_t display_lost = 0;
static const int LOST_DISPLAY_GRACE_SECONDS = 20;

// Our own connections: the watch's and a message box's. Their protocol
// errors (a window destroyed under a request) are expected and harmless.
static const int OWN_CONNECTION_LIMIT = 4;
static Display *own_connections[OWN_CONNECTION_LIMIT];
static XErrorHandler platform_error_handler = nullptr;
static bool error_handler_installed = false;

static bool is_own_connection(Display *display)
{
    for (Display *own : own_connections)
        if (own && own == display) return true;
    return false;
}

static bool window_destroyed = false;

static int note_x_error(Display *display, XErrorEvent *error)
{
    // Once the window is gone, the platform's shutdown still unmaps and
    // frees it; those requests fail, and the run must reach its end.
    if (is_own_connection(display) || window_destroyed) return 0;
    return platform_error_handler ? platform_error_handler(display, error) : 0;
}

// Xlib would exit the process here. Returning instead leaves the connection
// dead (every later call on it returns at once), and the run leaves through
// its shutdown.
static void note_connection_lost(Display *, void *)
{
    display_lost = 1;
}

// Xlib's own handler exits the process whatever exit handler a connection
// has; one that returns lets the connection's exit handler decide.
static int report_connection_lost(Display *display)
{
    if (!display_lost) {
        fprintf(stderr, "The X display '%s' went away.\n", DisplayString(display));
        // Another thread may have been waiting on the connection when it
        // broke, and Xlib leaves such a thread waiting for ever, maybe with
        // the platform's lock held. The run saves and leaves without the
        // platform; should it be stuck behind that lock all the same, this
        // ends it.
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::seconds(LOST_DISPLAY_GRACE_SECONDS));
            fprintf(stderr, "The run did not end after its X display went away; it is stopped.\n");
            _exit(1);
        }).detach();
    }
    display_lost = 1;
    return 0;
}

static void note_loss_of(Display *display)
{
    XSetIOErrorHandler(report_connection_lost);
    XSetIOErrorExitHandler(display, note_connection_lost, nullptr);
}

void install_x_error_filter()
{
    XErrorHandler previous = XSetErrorHandler(note_x_error);
    if (previous != note_x_error) platform_error_handler = previous;
    error_handler_installed = true;
}

void watch_x_connection(Display *display)
{
    if (!display) return;
    if (!error_handler_installed) install_x_error_filter();
    for (Display *&own : own_connections)
        if (!own) {
            own = display;
            break;
        }
    note_loss_of(display);
}

void forget_x_connection(Display *display)
{
    for (Display *&own : own_connections)
        if (own == display) own = nullptr;
}

bool game_window_destroyed()
{
    return window_destroyed;
}

bool x_display_lost()
{
    return display_lost != 0;
}

static Display *watch_display = nullptr;
static Window watched_window = 0;

void watch_game_window()
{
    Display *platform_display = _xwin.display;
    Window window = _xwin.window;
    if (!platform_display || !window || display_lost) return;
    note_loss_of(platform_display);
    if (!watch_display) {
        watch_display = XOpenDisplay(DisplayString(platform_display));
        if (!watch_display) return;
        watch_x_connection(watch_display);
    }
    watched_window = window;
    window_destroyed = false;
    XSelectInput(watch_display, watched_window, StructureNotifyMask);
    // A window already gone gives an error now, and no event ever.
    XSync(watch_display, False);
    XWindowAttributes attributes;
    if (!display_lost && !XGetWindowAttributes(watch_display, watched_window, &attributes)) window_destroyed = true;
}

int poll_game_window()
{
    if (display_lost) return GAME_WINDOW_DISPLAY_LOST;
    if (!watch_display) return GAME_WINDOW_SHOWN;
    while (!display_lost && !window_destroyed && XPending(watch_display) > 0) {
        XEvent event;
        XNextEvent(watch_display, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == watched_window) window_destroyed = true;
    }
    if (display_lost) return GAME_WINDOW_DISPLAY_LOST;
    return window_destroyed ? GAME_WINDOW_DESTROYED : GAME_WINDOW_SHOWN;
}

void end_window_watch()
{
    if (!watch_display) return;
    if (!display_lost) XCloseDisplay(watch_display);
    forget_x_connection(watch_display);
    watch_display = nullptr;
    watched_window = 0;
    // window_destroyed stays: the platform's shutdown is still to come.
}
