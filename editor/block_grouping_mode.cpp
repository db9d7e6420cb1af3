/*
 * Edits how neighbouring cells of one layer are linked, in two ways. In fast editing the held left
 * button marks cells, and connect_block_groups joins the marks once the drag ends, using the map
 * and layer remembered from it. In precise edit each move to an adjacent cell links the two. A
 * link is kept as a bit in both cells, so adding or clearing one always touches the pair. Each
 * frame draws first and edits afterwards, so a change appears in the next frame.
 */
#include "editor/block_grouping_mode.h"

#include <cstdio>

#include "core/input.h"
#include "core/maths.h"
#include "editor/block_group_drawing.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/map_editor_modes.h"
#include "editor/panel_modes.h"
#include "editor/simple_gui.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "world/block_groups.h"
#include "world/tilemaps.h"

#define GROUPING_PANEL_HEIGHT 96
// Serves both as the mask of the link bits and as the highest value that still counts as links.
#define LINK_BITS_MASK 15

unsigned char group_precise_edit = 0;
unsigned char group_fast_drag = 0;
// Where the drag's marks are: the messages that end a mode name no map.
static int group_drag_map = -1, group_drag_layer = -1;
// The cell of the last precise step.
static int group_last_cell_x = 0, group_last_cell_y = 0;

void reset_block_grouping_mode_state()
{
    group_precise_edit = 0;
    group_fast_drag = 0;
    group_drag_map = -1;
    group_drag_layer = -1;
    group_last_cell_x = 0;
    group_last_cell_y = 0;
}

static bool is_inside_tilemap(const Tilemap *map, int x, int y)
{
    return x >= 0 && x < map->width && y >= 0 && y < map->height;
}

// Precise edits deal in links only: a mark (or any value no edit makes)
// reads as a cell without links, so a mark never turns into a mixed value.
static int read_links(int tilemap, int layer, int x, int y)
{
    int value = get_block_group(tilemap, layer, x, y);
    return (value >= 0 && value <= LINK_BITS_MASK) ? value : 0;
}

static void add_link(int tilemap, int layer, int x, int y, int bit)
{
    // The new bit joins the links already there, so a cell can be linked on several sides; a
    // marked cell starts again from none.
    set_block_group(tilemap, layer, x, y, (read_links(tilemap, layer, x, y) | bit) & LINK_BITS_MASK);
}

// A neighbour that holds links loses the one pointing back; a mark has no
// link to lose and keeps its mark.
static void remove_link(int tilemap, int layer, int x, int y, int bit)
{
    int value = get_block_group(tilemap, layer, x, y);
    if (value < 0 || value > LINK_BITS_MASK) return;
    set_block_group(tilemap, layer, x, y, value & ~bit & LINK_BITS_MASK);
}

static void step_precise_link(int tilemap, const Tilemap *map, int layer, int x, int y)
{
    // Moving from (4, 2) to (5, 2) gives the new cell its left link and the old one its right
    // link. Standing still, a diagonal move or a jump returns early and keeps the last cell, so a
    // jump to (6, 2) links nothing.
    int lx = group_last_cell_x, ly = group_last_cell_y;
    int new_bit, last_bit;
    if (y == ly && x == lx + 1) new_bit = BLOCK_GROUP_LEFT, last_bit = BLOCK_GROUP_RIGHT;
    else if (y == ly && x == lx - 1) new_bit = BLOCK_GROUP_RIGHT, last_bit = BLOCK_GROUP_LEFT;
    else if (x == lx && y == ly + 1) new_bit = BLOCK_GROUP_UP, last_bit = BLOCK_GROUP_DOWN;
    else if (x == lx && y == ly - 1) new_bit = BLOCK_GROUP_DOWN, last_bit = BLOCK_GROUP_UP;
    else return;
    // A link into or out of the map would point at nothing.
    if (is_inside_tilemap(map, x, y) && is_inside_tilemap(map, lx, ly)) {
        add_link(tilemap, layer, x, y, new_bit);
        add_link(tilemap, layer, lx, ly, last_bit);
    }
    // Moves on even when one of the cells lay outside and no link was made, so the stroke can
    // continue from there.
    group_last_cell_x = x;
    group_last_cell_y = y;
}

static void clear_precise_cell(int tilemap, const Tilemap *map, int layer, int x, int y)
{
    // The cell's own links are wiped first, then each neighbour inside the map loses the bit
    // pointing back; otherwise the neighbours would stay linked to a cell that has no links.
    if (!is_inside_tilemap(map, x, y)) return;
    set_block_group(tilemap, layer, x, y, 0);
    if (x > 0) remove_link(tilemap, layer, x - 1, y, BLOCK_GROUP_RIGHT);
    if (y > 0) remove_link(tilemap, layer, x, y - 1, BLOCK_GROUP_DOWN);
    if (x < map->width - 1) remove_link(tilemap, layer, x + 1, y, BLOCK_GROUP_LEFT);
    if (y < map->height - 1) remove_link(tilemap, layer, x, y + 1, BLOCK_GROUP_UP);
}

static void edit_over_view(int tilemap, const Tilemap *map, int layer, const PanelModeView &view)
{
    int x = view.cell_x, y = view.cell_y;
    int value = get_block_group(tilemap, layer, x, y);
    // Turned into -1 so that the range test below fails for a cell outside the map, whatever
    // number the constant has.
    if (value == BLOCK_GROUP_OUTSIDE) value = -1;
    // A cell with no links holds 0 and passes too, so it can be marked; one already marked does
    // not, and is not marked again.
    bool linked = value >= 0 && value <= LINK_BITS_MASK;
    if (!group_precise_edit) {
        if (is_mouse_button_held(0)) {
            // The flag is set together with the map and layer, so whoever finds it set can rely on
            // both.
            group_fast_drag = 1;
            group_drag_map = tilemap;
            group_drag_layer = layer;
            if (linked) mark_block_group(tilemap, layer, x, y);
        }
        if (is_mouse_button_held(1) && linked) delete_block_group(tilemap, layer, x, y);
        return;
    }
    // The press makes its own cell the last one, so the step below finds no movement and links
    // nothing until the mouse reaches a neighbour.
    if (is_mouse_button_pressed(0)) {
        group_last_cell_x = x;
        group_last_cell_y = y;
    }
    if (is_mouse_button_held(0) && x < map->width) step_precise_link(tilemap, map, layer, x, y);
    if (is_mouse_button_held(1)) clear_precise_cell(tilemap, map, layer, x, y);
}

static void draw_grouping_panel(int layer, const PanelModeView &view)
{
    int vh = view.height, vw = view.width;
    char text[32];
    draw_panel_background(vh);
    draw_label_box(32, vh + 16, 128, 32, "EDITING LAYER", 255, 255, 255);
    snprintf(text, sizeof text, "%3d", layer);
    draw_label_box(64, vh + 48, 64, 32, text, 255, 255, 255);
    draw_text_centred(vw / 2, vh + 12, "BLOCK GROUPING EDITOR", 255, 255, 255);
    // Clicks on this box are tested in run_grouping_frame against the same rectangle, so the two
    // must move together.
    draw_label_box(vw - 160, vh + 16, 128, 32, group_precise_edit ? "PRECISE EDIT" : "FAST EDITING", 255, 255, 255);
}

static void run_grouping_frame(unsigned char shown, int scroll_x, int scroll_y, int tilemap, int mouse_x, int mouse_y,
                               float zoom, int layer)
{
    Tilemap *map = get_tilemap(tilemap);
    if (!map) return;
    PanelModeView view;
    set_up_panel_mode_view(&view, tilemap, scroll_x, scroll_y, mouse_x, mouse_y, zoom, GROUPING_PANEL_HEIGHT, shown);
    // Clamped before drawing and editing, so the layer shown is the one edited and the one
    // remembered for the drag.
    layer = clamp_layer_to_tilemap(tilemap, layer);
    if (tilemap_has_tileset(tilemap)) {
        draw_tilemap_layers(layer, layer + 1, tilemap, scroll_x, scroll_y, view.width, view.height, zoom, 0);
        draw_room_guides(tilemap, scroll_x, scroll_y, view.tile_size, zoom, room_width, room_height);
        draw_block_groups(tilemap, scroll_x, scroll_y, layer, zoom);
    }
    if (shown) {
        // Entering the mode leaves the group disabled, so it must be enabled before
        // update_buttons.
        enable_button_group(MODE_BUTTON_GROUP);
        draw_grouping_panel(layer, view);
        update_buttons();
        draw_buttons(-1, 0);
        draw_room_guides(tilemap, scroll_x, scroll_y, view.tile_size, zoom, room_width, room_height);
    }
    if (mouse_y < view.height) edit_over_view(tilemap, map, layer, view);
    else if (is_mouse_button_pressed(0) && point_in_rect(view.width - 160, view.height + 16, 128, 32, mouse_x, mouse_y))
        group_precise_edit = !group_precise_edit;
    // The drag's marks are joined when it ends, wherever the mouse is then:
    // a release over the panel must not leave them unconnected.
    if (group_fast_drag && !is_mouse_button_held(0)) {
        // Uses the drag's own map and layer, as the current ones may differ by the time of the
        // release.
        group_fast_drag = 0;
        connect_block_groups(group_drag_map, group_drag_layer);
    }
}

unsigned char run_map_block_grouping_mode(int message, unsigned char shown, int *, int scroll_x, int scroll_y,
                                          int tilemap, int mouse_x, int mouse_y, float zoom, int, int layer)
{
    switch (message) {
    case MODE_MSG_INIT:
        group_precise_edit = 0;
        group_fast_drag = 0;
        break;
    case MODE_MSG_ENTER:
        // The view size comes first because the spinners are placed from editor_view_height: a
        // screen 480 high leaves a view of 384 and puts them at 432.
        set_editor_view_size(screen_width, screen_height - GROUPING_PANEL_HEIGHT);
        create_layer_spinners(32, 128, editor_view_height + 48);
        disable_button_group(MODE_BUTTON_GROUP);
        break;
    case MODE_MSG_FRAME: run_grouping_frame(shown, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, layer); break;
    case MODE_MSG_LEAVE:
    case MODE_MSG_SHUTDOWN:
        // A drag still held when the mode is left is joined as a release
        // would join it, so that no mark is saved with the map.
        if (group_fast_drag) connect_block_groups(group_drag_map, group_drag_layer);
        // Cleared so that a SHUTDOWN following a LEAVE does not join the same drag twice.
        group_fast_drag = 0;
        delete_button_group(MODE_BUTTON_GROUP);
        break;
    }
    return 0;
}
