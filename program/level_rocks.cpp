// Layer 1 of the level map stays put on screen while the canyon of layer 0
// scrolls past: the ship and the saucers collide with it (their TILE_LAYER
// is 1). Tiles of ROCKS: 1 rock, 2 a 45-degree slope rising to the right,
// 3 one falling to the right, 4 and 5 a slope of half that gradient rising
// to the right over two tiles.
#include "program/level_rocks.h"

#include <cstring>

#include "world/tilemaps.h"

struct RockCell {
    int column, row, tile;
};

static const RockCell LEVEL_ROCKS[] = {
    // The left outcrop: a ridge of 45-degree slopes on a wider base.
    {6, 16, 2}, {7, 16, 1}, {8, 16, 1}, {9, 16, 3},
    {6, 17, 1}, {7, 17, 1}, {8, 17, 1}, {9, 17, 1}, {10, 17, 1}, {11, 17, 1},
    // The right outcrop: a gentle slope up to a shelf.
    {29, 16, 4}, {30, 16, 5}, {31, 16, 1}, {32, 16, 1},
    {29, 17, 1}, {30, 17, 1}, {31, 17, 1}, {32, 17, 1},
    // Boulders in the ship's lane.
    {12, 22, 1}, {27, 22, 1},
};

void add_level_rocks_when_made_in_code()
{
    if (tilemap_count < 1 || tilemaps[0].layers != 1 || std::strcmp(tilemaps[0].load_name, "UNSET") != 0) return;
    if (!resize_tilemap(0, 0, 0, 1)) return;
    for (const RockCell &rock : LEVEL_ROCKS) set_tile(0, 1, rock.column, rock.row, rock.tile);
}
