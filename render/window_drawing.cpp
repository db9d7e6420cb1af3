#include "render/window_drawing.h"

#include "runtime/windows.h"

// Filled in with the drawing of each draw mode.
int draw_window_contents(int window)
{
    (void)window;
    return 0;
}

int draw_window_contents_multitexture(int window)
{
    (void)window;
    return 0;
}

void clear_window_layer_lists(int window)
{
    if (!is_window_number_valid(window)) return;
    Window &w = windows[window];
    for (int layer = 0; layer < w.layer_count; layer++) {
        w.layer_first[layer] = -1;
        w.layer_last[layer] = -1;
    }
}
