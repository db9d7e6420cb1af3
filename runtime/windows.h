// Windows: the viewports that show a scrolled, optionally zoomed part of the
// world. Scripts request changes; the logic frame brings them into use once
// a frame, queues every drawable entity into its window's row buckets and
// turns the buckets into one list per layer in row order for window drawing.
//
// Deliberately free of any X11 or AllegroGL include: Xlib.h defines a global
// `Window` type that would clash with the record below.
#pragma once

#include "runtime/entities.h"  // CULL_MODE values

struct Window {
    unsigned char active;
    unsigned char active_requested;
    int *row_first;
    int *row_last;
    int row_count;
    int row_shift;
    int *layer_first;
    int *layer_last;
    int layer_count;
    float screen_x, screen_y;
    float zoom_anchor_x, zoom_anchor_y;
    float zoom_requested_x, zoom_requested_y;
    int width, height;
    float screen_x_requested, screen_y_requested;
    int width_requested, height_requested;
    int scroll_x, scroll_y;
    int margin;
    int world_left, world_top, world_right, world_bottom;
    int scroll_x_requested, scroll_y_requested;
    float zoom_x, zoom_y;
    float zoom_offset_x, zoom_offset_y;
    int skip_count;
    int red, green, blue;
    unsigned char secondary_colour_on;
    float zoomed_height, zoomed_width;
    // Set once an entity with a layer outside the window was met, so the
    // script's mistake is reported once per set-up, not every frame.
    unsigned char bad_layer_reported;
};

// window_count + 1 records (one spare after the last); nullptr when none.
extern Window *windows;
extern int window_count;

// True when the number names an existing window (0 to window_count - 1).
bool is_window_number_valid(int window);
// The same test, with "Window number out of range!" when it fails.
bool check_window_number(int window);

void allocate_windows(int count);
void free_windows();
void set_up_window(int window, int x, int y, int width, int height, int margin, int layer_count, int row_shift);
void activate_window(int window);
void deactivate_window(int window);
void apply_window_activation();
void request_window_rect(int window, int x, int y, int width, int height);
void get_requested_window_rect(int window, int *x, int *y, int *width, int *height);
void request_window_scroll(int window, int x, int y);
void get_requested_window_scroll(int window, int *x, int *y);
void set_window_zoom(int window, int zoom_x, int zoom_y, int anchor_x, int anchor_y);
void set_window_colour(int window, int red, int green, int blue);
void enable_window_secondary_colour(int window);
void disable_window_secondary_colour(int window);

// Culls the entity against its window's world rectangle and appends it to
// the row bucket of its Y (script pass).
void add_entity_to_window(int entity);
// Row buckets into layer lists, top row first (logic frame).
void sort_window_layers(int window);
// Empties every layer list of the window without drawing (the restart).
void clear_window_layer_lists(int window);
void update_windows();
// Empties the row buckets and layer lists: the restart resets every entity,
// and a queue left behind would name entities by links they no longer have.
void empty_window_queues(int window);
