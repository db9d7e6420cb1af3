/*
 * Starts with all hooks empty; the loading screen call then does nothing.
 */
#include "world/program_hooks.h"

WorldHooks world_hooks = {nullptr, nullptr, nullptr, nullptr, nullptr};

void show_world_loading_screen(const char *caption, int percent)
{
    if (world_hooks.draw_loading_screen) world_hooks.draw_loading_screen(caption, percent);
}
