#include "runtime/tile_mover.h"

// Until tile collision exists, an entity handed to the mover stays put.
void move_entity_with_tile_collision(int entity) { (void)entity; }
