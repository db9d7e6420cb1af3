// The keys the map editor handles for every mode, and the view's zoom.
#include "core/input.h"
#include "core/run_flags.h"
#include "editor/editor_menu.h"
#include "editor/map_editor.h"
#include "editor/map_editor_shell.h"
#include "render/screen.h"
#include "world/tilemaps.h"

#define KEY_REPEAT_DELAY 10
#define KEY_REPEAT_INTERVAL 5
// Counted in calls of handle_map_editor_keys, from the last one in which the drag had the view
// away from its starting scroll.
#define DRAG_COOLDOWN_FRAMES 20

// Indexed by vertex_display, so a further display mode needs a name here, a larger modulus at the
// V key and a wider range check in draw_tilemap_layers.
static const char *const VERTEX_DISPLAY_NAMES[4] = {"NONE", "SINGLE LAYER", "TILE BASED", "CORNER BASED"};

// Keeps the middle of the view in place by taking half of the cells gained off the scroll. On a
// screen 640 wide with 16 pixel tiles, going from 1.0 to 0.5 turns 40 cells into 80, so the scroll
// drops by 20. At the smallest step the counts match and nothing moves.
void zoom_view_out(int tile_size)
{
    int p = get_view_cell_size(tile_size, view_zoom);
    int w = screen_width / p, h = screen_height / p;
    if (zoom_index > 0) zoom_index--;
    view_zoom = ZOOM_STEPS[zoom_index];
    int p2 = get_view_cell_size(tile_size, view_zoom);
    int w2 = screen_width / p2, h2 = screen_height / p2;
    view_scroll_x -= (w2 - w) / 2;
    view_scroll_y -= (h2 - h) / 2;
}

// Puts the cell under the mouse in the middle of the view. On a screen 640 wide with 16 pixel
// tiles, zoom 2.0 shows 20 cells, so mouse cell 30 gives a scroll of 20. At the largest step the
// zoom stays but the view is still centred again.
void zoom_view_in(int tile_size, int mouse_cell_x, int mouse_cell_y)
{
    if (zoom_index < ZOOM_STEP_COUNT - 1) zoom_index++;
    view_zoom = ZOOM_STEPS[zoom_index];
    int p2 = get_view_cell_size(tile_size, view_zoom);
    int w2 = screen_width / p2, h2 = screen_height / p2;
    view_scroll_x = mouse_cell_x - w2 / 2;
    view_scroll_y = mouse_cell_y - h2 / 2;
}

static int get_layer_count(int tilemap)
{
    Tilemap *m = get_tilemap(tilemap);
    return m ? m->layers : 1;
}

static void keep_editing_layer(int layers)
{
    // The upper limit goes first: a layer count of 0 gives -1 here, which the next check raises to
    // 0.
    if (editing_layer >= layers) editing_layer = layers - 1;
    // A map without planes has no layer to edit; layer 0 stays safe.
    if (editing_layer < 0) editing_layer = 0;
}

static void show_grid_status()
{
    // The same test as for the fine lines in draw_editor_grid: a grid of 8 at zoom 1.0 is 8 pixels
    // and just passes, while at 0.5 it is 4 and does not.
    if ((int)((float)grid_size * view_zoom) < 8 || grid_size == 1)
        set_status_text(grid_size < 2 ? "NO GRID!" : "GRID NOT VISIBLE AT THIS ZOOM!");
    else set_status_text("GRID = %i   ZOOM = %f", grid_size, view_zoom);
}

// Relies on the key codes from F3 to F11 being consecutive. The old mode must get its leave
// message before map_editing_mode changes, and the new one its enter message after. Pressing the
// current mode's key again sends it both.
static void handle_mode_keys()
{
    for (int mode = 0; mode < MAP_MODE_COUNT; mode++) {
        if (!is_key_pressed(KEYCODE_F3 + mode)) continue;
        send_to_map_editing_mode(map_editing_mode, MODE_MSG_LEAVE);
        map_editing_mode = mode;
        send_to_map_editing_mode(map_editing_mode, MODE_MSG_ENTER);
    }
}

static void handle_layer_keys(int layers)
{
    // Done before any key is read, since the edited map may have fewer layers than the one the
    // layer was chosen on.
    keep_editing_layer(layers);
    bool shown = false;
    for (int i = 0; i < 8; i++) {
        if (!is_key_pressed(KEYCODE_1 + i)) continue;
        editing_layer = i;
        // Keys 1 to 8 ask for layers 0 to 7, and a layer the map lacks becomes its last: key 6 on
        // a map of 3 layers selects layer 2.
        keep_editing_layer(layers);
        shown = true;
    }
    if (is_key_pressed(KEYCODE_O)) {
        if (editing_layer > 0) editing_layer--;
        shown = true;
    }
    if (is_key_pressed(KEYCODE_P)) {
        editing_layer++;
        keep_editing_layer(layers);
        shown = true;
    }
    if (shown) set_status_text("EDITING LAYER : %i", editing_layer);
}

static void handle_middle_drag(int mouse_x, int mouse_y, int p)
{
    if (is_mouse_button_pressed(2)) {
        drag_origin[0] = mouse_x;
        drag_origin[1] = mouse_y;
        drag_origin[2] = view_scroll_x;
        drag_origin[3] = view_scroll_y;
    }
    if (!is_mouse_button_held(2)) return;
    // Worked out from the press and not from the last frame, so slow movements of less than a cell
    // still add up. With 16 pixel cells, dragging 40 pixels right takes a scroll of 10 to 10 - 40
    // / 16 = 8.
    view_scroll_x = drag_origin[2] - (mouse_x - drag_origin[0]) / p;
    view_scroll_y = drag_origin[3] - (mouse_y - drag_origin[1]) / p;
    // A click that leaves the view where it was does not start the cooldown, so it can still be
    // half of a double tap.
    if (view_scroll_x != drag_origin[2] || view_scroll_y != drag_origin[3]) drag_cooldown = DRAG_COOLDOWN_FRAMES;
}

// Room sizes are in cells and set both the guides and the shift-scroll distance. Shrinking stops
// at 1 and growing at the map's size, or at 1 without a map.
static void handle_room_size_keys(int tilemap)
{
    Tilemap *m = get_tilemap(tilemap);
    int width = m ? m->width : 1, height = m ? m->height : 1;
    bool shown = false;
    if (is_key_repeating(KEYCODE_Q, KEY_REPEAT_DELAY, KEY_REPEAT_INTERVAL)) {
        if (--room_height < 1) room_height = 1;
        shown = true;
    }
    if (is_key_repeating(KEYCODE_Z, KEY_REPEAT_DELAY, KEY_REPEAT_INTERVAL)) {
        if (--room_width < 1) room_width = 1;
        shown = true;
    }
    if (is_key_repeating(KEYCODE_A, KEY_REPEAT_DELAY, KEY_REPEAT_INTERVAL)) {
        if (++room_height > height) room_height = height;
        shown = true;
    }
    if (is_key_repeating(KEYCODE_X, KEY_REPEAT_DELAY, KEY_REPEAT_INTERVAL)) {
        if (++room_width > width) room_width = width;
        shown = true;
    }
    if (shown) set_status_text("WIDTH = %i   HEIGHT = %i", room_width, room_height);
}

// The next room boundary to the right of (or below) v, and the one before v.
static int next_room_boundary(int v, int room)
{
    // A scroll already on a boundary moves a whole room on: with rooms of 10, 7 gives 17 - 7 = 10
    // and 10 gives 20 - 0 = 20. The wider type keeps the sum from overflowing.
    long long n = (long long)v + room;
    return (int)(n - n % room);
}

static int previous_room_boundary(int v, int room)
{
    // Taking 1 off first makes a scroll on a boundary go back a whole room: with rooms of 10, 20
    // gives 19 - 9 = 10, and 25 gives 24 - 4 = 20.
    long long n = (long long)v - 1;
    return (int)(n - n % room);
}

static void handle_scroll_keys(int tile_size)
{
    // A room size of 0 or less (never made by the keys) would divide by zero.
    int rw = room_width < 1 ? 1 : room_width;
    int rh = room_height < 1 ? 1 : room_height;
    bool shift = is_key_held(KEYCODE_LEFT_SHIFT) || is_key_held(KEYCODE_RIGHT_SHIFT);
    bool moved = false;
    // With shift each press moves one room; without it the view moves a cell every frame while the
    // key is held.
    if (shift) {
        if (is_key_pressed(KEYCODE_RIGHT)) view_scroll_x = next_room_boundary(view_scroll_x, rw), moved = true;
        if (is_key_pressed(KEYCODE_LEFT)) view_scroll_x = previous_room_boundary(view_scroll_x, rw), moved = true;
        if (is_key_pressed(KEYCODE_DOWN)) view_scroll_y = next_room_boundary(view_scroll_y, rh), moved = true;
        if (is_key_pressed(KEYCODE_UP)) view_scroll_y = previous_room_boundary(view_scroll_y, rh), moved = true;
    } else {
        if (is_key_held(KEYCODE_RIGHT)) view_scroll_x++, moved = true;
        if (is_key_held(KEYCODE_LEFT)) view_scroll_x--, moved = true;
        if (is_key_held(KEYCODE_DOWN)) view_scroll_y++, moved = true;
        if (is_key_held(KEYCODE_UP)) view_scroll_y--, moved = true;
    }
    if (moved)
        set_status_text("TOP LEFT = %i,%i", (int)((long long)view_scroll_x * tile_size),
                        (int)((long long)view_scroll_y * tile_size));
}

// The mouse cell comes from the start of the frame, before any key here changes the zoom or
// scroll, so zooming in centres on the cell the user was pointing at.
void handle_map_editor_keys(int tilemap, int mouse_x, int mouse_y, int mouse_cell_x, int mouse_cell_y)
{
    int tile_size = get_view_tile_size(tilemap);
    // The drag divides by the cell size of the frame's start, as the mouse
    // cell does.
    int p = get_view_cell_size(tile_size, view_zoom);
    if (is_key_pressed(KEYCODE_ESCAPE)) leave_requested = 1;
    handle_mode_keys();
    handle_layer_keys(get_layer_count(tilemap));
    if (is_key_pressed(KEYCODE_G)) {
        grid_shown = grid_shown ? 0 : 1;
        set_status_text(grid_shown ? "GRID DISPLAY ON" : "GRID DISPLAY OFF");
    }
    if (is_key_pressed(KEYCODE_V)) {
        vertex_display = (vertex_display + 1) % 4;
        set_status_text("VERTEX COLOUR DISPLAY = %s", VERTEX_DISPLAY_NAMES[vertex_display]);
    }

    bool grid_status = false;
    int wheel = get_mouse_axis_average(2);
    if (wheel < 0) {
        zoom_view_out(tile_size);
        grid_status = true;
    }
    if (wheel > 0) {
        zoom_view_in(tile_size, mouse_cell_x, mouse_cell_y);
        grid_status = true;
    }
    // Follows the zoom, so while the middle button is held the drag's scroll replaces the one the
    // zoom has just set.
    handle_middle_drag(mouse_x, mouse_y, p);
    if (is_key_pressed(KEYCODE_N)) {
        // The size halves and doubles between 1 and 64, and at 1 draw_editor_grid draws no lines.
        grid_size /= 2;
        if (grid_size < 1) grid_size = 1;
        grid_status = true;
    }
    if (is_key_pressed(KEYCODE_M)) {
        grid_size *= 2;
        if (grid_size > 64) grid_size = 64;
        grid_status = true;
    }
    if (grid_status) show_grid_status();
    handle_room_size_keys(tilemap);
    if (drag_cooldown == 0) {
        if (is_mouse_button_double_tapped(2, DOUBLE_CLICK_WINDOW)) dialogues_shown = dialogues_shown ? 0 : 1;
    } else {
        drag_cooldown--;
    }

    // Tests the shared flag and not the key, so a request set elsewhere is honoured too. All modes
    // are shut down, not just the current one, because open_map_editor initialised them all.
    if (leave_requested) {
        send_to_all_map_editing_modes(MODE_MSG_SHUTDOWN);
        program_mode = PROGRAM_MODE_EDITOR_MENU;
        leave_requested = 0;
    }
    handle_scroll_keys(tile_size);
}
