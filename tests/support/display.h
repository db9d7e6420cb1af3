// Whether this run can draw at all, for the tests and benchmarks that open
// a screen. Without an X display Allegro either fails to install or falls
// back to a driver without a window, and setting a graphics mode then
// crashes, so the question is asked before the mode is set.
#pragma once
#include <allegro.h>
#include <cstdlib>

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
