// Movement with pixel-exact collision against the tiles of the selected
// tilemap, for entities whose TILE_COLLISION_FLAGS are not 0: each axis in
// turn, x first, clipped by probes on the leading side of the tile-collision
// box, with sliding along slopes, bouncing and the tile-collision handler.
// The probe set is shared with the tile probes (runtime/tile_probes.h).
#pragma once

enum TileCollisionFlag {
    TILE_COLLISION_SLIDE_X = 0x1,
    TILE_COLLISION_SLIDE_Y = 0x2,
    TILE_COLLISION_STOP_Y_AFTER_X = 0x4,
    TILE_COLLISION_BOUNCE = 0x10,
    TILE_COLLISION_CALL_SCRIPT = 0x80,
    TILE_COLLISION_CARRY_X = 0x100,
    TILE_COLLISION_CARRY_Y = 0x200,
    TILE_COLLISION_PROBE_EVERY_ROW = 0x400,
    TILE_COLLISION_LOOK_AHEAD = 0x800,
    TILE_COLLISION_IGNORE_EMBEDDED = 0x1000
};

// Coordinates the probes work in are kept inside +-2^30 pixels, far outside
// any map, so that no sum of script values overflows.
#define TILE_PIXEL_LIMIT (1 << 30)
inline int clamp_tile_pixel(long long v)
{
    return (int)(v < -TILE_PIXEL_LIMIT ? -TILE_PIXEL_LIMIT : (v > TILE_PIXEL_LIMIT ? TILE_PIXEL_LIMIT : v));
}

// The probes of a move (or a probe) along one axis. On the x axis the
// probes lie at y coordinates, on the y axis at x coordinates.
struct ProbeSet {
    int axis;            // 0 x, 1 y
    bool forward;        // moving right or down
    int edge;            // the leading edge e
    int walk_direction;  // the push direction opposite to the movement
    int corner_count;    // 2 for a move, 0 when only middle probes are wanted
    int corner_coordinate[2];
    int corner_bits[2];
    int middle_bits;
    // The middle probes: one at single_coordinate, or two at each tile
    // boundary from boundary_first (the first boundary's tile row or column)
    // for boundary_count boundaries.
    int single_coordinate;
    int boundary_first;
    int boundary_count;
};

// The probe set of a move of the entity's box along the axis in the given
// direction, corner probes included.
void make_move_probe_set(int entity, int axis, bool forward, bool every_row, ProbeSet *set);
// Middle probes over the span [low, high] of the side: one at single, or,
// with every_row and a span over more than one tile, two at every tile
// boundary inside it.
void set_middle_probes(ProbeSet *set, int low, int high, int single, bool every_row);
int count_probes(const ProbeSet &set);
// Probe i: corners first, then the middle probes.
void get_probe(const ProbeSet &set, int i, int *coordinate, int *bits);
// The walk result q of one probe towards target t, with the look-ahead
// through the tiles between the edge and the target when asked.
int walk_probe(const ProbeSet &set, int layer, int mask, int target, int coordinate, int bits, bool look_ahead);

void move_entity_with_tile_collision(int entity);
// The allowed part of a move of d pixels (d not 0); corner 1 or 2 when that
// corner probe limited it, 0 otherwise; free 1 when the whole move passes.
int clip_move_x(int entity, int d, int *corner, bool every_row, bool look_ahead, bool ignore_embedded, int *free);
int clip_move_y(int entity, int d, int *corner, bool every_row, bool look_ahead, bool ignore_embedded, int *free);
// Moves the entity pixel by pixel along the surface from the blocking
// corner; the part of the blocked distance it could not use.
int slide_along_slope(int entity, int slide_case, int corner, int rest_x, int rest_y);
