// Drawing of a window's queued entities, layer after layer.
#pragma once

// Draws the window's layer lists and empties them; returns the number of
// entities visited (0 for a skipped window).
int draw_window_contents(int window);
int draw_window_contents_multitexture(int window);
// Empties every layer list of the window without drawing (the restart).
void clear_window_layer_lists(int window);
