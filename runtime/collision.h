// Entity-against-entity collision: the grid over the world and the pass
// that runs the collision scripts of overlapping entities.
#pragma once

// The per-frame grid steps, in this order, before the insertion.
void deactivate_collision_area();
void adopt_collision_area();
void update_collision_grid_size();
void activate_collision_area();

void insert_entity_collision_grid(int entity);
void remove_entity_collision_grid(int entity);
void run_collision_pass();

// Figures of the last collision pass, for the debug overlay: entity entries
// visited in the grid cells, and pairs examined against each other.
extern int collision_count;
extern int actual_collision_count;
