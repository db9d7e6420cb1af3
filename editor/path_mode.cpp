// The path editor: creates and picks paths, adds, splits, selects and drags
// their nodes and Bezier handles, sets their type, looping and segments,
// and renames them. Every change to what the bake reads re-bakes the path.
#include "editor/path_mode.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/input.h"
#include "core/maths.h"
#include "core/text_helpers.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/map_editor_modes.h"
#include "editor/path_drawing.h"
#include "editor/path_editing.h"
#include "editor/simple_gui.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "world/path_baking.h"
#include "world/tilemap_report.h"
#include "world/tilemaps.h"

// This index and path_mode_tool together are the mode's state: with -1 the view offers creating
// and choosing, with a path it offers adding, selecting, dragging and the band. Code that sets one
// usually has to set the other.
int path_mode_current_path = -1;
int path_mode_tool = PATH_TOOL_CHOOSE_PATH;
int path_mode_grab_part = PATH_GRAB_NONE;
static int path_mode_grab_node = -1;
int path_mode_selected_node = -1;
static int path_band_start_x = 0, path_band_start_y = 0, path_band_mode = 0, path_band_age = 0;
static int path_drag_start_x = 0, path_drag_start_y = 0;
// The grabbed handle as it was at the press. Each frame adds the whole mouse movement to it, so
// rounding and grid snapping do not build up over a long drag.
static int path_stored_handle_x = 0, path_stored_handle_y = 0;
// The opposite handle's length at the press. Measuring it afresh on every frame could shorten it
// bit by bit, since each turn cuts its coordinates to whole pixels.
static int path_other_handle_length = 0;
unsigned char path_renaming = 0;
char path_edit_text[PATH_NAME_SIZE] = "UNSET";
char path_old_name[PATH_NAME_SIZE] = "UNSET";
static int path_edit_mode = 3;
int path_mode_frame_counter = 0;

void reset_path_mode_state()
{
    path_mode_current_path = -1;
    path_mode_tool = PATH_TOOL_CHOOSE_PATH;
    path_mode_grab_part = PATH_GRAB_NONE;
    path_mode_grab_node = -1;
    path_mode_selected_node = -1;
    path_band_start_x = 0;
    path_band_start_y = 0;
    path_band_mode = 0;
    path_band_age = 0;
    path_drag_start_x = 0;
    path_drag_start_y = 0;
    path_stored_handle_x = 0;
    path_stored_handle_y = 0;
    path_other_handle_length = 0;
    path_renaming = 0;
    std::snprintf(path_edit_text, sizeof path_edit_text, "UNSET");
    std::snprintf(path_old_name, sizeof path_old_name, "UNSET");
    path_edit_mode = 3;
    path_mode_frame_counter = 0;
}

// One frame's view of the mouse.
struct PathFrame {
    int mouse_x, mouse_y;
    int world_x, world_y;      // the mouse in world pixels
    int snapped_x, snapped_y;  // less the remainder by the grid
    int scroll_x, scroll_y;    // the shell's scroll in world pixels
    int tile_size;
    float zoom;
    int grid;
};

// Undoes the mouse's conversion to world pixels: with a scroll of 160 and zoom 2, world x 200 is
// drawn at 80.
static int to_screen_x(const PathFrame &f, int world_x) { return (int)(f.zoom * (float)(world_x - f.scroll_x)); }

static int to_screen_y(const PathFrame &f, int world_y) { return (int)(f.zoom * (float)(world_y - f.scroll_y)); }

// The path itself is left out of the comparison, so it can keep its own name. UNSET is refused in
// any case of letters because the parameter picker writes that word for no choice, and a path so
// named could not be told from none.
bool is_usable_path_name(int path, const char *name)
{
    if (!name || !is_plain_file_name(name) || strcasecmp(name, "UNSET") == 0) return false;
    // Every path is saved as its name in lower case: two names that differ
    // only in case would write one file, and one path would be lost.
    for (int i = 0; i < path_count; i++)
        if (i != path && strcasecmp(paths[i].name, name) == 0) return false;
    return true;
}

static bool icon_hit(int x, int y, int mouse_x, int mouse_y)
{
    return point_in_box(x, y, x + 31, y + 31, mouse_x, mouse_y);
}

// The remainder keeps the value's sign, so values are drawn towards zero: with grid 16, 37 gives
// 32 and -5 gives 0. A grid of 0 or less leaves the value as it is.
static int snap_to_grid(int value, int grid) { return grid > 0 ? value - value % grid : value; }

// The mouse reduced to a multiple of the grid's size on the screen.
static void draw_placement_circle(const PathFrame &f)
{
    int step = (int)((float)f.grid * f.zoom);
    // A fine grid at a small zoom is cut to 0, which the remainders below cannot divide by: grid 1
    // at zoom 0.5 gives step 0, raised to 1.
    if (step < 1) step = 1;
    draw_circle(f.mouse_x - f.mouse_x % step, f.mouse_y - f.mouse_y % step, path_mode_frame_counter % 16, 255, 255,
                255);
}

static void rebake_current_path() { bake_path(path_mode_current_path); }

// The field closes on a key: the left button is consumed only when it is
// down, since consumed while up it would swallow the next click.
static void close_rename_field()
{
    path_renaming = 0;
    path_edit_mode = 3;
    if (is_mouse_button_held(0)) consume_mouse_button(0);
}

static void run_rename_field(int path)
{
    path_edit_mode = edit_text_field(path_edit_text, path_edit_mode, PATH_NAME_SIZE - 1, false, true);
    draw_path_rename_field();
    if (path_edit_mode != 1) return;
    // Names are upper case, as a path loaded from its file is named.
    char name[PATH_NAME_SIZE];
    snprintf(name, sizeof name, "%s", path_edit_text);
    upper_text_in_place(name);
    // An unchanged name skips the test, so a path whose present name would be refused can still
    // leave the field.
    if (strcmp(name, path_old_name) != 0 && !is_usable_path_name(path, name)) {
        // Refused: the field stays open on the text as typed.
        path_edit_mode = 3;
        return;
    }
    // Spawn points refer to a path by its name, so their PATHS parameters have to change along
    // with it. Both calls search for the old name, which is why path_old_name is kept from the
    // opening of the field.
    rename_paths_named(path_old_name, name);
    rename_spawn_point_parameter_values("PATHS", path_old_name, name);
    close_rename_field();
}

static void handle_panel_press(const PathFrame &f, int view_width)
{
    if (!is_mouse_button_pressed(0)) return;
    // The icons' places are counted from the panel's left edge, so the view's width comes off the
    // mouse first: with a view of 800, a mouse at 890 is at 90, inside the icon at 80.
    int mx = f.mouse_x - view_width, my = f.mouse_y;
    int path = path_mode_current_path;
    if (path < 0) {
        if (icon_hit(80, 32, mx, my)) path_mode_tool = PATH_TOOL_CREATE_PATH;
        if (icon_hit(176, 32, mx, my)) path_mode_tool = PATH_TOOL_CHOOSE_PATH;
        return;
    }
    if (icon_hit(80, 32, mx, my)) {
        path_mode_tool = PATH_TOOL_ADD_NODE;
        clear_path_node_selection(path);
        path_mode_selected_node = -1;
    }
    if (icon_hit(176, 32, mx, my)) path_mode_tool = PATH_TOOL_SELECT;
    for (int type = 0; type < PATH_TYPE_COUNT; type++)
        if (icon_hit(80 + 32 * type, 160, mx, my)) {
            set_path_type(path, type);
            rebake_current_path();
        }
    // The looping type plays no part in the bake, unlike the type above and the looped flag below,
    // so it needs no re-bake.
    for (int looping = 0; looping < PATH_LOOPING_TYPE_COUNT; looping++)
        if (icon_hit(80 + 32 * looping, 192, mx, my)) set_path_looping_type(path, looping);
    if (icon_hit(80, 224, mx, my)) {
        set_path_looped(path, 1);
        rebake_current_path();
    }
    if (icon_hit(176, 224, mx, my)) {
        set_path_looped(path, 0);
        rebake_current_path();
    }
    if (point_in_box(16, 96, 16 + 223, 96 + 31, mx, my)) {
        path_renaming = 1;
        path_edit_mode = 3;
        snprintf(path_edit_text, sizeof path_edit_text, "%s", paths[path].name);
        snprintf(path_old_name, sizeof path_old_name, "%s", paths[path].name);
        consume_mouse_button(0);
    }
}

// A damaged path holds only what could be read of its file, which the
// editor's exit keeps as it is: an edit of it would be lost, told only in
// the log. It is refused where the mode would take it up, since every edit
// needs a current path.
static bool refuse_damaged_path(int path)
{
    if (!paths[path].file_damaged) return false;
    refuse_kept_file("Path", "paths", paths[path].disk_name, false);
    return true;
}

static void handle_view_without_path(const PathFrame &f)
{
    if (is_mouse_button_pressed(0)) {
        if (path_mode_tool == PATH_TOOL_CREATE_PATH) {
            int path = add_path(true);
            if (path < 0) return;
            set_path_origin(path, f.snapped_x, f.snapped_y);
            add_path_node(path, 0, 0);
            path_mode_current_path = path;
            path_mode_tool = PATH_TOOL_ADD_NODE;
        } else if (path_mode_tool == PATH_TOOL_CHOOSE_PATH) {
            // No limit is put on the distance: a press anywhere in the view takes the nearest
            // path, the same one draw_view highlights.
            int path = find_nearest_path(f.world_x, f.world_y, false);
            if (path >= 0 && !refuse_damaged_path(path)) {
                path_mode_current_path = path;
                clear_path_node_selection(path);
                path_mode_tool = PATH_TOOL_SELECT;
            }
        }
    }
    if (is_mouse_button_pressed(1) && path_mode_tool == PATH_TOOL_CREATE_PATH) path_mode_tool = PATH_TOOL_CHOOSE_PATH;
}

static int handle_length(int x, int y) { return distance_int(0, 0, x, y); }

static void begin_drag_or_band(const PathFrame &f)
{
    int path = path_mode_current_path;
    int part = PATH_GRAB_NONE, node = -1;
    bool shift = is_key_held(KEYCODE_LEFT_SHIFT), ctrl = is_key_held(KEYCODE_LEFT_CONTROL);
    // Only a press without Shift and Ctrl can start a drag; with either held, a press on a
    // selected node starts a band, so that the selection can be changed there.
    if (hit_test_selected_path_nodes(path, f.world_x, f.world_y, f.zoom, &part, &node) && !shift && !ctrl) {
        path_mode_tool = PATH_TOOL_DRAGGING;
        path_mode_grab_part = part;
        path_mode_grab_node = node;
        path_drag_start_x = f.world_x;
        path_drag_start_y = f.world_y;
        const PathNode &n = paths[path].nodes[node];
        if (part == PATH_GRAB_PRE_HANDLE) {
            path_other_handle_length = handle_length(n.aft_handle_x, n.aft_handle_y);
            path_stored_handle_x = n.pre_handle_x;
            path_stored_handle_y = n.pre_handle_y;
        } else if (part == PATH_GRAB_AFT_HANDLE) {
            path_other_handle_length = handle_length(n.pre_handle_x, n.pre_handle_y);
            path_stored_handle_x = n.aft_handle_x;
            path_stored_handle_y = n.aft_handle_y;
        } else {
            // Nodes move by the total distance from the press, so their places at the press have
            // to be kept before the first move.
            store_path_node_drag_origins(path);
        }
        return;
    }
    path_mode_tool = PATH_TOOL_BAND;
    path_band_mode = shift ? 1 : ctrl ? 2 : 0;
    path_band_start_x = f.world_x;
    path_band_start_y = f.world_y;
    path_band_age = 0;
}

// The grabbed handle follows the mouse; Shift turns the other one to point
// away with its own length, Ctrl makes it the exact mirror.
static void drag_handle(const PathFrame &f, int dx, int dy)
{
    int path = path_mode_current_path, node = path_mode_grab_node;
    int new_x = path_stored_handle_x + dx, new_y = path_stored_handle_y + dy;
    // Handles are offsets from their node, so Alt rounds the offset and not the handle's place in
    // the world.
    if (is_key_held(KEYCODE_ALT)) {
        new_x = snap_to_grid(new_x, f.grid);
        new_y = snap_to_grid(new_y, f.grid);
    }
    bool aft = path_mode_grab_part == PATH_GRAB_AFT_HANDLE;
    if (aft) set_path_node_aft_handle(path, node, new_x, new_y);
    else set_path_node_pre_handle(path, node, new_x, new_y);
    int other_x, other_y;
    bool other_changes = true;
    if (is_key_held(KEYCODE_LEFT_SHIFT)) {
        // Both parts are negated to point the opposite way. With x passed first the angle is taken
        // from the y axis, so the sine gives x and the cosine y: a handle at 30, 0 and an other
        // length of 20 put the other one at -20, 0.
        float a = atan2f(-(float)(path_stored_handle_x + dx), -(float)(path_stored_handle_y + dy));
        other_x = (int)(sinf(a) * (float)path_other_handle_length);
        other_y = (int)(cosf(a) * (float)path_other_handle_length);
    } else if (is_key_held(KEYCODE_LEFT_CONTROL)) {
        // Remembers the mirrored length, so that changing from Ctrl to Shift in the same drag goes
        // on from the length now shown.
        path_other_handle_length = handle_length(new_x, new_y);
        other_x = -new_x;
        other_y = -new_y;
    } else {
        other_changes = false;
        other_x = other_y = 0;
    }
    if (other_changes) {
        if (aft) set_path_node_pre_handle(path, node, other_x, other_y);
        else set_path_node_aft_handle(path, node, other_x, other_y);
    }
}

// Handles the press first and the held button last, so a press that starts a drag or a band
// already runs its first step in the same frame, with a movement of 0. The tool carries the
// gesture from frame to frame: SELECT becomes DRAGGING or BAND at the press and returns to SELECT
// once the button is up.
static void handle_view_with_path(const PathFrame &f)
{
    int path = path_mode_current_path;
    if (is_mouse_button_pressed(0)) {
        if (path_mode_tool == PATH_TOOL_SELECT) {
            begin_drag_or_band(f);
        } else if (path_mode_tool == PATH_TOOL_ADD_NODE) {
            if (is_key_held(KEYCODE_LEFT_SHIFT)) {
                int segment = find_nearest_path_segment(path, f.world_x, f.world_y, false);
                // A path of one node has no segment to split, so a Shift press on it adds nothing.
                if (segment >= 0) split_path_segment(path, segment);
            } else {
                add_path_node_at_position(path, f.snapped_x, f.snapped_y);
            }
            rebake_current_path();
        }
    }
    if (is_mouse_button_pressed(1)) {
        if (path_mode_tool == PATH_TOOL_SELECT) {
            clear_path_node_selection(path);
            path_mode_current_path = -1;
            path_mode_selected_node = -1;
            path_mode_tool = PATH_TOOL_CHOOSE_PATH;
            // The local index still names the path just left, so going on would let the keys below
            // change it.
            return;
        }
        if (path_mode_tool == PATH_TOOL_ADD_NODE) path_mode_tool = PATH_TOOL_SELECT;
    }
    for (int key : {KEYCODE_W, KEYCODE_S}) {
        if (!is_key_pressed(key)) continue;
        // W raises and S lowers: with Shift the selected nodes' speed by 10, without it their
        // segments by 1.
        int sign = key == KEYCODE_W ? 1 : -1;
        if (is_key_held(KEYCODE_LEFT_SHIFT)) change_selected_path_node_speed(path, 10 * sign);
        else change_selected_path_node_segments(path, sign);
        rebake_current_path();
    }
    if (is_mouse_button_held(0)) {
        if (path_mode_tool == PATH_TOOL_BAND) {
            path_mode_selected_node = -1;
            draw_rect(to_screen_x(f, path_band_start_x), to_screen_y(f, path_band_start_y), f.mouse_x, f.mouse_y, 255,
                      255, 255);
            path_band_age++;
            select_path_nodes_in_rect(path, path_band_start_x, path_band_start_y, f.world_x, f.world_y, f.zoom,
                                      path_band_mode, path_band_age);
        } else if (path_mode_tool == PATH_TOOL_DRAGGING) {
            int dx = f.world_x - path_drag_start_x, dy = f.world_y - path_drag_start_y;
            switch (path_mode_grab_part) {
            // The body drag passes the grabbed node as the reference for snapping to the grid,
            // while the arrows move along one axis, pass no node and do not snap.
            case PATH_GRAB_BODY: move_selected_path_nodes(path, dx, dy, path_mode_grab_node, f.grid, true); break;
            case PATH_GRAB_X_ARROW: move_selected_path_nodes(path, dx, 0, -1, f.grid, false); break;
            case PATH_GRAB_Y_ARROW: move_selected_path_nodes(path, 0, dy, -1, f.grid, false); break;
            case PATH_GRAB_PRE_HANDLE:
            case PATH_GRAB_AFT_HANDLE: drag_handle(f, dx, dy); break;
            default: break;
            }
            rebake_current_path();
        }
    } else if (path_mode_tool == PATH_TOOL_BAND) {
        path_mode_selected_node = commit_path_node_selection(path);
        path_mode_tool = PATH_TOOL_SELECT;
    } else if (path_mode_tool == PATH_TOOL_DRAGGING) {
        // Waits for the release: node positions are offsets from the path's origin, and shifting
        // the origin during the drag would put the places stored at the press out of step with it.
        rebase_path_on_first_node(path);
        rebake_current_path();
        path_mode_tool = PATH_TOOL_SELECT;
    }
}

static void draw_view(const PathFrame &f, int view_width, int view_height)
{
    int world_width = (int)((float)view_width / f.zoom);
    int world_height = (int)((float)view_height / f.zoom);
    int path = path_mode_current_path;
    if (path >= 0) {
        // Goes before the drawing, which skips a path whose bounds miss the view: with old bounds
        // a path being dragged could vanish.
        compute_path_bounds(path);
        draw_all_paths(path, f.scroll_x, f.scroll_y, world_width, world_height, f.zoom, 0, 0, 255, 255, 0, 255);
        if (path_mode_tool == PATH_TOOL_ADD_NODE && !path_renaming) {
            if (is_key_held(KEYCODE_LEFT_SHIFT)) {
                int segment = find_nearest_path_segment(path, f.world_x, f.world_y, false);
                if (segment >= 0)
                    draw_path_segment_marker(path, segment, f.scroll_x / f.tile_size, f.scroll_y / f.tile_size,
                                             f.tile_size, f.zoom);
            } else {
                draw_placement_circle(f);
            }
        }
        draw_path_nodes(path_mode_selected_node, path, f.scroll_x, f.scroll_y, f.zoom);
        return;
    }
    draw_all_paths(find_nearest_path(f.world_x, f.world_y, false), f.scroll_x, f.scroll_y, world_width, world_height,
                   f.zoom, 0, 0, 255, 255, 0, 0);
    if (path_mode_tool == PATH_TOOL_CREATE_PATH && !path_renaming) draw_placement_circle(f);
}

static void run_path_frame(unsigned char shown, int scroll_x, int scroll_y, int tilemap, int mouse_x, int mouse_y,
                           float zoom, int grid)
{
    path_mode_frame_counter++;
    // The store may have shrunk since the last frame; an index past its end must be dropped before
    // anything below reads the path.
    if (path_mode_current_path >= path_count) path_mode_current_path = -1;
    if (shown) {
        set_editor_view_size(PATH_MODE_VIEW_WIDTH, screen_height);
    } else {
        set_editor_view_size(screen_width, screen_height);
        disable_button_group(MODE_BUTTON_GROUP);
    }
    if (zoom <= 0.0f) zoom = 1.0f;
    PathFrame f;
    f.mouse_x = mouse_x;
    f.mouse_y = mouse_y;
    f.tile_size = get_tilemap_tile_size(tilemap);
    if (f.tile_size < 1) f.tile_size = 16;
    f.zoom = zoom;
    f.grid = grid;
    f.scroll_x = scroll_x * f.tile_size;
    f.scroll_y = scroll_y * f.tile_size;
    // Scaled back first, then scrolled: mouse 100 at zoom 2 with a scroll of 10 cells of 16 pixels
    // is 50 + 160 = 210 in the world, and grid 16 snaps it to 208.
    f.world_x = (int)((float)mouse_x / zoom + (float)f.scroll_x);
    f.world_y = (int)((float)mouse_y / zoom + (float)f.scroll_y);
    f.snapped_x = snap_to_grid(f.world_x, grid);
    f.snapped_y = snap_to_grid(f.world_y, grid);
    int view_width = editor_view_width, view_height = editor_view_height;

    // Drawing comes before the input, so a change made in this frame is seen in the next, and the
    // panel is drawn over whatever part of the view runs beneath it.
    draw_view(f, view_width, view_height);
    if (shown) {
        draw_path_panel(view_width);
        enable_button_group(MODE_BUTTON_GROUP);
        update_buttons();
        draw_buttons(-1, 0);
    }

    bool over_panel = mouse_x >= view_width || mouse_y >= view_height;
    // An open field takes the whole frame: presses on the view and the panel do nothing until it
    // closes. If its path is gone, the field closes by itself.
    if (path_renaming) {
        if (path_mode_current_path >= 0) run_rename_field(path_mode_current_path);
        else close_rename_field();
    } else if (over_panel) {
        if (shown) handle_panel_press(f, view_width);
    } else if (path_mode_current_path < 0) {
        handle_view_without_path(f);
    } else {
        handle_view_with_path(f);
    }
}

unsigned char run_path_mode(int message, unsigned char shown, int *, int scroll_x, int scroll_y, int tilemap,
                            int mouse_x, int mouse_y, float zoom, int grid)
{
    switch (message) {
    case MODE_MSG_INIT:
        // Forgets the path, the tool and any open field. ENTER and LEAVE touch just the view size
        // and the buttons, so the chosen path lasts through a LEAVE followed by an ENTER.
        path_renaming = 0;
        snprintf(path_edit_text, sizeof path_edit_text, "UNSET");
        path_edit_mode = 3;
        path_mode_current_path = -1;
        path_mode_grab_node = -1;
        path_mode_grab_part = PATH_GRAB_NONE;
        path_mode_selected_node = -1;
        path_mode_tool = PATH_TOOL_CHOOSE_PATH;
        return 0;
    case MODE_MSG_ENTER:
        set_editor_view_size(PATH_MODE_VIEW_WIDTH, screen_height);
        disable_button_group(MODE_BUTTON_GROUP);
        return 0;
    case MODE_MSG_LEAVE:
    case MODE_MSG_SHUTDOWN: delete_button_group(MODE_BUTTON_GROUP); return 0;
    case MODE_MSG_FRAME: {
        // The key that ends the field is the field's: the shell must not
        // also take an Escape that closed it for leaving the editor.
        unsigned char held = path_renaming;
        run_path_frame(shown, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, grid);
        return held || path_renaming;
    }
    default: return 0;
    }
}
