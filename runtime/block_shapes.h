// The 34 block shapes of the tiles, evaluated pixel by pixel for one
// collision tile size: which pixels are solid, how far a solid pixel lies
// from the end of its solid run in each direction, and which of its sides
// are exposed. Every tile-collision test is a lookup in these tables.
#pragma once
#include <cstdint>

// Push directions.
enum PushDirection { PUSH_UP = 0, PUSH_RIGHT = 1, PUSH_DOWN = 2, PUSH_LEFT = 3 };

// Exposed-side bits of the edge table.
enum EdgeBit { EDGE_TOP = 1, EDGE_RIGHT = 2, EDGE_BOTTOM = 4, EDGE_LEFT = 8 };

// The largest tile size the tables are built for: a 256-pixel tile already
// asks for 22 MB of tables.
#define MAX_COLLISION_TILE_SIZE 256

#define SURFACE_DIRECTION_COUNT 16

struct ShapeTables {
    int collision_tile_size;  // T; -1 until the tables are built
    int in_tile_mask;         // T - 1
    int tile_start_mask;      // -T
    int tile_shift;           // log2 T
    // pixel mask [shape][row][column]: 1 solid
    int8_t *pixel_mask;
    // push table [shape][direction][row][column]: the signed step out of the
    // pixel's solid run, 0 on an empty pixel
    int16_t *push;
    // edge table [shape][row][column]: -1 empty, else the EdgeBit bits of the
    // exposed sides
    int8_t *edge;
    // properties of each tile of the collision tileset, copied at the build
    int32_t *tile_properties;
    int tile_property_count;
    // Sine and cosine of the 16 surface directions (direction i is the
    // angle i * 22.5 degrees clockwise from up); nothing in the game reads
    // them yet.
    float surface_sine[SURFACE_DIRECTION_COUNT];
    float surface_cosine[SURFACE_DIRECTION_COUNT];
};

extern ShapeTables shape_tables;

// Builds the tables for tile size T and copies the tile properties of the
// current collision tileset. A size that is not a power of two from 1 to
// MAX_COLLISION_TILE_SIZE is refused with a message and leaves the tables
// unbuilt (every pixel then reads as empty).
void build_shape_tables(int tile_size);
void free_shape_tables();
bool shape_tables_built();
// True for a power of two from 1 to MAX_COLLISION_TILE_SIZE.
bool is_collision_tile_size(int tile_size);

// The solid rows [top, bottom) of one pixel column of a shape at tile size T
// (a shape outside 0..33 is empty). The second form uses the tables' size.
void get_shape_column_span_at(int tile_size, int shape, int column, int *top, int *bottom);
void get_shape_column_span(int shape, int column, int *top, int *bottom);

// Table reads for a shape 0..33 and an in-tile pixel.
inline int shape_pixel_index(int shape, int row, int column)
{
    int t = shape_tables.collision_tile_size;
    return (shape * t + row) * t + column;
}
inline int shape_push_index(int shape, int direction, int row, int column)
{
    int t = shape_tables.collision_tile_size;
    return ((shape * 4 + direction) * t + row) * t + column;
}
