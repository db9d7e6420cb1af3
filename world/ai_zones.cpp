/*
 * Edits a map's zone gates, remote connections and rectangles, and finds its zones by flooding a
 * tile layer. A zone is a set of cells joined by steps, optional wraps at the edges and remote
 * connections, stored as rectangles that share a zone_id. compute_ai_zones turns the layer into a
 * grid, then alternates flood_cells, which marks one zone, with cover_flooded_cells, which adds
 * its rectangles. Gates and remote connections must be in place before a flood, because they
 * decide which cells join. classify_ai_zone_gates comes after it, since it looks for the
 * rectangles on both sides of each gate.
 */
#include "world/ai_zones.h"

#include <cstdlib>
#include <cstring>

#include "core/maths.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

static Tilemap *map_at(int tilemap) { return (tilemap >= 0 && tilemap < tilemap_count) ? &tilemaps[tilemap] : nullptr; }

// Guards the index into tilesets that fill_layer_grid uses without a test of its own.
static bool has_usable_tileset(const Tilemap *m) { return m->tileset >= 0 && m->tileset < tileset_count; }

// ---- Gates, remote connections and rectangles

void add_ai_zone_gate(int tilemap, int start_x, int start_y, int end_x, int end_y)
{
    Tilemap *m = map_at(tilemap);
    if (!m || m->ai_zone_gate_count < 0) return;
    // The old pointer is kept until realloc has succeeded, so running out of memory loses no gate.
    AiZoneGate *grown =
        (AiZoneGate *)realloc(m->ai_zone_gates, sizeof(AiZoneGate) * ((size_t)m->ai_zone_gate_count + 1));
    if (!grown) return;
    m->ai_zone_gates = grown;
    AiZoneGate *g = &m->ai_zone_gates[m->ai_zone_gate_count++];
    memset(g, 0, sizeof *g);
    g->start_x = start_x;
    g->start_y = start_y;
    g->end_x = end_x;
    g->end_y = end_y;
    // -1 means none here, as 0 is both a valid rectangle index and a valid zone id.
    // classify_ai_zone_gates fills these in.
    g->rect_a_start = g->rect_a_end = g->rect_b_start = g->rect_b_end = -1;
    g->zone_a = g->zone_b = -1;
}

void add_ai_zone_remote(int tilemap, int x, int y)
{
    Tilemap *m = map_at(tilemap);
    if (!m || m->ai_zone_remote_count < 0) return;
    AiZoneRemote *grown =
        (AiZoneRemote *)realloc(m->ai_zone_remotes, sizeof(AiZoneRemote) * ((size_t)m->ai_zone_remote_count + 1));
    if (!grown) return;
    m->ai_zone_remotes = grown;
    AiZoneRemote *r = &m->ai_zone_remotes[m->ai_zone_remote_count++];
    // Both ends start on the same cell, so the connection joins nothing in a flood until one end
    // is moved.
    r->start_x = r->end_x = x;
    r->start_y = r->end_y = y;
    r->reserved_1 = r->reserved_2 = -1;
    r->direction = -1;
}

void add_ai_zone_rect(int tilemap, int x, int y, int width, int height, int zone_id)
{
    Tilemap *m = map_at(tilemap);
    if (!m || m->ai_zone_rect_count < 0) return;
    AiZoneRect *grown =
        (AiZoneRect *)realloc(m->ai_zone_rects, sizeof(AiZoneRect) * ((size_t)m->ai_zone_rect_count + 1));
    if (!grown) return;
    // The array may have moved, so references to rectangles taken before this call no longer hold.
    m->ai_zone_rects = grown;
    AiZoneRect *r = &m->ai_zone_rects[m->ai_zone_rect_count++];
    r->x = x;
    r->y = y;
    r->width = width;
    r->height = height;
    r->zone_id = zone_id;
}

template <typename T> static void swap_records(T *array, int count, int a, int b)
{
    // Indexes out of range do nothing, and the test reads the count, so delete_record must lower
    // the count only after its swaps.
    if (!array || a < 0 || b < 0 || a >= count || b >= count || a == b) return;
    T held = array[a];
    array[a] = array[b];
    array[b] = held;
}

void swap_ai_zone_gates(int tilemap, int a, int b)
{
    Tilemap *m = map_at(tilemap);
    if (m) swap_records(m->ai_zone_gates, m->ai_zone_gate_count, a, b);
}

void swap_ai_zone_remotes(int tilemap, int a, int b)
{
    Tilemap *m = map_at(tilemap);
    if (m) swap_records(m->ai_zone_remotes, m->ai_zone_remote_count, a, b);
}

void swap_ai_zone_rects(int tilemap, int a, int b)
{
    Tilemap *m = map_at(tilemap);
    if (m) swap_records(m->ai_zone_rects, m->ai_zone_rect_count, a, b);
}

// Moves the element to the end by swaps with its successor and drops it.
template <typename T>
static void delete_record(int tilemap, T *&array, int &count, int index, void (*swap)(int, int, int))
{
    // The array and count come by reference, because the map's own fields have to change. The swap
    // function must work on that same array.
    if (!array || index < 0 || index >= count) return;
    // Later records keep their order and move down one index.
    for (int i = index; i < count - 1; i++) swap(tilemap, i, i + 1);
    // The last record is freed by hand, since realloc to size 0 is not the same in every C
    // library. For other sizes a failed shrink just keeps the larger block.
    if (--count == 0) {
        free(array);
        array = nullptr;
        return;
    }
    T *shrunk = (T *)realloc(array, sizeof(T) * (size_t)count);
    if (shrunk) array = shrunk;
}

void delete_ai_zone_gate(int tilemap, int index)
{
    Tilemap *m = map_at(tilemap);
    if (m) delete_record(tilemap, m->ai_zone_gates, m->ai_zone_gate_count, index, swap_ai_zone_gates);
}

void delete_ai_zone_remote(int tilemap, int index)
{
    Tilemap *m = map_at(tilemap);
    if (m) delete_record(tilemap, m->ai_zone_remotes, m->ai_zone_remote_count, index, swap_ai_zone_remotes);
}

void delete_ai_zone_rect(int tilemap, int index)
{
    Tilemap *m = map_at(tilemap);
    // The gates refer to rectangles by index, so their rect fields are out of date after this
    // until classify_ai_zone_gates runs again.
    if (m) delete_record(tilemap, m->ai_zone_rects, m->ai_zone_rect_count, index, swap_ai_zone_rects);
}

void free_ai_zone_rects(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m) return;
    // The gates keep the zone ids and rectangle indexes they had; these describe nothing until new
    // rectangles exist and the gates are classified again.
    free(m->ai_zone_rects);
    m->ai_zone_rects = nullptr;
    m->ai_zone_rect_count = 0;
}

void free_ai_zone_gates_and_remotes(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m) return;
    free(m->ai_zone_gates);
    m->ai_zone_gates = nullptr;
    m->ai_zone_gate_count = 0;
    free(m->ai_zone_remotes);
    m->ai_zone_remotes = nullptr;
    m->ai_zone_remote_count = 0;
}

static bool rect_holds_cell(const AiZoneRect &r, int x, int y)
{
    // The far edges are outside: x 2 with width 3 holds columns 2, 3 and 4. The sums are 64-bit so
    // that large values cannot overflow an int.
    return x >= r.x && y >= r.y && (long long)x < (long long)r.x + r.width && (long long)y < (long long)r.y + r.height;
}

void delete_ai_zone_at(int tilemap, int x, int y)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_zone_rects) return;
    int found = -1;
    // The search runs on after a match, so where rectangles overlap the last one in the array
    // decides the zone.
    for (int i = 0; i < m->ai_zone_rect_count; i++)
        if (rect_holds_cell(m->ai_zone_rects[i], x, y)) found = i;
    if (found == -1) return;
    // Copied out first, because the deletions below reallocate or free the array that holds it.
    int zone = m->ai_zone_rects[found].zone_id;
    for (int i = 0; i < m->ai_zone_rect_count;) {
        // After a deletion the next rectangle sits at i, so i moves on only past one that stays.
        if (m->ai_zone_rects[i].zone_id == zone) delete_ai_zone_rect(tilemap, i);
        else i++;
    }
}

int find_free_ai_zone_id(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !has_usable_tileset(m)) return -1;
    int candidate = 0;
    bool raised = true;
    // The candidate rises past used ids until a whole pass finds no match, which makes it the
    // lowest free id from 0. Going forwards and then backwards saves passes: with ids 2, 0, 1 the
    // forward scan reaches 2, the backward scan reaches 3, and a second pass confirms 3.
    while (raised) {
        raised = false;
        for (int i = 0; i < m->ai_zone_rect_count; i++)
            if (m->ai_zone_rects[i].zone_id == candidate) {
                candidate++;
                raised = true;
            }
        for (int i = m->ai_zone_rect_count - 1; i >= 0; i--)
            if (m->ai_zone_rects[i].zone_id == candidate) {
                candidate++;
                raised = true;
            }
    }
    return candidate;
}

// A gate lies on the line between cells, so a vertical one at start_x 5 separates columns 4 and 5.
static bool is_vertical_gate(const AiZoneGate &g) { return g.start_x == g.end_x; }

static bool is_horizontal_gate(const AiZoneGate &g) { return g.start_y == g.end_y; }

bool is_move_blocked_by_gate(int tilemap, int x1, int y1, int x2, int y2)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_zone_gates) return false;
    // Only a single step right or down is recognised, so a step left or up has to be asked as its
    // reverse. The 64-bit sum keeps x1 + 1 from overflowing.
    bool step_x = y1 == y2 && (long long)x2 == (long long)x1 + 1;
    bool step_y = x1 == x2 && (long long)y2 == (long long)y1 + 1;
    for (int i = 0; i < m->ai_zone_gate_count; i++) {
        const AiZoneGate &g = m->ai_zone_gates[i];
        // The end row is not included: a gate from (5,2) to (5,4) blocks the step from column 4 to
        // 5 in rows 2 and 3.
        if (step_x && is_vertical_gate(g) && g.start_x == x2 && y1 >= g.start_y && y1 < g.end_y) return true;
        if (step_y && is_horizontal_gate(g) && g.start_y == y2 && x1 >= g.start_x && x1 < g.end_x) return true;
    }
    return false;
}

// ---- The flood

// Grid values: free, blocked, reached by the running flood, and (only while
// compute_ai_zones runs) belonging to a zone already found.
#define CELL_FREE 0
#define CELL_BLOCKED 1
// Set by flood_cells and replaced by cover_flooded_cells, so it stands only between the two.
#define CELL_FLOODED 2
// Keeps compute_ai_zones from starting again in a finished zone and keeps later rectangles from
// growing into it.
#define CELL_CLAIMED 3

// Per cell, what the gates and the remote connections say about it, so that
// a step asks one byte instead of every gate: the step to the right or down
// is blocked, or the cell is an end of some remote connection.
#define STEP_RIGHT_BLOCKED 1
// Only right and down are stored. A step left reads the right bit of the cell to the left, and a
// step up reads the down bit of the cell above, so a gate blocks both directions.
#define STEP_DOWN_BLOCKED 2
#define REMOTE_END 4

// Working state of a flood. The grid belongs to the caller; steps and queue are allocated by
// start_zone_flood and released by end_zone_flood, and both can serve several floods over the same
// grid.
struct ZoneFlood {
    int width, height;
    int *grid;                       // width * height, x + width * y
    unsigned char *steps;            // width * height
    int *queue;                      // every cell enters it at most once
    int min_x, min_y, max_x, max_y;  // of the cells the last flood reached
};

static bool cell_in_grid(const ZoneFlood *z, long long x, long long y)
{
    // Takes wide coordinates and must be asked before a cell number is formed, since an x beyond
    // the row would give a cell of another row.
    return x >= 0 && y >= 0 && x < z->width && y < z->height;
}

static void mark_gate_steps(const Tilemap *m, ZoneFlood *z)
{
    int w = z->width, h = z->height;
    for (int i = 0; i < m->ai_zone_gate_count; i++) {
        const AiZoneGate &g = m->ai_zone_gates[i];
        // The steps is_move_blocked_by_gate refuses: across column start x
        // from the cell left of it, across row start y from the cell above.
        if (is_vertical_gate(g) && g.start_x >= 1 && g.start_x <= w - 1) {
            // Clipped to the grid because a gate may reach past the map. A vertical gate at 5 over
            // rows 2 to 4 marks cells (4,2) and (4,3).
            int from = max_int(g.start_y, 0), to = min_int(g.end_y, h);
            for (int y = from; y < to; y++) z->steps[(g.start_x - 1) + (size_t)w * y] |= STEP_RIGHT_BLOCKED;
        }
        if (is_horizontal_gate(g) && g.start_y >= 1 && g.start_y <= h - 1) {
            int from = max_int(g.start_x, 0), to = min_int(g.end_x, w);
            for (int x = from; x < to; x++) z->steps[x + (size_t)w * (g.start_y - 1)] |= STEP_DOWN_BLOCKED;
        }
    }
    for (int i = 0; i < m->ai_zone_remote_count; i++) {
        const AiZoneRemote &r = m->ai_zone_remotes[i];
        // An end off the map has no cell to mark. The bit combines with the gate bits already
        // there, hence the or.
        if (cell_in_grid(z, r.start_x, r.start_y)) z->steps[r.start_x + (size_t)w * r.start_y] |= REMOTE_END;
        if (cell_in_grid(z, r.end_x, r.end_y)) z->steps[r.end_x + (size_t)w * r.end_y] |= REMOTE_END;
    }
}

static bool start_zone_flood(const Tilemap *m, ZoneFlood *z, int *grid, int width, int height)
{
    z->width = width;
    z->height = height;
    z->grid = grid;
    // Multiplied as size_t, since the product of two ints could overflow before it was widened.
    size_t cells = (size_t)width * (size_t)height;
    // Zeroed, so a cell has no blocked step and no remote end until mark_gate_steps says so.
    z->steps = (unsigned char *)calloc(cells, 1);
    z->queue = (int *)malloc(sizeof(int) * cells);
    if (!z->steps || !z->queue) {
        // Either allocation may have succeeded, and free accepts null for the other. The grid is
        // left for the caller to free.
        free(z->steps);
        free(z->queue);
        return false;
    }
    mark_gate_steps(m, z);
    return true;
}

static void end_zone_flood(ZoneFlood *z)
{
    free(z->steps);
    free(z->queue);
    z->steps = nullptr;
    z->queue = nullptr;
}

static void reach_cell(ZoneFlood *z, long long x, long long y, int &queued)
{
    if (!cell_in_grid(z, x, y)) return;  // a remote connection may end off the map
    size_t cell = (size_t)x + (size_t)z->width * (size_t)y;
    // Stops at blocked cells, at zones already claimed and at cells this flood has reached.
    if (z->grid[cell] != CELL_FREE) return;
    // Marked on entering the queue, not on leaving it. Otherwise two neighbours could both queue
    // the cell and the queue would outgrow its width * height entries.
    z->grid[cell] = CELL_FLOODED;
    z->queue[queued++] = (int)cell;
    // The box of reached cells lets compute_ai_zones cover a small zone without scanning the whole
    // map.
    if (x < z->min_x) z->min_x = (int)x;
    if (x > z->max_x) z->max_x = (int)x;
    if (y < z->min_y) z->min_y = (int)y;
    if (y > z->max_y) z->max_y = (int)y;
}

// Breadth first from the cell: left, right, up, down, then the remote
// connections in array order.
static void flood_cells(const Tilemap *m, ZoneFlood *z, int x, int y, bool wrap_x, bool wrap_y)
{
    int w = z->width, h = z->height;
    size_t start = (size_t)x + (size_t)w * y;
    // The start is marked without a look at its value; compute_ai_zones has tested that it is
    // free.
    z->grid[start] = CELL_FLOODED;
    z->queue[0] = (int)start;
    z->min_x = z->max_x = x;
    z->min_y = z->max_y = y;
    int queued = 1;
    // reach_cell raises queued as it appends, so the loop ends when no reached cell is left to
    // expand.
    for (int next = 0; next < queued; next++) {
        int cell = z->queue[next];
        // Undoes x + width * y: in a grid 5 wide, cell 13 is x 3, y 2.
        int cx = cell % w, cy = cell / w;
        unsigned char steps = z->steps[cell];
        if (cx > 0) {
            if (!(z->steps[cell - 1] & STEP_RIGHT_BLOCKED)) reach_cell(z, cx - 1, cy, queued);
        } else if (wrap_x) {
            // Wrap steps ask no gate bits: gates on the outer border are never marked, having a
            // cell on one side only.
            reach_cell(z, w - 1, cy, queued);
        }
        if (cx < w - 1) {
            if (!(steps & STEP_RIGHT_BLOCKED)) reach_cell(z, cx + 1, cy, queued);
        } else if (wrap_x) {
            reach_cell(z, 0, cy, queued);
        }
        if (cy > 0) {
            if (!(z->steps[cell - w] & STEP_DOWN_BLOCKED)) reach_cell(z, cx, cy - 1, queued);
        } else if (wrap_y) {
            reach_cell(z, cx, h - 1, queued);
        }
        if (cy < h - 1) {
            if (!(steps & STEP_DOWN_BLOCKED)) reach_cell(z, cx, cy + 1, queued);
        } else if (wrap_y) {
            reach_cell(z, cx, 0, queued);
        }
        // Spares ordinary cells the walk through the remote connections.
        if (!(steps & REMOTE_END)) continue;
        for (int i = 0; i < m->ai_zone_remote_count; i++) {
            const AiZoneRemote &r = m->ai_zone_remotes[i];
            // Both ends are tested, so a connection can be followed either way. reach_cell drops a
            // far end that is off the map or not free.
            if (cx == r.start_x && cy == r.start_y) reach_cell(z, r.end_x, r.end_y, queued);
            if (cx == r.end_x && cy == r.end_y) reach_cell(z, r.start_x, r.start_y, queued);
        }
    }
}

static bool is_column_flooded(const ZoneFlood *z, int x, int y, int height)
{
    // The caller has checked that column x lies inside the grid; only rows y to y + height - 1 are
    // read.
    for (int j = y; j < y + height; j++)
        if (z->grid[x + (size_t)z->width * j] != CELL_FLOODED) return false;
    return true;
}

static bool is_row_flooded(const ZoneFlood *z, int x, int y, int width)
{
    const int *row = z->grid + (size_t)z->width * y;
    for (int i = x; i < x + width; i++)
        if (row[i] != CELL_FLOODED) return false;
    return true;
}

// Covers the flooded cells of the box with rectangles, row by row, each
// grown a column and then a row at a time while the new cells are flooded.
// Only the new column or row needs testing: the rest of the rectangle was
// flooded a step before, and nothing changes while it grows.
static void cover_flooded_cells(int tilemap, ZoneFlood *z, int min_x, int min_y, int max_x, int max_y, int zone_id,
                                int covered)
{
    int w = z->width, h = z->height;
    // The scan goes row by row, so the first flooded cell it meets is the top left corner of a new
    // rectangle.
    for (int y = min_y; y <= max_y; y++) {
        for (int x = min_x; x <= max_x; x++) {
            if (z->grid[x + (size_t)w * y] != CELL_FLOODED) continue;
            int rw = 1, rh = 1;
            bool grew = true;
            while (grew) {
                grew = false;
                // With row 0 flooded in columns 0 to 2 and row 1 in columns 0 and 1, the first
                // pass grows to 2 by 2. Column 2 then fails at row 1, so (2,0) becomes a second
                // rectangle of its own.
                if (x + rw < w && is_column_flooded(z, x + rw, y, rh)) {
                    rw++;
                    grew = true;
                }
                // Tests the width as just grown, so a row is added only if it is flooded under the
                // new column too.
                if (y + rh < h && is_row_flooded(z, x, y + rh, rw)) {
                    rh++;
                    grew = true;
                }
            }
            // Marked before the scan goes on, so rectangles of one zone never overlap. The covered
            // value must differ from CELL_FLOODED, or the same cells would be covered again.
            for (int j = y; j < y + rh; j++)
                for (int i = x; i < x + rw; i++) z->grid[i + (size_t)w * j] = covered;
            add_ai_zone_rect(tilemap, x, y, rw, rh, zone_id);
        }
    }
}

void flood_ai_zone(int tilemap, int *grid, int x, int y, int width, int height, int zone_id, bool wrap_x, bool wrap_y)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !grid || width <= 0 || height <= 0) return;
    // A start outside the grid would make flood_cells write beyond it.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    ZoneFlood z;
    if (!start_zone_flood(m, &z, grid, width, height)) return;
    flood_cells(m, &z, x, y, wrap_x, wrap_y);
    // The whole grid is scanned, so cells the caller had already set to CELL_FLOODED join the zone
    // as well. Covered cells go back to free in the caller's grid.
    cover_flooded_cells(tilemap, &z, 0, 0, width - 1, height - 1, zone_id, CELL_FREE);
    end_zone_flood(&z);
}

// Blocked where the layer's tile has solid sides in the map's tileset (a
// layer outside the map reads as empty tiles, a tile number the tileset does
// not have as a tile without solid sides).
static void fill_layer_grid(const Tilemap *m, int layer, int *grid, int free_value)
{
    size_t cells = (size_t)m->width * (size_t)m->height;
    const Tileset *set = &tilesets[m->tileset];
    bool layer_present = m->tiles && layer >= 0 && layer < m->layers;
    // The layers lie one after another, each of width * height tiles: layer 2 of a 10 by 8 map
    // starts at entry 160.
    const int16_t *plane = layer_present ? m->tiles + cells * (size_t)layer : nullptr;
    for (size_t c = 0; c < cells; c++) {
        int tile = plane ? (int)plane[c] : 0;
        // The tile number is checked against the tileset before it is used as an index, since map
        // data may hold any 16-bit value.
        bool solid = set->tiles && tile >= 0 && tile < set->tile_count && set->tiles[tile].solid_sides > 0;
        grid[c] = solid ? CELL_BLOCKED : free_value;
    }
}

// Rules out zero and negative sizes before they are converted to size_t, where a negative one
// would turn huge.
static bool has_cells(const Tilemap *m) { return m->width > 0 && m->height > 0; }

void flood_ai_zone_from_cell(int tilemap, int layer, int x, int y, bool wrap_x, bool wrap_y)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !has_usable_tileset(m) || !has_cells(m)) return;
    int *grid = (int *)malloc(sizeof(int) * (size_t)m->width * (size_t)m->height);
    if (!grid) return;
    fill_layer_grid(m, layer, grid, CELL_FREE);
    // Existing rectangles stay, so the new zone needs an id that none of them uses. It is found
    // before the first new rectangle is added.
    flood_ai_zone(tilemap, grid, x, y, m->width, m->height, find_free_ai_zone_id(tilemap), wrap_x, wrap_y);
    free(grid);
}

void compute_ai_zones(int tilemap, int layer, bool wrap_x, bool wrap_y)
{
    Tilemap *m = map_at(tilemap);
    if (!m) return;
    // A map without a tileset has no zones (none left from before either).
    free_ai_zone_rects(tilemap);
    if (!has_usable_tileset(m) || !has_cells(m)) return;
    // One grid serves every zone: a flood reaches exactly the cells joined
    // to its start (steps, wraps and remote connections all go both ways),
    // so it never meets a zone found earlier, and a fresh grid per zone
    // would give the same rectangles. The zones come in the order found and
    // the rectangles were freed, so the free id is the count so far.
    int w = m->width, h = m->height;
    int *grid = (int *)malloc(sizeof(int) * (size_t)w * (size_t)h);
    ZoneFlood z;
    // If the grid is null, start_zone_flood is not called; if that fails, it has released its own
    // buffers. In both cases the grid is all that is left to free.
    if (!grid || !start_zone_flood(m, &z, grid, w, h)) {
        free(grid);
        return;
    }
    fill_layer_grid(m, layer, grid, CELL_FREE);
    int zone_id = 0;
    // Going down each column, left to right, fixes the numbering: zone 0 holds the topmost free
    // cell of the leftmost column that has one.
    for (int x = 0; x < w; x++) {
        for (int y = 0; y < h; y++) {
            if (grid[x + (size_t)w * y] != CELL_FREE) continue;
            flood_cells(m, &z, x, y, wrap_x, wrap_y);
            // Every cell of this flood lies in the box it recorded. Claiming the cells, where
            // flood_ai_zone frees them, stops the scan from finding the same zone again.
            cover_flooded_cells(tilemap, &z, z.min_x, z.min_y, z.max_x, z.max_y, zone_id, CELL_CLAIMED);
            zone_id++;
        }
    }
    end_zone_flood(&z);
    free(grid);
}

// ---- Gates between zones

static bool rect_holds_probe(const AiZoneRect &r, long long px, long long py)
{
    // Works in quarter cells. The probes lie one quarter off the grid lines and so never on an
    // edge, which is why the inclusive comparisons cannot match two adjoining rectangles.
    long long x = 4LL * r.x, y = 4LL * r.y;
    return x <= px && px <= x + 4LL * r.width && y <= py && py <= y + 4LL * r.height;
}

void classify_ai_zone_gates(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_zone_gates) return;
    for (int i = 0; i < m->ai_zone_gate_count; i++) {
        AiZoneGate &g = m->ai_zone_gates[i];
        // Clears the result of an earlier run, as a probe that hits no rectangle leaves its field
        // untouched.
        g.rect_a_start = g.rect_a_end = g.rect_b_start = g.rect_b_end = -1;
        g.zone_a = g.zone_b = -1;
        long long x1 = 4LL * g.start_x, y1 = 4LL * g.start_y, x2 = 4LL * g.end_x, y2 = 4LL * g.end_y;
        long long ax, ay, bx, by, aex, aey, bex, bey;
        if (is_vertical_gate(g)) {
            // Side a is left of the gate, side b right, each probed near the start and near the
            // end. The gate (5,2) to (5,4) probes (19,9) and (21,9), cells (4,2) and (5,2), then
            // (19,15) and (21,15), cells (4,3) and (5,3).
            ax = x1 - 1, ay = y1 + 1, bx = x1 + 1, by = y1 + 1;
            aex = x1 - 1, aey = y2 - 1, bex = x1 + 1, bey = y2 - 1;
        } else {
            // Here side a is above the gate and side b below it, with the ends probed just inside
            // start_x and end_x.
            ax = x1 + 1, ay = y1 - 1, bx = x1 + 1, by = y1 + 1;
            aex = x2 - 1, aey = y1 - 1, bex = x2 - 1, bey = y1 + 1;
        }
        for (int r = 0; r < m->ai_zone_rect_count && m->ai_zone_rects; r++) {
            const AiZoneRect &rect = m->ai_zone_rects[r];
            // The zone comes from the start probe alone; the end probe records only a rectangle.
            // Where rectangles overlap, the last in the array wins.
            if (rect_holds_probe(rect, ax, ay)) {
                g.zone_a = rect.zone_id;
                g.rect_a_start = r;
            }
            if (rect_holds_probe(rect, bx, by)) {
                g.zone_b = rect.zone_id;
                g.rect_b_start = r;
            }
            if (rect_holds_probe(rect, aex, aey)) g.rect_a_end = r;
            if (rect_holds_probe(rect, bex, bey)) g.rect_b_end = r;
        }
        // The -1 test keeps a gate with no zone on either side from counting as inside one.
        g.inside_one_zone = (g.zone_a == g.zone_b && g.zone_a != -1) ? 1 : 0;
        g.duplicate_pair = 0;
        g.several_rects = 0;
    }
    // A separate pass, because the comparison needs the zones of all gates and the first pass
    // fills them one gate at a time.
    for (int i = 0; i < m->ai_zone_gate_count; i++) {
        AiZoneGate &g = m->ai_zone_gates[i];
        if (g.zone_a == -1 || g.zone_b == -1) continue;
        for (int o = 0; o < m->ai_zone_gate_count; o++) {
            const AiZoneGate &other = m->ai_zone_gates[o];
            if (o == i || other.zone_a == -1 || other.zone_b == -1) continue;
            // The sides may be exchanged: a gate between zones 1 and 2 matches one between 2 and
            // 1. Each gate searches all the others, so both of a pair get the mark.
            if ((g.zone_a == other.zone_a && g.zone_b == other.zone_b) ||
                (g.zone_a == other.zone_b && g.zone_b == other.zone_a)) {
                g.duplicate_pair = 1;
                break;
            }
        }
    }
    for (int i = 0; i < m->ai_zone_gate_count; i++) {
        AiZoneGate &g = m->ai_zone_gates[i];
        // A side counts only when both of its probes hit a rectangle and the two differ; a missing
        // one is no sign of several.
        bool a_differs = g.rect_a_start != -1 && g.rect_a_end != -1 && g.rect_a_start != g.rect_a_end;
        bool b_differs = g.rect_b_start != -1 && g.rect_b_end != -1 && g.rect_b_start != g.rect_b_end;
        g.several_rects = (a_differs || b_differs) ? 1 : 0;
    }
}

int estimate_ai_zone_table_memory(int tilemap)
{
    Tilemap *m = map_at(tilemap);
    if (!m || !m->ai_zone_rects) return 0;
    long long total = m->ai_zone_rect_count, sum = 0;
    for (int i = 0; i < m->ai_zone_rect_count;) {
        int run = 1;
        // Measures a run of neighbouring rectangles with one zone id. compute_ai_zones adds each
        // zone's rectangles together, so there a run is a whole zone.
        while (i + run < m->ai_zone_rect_count && m->ai_zone_rects[i + run].zone_id == m->ai_zone_rects[i].zone_id)
            run++;
        // Each run adds its square plus one entry for every rectangle outside it. Zones 0, 0, 1
        // give 4 + 1 and 1 + 2, so 8 entries and 32 bytes.
        sum += (long long)run * run + total - run;
        i += run;
    }
    long long bytes = 4 * sum;
    // The sum is kept in 64 bits and capped, so a huge map reports the largest int and not a
    // wrapped number.
    return bytes > 2147483647LL ? 2147483647 : (int)bytes;
}

void get_ai_zone_colour(int zone_id, int &r, int &g, int &b)
{
    // Each id turns the hue by 30 degrees, so colours repeat every 12 zones: 13 gives 390 % 360 =
    // 30, the same as 1. The product is widened first so that a large id cannot overflow.
    hsv_to_rgb((int)(((long long)zone_id * 30) % 360), 255, 255, r, g, b);
}
