// Entity-against-entity collision: the grid over the world and the pass
// that runs the collision scripts of overlapping entities.
#pragma once

// The grid's size and arrays. Cell lists hold entities through links of the
// engine's own (copied into CELL_PREV, CELL_NEXT and COLLISION_CELL for the
// scripts to read), so a script that writes those slots changes no list.
struct CollisionGrid {
    int requested_world_width, requested_world_height, requested_cell_shift;
    int world_width, world_height, cell_shift;
    int columns, rows, cell_count;
    int *cell_first;  // first entity of each cell's list; -1 empty, -2 inactive
    int *cell_last;
    int *cell_mask;  // OR of the COLLISION_TYPE of the cell's entities this frame
    unsigned char grid_exists;
    int area_x, area_y, area_width, area_height;
    int requested_area_x, requested_area_y, requested_area_width, requested_area_height;
};
extern CollisionGrid collision_grid;

// Cell values of cell_first and cell_last.
#define CELL_EMPTY -1
#define CELL_INACTIVE -2

// Cells the grid may have. Far above any arcade world (a 65536-pixel square
// in 64-pixel cells is a million), and it bounds what a stray size asks of
// memory.
#define MAX_COLLISION_CELLS (1 << 22)

// How far around its own extent a tester looks for the points of others.
#define COLLISION_SEARCH_MARGIN 64

// Script requests, taken at the next grid frame.
void request_collision_world_size(int width, int height, int cell_shift);
void request_collision_area(int x, int y, int width, int height);
void free_collision_grid();
void clear_collision_areas();
void build_collision_grid();

// The per-frame grid steps, in this order, before the insertion.
void deactivate_collision_area();
void adopt_collision_area();
void update_collision_grid_size();
void activate_collision_area();

void insert_entity_collision_grid(int entity);
void remove_entity_collision_grid(int entity);
void run_collision_pass();
// One hit: damage both ways, last colliders, the other's collision script
// and then the tester's. True when the tester is no longer alive.
bool resolve_collision(int tester, int other);

// The entity table was reset under the grid (new game, restart): every cell
// list is emptied and a pass under way ends after the current handler.
void forget_collision_grid_entities();

// The cell of a world point, or -1 when it lies outside the grid.
int get_collision_cell(int x, int y);
// The cell whose list holds the entity this frame, -1 none.
int get_entity_collision_cell(int entity);
// The entity after this one in its cell's list, -1 at the end or none.
int get_next_in_collision_cell(int entity);

// Figures of the last collision pass, for the debug overlay: entity entries
// visited in the grid cells, and pairs examined against each other.
extern int collision_count;
extern int actual_collision_count;
