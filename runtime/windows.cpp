#include "runtime/windows.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "core/maths.h"
#include "runtime/entities.h"

Window *windows = nullptr;
int window_count = 0;

#define WINDOW_SIZE_LIMIT 65536
#define WINDOW_LAYER_LIMIT 1024
#define WINDOW_COUNT_LIMIT 1024

static const char *const NO_SUCH_WINDOW_MESSAGE = "Trying to activate a non-existant window number!";

bool is_window_number_valid(int window) { return windows != nullptr && window >= 0 && window < window_count; }

// Scripts pass window numbers that nothing else checks; a bad one must not
// write outside the table.
bool check_window_number(int window)
{
    if (is_window_number_valid(window)) return true;
    show_error_message("Window number out of range!");
    return false;
}

static void free_window_arrays(Window &w)
{
    free(w.row_first);
    free(w.row_last);
    free(w.layer_first);
    free(w.layer_last);
    w.row_first = w.row_last = w.layer_first = w.layer_last = nullptr;
}

static void reset_window(Window &w)
{
    // The arrays of an earlier set-up are released here rather than left
    // behind, so re-allocating the table never leaks them.
    free_window_arrays(w);
    memset(&w, 0, sizeof w);
    w.margin = -1;
    w.zoom_x = w.zoom_y = 1.0f;
    w.zoom_requested_x = w.zoom_requested_y = 1.0f;
}

void free_windows()
{
    if (windows != nullptr) {
        for (int i = 0; i <= window_count; i++) free_window_arrays(windows[i]);
        free(windows);
    }
    windows = nullptr;
    window_count = 0;
}

void allocate_windows(int count)
{
    if (count <= 0) {
        free_windows();
        return;
    }
    if (count > WINDOW_COUNT_LIMIT) {
        show_error_message("Too many windows requested!");
        return;
    }
    int old_records = windows != nullptr ? window_count + 1 : 0;
    // Records dropped by a smaller table give their arrays back first.
    for (int i = count + 1; i < old_records; i++) free_window_arrays(windows[i]);
    Window *grown = (Window *)(realloc(windows, sizeof(Window) * (count + 1)));
    if (grown == nullptr) {
        show_error_message("Could not allocate the windows!");
        return;
    }
    windows = grown;
    for (int i = old_records; i <= count; i++) memset(&windows[i], 0, sizeof(Window));
    for (int i = 0; i < count; i++) reset_window(windows[i]);
    window_count = count;
}

// Resizes the array to count entries, all -1; false when memory ran out.
static bool resize_int_array(int *&array, int count)
{
    int *grown = (int *)(realloc(array, sizeof(int) * (count > 0 ? count : 1)));
    if (grown == nullptr) return false;
    for (int i = 0; i < count; i++) grown[i] = -1;
    array = grown;
    return true;
}

void set_up_window(int window, int x, int y, int width, int height, int margin, int layer_count, int row_shift)
{
    if (!is_window_number_valid(window)) {
        show_error_message(NO_SUCH_WINDOW_MESSAGE);
        return;
    }
    // Bounds that keep the bucket arithmetic in range and the arrays sane.
    // A negative margin narrows the culling rectangle; it may not turn it
    // inside out.
    if (height < 0 || height > WINDOW_SIZE_LIMIT || margin < -WINDOW_SIZE_LIMIT || margin > WINDOW_SIZE_LIMIT ||
        height + 2 * margin < 0 || layer_count < 0 || layer_count > WINDOW_LAYER_LIMIT || row_shift < 0 ||
        row_shift > 30) {
        show_error_message("Window set up with a size, margin, layer count or row shift out of range!");
        return;
    }
    Window &w = windows[window];
    w.margin = margin;
    w.world_left = w.world_top = w.world_right = w.world_bottom = 0;
    w.scroll_x = w.scroll_y = w.scroll_x_requested = w.scroll_y_requested = 0;
    w.skip_count = 0;
    w.screen_x = w.screen_x_requested = (float)x;
    w.screen_y = w.screen_y_requested = (float)y;
    w.width = w.width_requested = width;
    w.height = w.height_requested = height;
    w.red = w.green = w.blue = 256;
    w.secondary_colour_on = 0;
    w.bad_layer_reported = 0;
    w.row_shift = row_shift;
    w.row_count = ((height + 2 * margin) >> row_shift) + 1;
    w.layer_count = layer_count;
    if (!resize_int_array(w.row_first, w.row_count) || !resize_int_array(w.row_last, w.row_count) ||
        !resize_int_array(w.layer_first, layer_count) || !resize_int_array(w.layer_last, layer_count)) {
        show_error_message("Could not allocate the window's row buckets and layer lists!");
        free_window_arrays(w);
        w.row_count = w.layer_count = 0;
    }
}

void activate_window(int window)
{
    if (!is_window_number_valid(window)) {
        show_error_message(NO_SUCH_WINDOW_MESSAGE);
        return;
    }
    if (windows[window].row_first == nullptr) {
        show_error_message("Trying to activate a window before setting it up!");
        return;
    }
    windows[window].active_requested = 1;
}

void deactivate_window(int window)
{
    if (check_window_number(window)) windows[window].active_requested = 0;
}

void apply_window_activation()
{
    for (int i = 0; i < window_count; i++) windows[i].active = windows[i].active_requested;
}

void request_window_rect(int window, int x, int y, int width, int height)
{
    if (!check_window_number(window)) return;
    Window &w = windows[window];
    w.screen_x_requested = (float)x;
    w.screen_y_requested = (float)y;
    w.width_requested = width;
    w.height_requested = height;
}

void get_requested_window_rect(int window, int *x, int *y, int *width, int *height)
{
    if (!check_window_number(window)) {
        *x = *y = *width = *height = 0;
        return;
    }
    const Window &w = windows[window];
    *x = truncate_to_int(w.screen_x_requested);
    *y = truncate_to_int(w.screen_y_requested);
    *width = w.width_requested;
    *height = w.height_requested;
}

void request_window_scroll(int window, int x, int y)
{
    if (!check_window_number(window)) return;
    windows[window].scroll_x_requested = x;
    windows[window].scroll_y_requested = y;
}

void get_requested_window_scroll(int window, int *x, int *y)
{
    if (!check_window_number(window)) {
        *x = *y = 0;
        return;
    }
    *x = windows[window].scroll_x_requested;
    *y = windows[window].scroll_y_requested;
}

void set_window_zoom(int window, int zoom_x, int zoom_y, int anchor_x, int anchor_y)
{
    if (!check_window_number(window)) return;
    Window &w = windows[window];
    w.zoom_requested_x = zoom_x / 10000.0f;
    w.zoom_requested_y = zoom_y / 10000.0f;
    w.zoom_anchor_x = anchor_x / 10000.0f;
    w.zoom_anchor_y = anchor_y / 10000.0f;
}

void set_window_colour(int window, int red, int green, int blue)
{
    if (!check_window_number(window)) return;
    windows[window].red = red;
    windows[window].green = green;
    windows[window].blue = blue;
}

void enable_window_secondary_colour(int window)
{
    if (check_window_number(window)) windows[window].secondary_colour_on = 1;
}

void disable_window_secondary_colour(int window)
{
    if (check_window_number(window)) windows[window].secondary_colour_on = 0;
}

// Appends the entity at the tail of a row bucket or layer list, linked
// through WINDOW_PREV and WINDOW_NEXT.
static void append_to_window_list(int &first, int &last, int entity)
{
    int32_t *e = entity_table[entity].slots;
    e[WINDOW_PREV] = last;
    e[WINDOW_NEXT] = -1;
    if (last == -1) first = entity;
    else entity_table[last].slots[WINDOW_NEXT] = entity;
    last = entity;
}

void add_entity_to_window(int entity)
{
    int32_t *e = entity_table[entity].slots;
    int window = e[WINDOW];
    if (!is_window_number_valid(window) || windows[window].active != 1) return;
    Window &w = windows[window];
    int x = e[X], y = e[Y];
    int row;
    switch (e[CULL_MODE]) {
    case CULL_INSIDE_RECT:
        if (!point_in_box(w.world_left, w.world_top, w.world_right, w.world_bottom, x, y)) return;
        row = wrap_int32((long long)y - w.world_top) >> w.row_shift;
        break;
    case CULL_BETWEEN_TOP_BOTTOM:
        if (!(w.world_top < y && y < w.world_bottom)) return;
        row = wrap_int32((long long)y - w.world_top) >> w.row_shift;
        break;
    case CULL_NONE: row = 0; break;
    default: return;  // no culling of that number: the entity is not shown
    }
    // A requested height larger than the one the buckets were sized for
    // yields rows beyond them: such an entity is kept in the last bucket, so
    // it is still drawn, after the rows above it.
    if (row < 0) row = 0;
    if (row >= w.row_count) row = w.row_count - 1;
    if (row < 0) return;
    append_to_window_list(w.row_first[row], w.row_last[row], entity);
}

// An entity outside the window's layers is not drawn; the script that gave
// it such a layer hears of it once.
static void report_bad_layer(Window &w, int window, int entity, int layer)
{
    if (w.bad_layer_reported) return;
    w.bad_layer_reported = 1;
    show_error_format("Entity %d is in layer %d, outside the %d layers of window %d: it is not drawn!", entity, layer,
                      w.layer_count, window);
}

void sort_window_layers(int window)
{
    if (!is_window_number_valid(window)) return;
    Window &w = windows[window];
    if (w.row_first == nullptr) return;
    // The layer lists start empty each frame. Window drawing normally empties
    // them, but where no drawing ran (software mode, or a frame not drawn)
    // appending the same entities again would link them into a cycle.
    for (int layer = 0; layer < w.layer_count; layer++) w.layer_first[layer] = w.layer_last[layer] = -1;
    for (int row = 0; row < w.row_count; row++) {
        int e = w.row_first[row];
        w.row_first[row] = w.row_last[row] = -1;
        // Scripts can write any slot, WINDOW_NEXT too: a walk that leaves the
        // table or runs longer than it has met such a link and stops.
        for (int steps = 0; is_entity_index(e) && steps < MAX_ENTITIES; steps++) {
            int32_t *slots = entity_table[e].slots;
            int next = slots[WINDOW_NEXT];
            int layer = slots[LAYER];
            // A restart resets every entity while the buckets still hold
            // those queued before it: free ones, and the new boot entity
            // with the template's values, are not listed.
            if (slots[STATE] != ENTITY_STATE_FREE && slots[DRAW_MODE] > 0) {
                if (layer >= 0 && layer < w.layer_count)
                    append_to_window_list(w.layer_first[layer], w.layer_last[layer], e);
                else report_bad_layer(w, window, e, layer);
            }
            e = next;
        }
    }
}

void empty_window_queues(int window)
{
    if (!is_window_number_valid(window)) return;
    Window &w = windows[window];
    if (w.row_first != nullptr)
        for (int row = 0; row < w.row_count; row++) w.row_first[row] = w.row_last[row] = -1;
    if (w.layer_first != nullptr)
        for (int layer = 0; layer < w.layer_count; layer++) w.layer_first[layer] = w.layer_last[layer] = -1;
}

void update_windows()
{
    for (int i = 0; i < window_count; i++) {
        Window &w = windows[i];
        w.scroll_x = w.scroll_x_requested;
        w.scroll_y = w.scroll_y_requested;
        w.screen_x = w.screen_x_requested;
        w.screen_y = w.screen_y_requested;
        w.width = w.width_requested;
        w.height = w.height_requested;
        w.zoom_x = w.zoom_requested_x;
        w.zoom_y = w.zoom_requested_y;
        w.zoomed_width = w.width * w.zoom_x;
        w.zoomed_height = w.height * w.zoom_y;
        w.zoom_offset_x = (w.width - w.zoomed_width) * w.zoom_anchor_x;
        w.zoom_offset_y = (w.height - w.zoomed_height) * w.zoom_anchor_y;
        // Script values: the sums wrap in 32 bits rather than overflow.
        w.world_left = wrap_int32((long long)w.scroll_x - w.margin);
        w.world_top = wrap_int32((long long)w.scroll_y - w.margin);
        w.world_right = wrap_int32((long long)w.scroll_x + w.width + w.margin);
        w.world_bottom = wrap_int32((long long)w.scroll_y + w.height + w.margin);
    }
}

void clear_window_layer_lists(int window)
{
    if (!is_window_number_valid(window)) return;
    Window &w = windows[window];
    if (!w.layer_first || !w.layer_last) return;
    for (int layer = 0; layer < w.layer_count; layer++) {
        w.layer_first[layer] = -1;
        w.layer_last[layer] = -1;
    }
}
