// The tile collision planes of the tilemaps (each cell's block shape, solid
// sides and collision mask, and the empty runs that tilemap drawing skips),
// the selection of one map as the collision map, and the pixel queries on it
// that the mover and the tile probes are built on.
#pragma once
#include <cstdint>

#include "runtime/block_shapes.h"

struct Tileset;

// The selected collision map, cached when it is selected: the queries read
// these planes. tilemap -1 (or planes missing) means no map: every pixel is
// empty.
struct CollisionMap {
    int tilemap;
    int layers, width, height;
    int layer_cells;  // width * height
    uint8_t *shape_map;
    uint8_t *sides_map;
    uint8_t *mask_map;
    int16_t *tiles;
    int tileset;    // the collision tileset, -1 none
    int tile_size;  // its tile_size
};

// The selection itself is world's current_tilemap (world/tilemaps.h): the
// map whose zones and spawn points scripts reach too.
extern CollisionMap collision_map;

// Builds the planes of every tilemap that has a tileset.
void build_all_collision_maps(bool with_empty_runs);
// Skipped for a map without tileset, or whose tileset's tile size is not a
// power of two (with a message). Planes built earlier are replaced.
void build_tilemap_collision_maps(int tilemap, bool with_empty_runs);
void free_tilemap_collision_maps(int tilemap);
void free_all_collision_maps();
// Copies the three planes of every cell of one layer onto another: mode 0
// every cell, 1 cells whose source shape is not 0, 2 cells whose destination
// shape is 0.
void copy_collision_layer(int tilemap, int source_layer, int destination_layer, int mode);
// Makes the map the collision map and caches its planes; -1 selects none.
void select_collision_tilemap(int tilemap);
// The collision tileset's record, null when there is none.
const Tileset *get_collision_tileset();

// Writes the collision fields of a tile of the collision tileset into the
// inclusive cell rectangle of the current map, cut to the map; the tile
// plane keeps its numbers.
void stamp_tile_collision(int layer, int first_column, int first_row, int last_column, int last_row, int tile);
void stamp_tile_collision_px(int layer, int x0, int y0, int x1, int y1, int tile);
// The current map's size in pixels (0 by 0 without a map).
void get_collision_map_pixel_size(int *width, int *height);
// The tile number at a pixel of the current map, 0 outside it; the second
// form gives -1 outside it.
int get_collision_tile_at(int layer, int x, int y);
int find_collision_tile_at(int layer, int x, int y);

// The plane index of the cell holding pixel (x, y) of the layer, -1 when the
// cell lies outside the current map or the tables are not built.
inline int collision_cell_at(int layer, int x, int y)
{
    const CollisionMap &m = collision_map;
    if (!m.shape_map || shape_tables.collision_tile_size <= 0) return -1;
    int cx = x >> shape_tables.tile_shift, cy = y >> shape_tables.tile_shift;
    if ((unsigned)cx >= (unsigned)m.width || (unsigned)cy >= (unsigned)m.height ||
        (unsigned)layer >= (unsigned)m.layers)
        return -1;
    return cx + m.width * cy + m.layer_cells * layer;
}

// 1 when the pixel is solid for an entity with that tile mask.
inline int get_pixel_solid(int layer, int x, int y, int mask)
{
    int cell = collision_cell_at(layer, x, y);
    if (cell < 0 || (mask & collision_map.mask_map[cell]) == 0) return 0;
    int in = shape_tables.in_tile_mask;
    return shape_tables.pixel_mask[shape_pixel_index(collision_map.shape_map[cell], y & in, x & in)];
}

// The exposed sides of the pixel, -1 when it is empty for that mask or
// outside the map.
inline int get_pixel_edge(int layer, int x, int y, int mask)
{
    int cell = collision_cell_at(layer, x, y);
    if (cell < 0 || (mask & collision_map.mask_map[cell]) == 0) return -1;
    int in = shape_tables.in_tile_mask;
    return shape_tables.edge[shape_pixel_index(collision_map.shape_map[cell], y & in, x & in)];
}

// The step out of the pixel's solid run in the direction, 0 when the cell
// lets movement with those probe bits pass.
inline int get_push(int direction, int probe_bits, int layer, int x, int y, int mask)
{
    int cell = collision_cell_at(layer, x, y);
    if (cell < 0 || (probe_bits & collision_map.sides_map[cell]) != 0 || (mask & collision_map.mask_map[cell]) == 0)
        return 0;
    int in = shape_tables.in_tile_mask;
    return shape_tables.push[shape_push_index(collision_map.shape_map[cell], direction & 3, y & in, x & in)];
}

// Pushes until the pixel no longer blocks; the coordinate it ends on. Each
// step leaves a solid run, so the walk ends at the map's edge at the latest.
inline int walk_push_x(int direction, int probe_bits, int layer, int x, int y, int mask)
{
    for (;;) {
        int step = get_push(direction, probe_bits, layer, x, y, mask);
        if (step == 0) return x;
        x += step;
    }
}
inline int walk_push_y(int direction, int probe_bits, int layer, int x, int y, int mask)
{
    for (;;) {
        int step = get_push(direction, probe_bits, layer, x, y, mask);
        if (step == 0) return y;
        y += step;
    }
}
