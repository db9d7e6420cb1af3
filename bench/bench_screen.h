// The benchmarks' OpenGL screen: windowed, 640 by 480, colour depth 32,
// messages on standard error.
#pragma once
#include <allegro.h>
#include <cstdio>

#include "core/log.h"
#include "core/settings.h"
#include "render/screen.h"
#include "tests/support/display.h"

// Opens the screen; false when it cannot open. Without a display it says so
// on one line first, and each benchmark that needs the screen then skips.
inline bool open_bench_screen()
{
    set_message_box_mode(MESSAGE_BOX_STDERR);
    if (const char *reason = missing_display_reason(allegro_init())) {
        std::fprintf(stderr, "%s\n", reason);
        return false;
    }
    software_mode = 0;
    set_up_graphics_mode(1, 32);
    return screen_is_open;
}
