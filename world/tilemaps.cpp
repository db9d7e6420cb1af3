// The tilemap store, cell access and the tile mode's block operations.
#include "world/tilemaps.h"

#include <cstdlib>
#include <cstring>

Tilemap *tilemaps = nullptr;
int tilemap_count = 0;
int next_map_uid = 0;
int current_tilemap = -1;

void destroy_all_tilemaps()
{
    free(tilemaps);
    tilemaps = nullptr;
    tilemap_count = 0;
    current_tilemap = -1;
}
