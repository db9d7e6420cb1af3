#include "render/window_drawing.h"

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
