// The AI zone editor: gates dragged along the grid lines and remote
// connections placed cell to cell, each deleted with the right button; the
// zones are recomputed and the gates classified after every change.
#include "editor/ai_zone_mode.h"

#include <cstdio>

#include "core/input.h"
#include "core/maths.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/map_editor_modes.h"
#include "editor/simple_gui.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "world/ai_zones.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

int ai_zone_tool = AI_ZONE_TOOL_GATES;
int ai_zone_cell_size = 8;
int ai_zone_layer = 0;
unsigned char ai_zone_wrap_x = 0;
static unsigned char ai_zone_wrap_y = 0;
// Raised by edits, by wrap and layer changes and on entering the mode, then taken at the start of
// the next frame, so several changes in one frame cost one computation.
unsigned char ai_zone_recompute = 0;
static int ai_zone_origin_x = 0, ai_zone_origin_y = 0;
static unsigned char ai_zone_dragging = 0;
static int ai_zone_drag_start_x = 0, ai_zone_drag_start_y = 0, ai_zone_drag_end_x = 0, ai_zone_drag_end_y = 0;
// Index of the connection last placed, or -1. It outlives the frame that set it, so the later
// steps check it against the map's count before they use it.
static int ai_zone_current_remote = -1;
int ai_zone_remote_step = 0;
static int ai_zone_remote_start_x = 0, ai_zone_remote_start_y = 0;

// MODE_MSG_INIT resets less than this: it leaves the drag's two ends and the remote start alone,
// since an edit writes them before anything reads them.
void reset_ai_zone_mode_state()
{
    ai_zone_tool = AI_ZONE_TOOL_GATES;
    ai_zone_cell_size = 8;
    ai_zone_layer = 0;
    ai_zone_wrap_x = 0;
    ai_zone_wrap_y = 0;
    ai_zone_recompute = 0;
    ai_zone_origin_x = 0;
    ai_zone_origin_y = 0;
    ai_zone_dragging = 0;
    ai_zone_drag_start_x = 0;
    ai_zone_drag_start_y = 0;
    ai_zone_drag_end_x = 0;
    ai_zone_drag_end_y = 0;
    ai_zone_current_remote = -1;
    ai_zone_remote_step = 0;
    ai_zone_remote_start_x = 0;
    ai_zone_remote_start_y = 0;
}

static void draw_icon(int frame, int x, int y)
{
    // An icon sheet that did not load, or that stops short of this frame, leaves a gap in the
    // panel.
    if (is_valid_sprite_frame(editor_icons, frame)) draw_masked_frame(editor_icons, frame, x, y, 255, 255, 255);
}

static void create_panel_buttons()
{
    // The buttons are placed from the view width of this moment, so the caller must set the view
    // size first.
    int x = editor_view_width;
    // Both spinners share one id, so a single was_button_changed in draw_panel notices either.
    // They are not told the map's layer count; run_ai_zone_frame brings the layer back into range.
    create_spinner_button(MODE_BUTTON_GROUP, AI_ZONE_LAYER_SPINNER, &ai_zone_layer, x + 48, 64, editor_icons, 67, 0, 0,
                          128, -1, 0);
    create_spinner_button(MODE_BUTTON_GROUP, AI_ZONE_LAYER_SPINNER, &ai_zone_layer, x + 208, 64, editor_icons, 70, 0, 0,
                          128, 1, 0);
    create_radio_button_alt(MODE_BUTTON_GROUP, 0, &ai_zone_tool, x + 80, 32, editor_icons, 86, 0, AI_ZONE_TOOL_REMOTES);
    create_radio_button_alt(MODE_BUTTON_GROUP, 0, &ai_zone_tool, x + 176, 32, editor_icons, 73, 0, AI_ZONE_TOOL_GATES);
    disable_button_group(MODE_BUTTON_GROUP);
}

// The point under the mouse brought onto the gate's line through its start
// (horizontal when it moved less in y than in x), within the map's grid.
static void aim_gate_end(int point_x, int point_y, int width, int height)
{
    // With the start at (5, 5) and the mouse at (9, 7), dx is 4 and dy is 2, so y falls back to 5
    // and the gate ends at (9, 5). A tie makes the gate vertical.
    int dx = abs_int(point_x - ai_zone_drag_start_x), dy = abs_int(point_y - ai_zone_drag_start_y);
    if (dy < dx) point_y = ai_zone_drag_start_y;
    else point_x = ai_zone_drag_start_x;
    // The width and height themselves are allowed, because the last grid line lies past the last
    // cell.
    ai_zone_drag_end_x = clamp_int(point_x, 0, width);
    ai_zone_drag_end_y = clamp_int(point_y, 0, height);
}

// Placing a connection takes two clicks spread over many frames: the press adds it at the start
// cell, the release sets its direction, and a second press sets its end. The right button is read
// only in step 0, so this tool deletes nothing while a connection is half placed.
static void handle_remote_tool(int map, int x, int y)
{
    int cs = ai_zone_cell_size;
    // The outline starts one pixel before the cell: at cell size 8, x = 2 gives 23 to 32.
    draw_rect(cs * (x + 1) - 1, cs * (y + 1) - 1, cs * (x + 2), cs * (y + 2), 255, 255, 0);
    Tilemap *m = get_tilemap(map);
    switch (ai_zone_remote_step) {
    case 0:
        if (is_mouse_button_pressed(0)) {
            add_ai_zone_remote(map, x, y);
            ai_zone_current_remote = m->ai_zone_remote_count - 1;
            ai_zone_remote_start_x = x;
            ai_zone_remote_start_y = y;
            ai_zone_remote_step = 1;
        } else if (is_mouse_button_pressed(1)) {
            // With no connection there, the press deletes nothing.
            int nearest = find_nearest_ai_zone_remote(map, cs, get_mouse_x(), get_mouse_y());
            if (nearest >= 0) {
                delete_ai_zone_remote(map, nearest);
                ai_zone_recompute = 1;
            }
        }
        break;
    case 1:
        if (!is_mouse_button_held(0)) {
            if (ai_zone_current_remote >= 0 && ai_zone_current_remote < m->ai_zone_remote_count)
                m->ai_zone_remotes[ai_zone_current_remote].direction =
                    direction_index_between(ai_zone_remote_start_x, ai_zone_remote_start_y, x, y);
            ai_zone_remote_step = 2;
        }
        break;
    default:
        if (is_mouse_button_pressed(0)) {
            if (ai_zone_current_remote >= 0 && ai_zone_current_remote < m->ai_zone_remote_count) {
                m->ai_zone_remotes[ai_zone_current_remote].end_x = x;
                m->ai_zone_remotes[ai_zone_current_remote].end_y = y;
            }
            ai_zone_remote_step = 0;
            // Only now does the connection have both ends, so the zones are not recomputed in the
            // earlier steps.
            ai_zone_recompute = 1;
        }
        break;
    }
}

// Here x and y name a grid point, the corner where cells meet, and not a cell. The press fixes the
// start, the held button previews the gate, and the release stores it.
static void handle_gate_tool(int map, int x, int y)
{
    int cs = ai_zone_cell_size;
    const Tilemap *m = get_tilemap(map);
    draw_rect(cs * (x + 1) - 1, cs * (y + 1) - 1, cs * (x + 1), cs * (y + 1), 255, 255, 0);
    // The start must be below the width and height, while the end may equal them: a gate can end
    // on the map's right or bottom edge but never runs along it.
    if (is_mouse_button_pressed(0) && !ai_zone_dragging && x >= 0 && x < m->width && y >= 0 && y < m->height) {
        ai_zone_dragging = 1;
        ai_zone_drag_start_x = x;
        ai_zone_drag_start_y = y;
    }
    if (ai_zone_dragging) {
        // Aimed before the button is tested, so the gate stored on release ends where the mouse is
        // in that frame.
        aim_gate_end(x, y, m->width, m->height);
        if (is_mouse_button_held(0)) {
            fill_rect(cs * (ai_zone_drag_start_x + 1) - 1, cs * (ai_zone_drag_start_y + 1) - 1,
                      cs * (ai_zone_drag_end_x + 1), cs * (ai_zone_drag_end_y + 1), 255, 255, 0);
        } else {
            int x0 = ai_zone_drag_start_x, y0 = ai_zone_drag_start_y;
            int x1 = ai_zone_drag_end_x, y1 = ai_zone_drag_end_y;
            // The ends are sorted so that the smaller coordinates come first: a drag from (9, 5)
            // back to (5, 5) is stored as (5, 5) to (9, 5).
            add_ai_zone_gate(map, x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, x0 < x1 ? x1 : x0, y0 < y1 ? y1 : y0);
            ai_zone_dragging = 0;
            ai_zone_recompute = 1;
        }
    }
    if (is_mouse_button_pressed(1)) {
        // With no gate there, the press deletes nothing.
        int nearest = find_nearest_ai_zone_gate(map, cs, get_mouse_x(), get_mouse_y());
        if (nearest >= 0) {
            delete_ai_zone_gate(map, nearest);
            ai_zone_recompute = 1;
        }
    }
}

static void draw_panel(int map)
{
    int vw = editor_view_width;
    char text[64];
    fill_rect(vw, 0, screen_width - 1, screen_height - 1, 0, 0, 0);
    draw_vline(vw, 0, screen_height - 1, 255, 255, 255);
    draw_text_centred(vw + 128, 12, "AI ZONE EDITOR", 255, 255, 255);
    draw_icon(2, vw + 16, 32);
    // These two icons flank the chosen tool's radio button: at 48 and 112 around the button at 80
    // for remotes, at 144 and 208 around the one at 176 for gates.
    draw_icon(242, vw + 96 * ai_zone_tool + 48, 32);
    draw_icon(241, vw + 96 * ai_zone_tool + 112, 32);
    draw_icon(28, vw + 16, 128);
    // The wrap boxes are not buttons of the group: run_ai_zone_frame tests clicks against the same
    // rectangles, so move both together.
    draw_label_box(vw + 48, 128, 192, 32, ai_zone_wrap_x ? "YES" : "NO", 255, 255, 255);
    draw_icon(29, vw + 16, 160);
    draw_label_box(vw + 48, 160, 192, 32, ai_zone_wrap_y ? "YES" : "NO", 255, 255, 255);
    draw_icon(6, vw + 16, 64);
    snprintf(text, sizeof text, "LAYER = %d", ai_zone_layer);
    draw_label_box(vw + 80, 64, 128, 32, text, 255, 255, 255);
    snprintf(text, sizeof text, "MEMORY USAGE = %5dK", estimate_ai_zone_table_memory(map) / 1024);
    draw_label_box(vw + 16, 224, 224, 32, text, 255, 255, 255);
    enable_button_group(MODE_BUTTON_GROUP);
    update_buttons();
    draw_buttons(-1, 0);
    // The label above was drawn before update_buttons, so a new layer is shown, clamped and
    // computed in the next frame.
    if (was_button_changed(MODE_BUTTON_GROUP, AI_ZONE_LAYER_SPINNER)) ai_zone_recompute = 1;
}

static void run_ai_zone_frame(unsigned char shown, int map, int mouse_x, int mouse_y)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return;
    // The order covers a map without layers: a count of 0 gives -1 here, and the next line makes
    // it 0.
    if (ai_zone_layer >= m->layers) ai_zone_layer = m->layers - 1;
    if (ai_zone_layer < 0) ai_zone_layer = 0;
    if (ai_zone_recompute) {
        ai_zone_recompute = 0;
        compute_ai_zones(map, ai_zone_layer, ai_zone_wrap_x != 0, ai_zone_wrap_y != 0);
        classify_ai_zone_gates(map);
    }

    int cs = ai_zone_cell_size;
    // The view starts at map cell (0, 0) whatever the shell's scroll, so the
    // cell under the mouse is taken from the view alone.
    int x = mouse_x / cs - 1, y = mouse_y / cs - 1;
    // Remotes work on cells and gates on grid points, so on a map 10 cells wide x stops at 9 here
    // but at 10 below.
    if (ai_zone_tool == AI_ZONE_TOOL_REMOTES) {
        x = clamp_int(x, 0, m->width - 1);
        y = clamp_int(y, 0, m->height - 1);
    } else {
        if (x > m->width) x = m->width;
        if (x <= 0) x = 0;
        if (y > m->height) y = m->height;
        if (y < 1) y = 0;
    }

    if (shown) {
        set_editor_view_size(screen_width - AI_ZONE_PANEL_WIDTH, screen_height);
    } else {
        set_editor_view_size(screen_width, screen_height);
    }
    // Read only after the view size is set, as the panel may have been shown or hidden since the
    // last frame.
    int vw = editor_view_width, vh = editor_view_height;
    draw_ai_zone_cells(vw, vh, map, ai_zone_origin_x, ai_zone_origin_y, ai_zone_layer, cs, ai_zone_wrap_x != 0,
                       ai_zone_wrap_y != 0);
    // The highlights come from the same searches a right press uses, so they show what it would
    // delete.
    draw_ai_zones(vw, vh, map, ai_zone_origin_x, ai_zone_origin_y, ai_zone_layer, cs,
                  find_nearest_ai_zone_gate(map, cs, mouse_x, mouse_y),
                  find_nearest_ai_zone_remote(map, cs, mouse_x, mouse_y));

    bool has_tileset = m->tileset >= 0 && m->tileset < tileset_count;
    // With the panel hidden the view spans the whole screen, and the wrap boxes lie beyond its
    // right edge.
    if (mouse_x < vw) {
        if (has_tileset) {
            if (ai_zone_tool == AI_ZONE_TOOL_REMOTES) handle_remote_tool(map, x, y);
            else handle_gate_tool(map, x, y);
        }
    } else if (is_mouse_button_pressed(0)) {
        if (point_in_rect(vw + 48, 128, 192, 32, mouse_x, mouse_y)) {
            ai_zone_wrap_x = !ai_zone_wrap_x;
            ai_zone_recompute = 1;
        } else if (point_in_rect(vw + 48, 160, 192, 32, mouse_x, mouse_y)) {
            ai_zone_wrap_y = !ai_zone_wrap_y;
            ai_zone_recompute = 1;
        }
    }

    if (shown) draw_panel(map);
    else disable_button_group(MODE_BUTTON_GROUP);

    int wheel = get_mouse_axis_average(2);
    // Changed last, so the whole frame is drawn and picked with one cell size. The lower limit
    // also keeps the division by the cell size valid.
    if (wheel != 0)
        ai_zone_cell_size = clamp_int(ai_zone_cell_size + wheel, AI_ZONE_CELL_SIZE_MIN, AI_ZONE_CELL_SIZE_MAX);
}

unsigned char run_ai_zone_mode(int message, unsigned char shown, int *, int, int, int tilemap, int mouse_x, int mouse_y,
                               float, int)
{
    switch (message) {
    case MODE_MSG_INIT:
        ai_zone_origin_x = ai_zone_origin_y = 0;
        ai_zone_layer = 0;
        ai_zone_dragging = 0;
        ai_zone_wrap_x = ai_zone_wrap_y = 0;
        ai_zone_recompute = 0;
        ai_zone_current_remote = -1;
        ai_zone_remote_step = 0;
        ai_zone_cell_size = 8;
        ai_zone_tool = AI_ZONE_TOOL_GATES;
        return 0;
    case MODE_MSG_ENTER:
        set_editor_view_size(screen_width - AI_ZONE_PANEL_WIDTH, screen_height);
        create_panel_buttons();
        // No map is read here; the first frame computes the zones for the map it is given.
        ai_zone_recompute = 1;
        return 0;
    case MODE_MSG_LEAVE:
    // Only the buttons go: the tool, layer, wraps and cell size are kept for the next entry.
    case MODE_MSG_SHUTDOWN: delete_button_group(MODE_BUTTON_GROUP); return 0;
    case MODE_MSG_FRAME: run_ai_zone_frame(shown, tilemap, mouse_x, mouse_y); return 0;
    default: return 0;
    }
}
