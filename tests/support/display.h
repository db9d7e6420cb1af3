// Whether this run can draw at all, for the tests and benchmarks that open
// a screen. Without an X display Allegro either fails to install or falls
// back to a driver without a window, and setting a graphics mode then
// crashes, so the question is asked before the mode is set.
#pragma once
#include <allegro.h>
#include <cerrno>
#include <cstdlib>

#include "platform/gl_driver_settings.h"
#include "render/screen.h"

// Why there is no display, as one line naming it, or nullptr when there is
// one; installed is what installing Allegro returned.
inline const char *missing_display_reason(int installed)
{
    const char *name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') return "no display: DISPLAY is not set (run under xvfb-run)";
    if (installed != 0 || system_driver == nullptr || system_driver->id == SYSTEM_NONE)
        return "no display: DISPLAY cannot be opened";
    return nullptr;
}

// Allegro keeps one installation per process, and installing it again only
// swaps its system driver: over the X driver that fails and leaves none, and
// over a screen it leaves the screen of the driver before. So every test
// installs through here and keeps what a test before it installed, unless
// it needs the display and finds an installation without one. What
// install_allegro returns.
inline int install_test_allegro(int system_id)
{
    if (system_driver != nullptr && (system_id == SYSTEM_NONE || system_driver->id != SYSTEM_NONE)) return 0;
    // A test process with a screen ends as quickly as the program.
    prepare_gl_driver_settings();
    return install_allegro(system_id, &errno, atexit);
}

// Ends what the tests before installed, for a test that starts the platform
// as the program does (the X driver cannot be installed over itself).
inline void end_test_allegro()
{
    if (system_driver != nullptr) shut_down_allegro();
}

// For the tests whose code under test sets a mode of its own (the menus'
// window, the text mode): whatever is installed ends first, its screen too,
// and Allegro is installed without a display; the next test that needs the
// screen installs the platform and opens the screen again.
inline void install_allegro_without_screen()
{
    end_test_allegro();
    install_allegro(SYSTEM_NONE, &errno, atexit);
}
