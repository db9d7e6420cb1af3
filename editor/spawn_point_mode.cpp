// The spawn point editor: places spawn points on the grid, selects them by
// click or rubber band, moves them by their handles, links them into
// families, and (through its panel) edits the current one's script, type,
// name and variable presets.
#include "editor/spawn_point_mode.h"

#include <cstring>

#include "core/input.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/map_editor_modes.h"
#include "editor/simple_gui.h"
#include "editor/spawn_point_drawing.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "world/spawn_points.h"
#include "world/tilemaps.h"

// The mode is driven by messages to run_spawn_point_mode, and its state lives in these variables
// between calls. A frame finds the nearest point, draws the points and the panel, handles the
// mouse in the view, and then works on the current point through the parameter table or the keys.
// While spawn_busy is set, a picker or field owns the input, and view presses and keys are
// skipped. The tool decides what a press means; band and link are passing states that fall back to
// select when they end.
int spawn_tool = SPAWN_TOOL_SELECT;
// An index into the tilemap's points, -1 for no current point, or -2 when the keys act on the
// whole selection instead of one point.
int selected_spawn_point = -1;
unsigned char spawn_busy = 0;
int spawn_edit_target = SPAWN_EDIT_NONE;
int spawn_edit_row = 0;
int spawn_edit_point = -1;
// 0 links the current point to a parent, 1 to a next sibling.
int spawn_link_kind = -1;
// Kind 0 drags on both axes, 1 on x only, 2 on y only; -1 means no drag is running.
static int spawn_handle_kind = -1, spawn_handle_point = -1;
static int spawn_drag_ref[2] = {0, 0};
// 0 for a plain band, 1 when it was started with shift, 2 with control.
static int spawn_band_mode = 0;
static int spawn_band_start[2] = {0, 0}, spawn_band_end[2] = {0, 0};
static int spawn_band_age = 0;
int spawn_message_timer = 0;
char spawn_name_edit[WORLD_NAME_SIZE] = "";
int spawn_name_edit_mode = 3;

// A missing tilemap counts as empty, so an index checked against this is out of range.
static int spawn_point_count(int map)
{
    const Tilemap *m = get_tilemap(map);
    return m ? m->spawn_point_count : 0;
}

static void reset_spawn_point_mode()
{
    spawn_tool = SPAWN_TOOL_SELECT;
    selected_spawn_point = -1;
    spawn_busy = 0;
    spawn_edit_target = SPAWN_EDIT_NONE;
    spawn_edit_row = 0;
    spawn_edit_point = -1;
    spawn_link_kind = -1;
    spawn_handle_kind = spawn_handle_point = -1;
    spawn_message_timer = 0;
    spawn_name_edit_mode = 3;
    copy_world_name(spawn_script_name, "UNSET");
    copy_world_name(spawn_type_name, "UNSET");
    param_row_count = 0;
    param_table_scroll = 0;
    param_delete_mode = 0;
    copy_world_name(spawn_script_list, "SCRIPTS");
    copy_world_name(spawn_variable_list, "VARIABLE");
    copy_world_name(spawn_type_list, "SPAWN_POINT_TYPES");
}

// The mode's start, and what only a drag, a band or a name edit leaves.
void reset_spawn_point_mode_state()
{
    reset_spawn_point_mode();
    std::memset(spawn_drag_ref, 0, sizeof spawn_drag_ref);
    spawn_band_mode = 0;
    std::memset(spawn_band_start, 0, sizeof spawn_band_start);
    std::memset(spawn_band_end, 0, sizeof spawn_band_end);
    spawn_band_age = 0;
    std::memset(spawn_name_edit, 0, sizeof spawn_name_edit);
}

// While a picker or the name field is open the mode's own buttons (the tool
// radios and the table's scrollbar) take no input: a tool change then would
// leave the open picker without its spawn point. The picker's own
// scrollbars, in group 800 too, stay live.
static void lock_mode_buttons(bool locked)
{
    if (locked) disable_button_group(MODE_BUTTON_GROUP);
    else enable_button_group(MODE_BUTTON_GROUP);
    // The scrollbar is matched by group and id, since its group also holds the picker's
    // scrollbars. Free slots are skipped because making one active would bring a deleted button
    // back.
    for (Button &b : buttons)
        if (b.state != BUTTON_FREE && b.group == PARAM_SCROLLBAR_GROUP && b.id == PARAM_SCROLLBAR_ID)
            b.state = locked ? BUTTON_DISABLED : BUTTON_ACTIVE;
}

// Run after a point's link uids change or a copy is made. The first and last steps treat the one
// point, the middle one the whole map.
static void relink(int map, int point)
{
    repair_spawn_point_links(map, point);
    link_spawn_point_family(map);
    resolve_spawn_point_names(map, point);
}

// The inverse of the mouse conversion in run_spawn_point_mode, apart from rounding.
static int world_to_screen(int w, int scroll, int t, float zoom)
{
    return (int)((float)((int64_t)w - (int64_t)scroll * t) * zoom);
}

static void run_view_press(int map, int near, int wx, int wy, int t, int g, float zoom)
{
    if (spawn_tool == SPAWN_TOOL_SELECT) {
        bool shift = is_key_held(KEYCODE_LEFT_SHIFT), control = is_key_held(KEYCODE_LEFT_CONTROL);
        // With shift or control held the handles are not tested, so a band can be started on top
        // of one.
        if (!shift && !control &&
            find_spawn_point_handle_at(map, wx, wy, zoom, &spawn_handle_kind, &spawn_handle_point)) {
            spawn_drag_ref[0] = wx, spawn_drag_ref[1] = wy;
            // A drag passes its whole offset since the press, not the step since the last frame,
            // so the starting positions have to be stored now.
            store_spawn_point_drag_origins(map);
        } else {
            spawn_handle_kind = -1;
            // Any press that misses a handle starts a band, so a plain click is a band that ends
            // at once.
            spawn_tool = SPAWN_TOOL_BAND;
            spawn_band_mode = shift ? 1 : control ? 2 : 0;
            spawn_band_start[0] = wx, spawn_band_start[1] = wy;
            spawn_band_age = 0;
        }
    } else if (spawn_tool == SPAWN_TOOL_PLACE) {
        // Snaps down to the grid: with g 16, x 75 becomes 64. The tool stays on place, so further
        // clicks add further points.
        create_spawn_point(map, wx - wx % g, wy - wy % g, "SPAWN_POINT_", t);
    } else if (spawn_tool == SPAWN_TOOL_LINK && near != -1 && selected_spawn_point >= 0) {
        Tilemap *m = get_tilemap(map);
        SpawnPoint &current = m->spawn_points[selected_spawn_point];
        // Links are stored as uids, not indices; the relink below follows every such change.
        if (spawn_link_kind == 0) current.parent_uid = m->spawn_points[near].uid;
        if (spawn_link_kind == 1) current.next_sibling_uid = m->spawn_points[near].uid;
        spawn_tool = SPAWN_TOOL_SELECT;
        relink(map, selected_spawn_point);
    }
}

// Called only while the cursor is in the view and nothing is being edited. Presses come before the
// held test, so a new band or drag can take its first step in the same frame.
static void run_view_input(int map, int near, int wx, int wy, int sx, int sy, int t, int g, float zoom, int mx, int my)
{
    if (spawn_tool == SPAWN_TOOL_PLACE) {
        int q = (int)((float)g * zoom);
        // At a small zoom the step can truncate to 0, as 16 * 0.05 does, and the remainders below
        // would divide by zero.
        if (q < 1) q = 1;
        draw_circle(mx - mx % q, my - my % q, 15, 0, 0, 255);
    }
    if (is_mouse_button_pressed(0)) run_view_press(map, near, wx, wy, t, g, zoom);
    // The right button steps back: it leaves the place tool, cuts the link being set, or clears
    // the selection.
    if (is_mouse_button_pressed(1)) {
        if (spawn_tool == SPAWN_TOOL_PLACE) {
            spawn_tool = SPAWN_TOOL_SELECT;
        } else if (spawn_tool == SPAWN_TOOL_LINK) {
            if (selected_spawn_point >= 0) {
                SpawnPoint &current = get_tilemap(map)->spawn_points[selected_spawn_point];
                if (spawn_link_kind == 0) current.parent_uid = -1;
                if (spawn_link_kind == 1) current.next_sibling_uid = -1;
            }
            spawn_tool = SPAWN_TOOL_SELECT;
            if (selected_spawn_point >= 0) relink(map, selected_spawn_point);
        } else if (spawn_tool == SPAWN_TOOL_SELECT) {
            clear_spawn_point_selection(map);
        }
    }
    if (is_mouse_button_held(0)) {
        if (spawn_tool == SPAWN_TOOL_BAND) {
            // No point is current while the band is open; the commit on release sets the new one.
            selected_spawn_point = -1;
            spawn_band_end[0] = wx, spawn_band_end[1] = wy;
            spawn_band_age++;
            // The start is kept in world units, so that corner stays on its place in the map if
            // the view scrolls.
            draw_rect(world_to_screen(spawn_band_start[0], sx, t, zoom),
                      world_to_screen(spawn_band_start[1], sy, t, zoom), mx, my, 255, 255, 255);
            select_spawn_points_in_rect(map, spawn_band_start[0], spawn_band_start[1], wx, wy, zoom, spawn_band_mode,
                                        spawn_band_age);
        } else if (spawn_tool == SPAWN_TOOL_SELECT) {
            // Measured from the press position; with no handle grabbed, none of the three moves
            // runs.
            int dx = wx - spawn_drag_ref[0], dy = wy - spawn_drag_ref[1];
            if (spawn_handle_kind == 0) move_selected_spawn_points(map, dx, dy, spawn_handle_point, g, true);
            if (spawn_handle_kind == 1) move_selected_spawn_points(map, dx, 0, spawn_handle_point, g, false);
            if (spawn_handle_kind == 2) move_selected_spawn_points(map, 0, dy, spawn_handle_point, g, false);
        }
    } else if (spawn_tool == SPAWN_TOOL_BAND) {
        // Reached on the first call with the button up. A release outside the view is therefore
        // committed when the cursor comes back into it.
        selected_spawn_point = commit_spawn_point_selection(map);
        spawn_tool = SPAWN_TOOL_SELECT;
    } else if (spawn_tool == SPAWN_TOOL_SELECT) {
        spawn_handle_kind = -1;
    }
}

static void delete_current_spawn_point(int map)
{
    delete_spawn_point(map, selected_spawn_point);
    // The old index no longer names the deleted point, so it is dropped before anything else can
    // use it.
    selected_spawn_point = -1;
    link_spawn_point_family(map);
}

static void run_keys(int map, int wx, int wy, int t, int g)
{
    int snapped_x = wx - wx % g, snapped_y = wy - wy % g;
    if (selected_spawn_point >= 0) {
        if (is_key_pressed(KEYCODE_DELETE)) {
            delete_current_spawn_point(map);
            // There is no current point any more, and the keys below would use its index.
            return;
        }
        if (is_key_pressed(KEYCODE_C)) {
            int copy = duplicate_spawn_point(map, selected_spawn_point, 0, t);
            if (copy >= 0) {
                // The copy replaces the old selection and becomes current, then moves to the
                // snapped cursor. Its reference is fetched only after the duplication, not held
                // across it.
                clear_spawn_point_selection(map);
                select_spawn_point(map, copy);
                selected_spawn_point = commit_spawn_point_selection(map);
                relink(map, copy);
                SpawnPoint &made = get_tilemap(map)->spawn_points[copy];
                made.x = snapped_x, made.y = snapped_y;
            }
        }
        if (is_key_pressed(KEYCODE_F)) {
            select_spawn_point_families(map);
            // The families may add points, so the commit decides anew between one current point
            // and a group.
            selected_spawn_point = commit_spawn_point_selection(map);
        }
    } else if (selected_spawn_point == -2) {
        // Pastes at the snapped cursor, and the result becomes the new selected_spawn_point.
        if (is_key_pressed(KEYCODE_C)) selected_spawn_point = paste_spawn_points(map, snapped_x, snapped_y, t);
        if (is_key_pressed(KEYCODE_F)) {
            select_spawn_point_families(map);
            selected_spawn_point = commit_spawn_point_selection(map);
        }
        if (is_key_pressed(KEYCODE_DELETE)) {
            delete_selected_spawn_points(map);
            selected_spawn_point = -1;
            link_spawn_point_family(map);
        }
    }
}

// Returns spawn_busy for a frame message and 0 for all others.
unsigned char run_spawn_point_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y,
                                   int tilemap, int mouse_x, int mouse_y, float zoom, int grid)
{
    (void)cursor;
    switch (message) {
    case MODE_MSG_INIT: reset_spawn_point_mode(); return 0;
    case MODE_MSG_ENTER: {
        set_editor_view_size(screen_width - 256, screen_height - 128);
        int vw = editor_view_width;
        // Both radios are bound to spawn_tool, so update_buttons changes the tool directly, with
        // no call into this mode.
        create_radio_button_alt(MODE_BUTTON_GROUP, 0, &spawn_tool, vw + 80, 32, editor_icons, 87, 0, 0);
        create_radio_button_alt(MODE_BUTTON_GROUP, 0, &spawn_tool, vw + 176, 32, editor_icons, 88, 0, 1);
        return 0;
    }
    case MODE_MSG_LEAVE:
        // The buttons made on entering have to go here, or the next entry would add a second pair.
        // The table's scrollbar is deleted by its own call.
        delete_button_group(MODE_BUTTON_GROUP);
        delete_param_scrollbar();
        return 0;
    case MODE_MSG_SHUTDOWN:
        spawn_busy = 0;
        delete_button_group(MODE_BUTTON_GROUP);
        delete_param_scrollbar();
        return 0;
    case MODE_MSG_FRAME: break;
    default: return 0;
    }
    // Written as a negation so that a NaN zoom is refused too; the mouse position is divided by it
    // below.
    if (!get_tilemap(tilemap) || !(zoom > 0.0f)) return spawn_busy;
    int t = get_tilemap_tile_size(tilemap);
    // The grid is used as a divisor when snapping, so it must be at least 1.
    int g = grid < 1 ? 1 : grid;
    // Example: mouse 208, zoom 2, tile size 32 and scroll 3 give 104 + 96 = 200.
    int wx = (int)((float)mouse_x / zoom) + t * scroll_x;
    int wy = (int)((float)mouse_y / zoom) + t * scroll_y;
    // Catches an index left over from a larger map or a deleted point; -2 is below every count and
    // passes.
    if (selected_spawn_point >= spawn_point_count(tilemap)) selected_spawn_point = -1;

    // 1. The nearest point; the place tool has no current point.
    int near = find_nearest_spawn_point(tilemap, wx, wy, selected_spawn_point);
    // Cleared only after the search above, which still takes the previous current point.
    if (spawn_tool == SPAWN_TOOL_PLACE) selected_spawn_point = -1;

    set_editor_view_size(shown ? screen_width - 256 : screen_width, shown ? screen_height - 128 : screen_height);
    int vw = editor_view_width, vh = editor_view_height;

    // 2. The points.
    int highlighted = selected_spawn_point;
    unsigned char no_handles = 0;
    // With no current point the nearest one is highlighted, and while linking it is the candidate.
    // In both cases the handles are hidden. A group of -2 matches no index, so none of its points
    // is highlighted.
    if (selected_spawn_point == -1) {
        highlighted = spawn_tool == SPAWN_TOOL_PLACE ? -1 : near;
        no_handles = 1;
    } else if (spawn_tool == SPAWN_TOOL_LINK) {
        highlighted = near;
        no_handles = 1;
    }
    draw_spawn_points(tilemap, scroll_x, scroll_y, vw, vh, zoom, highlighted, no_handles, 0);

    // 3. The panel.
    lock_mode_buttons(spawn_busy != 0);
    if (shown) draw_spawn_point_panel(tilemap, vw, vh);

    // 4. The view.
    if (mouse_x < vw && mouse_y < vh && !spawn_busy)
        run_view_input(tilemap, near, wx, wy, scroll_x, scroll_y, t, g, zoom, mouse_x, mouse_y);

    // 5. The current point. An open picker or field runs on the point it
    // was opened for, whatever the selection did meanwhile, and closes when
    // that point is gone.
    if (spawn_busy) {
        if (spawn_edit_point < 0 || spawn_edit_point >= spawn_point_count(tilemap)) {
            spawn_busy = 0;
            spawn_edit_target = SPAWN_EDIT_NONE;
            // Uses up the click, so that code reading the button later in the frame does not act
            // on it.
            consume_mouse_button(0);
        } else {
            // The table is a working copy shared by all points: load, edit and store must stay in
            // this order and name the same point.
            load_param_table(tilemap, spawn_edit_point);
            run_spawn_point_editing(tilemap);
            store_param_table(tilemap, spawn_edit_point);
        }
    } else if (selected_spawn_point >= 0) {
        load_param_table(tilemap, selected_spawn_point);
        keep_param_scrollbar(vh);
        if (shown) run_param_table_press(vw, vh, mouse_x, mouse_y);
        // Stored before the box press, which may open an editor or change the current point.
        store_param_table(tilemap, selected_spawn_point);
        if (shown && !spawn_busy) run_spawn_point_box_press(tilemap, vw, vh, mouse_x, mouse_y, t);
        // Both conditions are tested again because the presses above can change them.
        if (!spawn_busy && selected_spawn_point >= 0) run_keys(tilemap, wx, wy, t, g);
    } else if (selected_spawn_point == -2) {
        run_keys(tilemap, wx, wy, t, g);
    }
    // The scrollbar stays only while a single point is current or an editor is open.
    if (selected_spawn_point < 0 && !spawn_busy) delete_param_scrollbar();
    // Counts frames: a timer set to 60 shows the message for 60 frame messages.
    if (spawn_message_timer > 0) {
        spawn_message_timer--;
        draw_text_centred(screen_width / 2, 296, "DUPLICATE SPAWN POINT NAME! CHOOSE ANOTHER!", 255, 0, 0);
    }
    return spawn_busy;
}
