// The GL driver asks Xlib for its window's size before each frame and uses
// the sizes a failed request leaves: the window watch's own request, which
// the driver finds first, answers a window destroyed under it with 0 by 0,
// never with what the caller's variables held before.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>

#include "platform/window_watch.h"

namespace {

int ignore_x_error(Display *, XErrorEvent *) { return 0; }

TEST(WindowSizeRequest, ADestroyedWindowAnswersNoSizeWhereverTheDriverLooksItUp)
{
    const char *name = getenv("DISPLAY");
    Display *display = name && name[0] ? XOpenDisplay(name) : nullptr;
    if (!display) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    ASSERT_FALSE(x_display_lost());  // links the window watch, as the programs do
    XErrorHandler previous = XSetErrorHandler(ignore_x_error);
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
    XDestroyWindow(display, window);
    XSync(display, False);

    // The driver is a library loaded at run time: it finds the name in the
    // process's global lookup, not in this file.
    typedef Status (*GeometryRequest)(Display *, Drawable, Window *, int *, int *, unsigned int *, unsigned int *,
                                      unsigned int *, unsigned int *);
    void *xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(xlib, nullptr);
    auto found = (GeometryRequest)dlsym(RTLD_DEFAULT, "XGetGeometry");
    ASSERT_NE(found, nullptr);
    EXPECT_NE((void *)found, dlsym(xlib, "XGetGeometry"))
        << "the driver would find Xlib's own request, which leaves the sizes unset";

    Window root = 77;
    int x = 12345, y = 6789;
    unsigned int width = 3543902392u, height = 21955, border = 9, depth = 99;
    EXPECT_EQ(found(display, window, &root, &x, &y, &width, &height, &border, &depth), 0);
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // A window that is there still gets its size.
    Window shown = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 320, 240, 0, 0, 0);
    EXPECT_NE(found(display, shown, &root, &x, &y, &width, &height, &border, &depth), 0);
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);
    XDestroyWindow(display, shown);
    XSync(display, False);
    XSetErrorHandler(previous);
    dlclose(xlib);
    XCloseDisplay(display);
}

}  // namespace
