// A second entity grid for finding entities near a place and for freezing
// and waking whole regions, two area queries on it, and a projection of a
// chain of entities from three dimensions. The logic frame keeps the grid
// up every frame, but nothing in the game enables it, so the upkeep returns
// at once; enabled, every part works.
#pragma once

extern unsigned char proximity_enabled;
extern int proximity_columns, proximity_rows;
// First entity of the area queries' result list (linked through QUERY_NEXT),
// -1 when empty.
extern int query_result_first;

void enable_proximity_grid();
void disable_proximity_grid();
// Disabled, and built at no frame yet, as at start.
void forget_proximity_grid();

// Fresh arrays for the collision grid's world size, every cell empty.
void build_proximity_grid();

// The per-frame upkeep (remove, then insert); nothing while disabled.
void insert_entity_proximity_grid(int entity);
void remove_entity_proximity_grid(int entity);

// The first entity of the cell, -1 for an empty cell or one outside the grid.
int get_proximity_cell(int column, int row);
// The entity after this one in its proximity cell, -1 at the end.
int get_next_in_proximity_cell(int entity);
// The entity's point (X, Y) lies in the rectangle, edges included.
bool entity_in_rect(int entity, int left, int top, int right, int bottom);

// Over the entities of the cells the rectangle covers: freezing puts living
// (new or active) entities into the paused state without saving the old
// one; waking makes paused entities new, so they run again next frame.
void freeze_outside(int left, int top, int right, int bottom);
void freeze_inside(int left, int top, int right, int bottom);
void wake_inside(int left, int top, int right, int bottom);
void wake_outside(int left, int top, int right, int bottom);
// A band of the world: kind 0 the rows above coordinate, 1 the columns right
// of it, 2 the rows below it, 3 the columns left of it.
void freeze_band(int kind, int coordinate);
void wake_band(int kind, int coordinate);

// The tests of the area queries, of a slot's value against the query's value
// or of the squared distance (QUERY_DISTANCE) against it.
enum QueryTest : int {
    QUERY_SLOT_EQUAL = 0,
    QUERY_SLOT_NOT_EQUAL = 1,
    QUERY_SLOT_ANY_BIT = 2,
    QUERY_SLOT_NO_BIT = 3,
    QUERY_SLOT_AT_LEAST = 4,
    QUERY_SLOT_AT_MOST = 5,
    QUERY_DISTANCE_AT_MOST = 6,
    QUERY_DISTANCE_AT_LEAST = 7
};

// Links every entity of the proximity grid closer than range to the querying
// entity (itself excepted) that passes the test into the result list, with
// its squared distance in QUERY_DISTANCE. Returns the number collected.
int collect_entities_near(int querying, int test, int slot, int value, int range);
// Unlinks the collected entities that fail a second test; returns how many
// remain.
int filter_collected_entities(int test, int slot, int value);

// Turns (DEPTH_X, DEPTH_Y, DEPTH_Z) of the entity and every entity after it
// through NEXT_SIBLING by three angles (1/100 degree) and places each at
// (X, Y) around the offset, with perspective unless distance is -1; LAYER is
// then spread from base_layer over layer_range by depth.
void project_entity_chain(int first, int angle_x, int angle_y, int angle_z, int x_offset, int y_offset, int base_layer,
                          int layer_range, int distance);
