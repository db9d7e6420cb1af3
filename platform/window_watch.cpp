#include "platform/window_watch.h"

#include <allegro.h>
#include <xalleg.h>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

// Written on whichever thread meets a loss first (the platform's event
// thread, most often) and read on the main thread: every value the threads
// share is atomic.
static std::atomic<int> display_lost{0};
static std::atomic<int> window_destroyed{0};
static const int LOST_DISPLAY_GRACE_SECONDS = 20;

// Our own connections: the message boxes'. Their protocol errors (a window
// destroyed under a request) are expected and harmless, and their loss (the
// box killed with xkill) ends only the box.
static const int OWN_CONNECTION_LIMIT = 4;
static std::atomic<Display *> own_connections[OWN_CONNECTION_LIMIT];
static std::atomic<int> own_connection_lost[OWN_CONNECTION_LIMIT];
static std::atomic<XErrorHandler> platform_error_handler{nullptr};
static std::atomic<bool> error_handler_installed{false};

static std::atomic<Display *> watch_display{nullptr};
static std::atomic<unsigned long> watched_window{0};

static pthread_t main_thread;
static std::atomic<bool> main_thread_known{false};

static void note_main_thread()
{
    if (main_thread_known.load()) return;
    main_thread = pthread_self();
    main_thread_known.store(true);
}

static bool on_main_thread() { return main_thread_known.load() && pthread_equal(main_thread, pthread_self()); }

static int own_connection_slot(Display *display)
{
    if (!display) return -1;
    for (int i = 0; i < OWN_CONNECTION_LIMIT; i++)
        if (own_connections[i].load() == display) return i;
    return -1;
}

// --- the main thread's drawing steps -----------------------------------------

enum { DRAWING_NONE = 0, DRAWING_INSIDE = 1, DRAWING_TAKEN = 2 };
static std::atomic<int> drawing_state{DRAWING_NONE};
static int drawing_depth = 0;  // the main thread's alone
static std::atomic<void (*)()> display_loss_ending{nullptr};
static std::atomic<int> ending_started{0};

[[noreturn]] static void stand_still_for_ever()
{
    for (;;) pause();
}

// The main thread, inside a drawing step, only reads the run's data, and
// never leaves the step again; but it stops only where it reaches the step's
// end or a lock this thread holds, so the ending saves and frees nothing.
[[noreturn]] static void end_run_here()
{
    if (ending_started.exchange(1)) stand_still_for_ever();
    void (*ending)() = display_loss_ending.load();
    if (ending) ending();
    fflush(nullptr);
    _exit(1);
}

void set_display_loss_ending(void (*ending)()) { display_loss_ending.store(ending); }

static bool window_gone() { return display_lost.load() || window_destroyed.load(); }

static void leave_drawing()
{
    int inside = DRAWING_INSIDE;
    // Another thread has taken the run's end over: the data it saves must
    // not change under it.
    if (!drawing_state.compare_exchange_strong(inside, DRAWING_NONE)) stand_still_for_ever();
}

bool begin_x_drawing()
{
    if (drawing_depth > 0) {
        if (window_gone()) return false;
        drawing_depth++;
        return true;
    }
    // Said before the loss is looked at, the other thread's order being the
    // reverse: either this sees the loss or that thread sees the step.
    drawing_state.store(DRAWING_INSIDE);
    if (window_gone()) {
        leave_drawing();
        return false;
    }
    drawing_depth = 1;
    return true;
}

void end_x_drawing()
{
    if (drawing_depth == 0) return;
    if (--drawing_depth == 0) leave_drawing();
}

// --- Xlib's handlers ------------------------------------------------------------

static int note_x_error(Display *display, XErrorEvent *error)
{
    // The platform and the driver still draw into a window that another
    // client destroyed until the run has heard of it.
    unsigned long watched = watched_window.load();
    if (watched && error->resourceid == watched && (error->error_code == BadWindow || error->error_code == BadDrawable))
        window_destroyed.store(1);
    // Once the window is gone, the platform's requests about it fail, and
    // the run must reach its end.
    if (own_connection_slot(display) != -1 || display == watch_display.load() || window_gone()) return 0;
    XErrorHandler handler = platform_error_handler.load();
    return handler ? handler(display, error) : 0;
}

static void note_display_lost(Display *display)
{
    if (display_lost.exchange(1)) return;
    fprintf(stderr, "The X display '%s' went away.\n", DisplayString(display));
    // The last guard, should the run be stuck all the same (a thread of the
    // platform or the driver waiting for ever with a lock the shutdown
    // needs): it is stopped.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(LOST_DISPLAY_GRACE_SECONDS));
        fprintf(stderr, "The run did not end after its X display went away; it is stopped.\n");
        _exit(1);
    }).detach();
}

// Xlib calls this in the thread that met the broken connection, with the
// connection's user lock taken for that thread; its own handler exits the
// process. Once it returns (the lock given back), every later call on the
// connection returns at once.
static int report_connection_lost(Display *display)
{
    int own = own_connection_slot(display);
    if (own != -1) {
        own_connection_lost[own].store(1);
        XUnlockDisplay(display);
        return 0;
    }
    note_display_lost(display);
    if (on_main_thread()) {
        // In the middle of drawing, the driver would go on with answers
        // that never came.
        if (drawing_depth > 0) {
            drawing_state.store(DRAWING_TAKEN);
            end_run_here();
        }
    } else {
        int inside = DRAWING_INSIDE;
        // The main thread is drawing, and waits for ever on the lock this
        // thread holds as soon as it reaches the server: the run ends here.
        if (drawing_state.compare_exchange_strong(inside, DRAWING_TAKEN)) end_run_here();
    }
    // The main thread is at a point of its own: it sees the loss before it
    // draws again.
    XUnlockDisplay(display);
    return 0;
}

// Xlib's default exit handler exits the process whatever the IO error
// handler did; this one lets report_connection_lost decide.
static void keep_running(Display *, void *) {}

static void guard_connection(Display *display)
{
    XSetIOErrorHandler(report_connection_lost);
    XSetIOErrorExitHandler(display, keep_running, nullptr);
}

void install_x_error_filter()
{
    note_main_thread();
    if (_xwin.display) guard_connection(_xwin.display);
    XErrorHandler previous = XSetErrorHandler(note_x_error);
    if (previous != note_x_error) platform_error_handler.store(previous);
    error_handler_installed.store(true);
}

void watch_x_connection(Display *display)
{
    if (!display) return;
    note_main_thread();
    // In front of whatever handler the platform left, for this box's errors.
    install_x_error_filter();
    for (int i = 0; i < OWN_CONNECTION_LIMIT; i++) {
        Display *empty = nullptr;
        if (own_connections[i].compare_exchange_strong(empty, display)) {
            own_connection_lost[i].store(0);
            break;
        }
    }
    guard_connection(display);
}

void forget_x_connection(Display *display)
{
    int own = own_connection_slot(display);
    if (own == -1) return;
    own_connections[own].store(nullptr);
    own_connection_lost[own].store(0);
}

bool x_connection_lost(Display *display)
{
    int own = own_connection_slot(display);
    return own != -1 && own_connection_lost[own].load() != 0;
}

bool game_window_destroyed() { return window_destroyed.load() != 0; }

bool x_display_lost() { return display_lost.load() != 0; }

bool x_server_answers(const char *display_name)
{
    if (display_lost.load()) return false;
    Display *watch = watch_display.load();
    if (watch) {
        // A round trip: a server that went away breaks the connection now.
        XSync(watch, False);
        return !display_lost.load();
    }
    Display *probe = XOpenDisplay(display_name);
    if (!probe) {
        display_lost.store(1);
        return false;
    }
    XCloseDisplay(probe);
    return true;
}

// --- the driver's size requests -------------------------------------------------

typedef Status (*GeometryRequest)(Display *, Drawable, Window *, int *, int *, unsigned int *, unsigned int *,
                                  unsigned int *, unsigned int *);

// The GL driver asks for the window's size before each frame it draws and
// uses the answer without looking whether the request failed. With the
// window destroyed or the display gone, the sizes stayed whatever its stack
// held (4-billion-pixel widths were seen): the main thread then made and
// cleared a frame of that size for tens of seconds before it reached its
// shutdown, or the driver aborted the run. Defined here, before Xlib's in
// the lookup order (the link exports it), a failed request answers 0 by 0:
// the frame left to draw is empty, and the next step sees the loss.
extern "C" Status XGetGeometry(Display *display, Drawable drawable, Window *root, int *x, int *y, unsigned int *width,
                               unsigned int *height, unsigned int *border, unsigned int *depth)
{
    static std::atomic<GeometryRequest> xlib_request{nullptr};
    GeometryRequest request = xlib_request.load();
    if (!request) {
        request = (GeometryRequest)dlsym(RTLD_NEXT, "XGetGeometry");
        xlib_request.store(request);
    }
    if (root) *root = 0;
    if (x) *x = 0;
    if (y) *y = 0;
    if (width) *width = 0;
    if (height) *height = 0;
    if (border) *border = 0;
    if (depth) *depth = 0;
    return request ? request(display, drawable, root, x, y, width, height, border, depth) : 0;
}

// --- the watch ---------------------------------------------------------------------

void watch_game_window()
{
    note_main_thread();
    Display *platform_display = _xwin.display;
    Window window = _xwin.window;
    if (!platform_display || !window || display_lost.load()) return;
    if (!error_handler_installed.load()) install_x_error_filter();
    guard_connection(platform_display);
    Display *watch = watch_display.load();
    if (!watch) {
        watch = XOpenDisplay(DisplayString(platform_display));
        if (!watch) return;
        guard_connection(watch);
        watch_display.store(watch);
    }
    watched_window.store(window);
    window_destroyed.store(0);
    XSelectInput(watch, window, StructureNotifyMask);
    // A window already gone gives an error now, and no event ever.
    XSync(watch, False);
    XWindowAttributes attributes;
    if (!display_lost.load() && !XGetWindowAttributes(watch, window, &attributes)) window_destroyed.store(1);
}

static int window_state()
{
    if (display_lost.load()) return GAME_WINDOW_DISPLAY_LOST;
    return window_destroyed.load() ? GAME_WINDOW_DESTROYED : GAME_WINDOW_SHOWN;
}

int poll_game_window()
{
    Display *watch = watch_display.load();
    if (display_lost.load() || !watch) return window_state();
    while (!window_gone() && XPending(watch) > 0) {
        XEvent event;
        XNextEvent(watch, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == watched_window.load())
            window_destroyed.store(1);
    }
    return window_state();
}

int check_game_window()
{
    Display *watch = watch_display.load();
    if (window_gone() || !watch) return window_state();
    XSync(watch, False);
    int state = poll_game_window();
    if (state != GAME_WINDOW_SHOWN) return state;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(watch, watched_window.load(), &attributes) && !display_lost.load())
        window_destroyed.store(1);
    return window_state();
}

void end_window_watch()
{
    Display *watch = watch_display.load();
    if (!watch) return;
    // A broken connection is left alone: every call on it would fail.
    if (!display_lost.load()) XCloseDisplay(watch);
    watch_display.store(nullptr);
    watched_window.store(0);
    // window_destroyed stays: the platform's shutdown is still to come.
}
