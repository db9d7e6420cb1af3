/*
 * Changes one cell of a map's helper planes, and does nothing when the map lacks one of the three
 * planes or has no such cell.
 */
#include "editor/helper_tags.h"

#include <cstdint>

#include "core/maths.h"
#include "world/tilemaps.h"

void set_helper_tag(int tilemap, int x, int y, int layer, int dx, int dy, int tag)
{
    Tilemap *map = get_tilemap(tilemap);
    if (!map || !map->helper_tags || !map->helper_dx || !map->helper_dy) return;
    if (x < 0 || x >= map->width || y < 0 || y >= map->height || layer < 0 || layer >= map->layers) return;
    // Cells run along x, then y, then layer: in a 10 by 5 map, cell 3,2 of layer 1 is 3 + 10 * (2
    // + 5) = 73.
    long cell = (long)x + (long)map->width * ((long)y + (long)map->height * layer);
    // A drag past 127 cells must not wrap round into a vector the other way.
    map->helper_dx[cell] = (int8_t)clamp_int(dx, HELPER_VECTOR_MIN, HELPER_VECTOR_MAX);
    map->helper_dy[cell] = (int8_t)clamp_int(dy, HELPER_VECTOR_MIN, HELPER_VECTOR_MAX);
    if (tag != -1) map->helper_tags[cell] = (uint8_t)tag;
}
