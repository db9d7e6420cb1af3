// Movement with pixel-exact collision against the tiles of the selected
// tilemap, for entities whose TILE_COLLISION_FLAGS are not 0.
#pragma once

void move_entity_with_tile_collision(int entity);
