// The map editor's tile mode: paints the editing layer with the brush,
// stamps it on a grid or flood fills with it, copies blocks into it with
// the right button, resizes the map and chooses its tileset.
#include "editor/tile_mode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/input.h"
#include "core/maths.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/map_editor_modes.h"
#include "editor/parameter_picker.h"
#include "editor/simple_gui.h"
#include "editor/tile_mode_panel.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "world/tilemap_report.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

// Runs the tile mode from the messages run_tilemap_mode receives: init sets a one-tile brush,
// enter and leave create and delete the panel's buttons, and frame does the editing. A frame loads
// the map's size into the spinners, lets the buttons run, resizes the map by any difference, then
// runs either the tileset picker or the mouse tools. The brush is one heap block used by painting,
// stamping and filling; a copy or a tile step replaces it, and its size variables must change with
// it.
int16_t *tile_brush = nullptr;
int brush_width = 1;
int brush_height = 1;
static int brush_layers = 1;
int current_tile = 0;
int tile_tool = TILE_TOOL_PAINT;
int paste_mode = PASTE_ALL;
int tile_icon_choice = 0;
// Cell of the latest grid stamp press, from which get_stamp_corner places the grid.
int stamp_anchor[2] = {0, 0};
unsigned char copying = 0;
static int copy_start[2] = {0, 0};
// Flips from frame to frame, so the brush preview is drawn on every other one.
static unsigned char brush_blink = 0;
unsigned char tileset_picker_open = 0;
static char tileset_list_name[64] = "TILESETS";
int spin_width = 1;
int spin_height = 1;
int spin_layers = 1;

// Frees the brush without making a new one; edit_with_mouse creates a one-tile brush when it finds
// the pointer null.
void reset_tile_mode_state()
{
    std::free(tile_brush);
    tile_brush = nullptr;
    brush_width = 1;
    brush_height = 1;
    brush_layers = 1;
    current_tile = 0;
    tile_tool = TILE_TOOL_PAINT;
    paste_mode = PASTE_ALL;
    tile_icon_choice = 0;
    std::memset(stamp_anchor, 0, sizeof stamp_anchor);
    copying = 0;
    std::memset(copy_start, 0, sizeof copy_start);
    brush_blink = 0;
    tileset_picker_open = 0;
    std::snprintf(tileset_list_name, sizeof tileset_list_name, "TILESETS");
    spin_width = 1;
    spin_height = 1;
    spin_layers = 1;
}

// Frees the current brush first. If the allocation fails the pointer stays null, and
// edit_with_mouse stops before a tool can use it.
static void set_single_tile_brush(int tile)
{
    free(tile_brush);
    tile_brush = (int16_t *)malloc(sizeof(int16_t));
    if (tile_brush) tile_brush[0] = (int16_t)tile;
    brush_width = brush_height = brush_layers = 1;
}

// Keeps a block [start, start + size) of one axis inside [0, limit); false
// when nothing of it is left.
static bool clip_axis(int *start, int *size, int limit)
{
    // Summed in 64 bits because start + size can pass the range of int. Start -2 and size 5 with
    // limit 10 become start 0 and size 3.
    long long from = *start, to = (long long)*start + *size;
    if (from < 0) from = 0;
    if (to > limit) to = limit;
    if (to <= from) return false;
    *start = (int)from;
    *size = (int)(to - from);
    return true;
}

// Turns the two end cells of a drag, in either order, into a block that includes both. From 5 back
// to 2 the difference is -3, so the start becomes 2 and the width 3, then 4 with the one added. A
// drag that starts past the right or bottom edge, or leaves nothing inside the map, gives the
// single cell 0, 0.
void get_copy_block(int start_x, int start_y, int end_x, int end_y, int map_width, int map_height, int *x, int *y,
                    int *width, int *height)
{
    long long bx = 0, by = 0, bw = 0, bh = 0;
    if (start_x < map_width && start_y < map_height) {
        bx = start_x, by = start_y;
        bw = (long long)end_x - start_x, bh = (long long)end_y - start_y;
    }
    if (bw < 0) bx += bw, bw = -bw;
    if (bh < 0) by += bh, bh = -bh;
    bw++, bh++;
    int cx = (int)bx, cy = (int)by, cw = (int)bw, ch = (int)bh;
    // A drag that reaches past the left or top edge copies what lies inside
    // the map, not a single column or row from the edge.
    if (!clip_axis(&cx, &cw, map_width) || !clip_axis(&cy, &ch, map_height)) {
        cx = cy = 0;
        cw = ch = 1;
    }
    *x = cx, *y = cy, *width = cw, *height = ch;
}

// Corners lie where cell plus anchor is a multiple of the brush size: width 3 and anchor 1 put
// them at 2, 5 and 8, so x = 7 gives 7 - 8 % 3 = 5. Sizes below 1 count as 1 to avoid a division
// by zero.
void get_stamp_corner(int x, int y, int *corner_x, int *corner_y)
{
    int w = brush_width < 1 ? 1 : brush_width, h = brush_height < 1 ? 1 : brush_height;
    *corner_x = (int)(x - ((long long)x + stamp_anchor[0]) % w);
    *corner_y = (int)(y - ((long long)y + stamp_anchor[1]) % h);
}

static void enter_tile_mode()
{
    copying = 0;
    // Comes before the buttons are made, because they are placed from the new view width.
    set_editor_view_size(screen_width - TILE_PANEL_WIDTH, screen_height);
    create_tile_panel_buttons(editor_view_width);
}

static void init_tile_mode()
{
    snprintf(tileset_list_name, sizeof tileset_list_name, "%s", "TILESETS");
    copying = 0;
    brush_blink = 0;
    set_single_tile_brush(0);
    current_tile = 0;
    paste_mode = PASTE_ALL;
    tile_icon_choice = 0;
    tile_tool = TILE_TOOL_PAINT;
    tileset_picker_open = 0;
}

// resize_tilemap is given changes, not sizes: a spinner at 20 on a map 16 wide passes 4, and one
// at 12 passes -4.
static void resize_to_spinners(int tilemap, const Tilemap &m)
{
    if (spin_width == m.width && spin_height == m.height && spin_layers == m.layers) return;
    // Past the cells a map may hold the resize is refused with its message
    // and the map stays as it was; the spinners reload from it next frame.
    resize_tilemap(tilemap, spin_width - m.width, spin_height - m.height, spin_layers - m.layers);
}

// The picker works on the map's own tileset name; the map's tileset index follows only when the
// picker closes.
static void run_tileset_picker(int tilemap)
{
    Tilemap *m = get_tilemap(tilemap);
    tileset_picker_open = run_parameter_picker(80, 48, tileset_list_name, m->default_tileset_name, 1);
    if (tileset_picker_open) return;
    m->tileset = resolve_world_name(tileset_list_name, m->default_tileset_name);
    consume_mouse_button(0);
}

// The brush under the mouse and its white outline, cut at the view's right
// and bottom edges.
static void draw_brush_preview(int tilemap, int screen_cell_x, int screen_cell_y, int cell_x, int cell_y, int scroll_x,
                               int scroll_y, int tile_size, float zoom)
{
    int vw = editor_view_width, vh = editor_view_height;
    draw_tile_brush(tile_brush, brush_width, brush_height, tilemap, screen_cell_x, screen_cell_y, vw, vh, zoom);
    // Size of a cell on screen: 16-pixel tiles at zoom 2 give 32, so cell 5 with scroll 2 starts
    // at 96, and a brush 3 wide ends at 192.
    float step = (float)tile_size * zoom;
    int x0 = (int)((float)(cell_x - scroll_x) * step);
    int y0 = (int)((float)(cell_y - scroll_y) * step);
    int x1 = x0 + (int)((float)brush_width * step);
    int y1 = y0 + (int)((float)brush_height * step);
    if (x1 > vw - 1) x1 = vw - 1;
    if (y1 > vh - 1) y1 = vh - 1;
    draw_rect(x0, y0, x1, y1, 255, 255, 255);
}

static void draw_copy_band(int cell_x, int cell_y, int scroll_x, int scroll_y, int tile_size, float zoom, int p)
{
    float step = (float)tile_size * zoom;
    int x0 = (int)((float)(copy_start[0] - scroll_x) * step);
    int y0 = (int)((float)(copy_start[1] - scroll_y) * step);
    int dx = (int)((float)(cell_x - copy_start[0]) * step);
    int dy = (int)((float)(cell_y - copy_start[1]) * step);
    // A drag to the left or up moves the corner and makes the length positive; p then covers the
    // last cell. With 16-pixel cells, 5 back to 2 turns 80 and -48 into 32 and 48, with the right
    // edge at 96.
    if (dx < 0) x0 += dx, dx = -dx;
    if (dy < 0) y0 += dy, dy = -dy;
    draw_rect(x0, y0, x0 + dx + p, y0 + dy + p, 255, 255, 255);
}

static void finish_copy(int tilemap, const Tilemap &m, int layer, int cell_x, int cell_y)
{
    copying = 0;
    int x, y, w, h;
    get_copy_block(copy_start[0], copy_start[1], cell_x, cell_y, m.width, m.height, &x, &y, &w, &h);
    int d = 1;
    // The old brush goes in and the result takes its place. The sizes go by address, so the brush
    // size is set from them after the call.
    tile_brush = copy_tile_block(tilemap, layer, x, y, &w, &h, &d, tile_brush);
    brush_width = w, brush_height = h, brush_layers = d;
    current_tile = tile_brush ? tile_brush[0] : 0;
}

// Drops a copied brush for a single tile. Without a valid tileset the count is 1, so the range to
// wrap into is not empty.
static void step_current_tile(const Tilemap &m)
{
    int count = 1;
    if (m.tileset >= 0 && m.tileset < tileset_count) count = get_tileset_tile_count(m.tileset);
    if (count < 1) count = 1;
    current_tile += is_key_pressed(KEYCODE_W) ? 1 : -1;
    current_tile = wrap_into_range(current_tile, 0, count);
    set_single_tile_brush(current_tile);
}

static void edit_with_mouse(int tilemap, int layer, int mx, int my, int scroll_x, int scroll_y, float zoom)
{
    Tilemap &m = *get_tilemap(tilemap);
    int vw = editor_view_width;
    int tile_size = get_view_tile_size(tilemap);
    int p = get_view_cell_size(tile_size, zoom);
    // With p = 32 and scroll 4, mouse x 100 is screen cell 3 and map cell 7.
    int screen_cell_x = mx / p, screen_cell_y = my / p;
    int cx = screen_cell_x + scroll_x, cy = screen_cell_y + scroll_y;
    bool in_view = mx < vw;

    if (brush_blink && m.tileset >= 0 && !copying && in_view)
        draw_brush_preview(tilemap, screen_cell_x, screen_cell_y, cx, cy, scroll_x, scroll_y, tile_size, zoom);
    if (!tile_brush) set_single_tile_brush(current_tile);
    if (!tile_brush) return;
    // Runs before the held branch, so the first stamp of a press already uses the new anchor.
    if (is_mouse_button_pressed(0) && in_view) {
        if (tile_tool == TILE_TOOL_GRID_STAMP) {
            stamp_anchor[0] = cx, stamp_anchor[1] = cy;
        } else if (tile_tool == TILE_TOOL_FLOOD_FILL && cx >= 0 && cx < m.width && cy >= 0 && cy < m.height) {
            flood_fill_tiles(tilemap, layer, cx, cy, brush_width, brush_height, 1, tile_brush, paste_mode);
        }
    }
    if (is_mouse_button_held(0) && in_view) {
        if (tile_tool == TILE_TOOL_PAINT) {
            paste_tile_block(tilemap, layer, cx, cy, brush_width, brush_height, 1, tile_brush, paste_mode);
        } else if (tile_tool == TILE_TOOL_GRID_STAMP) {
            int x, y;
            get_stamp_corner(cx, cy, &x, &y);
            paste_tile_block(tilemap, layer, x, y, brush_width, brush_height, 1, tile_brush, paste_mode);
        }
    }
    // A copy starts only inside the view, but then goes on wherever the mouse moves until the
    // button is up.
    if (is_mouse_button_pressed(1) && in_view && !copying) {
        copying = 1;
        copy_start[0] = cx, copy_start[1] = cy;
    }
    if (copying) {
        if (is_mouse_button_held(1)) draw_copy_band(cx, cy, scroll_x, scroll_y, tile_size, zoom, p);
        else finish_copy(tilemap, m, layer, cx, cy);
    }
    if (is_mouse_button_pressed(0) && dialogues_shown) click_tile_panel(tilemap, vw, mx, my);
    if (is_key_pressed(KEYCODE_W) || is_key_pressed(KEYCODE_S)) step_current_tile(m);
}

// Returns nonzero while the tileset picker is open, so that it keeps the keyboard.
static unsigned char run_tile_mode_frame(unsigned char shown, int scroll_x, int scroll_y, int tilemap, int mx, int my,
                                         float zoom, int layer)
{
    Tilemap *m = get_tilemap(tilemap);
    if (!m) {
        // Nothing to edit, so nothing may keep the keyboard.
        tileset_picker_open = 0;
        return 0;
    }
    // Loaded before update_buttons, so a difference found by resize_to_spinners is a change made
    // this frame.
    spin_width = m->width, spin_height = m->height, spin_layers = m->layers;
    // The upper limit goes first: a map with 0 layers gives -1, which the next test lifts to 0.
    if (layer >= m->layers) layer = m->layers - 1;
    if (layer < 0) layer = 0;
    if (shown) {
        set_editor_view_size(screen_width - TILE_PANEL_WIDTH, screen_height);
        // The spinners lie under the picker: they must not take its clicks.
        if (tileset_picker_open) disable_button_group(MODE_BUTTON_GROUP);
        else enable_button_group(MODE_BUTTON_GROUP);
        draw_tile_panel(tilemap, editor_view_width);
        update_buttons();
        draw_buttons(-1, 0);
    } else {
        disable_button_group(MODE_BUTTON_GROUP);
        set_editor_view_size(640, 480);
    }
    if (!tileset_picker_open) resize_to_spinners(tilemap, *m);
    brush_blink = brush_blink ? 0 : 1;
    // The mouse tools are skipped while the picker is open and also in the frame that closes it,
    // so the closing click cannot paint.
    if (tileset_picker_open) {
        run_tileset_picker(tilemap);
        return tileset_picker_open;
    }
    edit_with_mouse(tilemap, layer, mx, my, scroll_x, scroll_y, zoom);
    return tileset_picker_open;
}

// Only the frame message can return nonzero. Leaving keeps the brush, tool and paste mode for the
// next enter; init sets them afresh.
unsigned char run_tilemap_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y, int tilemap,
                               int mouse_x, int mouse_y, float zoom, int grid, int layer)
{
    (void)cursor;
    (void)grid;
    switch (message) {
    case MODE_MSG_INIT: init_tile_mode(); return 0;
    case MODE_MSG_ENTER: enter_tile_mode(); return 0;
    case MODE_MSG_LEAVE:
    case MODE_MSG_SHUTDOWN:
        delete_button_group(MODE_BUTTON_GROUP);
        // Whatever was open is closed with the mode: no hold outlives it.
        tileset_picker_open = 0;
        copying = 0;
        return 0;
    case MODE_MSG_FRAME: return run_tile_mode_frame(shown, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, layer);
    default: return 0;
    }
}
