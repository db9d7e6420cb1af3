// The proximity grid, its region operations and area queries, and the depth
// projection. Like the collision grid it links entities through tables of
// its own, copied into the slots, and keeps every cell index inside the grid.
#include "runtime/proximity.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/maths.h"
#include "core/run_flags.h"
#include "core/trig.h"
#include "runtime/collision.h"
#include "runtime/entities.h"

unsigned char proximity_enabled = 0;
static int proximity_cell_shift = 6;  // 64-pixel cells
int proximity_columns = 0, proximity_rows = 0;
// Stays 0 while no grid is built; insertion and cell walks test it before they touch the arrays.
static int proximity_cell_count = 0;
// Head and tail entity of each cell's list, row after row; -1 in both marks an empty cell.
static int *proximity_first = nullptr, *proximity_last = nullptr;
static int proximity_build_frame = 0;
int query_result_first = -1;

// Scripts can write any entity slot, so list walks follow these tables and not the copies in the
// slots.
static int32_t proximity_prev_of[MAX_ENTITIES];
static int32_t proximity_next_of[MAX_ENTITIES];
static int32_t proximity_cell_of[MAX_ENTITIES];
static int32_t proximity_frame_of[MAX_ENTITIES];
static int32_t query_prev_of[MAX_ENTITIES];
static int32_t query_next_of[MAX_ENTITIES];

// Zeroed storage would read as links to entity 0 and cell 0, so every link must start at -1. The
// result exists only so that a static initializer can call this.
static bool clear_proximity_links()
{
    for (int e = 0; e < MAX_ENTITIES; e++) {
        proximity_prev_of[e] = proximity_next_of[e] = proximity_cell_of[e] = -1;
        query_prev_of[e] = query_next_of[e] = -1;
    }
    return true;
}
static bool proximity_links_cleared_at_start = clear_proximity_links();

static inline int32_t *slots_of(int entity) { return entity_table[entity].slots; }

// The counts drop to 0 together with the arrays, which keeps the guards elsewhere from reaching
// freed cells.
static void free_proximity_arrays()
{
    std::free(proximity_first);
    std::free(proximity_last);
    proximity_first = proximity_last = nullptr;
    proximity_columns = proximity_rows = proximity_cell_count = 0;
}

// Starts an empty grid from the collision world's size. All earlier entries are forgotten, so
// entities have to be inserted again before a query can find them.
void build_proximity_grid()
{
    proximity_build_frame = frame_counter;
    free_proximity_arrays();
    clear_proximity_links();
    query_result_first = -1;
    int width = collision_grid.world_width > 0 ? collision_grid.world_width : 0;
    int height = collision_grid.world_height > 0 ? collision_grid.world_height : 0;
    // The extra column holds positions on the far edge: a width of 640 gives 10 + 1 = 11 columns,
    // and x = 640 falls in column 10.
    long long columns = (long long)(width >> proximity_cell_shift) + 1;
    long long rows = (long long)(height >> proximity_cell_shift) + 1;
    // A world needing too many cells leaves the counts at 0, so insertion and queries do nothing
    // even though the grid counts as enabled.
    if (columns * rows > MAX_COLLISION_CELLS) return;
    int count = (int)(columns * rows);
    proximity_first = (int *)(std::malloc(sizeof(int) * count));
    proximity_last = (int *)(std::malloc(sizeof(int) * count));
    if (proximity_first == nullptr || proximity_last == nullptr) {
        free_proximity_arrays();
        return;
    }
    for (int i = 0; i < count; i++) proximity_first[i] = proximity_last[i] = -1;
    // The sizes are published only once both arrays exist and are filled.
    proximity_columns = (int)columns;
    proximity_rows = (int)rows;
    proximity_cell_count = count;
}

void enable_proximity_grid()
{
    proximity_enabled = 1;
    build_proximity_grid();
}

void disable_proximity_grid()
{
    proximity_enabled = 0;
    free_proximity_arrays();
    clear_proximity_links();
    query_result_first = -1;
}

void forget_proximity_grid()
{
    disable_proximity_grid();
    proximity_build_frame = 0;
}

// Unlinks the entity from its cell and resets its links. For an entity in no cell only the reset
// happens, so a repeated call does no harm.
void remove_entity_proximity_grid(int entity)
{
    if (!proximity_enabled || !is_entity_index(entity)) return;
    int cell = proximity_cell_of[entity];
    // An entry older than the grid names a cell of arrays that are gone.
    if (proximity_frame_of[entity] >= proximity_build_frame && cell >= 0 && cell < proximity_cell_count) {
        int prev = proximity_prev_of[entity], next = proximity_next_of[entity];
        // With 3, 7, 9 in a cell, removing 7 joins 3 and 9; removing 3 has no previous entity, so
        // 7 becomes the head.
        if (prev == -1) proximity_first[cell] = next;
        else proximity_next_of[prev] = slots_of(prev)[PROXIMITY_NEXT] = next;
        if (next == -1) proximity_last[cell] = prev;
        else proximity_prev_of[next] = slots_of(next)[PROXIMITY_PREV] = prev;
    }
    proximity_prev_of[entity] = proximity_next_of[entity] = proximity_cell_of[entity] = -1;
    int32_t *s = slots_of(entity);
    s[PROXIMITY_PREV] = s[PROXIMITY_NEXT] = s[PROXIMITY_CELL] = -1;
}

// Positions off the grid are held in the edge columns: x = 130 gives column 2, x = -5 shifts to -1
// and is held at 0. Callers must first check that a grid exists, as with no columns the result
// would be -1.
static int column_of(int x)
{
    int column = x >> proximity_cell_shift;
    return column < 0 ? 0 : column > proximity_columns - 1 ? proximity_columns - 1 : column;
}

static int row_of(int y)
{
    int row = y >> proximity_cell_shift;
    return row < 0 ? 0 : row > proximity_rows - 1 ? proximity_rows - 1 : row;
}

// Appends at the tail, so a cell lists its entities in order of insertion. The position is read
// only here; an entity that moves keeps its old cell until it is inserted again.
void insert_entity_proximity_grid(int entity)
{
    if (!proximity_enabled || !is_entity_index(entity) || proximity_cell_count == 0) return;
    // An entity belongs to one cell at most; linking it twice would corrupt both lists.
    if (proximity_cell_of[entity] != -1) remove_entity_proximity_grid(entity);
    int32_t *s = slots_of(entity);
    // With 11 columns, X = 130 and Y = 70 give column 2, row 1 and cell 2 + 1 * 11 = 13.
    int cell = column_of(s[X]) + row_of(s[Y]) * proximity_columns;
    proximity_cell_of[entity] = s[PROXIMITY_CELL] = cell;
    proximity_frame_of[entity] = s[PROXIMITY_FRAME] = frame_counter;
    int tail = proximity_last[cell];
    proximity_prev_of[entity] = s[PROXIMITY_PREV] = tail;
    proximity_next_of[entity] = s[PROXIMITY_NEXT] = -1;
    if (tail == -1) proximity_first[cell] = entity;
    else proximity_next_of[tail] = slots_of(tail)[PROXIMITY_NEXT] = entity;
    proximity_last[cell] = entity;
}

// Unlike insertion this does not hold coordinates inside the grid: a cell outside it gives -1, the
// same answer as an empty cell.
int get_proximity_cell(int column, int row)
{
    if (column < 0 || row < 0 || column >= proximity_columns || row >= proximity_rows) return -1;
    return proximity_first[column + row * proximity_columns];
}

int get_next_in_proximity_cell(int entity) { return is_entity_index(entity) ? proximity_next_of[entity] : -1; }

// Tests the entity's position alone, edges included, and needs no grid.
bool entity_in_rect(int entity, int left, int top, int right, int bottom)
{
    if (!is_entity_index(entity)) return false;
    const int32_t *s = slots_of(entity);
    return s[X] >= left && s[X] <= right && s[Y] >= top && s[Y] <= bottom;
}

// Calls visit for every entity of the cells the rectangle covers, both ends
// included and held inside the grid.
template <typename Visit> static void visit_cells(int left, int top, int right, int bottom, Visit visit)
{
    // Edge cells also hold entities positioned off the grid, and a covered cell may reach past the
    // rectangle, so visitors must test positions themselves.
    if (proximity_cell_count == 0 || left > right || top > bottom) return;
    int c0 = column_of(left), c1 = column_of(right), r0 = row_of(top), r1 = row_of(bottom);
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++)
            for (int e = proximity_first[c + r * proximity_columns]; e != -1;) {
                // Taken before the visit, so the walk does not depend on the links of e
                // afterwards.
                int next = proximity_next_of[e];
                visit(e);
                e = next;
            }
}

static bool is_running(int entity)
{
    int state = slots_of(entity)[STATE];
    return state == ENTITY_STATE_NEW || state == ENTITY_STATE_ACTIVE;
}

void freeze_outside(int left, int top, int right, int bottom)
{
    visit_cells(left, top, right, bottom, [&](int e) {
        if (is_running(e) && !entity_in_rect(e, left, top, right, bottom)) slots_of(e)[STATE] = ENTITY_STATE_PAUSED;
    });
}

// The movement and script passes act on active entities, so a paused one stands still until it is
// woken.
void freeze_inside(int left, int top, int right, int bottom)
{
    visit_cells(left, top, right, bottom, [&](int e) {
        if (is_running(e) && entity_in_rect(e, left, top, right, bottom)) slots_of(e)[STATE] = ENTITY_STATE_PAUSED;
    });
}

// Woken entities become new, not active: the next movement pass activates them without moving
// them, and they move from the pass after that.
void wake_inside(int left, int top, int right, int bottom)
{
    visit_cells(left, top, right, bottom, [&](int e) {
        if (slots_of(e)[STATE] == ENTITY_STATE_PAUSED && entity_in_rect(e, left, top, right, bottom))
            slots_of(e)[STATE] = ENTITY_STATE_NEW;
    });
}

void wake_outside(int left, int top, int right, int bottom)
{
    visit_cells(left, top, right, bottom, [&](int e) {
        if (slots_of(e)[STATE] == ENTITY_STATE_PAUSED && !entity_in_rect(e, left, top, right, bottom))
            slots_of(e)[STATE] = ENTITY_STATE_NEW;
    });
}

// The band of the collision world a kind names; false for an unknown kind.
static bool band_rect(int kind, int coordinate, int &left, int &top, int &right, int &bottom)
{
    // Kinds 0 to 3 are the parts above, right of, below and left of the coordinate. The bands stop
    // at the world's edges, and an entity exactly on the coordinate belongs to both neighbouring
    // bands.
    int width = collision_grid.world_width, height = collision_grid.world_height;
    switch (kind) {
    case 0: left = 0, top = 0, right = width, bottom = coordinate; return true;
    case 1: left = coordinate, top = 0, right = width, bottom = height; return true;
    case 2: left = 0, top = coordinate, right = width, bottom = height; return true;
    case 3: left = 0, top = 0, right = coordinate, bottom = height; return true;
    default: return false;
    }
}

void freeze_band(int kind, int coordinate)
{
    int l, t, r, b;
    if (band_rect(kind, coordinate, l, t, r, b)) freeze_inside(l, t, r, b);
}

void wake_band(int kind, int coordinate)
{
    int l, t, r, b;
    if (band_rect(kind, coordinate, l, t, r, b)) wake_inside(l, t, r, b);
}

// Slot tests fail on a slot outside the record; distance tests ignore the slot argument. An
// unknown test matches nothing.
static bool passes_query_test(int entity, int test, int slot, int value)
{
    const int32_t *s = slots_of(entity);
    bool slot_test = test >= QUERY_SLOT_EQUAL && test <= QUERY_SLOT_AT_MOST;
    if (slot_test && (slot < 0 || slot >= ENTITY_SLOT_COUNT)) return false;
    switch (test) {
    case QUERY_SLOT_EQUAL: return s[slot] == value;
    case QUERY_SLOT_NOT_EQUAL: return s[slot] != value;
    case QUERY_SLOT_ANY_BIT: return (s[slot] & value) != 0;
    case QUERY_SLOT_NO_BIT: return (s[slot] & value) == 0;
    case QUERY_SLOT_AT_LEAST: return s[slot] >= value;
    case QUERY_SLOT_AT_MOST: return s[slot] <= value;
    // The stored distance is squared, so a limit of 100 pixels is passed as 10000.
    case QUERY_DISTANCE_AT_MOST: return s[QUERY_DISTANCE] <= value;
    case QUERY_DISTANCE_AT_LEAST: return s[QUERY_DISTANCE] >= value;
    default: return false;
    }
}

static void set_query_links(int entity, int prev, int next)
{
    query_prev_of[entity] = slots_of(entity)[QUERY_PREV] = prev;
    query_next_of[entity] = slots_of(entity)[QUERY_NEXT] = next;
}

// Replaces the previous result with a list that starts at query_result_first, ordered by cell and
// then by insertion. Distances use current positions, but candidates come from the cells they were
// last inserted in.
int collect_entities_near(int querying, int test, int slot, int value, int range)
{
    query_result_first = -1;
    if (!is_entity_index(querying) || range <= 0) return 0;
    const int32_t *q = slots_of(querying);
    // 64 bits are needed here: a range of 50000 squares to 2500000000, beyond a 32-bit int.
    long long range_squared = (long long)range * range;
    int qx = q[X], qy = q[Y];
    long long l = (long long)qx - range, r = (long long)qx + range, t = (long long)qy - range,
              b = (long long)qy + range;
    auto hold = [](long long v) { return (int)(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); };
    int count = 0, last = -1;
    visit_cells(hold(l), hold(t), hold(r), hold(b), [&](int e) {
        if (e == querying) return;
        int32_t *s = slots_of(e);
        long long dx = (long long)s[X] - qx, dy = (long long)s[Y] - qy;
        long long d = dx * dx + dy * dy;
        // The range itself is excluded: at range 100, an offset of 60, 80 gives 3600 + 6400 =
        // 10000 and is left out.
        if (d >= range_squared) return;
        // Stored before the test, because the distance tests read it from the slot. Capped at the
        // largest 32-bit value, which offsets beyond 46340 pixels reach.
        s[QUERY_DISTANCE] = (int32_t)(d > INT32_MAX ? INT32_MAX : d);
        if (!passes_query_test(e, test, slot, value)) return;
        set_query_links(e, last, -1);
        if (last == -1) query_result_first = e;
        else query_next_of[last] = slots_of(last)[QUERY_NEXT] = e;
        last = e;
        count++;
    });
    return count;
}

// Narrows the last collected list in place and returns how many remain, so several tests can be
// applied in turn. Distance tests use the distances stored at collection.
int filter_collected_entities(int test, int slot, int value)
{
    int count = 0;
    // The walk count bounds the loop should the links ever form a ring.
    for (int e = query_result_first, walked = 0; e != -1 && walked < MAX_ENTITIES; walked++) {
        int next = query_next_of[e];
        if (passes_query_test(e, test, slot, value)) {
            count++;
        } else {
            int prev = query_prev_of[e];
            if (prev == -1) query_result_first = next;
            else query_next_of[prev] = slots_of(prev)[QUERY_NEXT] = next;
            if (next != -1) query_prev_of[next] = slots_of(next)[QUERY_PREV] = prev;
            set_query_links(e, -1, -1);
        }
        e = next;
    }
    return count;
}

// The bank matrix the projection turns by.
#define PROJECTION_MATRIX 0

// An entity is taken when its mark equals the current walk number, which saves clearing the table
// for each projection.
static unsigned int projection_mark[MAX_ENTITIES];
static unsigned int projection_walk = 0;

void project_entity_chain(int first, int angle_x, int angle_y, int angle_z, int x_offset, int y_offset, int base_layer,
                          int layer_range, int distance)
{
    build_rotation_matrix(PROJECTION_MATRIX, angle_x / trig_steps_per_radian, angle_y / trig_steps_per_radian,
                          angle_z / trig_steps_per_radian, 0, 0, 0);
    const float *m = matrix_bank[PROJECTION_MATRIX];
    int smallest = 0, largest = 0;
    bool any = false;
    // Sibling links may loop: each entity of the chain is taken once.
    if (++projection_walk == 0) {
        // After the counter wraps, old marks could equal a new walk number, so they are cleared
        // and 0 stays unused.
        for (unsigned int &m : projection_mark) m = 0;
        projection_walk = 1;
    }
    int chain_length = 0;
    int e = first;
    for (; is_entity_index(e) && projection_mark[e] != projection_walk; chain_length++) {
        projection_mark[e] = projection_walk;
        int32_t *s = slots_of(e);
        float px = (float)s[DEPTH_X], py = (float)s[DEPTH_Y], pz = (float)s[DEPTH_Z];
        float tx = m[0] * px + m[1] * py + m[2] * pz;
        float ty = m[4] * px + m[5] * py + m[6] * pz;
        float tz = m[8] * px + m[9] * py + m[10] * pz;
        int depth = truncate_to_int(tz);
        // A distance of -1 selects a parallel projection, where depth does not change the scale.
        if (distance == -1) {
            s[X] = truncate_to_int((double)x_offset + tx);
            s[Y] = truncate_to_int((double)y_offset + ty);
        } else if ((double)distance + tz > 0) {
            // At distance 400 a depth of 400 halves the offset: tx = 100 with x_offset 320 gives X
            // = 370. An entity at or behind the viewpoint keeps its old X and Y.
            double scale = (double)distance / ((double)tz + distance);
            s[X] = truncate_to_int(x_offset + tx * scale);
            s[Y] = truncate_to_int(y_offset + ty * scale);
        }
        // LAYER carries the raw depth only until the second walk, which needs the smallest and
        // largest depth of the whole chain.
        s[LAYER] = depth;
        if (!any || depth < smallest) smallest = depth;
        if (!any || depth > largest) largest = depth;
        any = true;
        e = s[NEXT_SIBLING];
    }
    e = first;
    long long spread = (long long)largest - smallest;
    // Counted by the first walk's length, so a looping chain is not converted twice.
    for (int walked = 0; walked < chain_length; walked++) {
        int32_t *s = slots_of(e);
        long long layer = base_layer;
        // Depths -50 to 150 with base_layer 10 and layer_range 20 put depth 50 at 10 + 100 * 20 /
        // 200 = 20. When all depths are equal, every entity gets base_layer and the division by 0
        // is avoided.
        if (spread > 0) layer += ((long long)s[LAYER] - smallest) * layer_range / spread;
        s[LAYER] = (int32_t)layer;
        e = s[NEXT_SIBLING];
    }
}
