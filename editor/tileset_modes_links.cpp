// The modes that link tiles to each other: next of kin (the tile a tile
// becomes when destroyed), block groups and block families (neighbours in
// the image's tile grid joined by link bits).
#include "editor/tileset_modes.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/input.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/simple_gui.h"
#include "editor/tileset_editor.h"
#include "render/primitives.h"
#include "world/tilesets.h"

// --- the link grid -----------------------------------------------------------------

// Bits 1 up, 2 right, 4 down, 8 left, in that order.
static const int LINK_DX[4] = {0, 1, 0, -1};
static const int LINK_DY[4] = {-1, 0, 1, 0};

// The tile record at a grid position, or null outside the grid or past the
// records.
static Tile *tile_at(int tileset, int column, int row)
{
    Tileset *set = get_tileset(tileset);
    int columns = get_tileset_grid_columns(tileset), rows = get_tileset_grid_rows(tileset);
    if (!set || !set->tiles || column < 0 || row < 0 || column >= columns || row >= rows) return nullptr;
    int n = column + columns * row;
    return n < set->tile_count ? &set->tiles[n] : nullptr;
}

static int32_t *link_field(Tile *t, int kind) { return kind == TILE_LINKS_FAMILY ? &t->family_links : &t->group_links; }

int get_tile_link(int tileset, int kind, int column, int row)
{
    Tile *t = tile_at(tileset, column, row);
    return t ? *link_field(t, kind) : -1;
}

void set_tile_link(int tileset, int kind, int column, int row, int value)
{
    Tile *t = tile_at(tileset, column, row);
    if (t) *link_field(t, kind) = value;
}

// Each reached tile takes the value and passes the flood on along the bits
// of its old value, unless that was 0 or the mark. Link bits read from a
// file that point out of the grid lead nowhere; a stack of our own keeps a
// large grid from running the call stack dry.
void flood_tile_links(int tileset, int kind, int column, int row, int value)
{
    std::vector<int> pending;
    pending.push_back(column);
    pending.push_back(row);
    while (!pending.empty()) {
        int r = pending.back();
        pending.pop_back();
        int c = pending.back();
        pending.pop_back();
        int old = get_tile_link(tileset, kind, c, r);
        if (old < 0) continue;
        set_tile_link(tileset, kind, c, r, value);
        if (old == 0 || old == TILE_LINK_MARK) continue;
        for (int d = 0; d < 4; d++) {
            if (!(old & (1 << d))) continue;
            pending.push_back(c + LINK_DX[d]);
            pending.push_back(r + LINK_DY[d]);
        }
    }
}

void link_marked_tiles(int tileset, int kind)
{
    int columns = get_tileset_grid_columns(tileset), rows = get_tileset_grid_rows(tileset);
    std::vector<int> links((size_t)columns * (size_t)rows, -1);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++) {
            if (get_tile_link(tileset, kind, c, r) != TILE_LINK_MARK) continue;
            int bits = 0;
            for (int d = 0; d < 4; d++)
                if (get_tile_link(tileset, kind, c + LINK_DX[d], r + LINK_DY[d]) == TILE_LINK_MARK) bits |= 1 << d;
            links[(size_t)c + (size_t)columns * r] = bits;
        }
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++)
            if (links[(size_t)c + (size_t)columns * r] != -1)
                set_tile_link(tileset, kind, c, r, links[(size_t)c + (size_t)columns * r]);
}

int get_family_id(int tileset, int column, int row)
{
    Tile *t = tile_at(tileset, column, row);
    return t ? t->family_id : -1;
}

void set_family_id(int tileset, int column, int row, int id)
{
    Tile *t = tile_at(tileset, column, row);
    if (t) t->family_id = id;
}

// Gives the number to every tile reached over the family links that has no
// number yet; returns how many it reached.
static int flood_family_id(int tileset, int column, int row, int id)
{
    std::vector<int> pending = {column, row};
    int reached = 0;
    while (!pending.empty()) {
        int r = pending.back();
        pending.pop_back();
        int c = pending.back();
        pending.pop_back();
        if (!tile_at(tileset, c, r) || get_family_id(tileset, c, r) != -1) continue;
        set_family_id(tileset, c, r, id);
        reached++;
        int links = get_tile_link(tileset, TILE_LINKS_FAMILY, c, r);
        for (int d = 0; d < 4; d++) {
            if (!(links & (1 << d))) continue;
            pending.push_back(c + LINK_DX[d]);
            pending.push_back(r + LINK_DY[d]);
        }
    }
    return reached;
}

void number_tile_families(int tileset)
{
    int columns = get_tileset_grid_columns(tileset), rows = get_tileset_grid_rows(tileset);
    for (int c = 0; c < columns; c++)
        for (int r = 0; r < rows; r++) set_family_id(tileset, c, r, -1);
    int next = 0;
    for (int c = 0; c < columns; c++)
        for (int r = 0; r < rows; r++) {
            if (!tile_at(tileset, c, r) || get_family_id(tileset, c, r) != -1) continue;
            if (flood_family_id(tileset, c, r, next) == 1) set_family_id(tileset, c, r, -1);
            else next++;
        }
}

static void order_corners(int *a1, int *a2)
{
    if (*a1 > *a2) {
        int t = *a1;
        *a1 = *a2;
        *a2 = t;
    }
}

void link_tile_rectangle(int tileset, int kind, int column_1, int row_1, int column_2, int row_2)
{
    order_corners(&column_1, &column_2);
    order_corners(&row_1, &row_2);
    for (int r = row_1; r <= row_2; r++)
        for (int c = column_1; c <= column_2; c++)
            if (Tile *t = tile_at(tileset, c, r)) t->mark = 1;
    // The marks are a field of their own, so the links can be written as
    // they are found: no tile's new links change what a neighbour sees. A
    // mark that "tilesets.dat" brought back outside the rectangle is no
    // part of it.
    for (int r = row_1; r <= row_2; r++)
        for (int c = column_1; c <= column_2; c++) {
            Tile *t = tile_at(tileset, c, r);
            if (!t) continue;
            int bits = 0;
            for (int d = 0; d < 4; d++) {
                int nc = c + LINK_DX[d], nr = r + LINK_DY[d];
                Tile *n = tile_at(tileset, nc, nr);
                bool inside = nc >= column_1 && nc <= column_2 && nr >= row_1 && nr <= row_2;
                if (n && inside && n->mark == 1) bits |= 1 << d;
            }
            *link_field(t, kind) = bits;
        }
    for (int r = row_1; r <= row_2; r++)
        for (int c = column_1; c <= column_2; c++)
            if (Tile *t = tile_at(tileset, c, r)) t->mark = 0;
}

// From (column, row) along direction d while the tile's bit for it is set
// and the next tile lies in the grid; the mark and other values outside
// the four bits lead nowhere.
static void walk_tile_links(int tileset, int kind, int d, int *column, int *row)
{
    for (;;) {
        int value = get_tile_link(tileset, kind, *column, *row);
        if (value < 0 || value > 15 || !(value & (1 << d))) return;
        if (get_tile_link(tileset, kind, *column + LINK_DX[d], *row + LINK_DY[d]) < 0) return;
        *column += LINK_DX[d];
        *row += LINK_DY[d];
    }
}

void dissolve_tile_rectangles(int tileset, int kind, int column_1, int row_1, int column_2, int row_2)
{
    order_corners(&column_1, &column_2);
    order_corners(&row_1, &row_2);
    for (int r = row_1; r <= row_2; r++)
        for (int c = column_1; c <= column_2; c++) {
            if (!tile_at(tileset, c, r)) continue;
            int column = c, row = r;
            walk_tile_links(tileset, kind, 0, &column, &row);
            int top = row;
            walk_tile_links(tileset, kind, 1, &column, &row);
            int right = column;
            walk_tile_links(tileset, kind, 2, &column, &row);
            int bottom = row;
            walk_tile_links(tileset, kind, 3, &column, &row);
            int left = column;
            for (int y = top; y <= bottom; y++)
                for (int x = left; x <= right; x++) set_tile_link(tileset, kind, x, y, 0);
        }
}

// --- next of kin ---------------------------------------------------------------------

static int kin_source = -1;
static unsigned char kin_dragging = 0;

unsigned char run_next_of_kin_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y)
{
    if (message == MODE_MSG_INIT || message == MODE_MSG_SHUTDOWN) {
        kin_source = -1;
        kin_dragging = 0;
    }
    if (message != MODE_MSG_FRAME) return 0;
    Tileset *set = get_tileset(tileset);
    bool over = is_over_tile(tile, mouse_x, mouse_y);
    if (over && is_mouse_button_pressed(0)) {
        kin_source = tile;
        kin_dragging = 1;
    }
    if (kin_dragging && is_mouse_button_held(0) && over && kin_source >= 0 && kin_source < set->tile_count)
        set->tiles[kin_source].next_of_kin = tile;
    if (!is_mouse_button_held(0)) kin_dragging = 0;
    if (over && is_mouse_button_pressed(1)) set->tiles[tile].next_of_kin = -1;
    if (cursor) *cursor = kin_dragging ? 189 : 188;
    draw_tileset_mode_title("NEXT OF KIN CHOOSING MODE");
    draw_buttons(-1, 0);
    return 0;
}

// --- block groups and families -------------------------------------------------------

static unsigned char link_dragging[2] = {0, 0};

void reset_tileset_modes_links_state()
{
    kin_source = -1;
    kin_dragging = 0;
    std::memset(link_dragging, 0, sizeof link_dragging);
}

// The drag's marks are joined when it ends, wherever the mouse is then and
// however it ends (the button let go off the grid, the editor left with the
// button still down): no temporary mark is ever left to be saved.
static void end_link_drag(int kind, int tileset)
{
    if (!link_dragging[kind]) return;
    link_dragging[kind] = 0;
    if (!get_tileset(tileset)) return;
    link_marked_tiles(tileset, kind);
    if (kind == TILE_LINKS_FAMILY) number_tile_families(tileset);
}

static unsigned char run_link_mode(int kind, int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y)
{
    if (message == MODE_MSG_SHUTDOWN || message == MODE_MSG_LEAVE) end_link_drag(kind, tileset);
    if (message == MODE_MSG_INIT) link_dragging[kind] = 0;
    if (message != MODE_MSG_FRAME) return 0;
    int columns = get_tileset_grid_columns(tileset);
    bool over = is_over_tile(tile, mouse_x, mouse_y) && columns > 0;
    if (over) {
        int column = tile % columns, row = tile / columns;
        int value = get_tile_link(tileset, kind, column, row);
        if (is_mouse_button_held(0)) {
            if (value >= 0 && value <= 15) {
                flood_tile_links(tileset, kind, column, row, TILE_LINK_MARK);
                link_dragging[kind] = 1;
            }
        }
        if (is_mouse_button_held(1) && value >= 0 && value <= 15) flood_tile_links(tileset, kind, column, row, 0);
    }
    if (!is_mouse_button_held(0)) end_link_drag(kind, tileset);
    if (cursor) *cursor = 176;
    if (kind == TILE_LINKS_GROUP) {
        draw_tileset_mode_title("BLOCK GROUPING MODE");
    } else {
        draw_tileset_mode_title("BLOCK FAMILY MODE");
        int id = over ? get_family_id(tileset, tile % columns, tile / columns) : -1;
        char text[32];
        if (id == -1) snprintf(text, sizeof text, "NO FAMILY");
        else snprintf(text, sizeof text, "FAMILY ID = %d", id);
        draw_text_centred(320, tileset_view_height + 76, text, 255, 255, 255);
    }
    draw_buttons(-1, 0);
    return 0;
}

unsigned char run_tileset_block_grouping_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y)
{
    return run_link_mode(TILE_LINKS_GROUP, message, cursor, tileset, tile, mouse_x, mouse_y);
}

unsigned char run_block_family_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y)
{
    return run_link_mode(TILE_LINKS_FAMILY, message, cursor, tileset, tile, mouse_x, mouse_y);
}
