#include "runtime/collision.h"

// No collision grid exists yet: every step does nothing, so no entity gets a
// cell and no collision script runs.
void deactivate_collision_area() {}
void adopt_collision_area() {}
void update_collision_grid_size() {}
void activate_collision_area() {}
void insert_entity_collision_grid(int entity) { (void)entity; }
void remove_entity_collision_grid(int entity) { (void)entity; }
void run_collision_pass() {}
int collision_count = 0;
int actual_collision_count = 0;
