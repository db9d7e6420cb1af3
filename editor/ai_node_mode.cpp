// The waypoint editor: places, selects, moves, links, unlinks, deletes and
// duplicates the AI nodes of the open map, and names a node's type and
// location through the word-list picker. The lookup tables are built from
// what it leaves at the next start-up.
#include "editor/ai_node_mode.h"

#include <cstdio>
#include <cstring>

#include "core/input.h"
#include "core/maths.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/map_editor_modes.h"
#include "editor/parameter_picker.h"
#include "editor/simple_gui.h"
#include "editor/spawn_point_drawing.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "world/ai_nodes.h"
#include "world/tilemaps.h"

// Runs the waypoint mode of the map editor as a small state machine driven by the shell's
// messages. Each frame gathers the mouse, world and grid positions and the nearest node and link
// into one record, draws the map, the nodes and the panel, and then handles input. The current
// tool decides what a click in the view does; the band and connect tools are entered from
// elsewhere and lead back to selecting. The selected index ties the parts together: the panel, the
// name picker and the node buttons work while it names one existing node.
#define PICKER_BUTTON_GROUP 800

int ai_node_tool = AI_NODE_TOOL_PLACE;
int ai_node_selected = -1;
static int ai_node_grab_part = AI_NODE_GRAB_NONE;  // AiNodeGrabPart
// The node under the mouse when the drag began; a body drag passes it on to the move.
static int ai_node_grab_node = -1;
static int ai_node_drag_start_x = 0, ai_node_drag_start_y = 0;
// The band's start is in world pixels. Its mode is 0 for a plain drag, 1 with shift and 2 with
// control, and its age counts the frames it has been handled.
static int ai_node_band_start_x = 0, ai_node_band_start_y = 0, ai_node_band_mode = 0, ai_node_band_age = 0;
unsigned char ai_node_picker_open = 0;
static int ai_node_picker_target = AI_NODE_PICK_NONE;  // AiNodePickerTarget
// Working copies of the selected node's two names; the picker edits these and handle_selected_node
// writes them back.
static char ai_node_type_entry[WORLD_NAME_SIZE] = "UNSET";
static char ai_node_location_entry[WORLD_NAME_SIZE] = "UNSET";

// Puts all of the mode's state back to its starting values. MODE_MSG_INIT resets less: it leaves
// the drag and band values, which begin_drag_or_band sets anew before they are used.
void reset_ai_node_mode_state()
{
    ai_node_tool = AI_NODE_TOOL_PLACE;
    ai_node_selected = -1;
    ai_node_grab_part = AI_NODE_GRAB_NONE;
    ai_node_grab_node = -1;
    ai_node_drag_start_x = 0;
    ai_node_drag_start_y = 0;
    ai_node_band_start_x = 0;
    ai_node_band_start_y = 0;
    ai_node_band_mode = 0;
    ai_node_band_age = 0;
    ai_node_picker_open = 0;
    ai_node_picker_target = AI_NODE_PICK_NONE;
    std::snprintf(ai_node_type_entry, sizeof ai_node_type_entry, "UNSET");
    std::snprintf(ai_node_location_entry, sizeof ai_node_location_entry, "UNSET");
}

static const char *const TYPE_LIST = "AI_NODE_TYPES";
static const char *const LOCATION_LIST = "LOCATION_TYPES";

// One frame's input in all the coordinates the steps need, worked out once so that they agree. The
// node and link indexes are found before any click is handled, so after a delete in the same frame
// they may no longer fit.
struct AiNodeFrame {
    int map;
    int mouse_x, mouse_y;
    int world_x, world_y;
    int snapped_x, snapped_y;
    int scroll_x, scroll_y;  // tiles
    int tile_size;
    float zoom;
    int grid;
    int nearest_node;
    int link_node, link_neighbour;
};

// Frames that the icon set does not hold are skipped.
static void draw_icon(int frame, int x, int y)
{
    if (is_valid_sprite_frame(editor_icons, frame)) draw_masked_frame(editor_icons, frame, x, y, 255, 255, 255);
}

// Checks the index against the present node count, so -1, -2 and an index left over from a longer
// list all answer false. Code that indexes the node array with ai_node_selected relies on this
// check.
static bool single_node_selected(int map)
{
    Tilemap *m = get_tilemap(map);
    return m && ai_node_selected >= 0 && ai_node_selected < m->ai_node_count;
}

// The buttons are placed from editor_view_width, so the view size must be set before this is
// called.
static void create_tool_buttons()
{
    int x = editor_view_width;
    create_radio_button_alt(MODE_BUTTON_GROUP, 0, &ai_node_tool, x + 80, 32, editor_icons, 102, 0, AI_NODE_TOOL_PLACE);
    create_radio_button_alt(MODE_BUTTON_GROUP, 0, &ai_node_tool, x + 144, 32, editor_icons, 103, 0,
                            AI_NODE_TOOL_SELECT);
    create_radio_button_alt(MODE_BUTTON_GROUP, 0, &ai_node_tool, x + 208, 32, editor_icons, 104, 0,
                            AI_NODE_TOOL_DELETE);
}

// Chooses the highlight, the arrows and the link line from the tool and the selection. The link
// that a click would cut is marked while shift is held with the delete tool.
static void draw_nodes(const AiNodeFrame &f)
{
    int vw = editor_view_width, vh = editor_view_height;
    int tool = ai_node_tool;
    if (ai_node_selected == -1) {
        if (tool == AI_NODE_TOOL_PLACE) draw_ai_nodes(f.map, f.scroll_x, f.scroll_y, vw, vh, f.zoom, -1, 1, -1, -1);
        else if (tool == AI_NODE_TOOL_DELETE && is_key_held(KEYCODE_LEFT_SHIFT))
            draw_ai_nodes(f.map, f.scroll_x, f.scroll_y, vw, vh, f.zoom, -1, 1, f.link_node, f.link_neighbour);
        else draw_ai_nodes(f.map, f.scroll_x, f.scroll_y, vw, vh, f.zoom, f.nearest_node, 1, -1, -1);
    } else if (tool == AI_NODE_TOOL_CONNECT) {
        draw_ai_nodes(f.map, f.scroll_x, f.scroll_y, vw, vh, f.zoom, f.nearest_node, 1, -1, -1);
    } else {
        // With several nodes selected the value is -2, which matches no index: every selected node
        // shows its arrows and none is highlighted.
        draw_ai_nodes(f.map, f.scroll_x, f.scroll_y, vw, vh, f.zoom, ai_node_selected, 0, -1, -1);
    }
}

static void draw_panel(int map)
{
    int vw = editor_view_width;
    fill_rect(vw, 0, screen_width - 1, screen_height - 1, 0, 0, 0);
    draw_vline(vw, 0, screen_height - 1, 255, 255, 255);
    draw_icon(2, vw + 16, 32);
    if (ai_node_tool == AI_NODE_TOOL_PLACE) draw_icon(242, vw + 48, 32);
    if (ai_node_tool == AI_NODE_TOOL_SELECT) draw_icon(242, vw + 112, 32);
    if (ai_node_tool == AI_NODE_TOOL_DELETE) draw_icon(242, vw + 176, 32);
    draw_text_centred(vw + 128, 12, "WAYPOINT EDITOR", 255, 255, 255);
    draw_buttons(PICKER_BUTTON_GROUP, 1);
    // The rest of the panel needs a node to describe.
    if (!single_node_selected(map)) return;
    const AiNode &n = tilemaps[map].ai_nodes[ai_node_selected];
    draw_text_centred(vw + 128, 76, "WAYPOINT TYPE & LOCATION", 255, 255, 255);
    // These boxes and the icon row at 192 are the areas that handle_selected_node tests for
    // clicks; move them in both places.
    draw_rect(vw + 16, 96, screen_width - 16, 128, 0, 0, 255);
    draw_text_cut(36, vw + 19, 108, n.type_name, 255, 255, 255);
    draw_rect(vw + 16, 128, screen_width - 16, 160, 0, 0, 255);
    draw_text_cut(36, vw + 19, 140, n.location_name, 255, 255, 255);
    draw_icon(33, vw + 16, 192);
    draw_icon(100, vw + 48, 192);
    draw_icon(101, vw + 80, 192);
    draw_icon(34, vw + 144, 192);
    draw_icon(104, vw + 208, 192);
}

// A press on a selected node's handle starts a move; a press elsewhere, or one with shift or
// control held, starts a selection band.
static void begin_drag_or_band(const AiNodeFrame &f)
{
    int part = AI_NODE_GRAB_NONE, node = -1;
    bool shift = is_key_held(KEYCODE_LEFT_SHIFT), ctrl = is_key_held(KEYCODE_LEFT_CONTROL);
    if (hit_test_selected_ai_nodes(f.map, f.world_x, f.world_y, f.zoom, &part, &node) && !shift && !ctrl) {
        ai_node_grab_part = part;
        ai_node_grab_node = node;
        ai_node_drag_start_x = f.world_x;
        ai_node_drag_start_y = f.world_y;
        // Each later frame passes the whole offset since the press, not the step since the last
        // frame, so the starting positions must be stored before the first move.
        store_ai_node_drag_origins(f.map);
        return;
    }
    ai_node_tool = AI_NODE_TOOL_BAND;
    // Shift wins when both keys are held.
    ai_node_band_mode = shift ? 1 : ctrl ? 2 : 0;
    ai_node_band_start_x = f.world_x;
    ai_node_band_start_y = f.world_y;
    ai_node_band_age = 0;
}

// Handles presses first and the held or released button after them, so a drag or band begun by a
// press can already be carried on in the same call.
static void handle_view_input(const AiNodeFrame &f)
{
    int map = f.map;
    if (ai_node_tool == AI_NODE_TOOL_PLACE) {
        // The preview snaps in view pixels: a grid of 16 at zoom 2 gives a step of 32, so mouse x
        // 75 is drawn at 64. The minimum of 1 keeps the remainder below from dividing by zero.
        int step = (int)((float)f.grid * f.zoom);
        if (step < 1) step = 1;
        draw_circle(f.mouse_x - f.mouse_x % step, f.mouse_y - f.mouse_y % step, 15, 0, 0, 255);
    }
    if (is_mouse_button_pressed(0)) {
        switch (ai_node_tool) {
        case AI_NODE_TOOL_SELECT: begin_drag_or_band(f); break;
        case AI_NODE_TOOL_CONNECT:
            if (single_node_selected(map) && f.nearest_node >= 0) {
                // nearest_node was searched with the selected node excluded, so a node is not
                // linked to itself. Removing duplicates at both ends keeps a second click on the
                // same pair from piling up connections.
                link_ai_nodes(map, ai_node_selected, f.nearest_node);
                remove_duplicate_ai_node_connections(map, ai_node_selected);
                remove_duplicate_ai_node_connections(map, f.nearest_node);
                resolve_ai_node_connections(map);
            }
            break;
        case AI_NODE_TOOL_DELETE:
            if (is_key_held(KEYCODE_LEFT_SHIFT)) {
                if (f.link_node >= 0) {
                    // The finder reports a link from one of its ends, so the connection is taken
                    // out of both nodes.
                    unlink_ai_node_from(map, f.link_node, f.link_neighbour);
                    unlink_ai_node_from(map, f.link_neighbour, f.link_node);
                }
            } else if (f.nearest_node >= 0) {
                delete_ai_node(map, f.nearest_node);
                // Connections refer to nodes by their place in the array, so they are resolved
                // again once a node has gone.
                resolve_ai_node_connections(map);
            }
            break;
        case AI_NODE_TOOL_PLACE: add_ai_node(map, f.snapped_x, f.snapped_y); break;
        default: break;
        }
    }
    // The right button steps back: from place, connect or delete to select, keeping the index, and
    // from select to an empty selection. A running band ignores it.
    if (is_mouse_button_pressed(1)) {
        if (ai_node_tool == AI_NODE_TOOL_PLACE || ai_node_tool == AI_NODE_TOOL_CONNECT ||
            ai_node_tool == AI_NODE_TOOL_DELETE) {
            ai_node_tool = AI_NODE_TOOL_SELECT;
        } else if (ai_node_tool == AI_NODE_TOOL_SELECT) {
            clear_ai_node_selection(map);
            ai_node_selected = -1;
        }
    }
    if (is_mouse_button_held(0)) {
        if (ai_node_tool == AI_NODE_TOOL_BAND) {
            // While the band is drawn no single node counts as selected, which keeps the panel's
            // node part and the picker out of the way.
            ai_node_selected = -1;
            int sx = f.scroll_x * f.tile_size, sy = f.scroll_y * f.tile_size;
            // The start corner is converted from world pixels in each frame, so it stays on its
            // map position if the view scrolls; the other corner is the mouse itself.
            draw_rect((int)(f.zoom * (float)(ai_node_band_start_x - sx)),
                      (int)(f.zoom * (float)(ai_node_band_start_y - sy)), f.mouse_x, f.mouse_y, 255, 255, 255);
            // Counted before the call, so the first frame of a band passes 1.
            ai_node_band_age++;
            select_ai_nodes_in_rect(map, ai_node_band_start_x, ai_node_band_start_y, f.world_x, f.world_y, f.zoom,
                                    ai_node_band_mode, ai_node_band_age);
        } else if (ai_node_tool == AI_NODE_TOOL_SELECT && ai_node_grab_part != AI_NODE_GRAB_NONE) {
            // The offset is taken from where the drag began. An arrow passes 0 for the other axis
            // and -1 in place of a grabbed node.
            int dx = f.world_x - ai_node_drag_start_x, dy = f.world_y - ai_node_drag_start_y;
            if (ai_node_grab_part == AI_NODE_GRAB_BODY)
                move_selected_ai_nodes(map, dx, dy, ai_node_grab_node, f.grid, true);
            else if (ai_node_grab_part == AI_NODE_GRAB_X_ARROW) move_selected_ai_nodes(map, dx, 0, -1, f.grid, false);
            else move_selected_ai_nodes(map, 0, dy, -1, f.grid, false);
        }
    } else if (ai_node_tool == AI_NODE_TOOL_BAND) {
        // Releasing the button ends the band; the result is the one node's index, -1 or -2, as
        // ai_node_selected expects.
        ai_node_selected = commit_ai_node_selection(map);
        ai_node_tool = AI_NODE_TOOL_SELECT;
    } else if (ai_node_tool == AI_NODE_TOOL_SELECT) {
        ai_node_grab_part = AI_NODE_GRAB_NONE;
    }
}

// The click that closed the picker acts nowhere else. A button already up
// is left alone: consumed now, it would swallow the next click.
static void close_picker()
{
    ai_node_picker_open = 0;
    ai_node_picker_target = AI_NODE_PICK_NONE;
    if (is_mouse_button_held(0)) consume_mouse_button(0);
}

// The picker and the panel's node tools, for a single selected node. An
// open picker always runs or closes here, so it cannot hold the shell's
// keys once its node is gone.
static void handle_selected_node(const AiNodeFrame &f)
{
    int map = f.map;
    if (!single_node_selected(map)) {
        if (ai_node_picker_open) close_picker();
        return;
    }
    AiNode *n = &tilemaps[map].ai_nodes[ai_node_selected];
    // Loaded from the node in every frame, so names picked for one node cannot carry over to the
    // next one selected.
    copy_world_name(ai_node_type_entry, n->type_name);
    copy_world_name(ai_node_location_entry, n->location_name);
    if (ai_node_picker_open) {
        char list[WORLD_NAME_SIZE];
        bool type = ai_node_picker_target == AI_NODE_PICK_TYPE;
        copy_world_name(list, type ? TYPE_LIST : LOCATION_LIST);
        // A zero result means the picker is done. The names are still written back below, so a
        // choice made in the closing frame is kept.
        if (!run_parameter_picker(AI_NODE_PICKER_X, AI_NODE_PICKER_Y, list,
                                  type ? ai_node_type_entry : ai_node_location_entry, 1))
            close_picker();
    }
    copy_world_name(n->type_name, ai_node_type_entry);
    copy_world_name(n->location_name, ai_node_location_entry);
    if (ai_node_picker_open) return;

    int vw = editor_view_width, vh = editor_view_height;
    int mx = f.mouse_x, my = f.mouse_y;
    if (!(mx > vw || my > vh) || !is_mouse_button_pressed(0)) return;
    if (point_in_box(vw + 16, 96, screen_width - 16, 128, mx, my)) {
        ai_node_picker_open = 1;
        ai_node_picker_target = AI_NODE_PICK_TYPE;
        // The press is used up so that the picker, which first runs in the next frame, does not
        // take it as a click of its own.
        consume_mouse_button(0);
    } else if (point_in_box(vw + 16, 128, screen_width - 16, 160, mx, my)) {
        ai_node_picker_open = 1;
        ai_node_picker_target = AI_NODE_PICK_LOCATION;
        consume_mouse_button(0);
    } else if (point_in_box(vw + 16, 192, vw + 143, 224, mx, my)) {
        // The 32-pixel strip that was clicked gives the last argument: 50 pixels right of the
        // view's edge, (50 - 16) / 32 is 1.
        int copy = duplicate_ai_node(map, ai_node_selected, (mx - vw - 16) / 32);
        if (copy >= 0) {
            // The copy becomes the sole selected node, so that it can be dragged at once; a
            // negative result leaves the selection as it was.
            clear_ai_node_selection(map);
            tilemaps[map].ai_nodes[copy].selection = 1;
            ai_node_selected = copy;
            resolve_ai_node_connections(map);
        }
    } else if (point_in_box(vw + 144, 192, vw + 176, 224, mx, my)) {
        // The selected node stays the link's one end; the next click in the view picks the other.
        ai_node_tool = AI_NODE_TOOL_CONNECT;
    }
}

// Draws first and handles input after, so a change made by a click shows in the next frame.
static void run_ai_node_frame(unsigned char shown, int *cursor, int scroll_x, int scroll_y, int map, int mouse_x,
                              int mouse_y, float zoom, int grid)
{
    // The positions below divide by the zoom.
    if (zoom <= 0.0f) zoom = 1.0f;
    AiNodeFrame f;
    f.map = map;
    f.mouse_x = mouse_x;
    f.mouse_y = mouse_y;
    f.scroll_x = scroll_x;
    f.scroll_y = scroll_y;
    f.tile_size = get_tilemap_tile_size(map);
    f.zoom = zoom;
    f.grid = grid;
    // With mouse x 100, zoom 2 and a scroll of 10 tiles of 16, this is 50 + 160 = 210.
    f.world_x = (int)((float)mouse_x / zoom + (float)(scroll_x * f.tile_size));
    f.world_y = (int)((float)mouse_y / zoom + (float)(scroll_y * f.tile_size));
    // Cuts down to a multiple of the grid: 210 with a grid of 16 becomes 208. A grid of 0 or less
    // leaves the position as it is.
    f.snapped_x = grid > 0 ? f.world_x - f.world_x % grid : f.world_x;
    f.snapped_y = grid > 0 ? f.world_y - f.world_y % grid : f.world_y;
    // Drops an index that no longer fits the map's nodes; -2 for several is left alone.
    if (!single_node_selected(map) && ai_node_selected >= 0) ai_node_selected = -1;

    f.nearest_node = find_nearest_ai_node(map, f.world_x, f.world_y, ai_node_selected);
    find_nearest_ai_node_link(map, scroll_x, scroll_y, zoom, f.tile_size, f.world_x, f.world_y, &f.link_node,
                              &f.link_neighbour);

    Tilemap *m = get_tilemap(map);
    // Without a tileset the layers and spawn points are left out, but the room guides and nodes
    // are still drawn.
    if (m && m->tileset >= 0) {
        draw_tilemap_layers(0, m->layers, map, scroll_x, scroll_y, editor_view_width, editor_view_height, zoom, 0);
        draw_spawn_points(map, scroll_x, scroll_y, editor_view_width, editor_view_height, zoom, -1, 1, 1);
    }
    draw_room_guides(map, scroll_x, scroll_y, f.tile_size, zoom, room_width, room_height);

    // Placing and deleting work without a selected node. Just the index is cleared here; the
    // nodes' own selection marks stay and still colour them.
    if (ai_node_tool == AI_NODE_TOOL_PLACE || ai_node_tool == AI_NODE_TOOL_DELETE) ai_node_selected = -1;
    draw_nodes(f);

    if (shown) {
        // The map above was drawn with the size in force before this call; the panel and the mouse
        // tests below use the new one.
        set_editor_view_size(screen_width - AI_NODE_PANEL_WIDTH, screen_height);
        // While the picker is open the tool radios below it are inactive.
        if (ai_node_picker_open) disable_button_group(MODE_BUTTON_GROUP);
        else enable_button_group(MODE_BUTTON_GROUP);
        // The panel fills its background, so it has to come after the nodes, which it covers, and
        // before the buttons.
        draw_panel(map);
        draw_buttons(PICKER_BUTTON_GROUP, 0);
        update_buttons();
    } else {
        set_editor_view_size(screen_width, screen_height);
        disable_button_group(MODE_BUTTON_GROUP);
    }

    // Clicks in the view are handled before the panel, so handle_selected_node already sees a
    // selection they changed. An open picker blocks the view altogether.
    if (mouse_x < editor_view_width && mouse_y < editor_view_height && !ai_node_picker_open) handle_view_input(f);
    handle_selected_node(f);

    // The caller may pass null; tools other than place and delete leave its cursor unchanged.
    if (cursor) {
        if (ai_node_tool == AI_NODE_TOOL_PLACE) *cursor = 184;
        if (ai_node_tool == AI_NODE_TOOL_DELETE) *cursor = 185;
    }
}

// Enter creates the tool buttons, and leave and shutdown both delete them. The answer is nonzero
// just for a frame that ends with the picker open.
unsigned char run_ai_node_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y, int tilemap,
                               int mouse_x, int mouse_y, float zoom, int grid)
{
    switch (message) {
    case MODE_MSG_INIT:
        ai_node_selected = -1;
        ai_node_grab_node = -1;
        ai_node_grab_part = AI_NODE_GRAB_NONE;
        ai_node_picker_open = 0;
        ai_node_picker_target = AI_NODE_PICK_NONE;
        copy_world_name(ai_node_type_entry, "UNSET");
        copy_world_name(ai_node_location_entry, "UNSET");
        ai_node_tool = AI_NODE_TOOL_PLACE;
        return 0;
    case MODE_MSG_ENTER:
        // Must come before the buttons, which are placed from the view's width.
        set_editor_view_size(screen_width - AI_NODE_PANEL_WIDTH, screen_height - 128);
        create_tool_buttons();
        return 0;
    case MODE_MSG_LEAVE: delete_button_group(MODE_BUTTON_GROUP); return 0;
    case MODE_MSG_SHUTDOWN:
        ai_node_picker_open = 0;
        delete_button_group(MODE_BUTTON_GROUP);
        return 0;
    case MODE_MSG_FRAME:
        run_ai_node_frame(shown, cursor, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, grid);
        // Read after the frame has run, so the click that opens the picker is reported at once.
        return ai_node_picker_open;
    default: return 0;
    }
}
