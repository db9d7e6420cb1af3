// What the AI zone editor draws: the layer's cells, the zones' rectangles,
// the gates and the remote connections, all from the view's origin cell.
#include "core/maths.h"
#include "editor/ai_zone_mode.h"
#include "editor/editor_state.h"
#include "render/primitives.h"
#include "world/ai_zones.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

// Draws the AI zone editor's cell view and finds the gate or remote connection nearest to the
// mouse. Everything shares one layout: map coordinate c lies at cell_size * (c + 1) pixels, which
// leaves the first column and row for a border ring. The finders measure in these same pixels, so
// a change to the layout must be made in both the drawing and the picking. The drawing functions
// need a map with a valid tileset and a cell size of at least 1. The sole state kept is a counter
// that draw_ai_zones advances on each call to animate marked gates.
static int ai_zone_pulse_counter = 0;

void reset_ai_zone_drawing_state() { ai_zone_pulse_counter = 0; }

// Also keeps the tileset index in range for is_cell_blocked, which uses it unchecked.
static bool has_usable_tileset(const Tilemap *m) { return m && m->tileset >= 0 && m->tileset < tileset_count; }

// The caller must have checked the map and its tileset. A tile number outside the set, or a set
// without tile records, counts as not blocked.
static bool is_cell_blocked(int tilemap, int layer, int x, int y)
{
    const Tilemap *m = get_tilemap(tilemap);
    const Tileset &set = tilesets[m->tileset];
    int tile = get_tile(tilemap, layer, x, y);
    return set.tiles && tile >= 0 && tile < set.tile_count && set.tiles[tile].solid_sides > 0;
}

void draw_ai_zone_cells(int view_width, int view_height, int tilemap, int origin_x, int origin_y, int layer,
                        int cell_size, bool wrap_x, bool wrap_y)
{
    const Tilemap *m = get_tilemap(tilemap);
    if (!has_usable_tileset(m) || cell_size < 1) return;
    int columns = view_width / cell_size, rows = view_height / cell_size;
    // One pixel less than the cell, which leaves a gap between neighbours: at cell size 16, cell 0
    // starts at 16, is 15 wide, and cell 1 starts at 32.
    int side = cell_size - 1;
    // Starts at -1 and runs to the width itself to take in the border on both sides, or stops
    // early at the view's edge.
    for (int i = -1; i <= m->width && i < columns; i++) {
        for (int j = -1; j <= m->height && j < rows; j++) {
            int x = cell_size * (i + 1), y = cell_size * (j + 1);
            bool column_border = i == -1 || i == m->width, row_border = j == -1 || j == m->height;
            if (!column_border && !row_border) {
                if (is_cell_blocked(tilemap, layer, origin_x + i, origin_y + j))
                    fill_rect_sized(x, y, side, side, 128, 0, 0);
                continue;
            }
            // The border ring: filled where the map ends, outlined where
            // it wraps round; the corners only outlined when both wrap.
            bool outlined = column_border && row_border ? (wrap_x && wrap_y) : column_border ? wrap_x : wrap_y;
            if (outlined) draw_rect_sized(x, y, side, side, 0, 0, 128);
            else fill_rect_sized(x, y, side, side, 0, 0, 128);
        }
    }
}

// The rectangles, gates and remote connections lie in map cells: the
// view's origin is the map's corner.
void draw_ai_zones(int, int, int tilemap, int, int, int, int cell_size, int highlighted_gate, int highlighted_remote)
{
    const Tilemap *m = get_tilemap(tilemap);
    if (!has_usable_tileset(m) || cell_size < 1) return;
    // The pulse grows by a pixel every four calls and then drops back: at cell size 16 the counter
    // runs from 0 to 31 and the pulse from 0 to 7.
    ai_zone_pulse_counter++;
    if (ai_zone_pulse_counter >= 2 * cell_size) ai_zone_pulse_counter = 0;
    int pulse = ai_zone_pulse_counter / 4;
    int r, g, b;
    for (int k = 0; k < m->ai_zone_rect_count; k++) {
        const AiZoneRect &rect = m->ai_zone_rects[k];
        get_ai_zone_colour(rect.zone_id, r, g, b);
        draw_rect_sized(cell_size * (rect.x + 1), cell_size * (rect.y + 1), cell_size * rect.width - 1,
                        cell_size * rect.height - 1, r, g, b);
    }
    for (int k = 0; k < m->ai_zone_gate_count; k++) {
        const AiZoneGate &gate = m->ai_zone_gates[k];
        // The first match decides the colour, so a highlighted gate is white whatever its flags,
        // and a gate inside one zone is red even when it is also a duplicate.
        if (k == highlighted_gate) r = 255, g = 255, b = 255;
        else if (gate.inside_one_zone) r = 255, g = 0, b = 0;
        else if (gate.duplicate_pair) r = 255, g = 0, b = 255;
        else if (gate.several_rects) r = 0, g = 0, b = 255;
        else r = 0, g = 255, b = 0;
        // Gate coordinates name cell corners, not whole cells. At cell size 16, a gate with both x
        // values 3 has x0 and x1 at 64 and is filled from 63 to 64, a thin bar along the cell
        // edge.
        int x0 = cell_size * (gate.start_x + 1), y0 = cell_size * (gate.start_y + 1);
        int x1 = cell_size * (gate.end_x + 1), y1 = cell_size * (gate.end_y + 1);
        // Flagged gates get the pulsing outline even while highlighted, so the flag still shows
        // when the colour does not.
        if (gate.inside_one_zone || gate.duplicate_pair || gate.several_rects)
            draw_rect(x0 - pulse, y0 - pulse, x1 + pulse - 1, y1 + pulse - 1, r, g, b);
        else fill_rect(x0 - 1, y0 - 1, x1, y1, r, g, b);
    }
    for (int k = 0; k < m->ai_zone_remote_count; k++) {
        const AiZoneRemote &remote = m->ai_zone_remotes[k];
        if (k == highlighted_remote) r = 255, g = 255, b = 255;
        else get_ai_zone_colour(k, r, g, b);
        fill_rect_sized(cell_size * (remote.start_x + 1) + 1, cell_size * (remote.start_y + 1) + 1, cell_size - 2,
                        cell_size - 2, r, g, b);
        fill_rect_sized(cell_size * (remote.end_x + 1) + 1, cell_size * (remote.end_y + 1) + 1, cell_size - 2,
                        cell_size - 2, r, g, b);
        // Without a valid direction the two squares stand alone, with no lines.
        if (remote.direction < 0 || remote.direction > 3) continue;
        int dx, dy;
        direction4_offset(remote.direction, dx, dy);
        int half = cell_size / 2;
        int sx = cell_size * (remote.start_x + 1) + half, sy = cell_size * (remote.start_y + 1) + half;
        // The line runs one cell onwards from the start's centre; the one at the end runs one cell
        // back against the direction.
        draw_line(sx, sy, sx + cell_size * dx, sy + cell_size * dy, 255, 255, 255);
        // When both ends are the same cell, the start's line is enough.
        if (remote.end_x != remote.start_x || remote.end_y != remote.start_y) {
            int ex = cell_size * (remote.end_x + 1) + half, ey = cell_size * (remote.end_y + 1) + half;
            draw_line(ex, ey, ex - cell_size * dx, ey - cell_size * dy, 255, 255, 255);
        }
    }
}

// Measures to the middle of each gate, and the first found wins a tie. The mouse position must be
// in the pixels of the drawn view, border ring included.
int find_nearest_ai_zone_gate(int tilemap, int cell_size, int mouse_x, int mouse_y)
{
    const Tilemap *m = get_tilemap(tilemap);
    if (!m || !m->ai_zone_gates) return -1;
    int best = -1, best_distance = 0;
    for (int k = 0; k < m->ai_zone_gate_count; k++) {
        const AiZoneGate &gate = m->ai_zone_gates[k];
        // The middle is a whole cell corner, rounded by the integer division: from 2 to 5 gives 3,
        // which at cell size 16 lies at 64.
        int x = cell_size * ((gate.start_x + gate.end_x) / 2 + 1);
        int y = cell_size * ((gate.start_y + gate.end_y) / 2 + 1);
        int d = distance_int(mouse_x, mouse_y, x, y);
        if (best == -1 || d < best_distance) {
            best = k;
            best_distance = d;
        }
    }
    return best;
}

// Either end can pick a connection: the nearer of the two counts as its distance. The distance is
// taken to the top left corner of the end's cell, not to its centre.
int find_nearest_ai_zone_remote(int tilemap, int cell_size, int mouse_x, int mouse_y)
{
    const Tilemap *m = get_tilemap(tilemap);
    if (!m || !m->ai_zone_remotes) return -1;
    int best = -1, best_distance = 0;
    for (int k = 0; k < m->ai_zone_remote_count; k++) {
        const AiZoneRemote &remote = m->ai_zone_remotes[k];
        int ds = distance_int(mouse_x, mouse_y, cell_size * (remote.start_x + 1), cell_size * (remote.start_y + 1));
        int de = distance_int(mouse_x, mouse_y, cell_size * (remote.end_x + 1), cell_size * (remote.end_y + 1));
        int d = ds < de ? ds : de;
        if (best == -1 || d < best_distance) {
            best = k;
            best_distance = d;
        }
    }
    return best;
}
