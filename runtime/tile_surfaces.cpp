/*
 * Finds which way a tile surface faces at a pixel, and where a point entity's next move meets a
 * tile. test_swept_point builds a segment from the current pixel to the next position, decides
 * from the solidity of its two ends which change to look for, and lets search_segment halve its
 * way to it. The point found is then passed to get_surface_direction. Nothing here moves the
 * entity; the result goes only into the caller's SweptPoint.
 */
#include "runtime/tile_surfaces.h"

#include <cstdint>
#include <cstdlib>

#include "runtime/entities.h"
#include "runtime/tile_collision_maps.h"
#include "runtime/tile_mover.h"
#include "world/tilesets.h"

// Indexed by block shape number, so it needs an entry for every shape below BLOCK_SHAPE_COUNT, the
// bound checked before the lookup.
static const int SHAPE_SURFACE_DIRECTIONS[34] = {0,  0, 10, 6, 14, 2, 9,  9, 7, 7,  15, 15, 1, 1, 11, 11, 13,
                                                 13, 5, 5,  3, 3,  4, 12, 8, 0, 14, 2,  10, 6, 6, 10, 2,  14};

int get_surface_direction(int layer, int x, int y)
{
    int cell = collision_cell_at(layer, x, y);
    if (cell < 0) return -1;
    const int last = shape_tables.in_tile_mask;
    const int column = x & last, row = y & last;
    // Corners are tested before edges because a corner pixel satisfies both. With 16-pixel tiles
    // the mask is 15: x 32 is column 0 and x 47 column 15.
    const bool left = column == 0, right = column == last, top = row == 0, bottom = row == last;
    if (left && top) return 14;
    if (left && bottom) return 10;
    if (right && top) return 2;
    if (right && bottom) return 6;
    if (left) return 12;
    if (right) return 4;
    if (top) return 0;
    if (bottom) return 8;
    const int shape = collision_map.shape_map[cell];
    return shape < BLOCK_SHAPE_COUNT ? SHAPE_SURFACE_DIRECTIONS[shape] : 0;
}

// The SOLID SIDES bit of the movement a direction code stands for.
static int sweep_side_bit(int code)
{
    switch (code) {
    case SWEEP_UP: return SIDE_UP;
    case SWEEP_UP | SWEEP_RIGHT: return SIDE_UP_RIGHT;
    case SWEEP_RIGHT: return SIDE_RIGHT;
    case SWEEP_DOWN | SWEEP_RIGHT: return SIDE_DOWN_RIGHT;
    case SWEEP_DOWN: return SIDE_DOWN;
    case SWEEP_DOWN | SWEEP_LEFT: return SIDE_DOWN_LEFT;
    case SWEEP_LEFT: return SIDE_LEFT;
    case SWEEP_UP | SWEEP_LEFT: return SIDE_UP_LEFT;
    default: return 0;
    }
}

// The sides value of the cell holding the pixel, -1 outside the map.
static int sides_at(int layer, int x, int y)
{
    int cell = collision_cell_at(layer, x, y);
    return cell < 0 ? -1 : collision_map.sides_map[cell];
}

struct Segment {
    int x0, y0, x1, y1;
    int layer, mask;
};

static void point_at(const Segment &s, float f, int *x, int *y)
{
    *x = clamp_tile_pixel(s.x0 + (long long)(((double)s.x1 - s.x0) * f));
    *y = clamp_tile_pixel(s.y0 + (long long)(((double)s.y1 - s.y0) * f));
}

// Halves the step along the segment from one half down to about a pixel;
// the start never passes the test, the end does. Returns the fraction of
// the first point found to pass.
template <typename Test> static float search_segment(const Segment &s, Test passes)
{
    const long long dx = std::llabs((long long)s.x1 - s.x0);
    const long long dy = std::llabs((long long)s.y1 - s.y0);
    const double length = (double)(dx > dy ? dx : dy);
    float low = 0.0f, high = 1.0f;
    // low stays at a failing fraction and high at a passing one. On an 8-pixel segment that turns
    // solid at pixel 5, the tests fall on pixels 4, 6 and 5, and 0.625 is returned.
    for (float step = 0.5f; step > 0.0f; step *= 0.5f) {
        float middle = low + step;
        int x, y;
        point_at(s, middle, &x, &y);
        if (passes(x, y)) high = middle;
        else low = middle;
        if (step * length <= 1.0) break;
    }
    return high;
}

int test_swept_point(int entity, SweptPoint *hit)
{
    if (!is_entity_index(entity)) return 0;
    const int32_t *e = entity_table[entity].slots;
    if (e[COLLISION_SHAPE] != COLLISION_SHAPE_POINT) return 0;
    const int shift = e[FIXED_SHIFT] & 31;
    Segment s;
    s.x0 = e[X];
    s.y0 = e[Y];
    // Unsigned sums wrap where signed ones would be undefined; the cast back comes before the
    // shift, so negative positions keep their sign.
    s.x1 = (int32_t)((uint32_t)e[FIXED_X] + (uint32_t)e[VEL_X] + (uint32_t)e[CONVEYOR_X]) >> shift;
    s.y1 = (int32_t)((uint32_t)e[FIXED_Y] + (uint32_t)e[VEL_Y] + (uint32_t)e[CONVEYOR_Y]) >> shift;
    s.layer = e[TILE_LAYER];
    s.mask = e[TILE_MASK];
    const bool start_solid = get_pixel_solid(s.layer, s.x0, s.y0, s.mask) != 0;
    const bool end_solid = get_pixel_solid(s.layer, s.x1, s.y1, s.mask) != 0;
    if (!end_solid) return 0;
    float fraction;
    int result;
    if (!start_solid) {
        // The code can't be 0 here: one end is free and the other solid, so they are different
        // pixels.
        const int code = (s.x1 > s.x0   ? SWEEP_RIGHT
                          : s.x1 < s.x0 ? SWEEP_LEFT
                                        : 0) |
                         (s.y1 > s.y0   ? SWEEP_DOWN
                          : s.y1 < s.y0 ? SWEEP_UP
                                        : 0);
        // The collision planes hold the directions a cell lets pass.
        if ((sweep_side_bit(code) & sides_at(s.layer, s.x1, s.y1)) != 0) return 0;
        fraction = search_segment(s, [&](int x, int y) { return get_pixel_solid(s.layer, x, y, s.mask) != 0; });
        result = 1;
    } else {
        const int start_sides = sides_at(s.layer, s.x0, s.y0);
        // Equal sides at both ends count as one continuous solid, so there is no boundary to
        // report.
        if (sides_at(s.layer, s.x1, s.y1) == start_sides) return 0;
        fraction = search_segment(s, [&](int x, int y) { return sides_at(s.layer, x, y) != start_sides; });
        result = 2;
    }
    // The first write to hit, after the last return of 0.
    point_at(s, fraction, &hit->x, &hit->y);
    hit->direction = get_surface_direction(s.layer, hit->x, hit->y);
    hit->fraction = fraction;
    return result;
}
