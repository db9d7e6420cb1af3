// The collision grid and the collision pass. Every walk follows the
// engine's own cell links, never the slots a script can write, and every
// cell index is checked against the grid before it is read or written.
#include "runtime/collision.h"

#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "runtime/collision_shapes.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/proximity.h"

CollisionGrid collision_grid = {};
int collision_count = 0;
int actual_collision_count = 0;

static int32_t cell_prev_of[MAX_ENTITIES];
static int32_t cell_next_of[MAX_ENTITIES];
static int32_t cell_of[MAX_ENTITIES];

// Counts the resets of the entity table and the freeing of the grid, so a
// pass whose handler restarted the game or freed the grid stops walking
// lists that no longer exist.
static unsigned int grid_generation = 0;

static bool clear_cell_links()
{
    for (int e = 0; e < MAX_ENTITIES; e++) cell_prev_of[e] = cell_next_of[e] = cell_of[e] = -1;
    return true;
}
static bool cell_links_cleared_at_start = clear_cell_links();

static inline int32_t *slots_of(int entity) { return entity_table[entity].slots; }

static inline void set_cell_next(int entity, int next)
{
    cell_next_of[entity] = next;
    slots_of(entity)[CELL_NEXT] = next;
}

static inline void set_cell_prev(int entity, int prev)
{
    cell_prev_of[entity] = prev;
    slots_of(entity)[CELL_PREV] = prev;
}

static inline void set_cell_of(int entity, int cell)
{
    cell_of[entity] = cell;
    slots_of(entity)[COLLISION_CELL] = cell;
}

void request_collision_world_size(int width, int height, int cell_shift)
{
    collision_grid.requested_world_width = width;
    collision_grid.requested_world_height = height;
    collision_grid.requested_cell_shift = cell_shift;
}

void request_collision_area(int x, int y, int width, int height)
{
    collision_grid.requested_area_x = x;
    collision_grid.requested_area_y = y;
    collision_grid.requested_area_width = width;
    collision_grid.requested_area_height = height;
}

static void release_grid_arrays()
{
    std::free(collision_grid.cell_first);
    std::free(collision_grid.cell_last);
    std::free(collision_grid.cell_mask);
    collision_grid.cell_first = collision_grid.cell_last = collision_grid.cell_mask = nullptr;
    collision_grid.columns = collision_grid.rows = collision_grid.cell_count = 0;
    collision_grid.grid_exists = 0;
    grid_generation++;
}

void free_collision_grid() { release_grid_arrays(); }

void clear_collision_areas()
{
    collision_grid.area_x = collision_grid.area_y = collision_grid.area_width = collision_grid.area_height = 0;
    collision_grid.requested_area_x = collision_grid.requested_area_y = 0;
    collision_grid.requested_area_width = collision_grid.requested_area_height = 0;
}

void build_collision_grid()
{
    CollisionGrid &g = collision_grid;
    release_grid_arrays();
    // The request is in use even when refused, so a bad size is reported
    // once and not tried again every frame.
    g.cell_shift = g.requested_cell_shift;
    g.world_width = g.requested_world_width;
    g.world_height = g.requested_world_height;
    long long columns = 0, rows = 0;
    bool valid = g.cell_shift >= 0 && g.cell_shift <= 30 && g.world_width >= 0 && g.world_height >= 0;
    if (valid) {
        columns = (long long)(g.world_width >> g.cell_shift) + 1;
        rows = (long long)(g.world_height >> g.cell_shift) + 1;
        valid = columns * rows <= MAX_COLLISION_CELLS;
    }
    if (!valid) {
        show_error_format(
            "Collision world of %i x %i pixels with cell shift %i is negative or too large! No collision grid is made.",
            g.world_width, g.world_height, g.cell_shift);
        return;
    }
    int count = (int)(columns * rows);
    g.cell_first = (int *)(std::malloc(sizeof(int) * count));
    g.cell_last = (int *)(std::malloc(sizeof(int) * count));
    g.cell_mask = (int *)(std::malloc(sizeof(int) * count));
    if (g.cell_first == nullptr || g.cell_last == nullptr || g.cell_mask == nullptr) {
        release_grid_arrays();
        show_error_message("Out of memory for the collision grid! No collision grid is made.");
        return;
    }
    g.columns = (int)columns;
    g.rows = (int)rows;
    g.cell_count = count;
    for (int i = 0; i < count; i++) {
        g.cell_first[i] = g.cell_last[i] = CELL_INACTIVE;
        g.cell_mask[i] = 0;
    }
    g.grid_exists = 1;
    if (proximity_enabled) build_proximity_grid();
}

// The cells of the area in use, held inside the grid: an area reaching
// beyond the world writes no cell outside it. False when none is left.
static bool area_cells(int &col0, int &row0, int &col1, int &row1)
{
    const CollisionGrid &g = collision_grid;
    if (!g.grid_exists) return false;
    long long c0 = g.area_x >> g.cell_shift, r0 = g.area_y >> g.cell_shift;
    long long c1 = ((long long)g.area_x + g.area_width) >> g.cell_shift;
    long long r1 = ((long long)g.area_y + g.area_height) >> g.cell_shift;
    if (c0 < 0) c0 = 0;
    if (r0 < 0) r0 = 0;
    if (c1 > g.columns - 1) c1 = g.columns - 1;
    if (r1 > g.rows - 1) r1 = g.rows - 1;
    if (c0 > c1 || r0 > r1) return false;
    col0 = (int)c0, row0 = (int)r0, col1 = (int)c1, row1 = (int)r1;
    return true;
}

static void set_area_cells(int value, bool clear_masks)
{
    int c0, r0, c1, r1;
    if (!area_cells(c0, r0, c1, r1)) return;
    CollisionGrid &g = collision_grid;
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++) {
            int cell = c + r * g.columns;
            g.cell_first[cell] = g.cell_last[cell] = value;
            if (clear_masks) g.cell_mask[cell] = 0;
        }
}

void deactivate_collision_area() { set_area_cells(CELL_INACTIVE, false); }

void adopt_collision_area()
{
    CollisionGrid &g = collision_grid;
    g.area_x = g.requested_area_x;
    g.area_y = g.requested_area_y;
    g.area_width = g.requested_area_width;
    g.area_height = g.requested_area_height;
}

void update_collision_grid_size()
{
    const CollisionGrid &g = collision_grid;
    if (g.requested_world_width == g.world_width && g.requested_world_height == g.world_height) {
        if (g.requested_cell_shift != g.cell_shift) build_collision_grid();
    } else {
        build_collision_grid();
    }
}

void activate_collision_area() { set_area_cells(CELL_EMPTY, true); }

int get_collision_cell(int x, int y)
{
    const CollisionGrid &g = collision_grid;
    if (!g.grid_exists) return -1;
    // x is not held to the columns: a point right of the world falls into
    // the first cells of the next row, as the grid has always placed it.
    long long cell = (long long)(x >> g.cell_shift) + (long long)(y >> g.cell_shift) * g.columns;
    if (cell < 0 || cell >= g.cell_count) return -1;
    return (int)cell;
}

int get_entity_collision_cell(int entity) { return is_entity_index(entity) ? cell_of[entity] : -1; }
int get_next_in_collision_cell(int entity) { return is_entity_index(entity) ? cell_next_of[entity] : -1; }

void insert_entity_collision_grid(int entity)
{
    if (!is_entity_index(entity)) return;
    // The lists were rebuilt from empty: last frame's links mean nothing.
    cell_of[entity] = cell_prev_of[entity] = cell_next_of[entity] = -1;
    CollisionGrid &g = collision_grid;
    if (!g.grid_exists) return;
    int32_t *s = slots_of(entity);
    int cell = s[COLLISION_TYPE] == 0 ? -1 : get_collision_cell(s[X], s[Y]);
    if (cell == -1 || g.cell_first[cell] == CELL_INACTIVE) {
        s[COLLISION_CELL] = -1;
        return;
    }
    g.cell_mask[cell] |= s[COLLISION_TYPE];
    set_cell_of(entity, cell);
    int tail = g.cell_last[cell];
    set_cell_prev(entity, tail);
    set_cell_next(entity, -1);
    if (tail == CELL_EMPTY) g.cell_first[cell] = entity;
    else set_cell_next(tail, entity);
    g.cell_last[cell] = entity;
}

void remove_entity_collision_grid(int entity)
{
    if (!is_entity_index(entity)) return;
    CollisionGrid &g = collision_grid;
    int cell = cell_of[entity];
    if (!g.grid_exists || cell == -1) return;
    if (cell >= 0 && cell < g.cell_count) {
        int prev = cell_prev_of[entity], next = cell_next_of[entity];
        if (prev == -1) g.cell_first[cell] = next;
        else set_cell_next(prev, next);
        if (next == -1) g.cell_last[cell] = prev;
        else set_cell_prev(next, prev);
    }
    set_cell_prev(entity, -1);
    set_cell_next(entity, -1);
    set_cell_of(entity, -1);
}

void forget_collision_grid_entities()
{
    clear_cell_links();
    grid_generation++;
    // Active cells become empty; inactive ones stay inactive.
    CollisionGrid &g = collision_grid;
    if (proximity_enabled) build_proximity_grid();
    if (!g.grid_exists) return;
    for (int i = 0; i < g.cell_count; i++)
        if (g.cell_first[i] != CELL_INACTIVE) g.cell_first[i] = g.cell_last[i] = CELL_EMPTY;
}

// Damage dealt to an entity with the given weaknesses and immunities:
// weakness doubles it and wins over immunity.
static int32_t damage_against(int32_t damage, int32_t category, int32_t weak_to, int32_t immune_to)
{
    if (weak_to & category) return (int32_t)((uint32_t)damage * 2u);
    if (immune_to & category) return 0;
    return damage;
}

bool resolve_collision(int tester, int other)
{
    int32_t *e = slots_of(tester);
    int32_t *o = slots_of(other);
    o[DAMAGE_TAKEN] = damage_against(e[DAMAGE], e[DAMAGE_CATEGORY], o[WEAK_TO], o[IMMUNE_TO]);
    e[DAMAGE_TAKEN] = damage_against(o[DAMAGE], o[DAMAGE_CATEGORY], e[WEAK_TO], e[IMMUNE_TO]);
    e[LAST_COLLIDER] = other;
    o[LAST_COLLIDER] = tester;
    unsigned int generation = grid_generation;
    if (o[COLLISION_LINE] != 0 && may_run_entity_script(other)) run_entity_script(other, o[COLLISION_LINE]);
    // A restart reset both entities: neither has a handler any more.
    if (generation != grid_generation) return true;
    if (e[COLLISION_LINE] != 0 && may_run_entity_script(tester)) run_entity_script(tester, e[COLLISION_LINE]);
    // Killed by either script (or gone with a restart): a dead tester must
    // not go on meeting others.
    return generation != grid_generation || e[STATE] < 1;
}

// A tester's cells: its extent widened by the search margin, both ends
// included and held inside the grid.
static void tester_cells(long long left, long long top, long long right, long long bottom, int &col0, int &row0,
                         int &col1, int &row1)
{
    const CollisionGrid &g = collision_grid;
    long long c0 = (left - COLLISION_SEARCH_MARGIN) >> g.cell_shift;
    long long r0 = (top - COLLISION_SEARCH_MARGIN) >> g.cell_shift;
    long long c1 = (right + COLLISION_SEARCH_MARGIN) >> g.cell_shift;
    long long r1 = (bottom + COLLISION_SEARCH_MARGIN) >> g.cell_shift;
    col0 = (int)(c0 < 0 ? 0 : c0 > g.columns ? g.columns : c0);
    row0 = (int)(r0 < 0 ? 0 : r0 > g.rows ? g.rows : r0);
    col1 = (int)(c1 > g.columns - 1 ? g.columns - 1 : c1 < -1 ? -1 : c1);
    row1 = (int)(r1 > g.rows - 1 ? g.rows - 1 : r1 < -1 ? -1 : r1);
}

// One tester against the entities of the cells around it. False when the
// pass must end (the game was restarted or the grid freed under it).
static bool test_entity_collisions(int tester, unsigned int generation)
{
    int32_t *s = slots_of(tester);
    RotatedBox box = {};
    long long left, top, right, bottom;
    switch (s[COLLISION_SHAPE]) {
    case COLLISION_SHAPE_POINT:
        left = right = s[X];
        top = bottom = s[Y];
        break;
    case COLLISION_SHAPE_CIRCLE:
        left = (long long)s[X] - s[RADIUS];
        right = (long long)s[X] + s[RADIUS];
        top = (long long)s[Y] - s[RADIUS];
        bottom = (long long)s[Y] + s[RADIUS];
        break;
    case COLLISION_SHAPE_BOX:
        left = (long long)s[X] - s[BOX_LEFT];
        right = (long long)s[X] + s[BOX_RIGHT];
        top = (long long)s[Y] - s[BOX_TOP];
        bottom = (long long)s[Y] + s[BOX_BOTTOM];
        break;
    case COLLISION_SHAPE_ROTATED_BOX: {
        entity_rotated_box(s, box);
        int l, t, r, b;
        rotated_box_bounds(box, l, t, r, b);
        left = l, top = t, right = r, bottom = b;
        break;
    }
    default: return true;
    }
    int col0, row0, col1, row1;
    tester_cells(left, top, right, bottom, col0, row0, col1, row1);
    const CollisionGrid &g = collision_grid;
    for (int c = col0; c <= col1; c++)
        for (int r = row0; r <= row1; r++) {
            int cell = c + r * g.columns;
            if ((s[COLLIDES_WITH] & g.cell_mask[cell]) == 0) continue;
            int other = g.cell_first[cell];
            while (other >= 0 && other != tester) {
                actual_collision_count++;
                const int32_t *o = slots_of(other);
                // Bit 31 alone is the sign: it never counts as a match.
                if ((int32_t)(s[COLLIDES_WITH] & o[COLLISION_TYPE]) > 0 && entity_shapes_touch(s, box, o)) {
                    bool tester_gone = resolve_collision(tester, other);
                    if (generation != grid_generation) return false;
                    if (tester_gone) return true;
                }
                other = cell_next_of[other];
            }
        }
    return true;
}

void run_collision_pass()
{
    collision_count = 0;
    actual_collision_count = 0;
    int col0, row0, col1, row1;
    if (!area_cells(col0, row0, col1, row1)) return;
    unsigned int generation = grid_generation;
    const CollisionGrid &g = collision_grid;
    for (int c = col0; c <= col1; c++)
        for (int r = row0; r <= row1; r++) {
            int entity = g.cell_first[c + r * g.columns];
            while (entity >= 0) {
                collision_count++;
                if (slots_of(entity)[COLLIDES_WITH] != -1 && !test_entity_collisions(entity, generation)) return;
                if (generation != grid_generation) return;
                entity = cell_next_of[entity];
            }
        }
}
