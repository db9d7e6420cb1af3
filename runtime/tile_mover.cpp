/*
 * Moves an entity by one frame through the selected collision map, first along x and then along y
 * from where x ended. On each axis, probes on the leading edge of the tile box are walked back
 * from the target out of solid pixels, and the shortest move found wins. A move stopped at a
 * corner may go on as a slide along a slope, and then bounce and script handler follow. Position
 * is held in fixed point and in pixels; the fixed value is written first and the pixels are
 * derived from it.
 */
#include "runtime/tile_mover.h"

#include <cstdint>

#include "core/maths.h"
#include "runtime/command_helpers.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/tile_collision_maps.h"
#include "world/tilesets.h"

// --- the probe set ------------------------------------------------------------

// The current map's extent along the axis in pixels, 0 without a map.
static int map_extent(int axis)
{
    if (!collision_map.shape_map || !shape_tables_built()) return 0;
    long long cells = axis == 0 ? collision_map.width : collision_map.height;
    return clamp_tile_pixel(cells << shape_tables.tile_shift);
}

// Chooses between one middle probe and a pair at each tile boundary between low and high. A
// boundary_count of -1 stands for the single probe, while 0 means no middle probe at all. With
// 16-pixel tiles, low 10 and high 40 span tiles 0 to 2 and give two boundaries.
void set_middle_probes(ProbeSet *set, int low, int high, int single, bool every_row)
{
    set->single_coordinate = single;
    set->boundary_first = 0;
    set->boundary_count = -1;
    if (!shape_tables_built()) return;
    const int s = shape_tables.tile_shift;
    const int r0 = low >> s, r1 = high >> s;
    if (!every_row || r0 >= r1) return;
    // Boundaries with both probes outside the map find nothing.
    const int cells = set->axis == 0 ? collision_map.height : collision_map.width;
    // Boundary n lies between tiles n and n + 1, so -1 is the map's near edge and cells - 1 its
    // far edge. The cut also keeps the number of probes bounded for a huge box.
    int first = r0 < -1 ? -1 : r0;
    int last = r1 > cells ? cells : r1;
    set->boundary_first = first;
    set->boundary_count = last > first ? last - first : 0;
}

void make_move_probe_set(int entity, int axis, bool forward, bool every_row, ProbeSet *set)
{
    const int32_t *e = entity_table[entity].slots;
    const long long x = e[X], y = e[Y];
    const long long left = e[TILE_BOX_LEFT], top = e[TILE_BOX_TOP], right = e[TILE_BOX_RIGHT],
                    bottom = e[TILE_BOX_BOTTOM];
    set->axis = axis;
    set->forward = forward;
    set->corner_count = 2;
    if (axis == 0) {
        set->edge = clamp_tile_pixel(forward ? x + right : x - left);
        // The walk runs against the move, because a probe starts at the target and is pushed back
        // towards the box.
        set->walk_direction = forward ? PUSH_LEFT : PUSH_RIGHT;
        set->corner_coordinate[0] = clamp_tile_pixel(y - top);
        set->corner_coordinate[1] = clamp_tile_pixel(y + bottom);
        // Index 0 is the corner with the smaller coordinate, here the top one. clip_move reports
        // it as corner 1 and SLIDE_RULES is indexed by that number, so the order must stay the
        // same in all three places.
        set->corner_bits[0] = forward ? SIDE_UP_RIGHT : SIDE_UP_LEFT;
        set->corner_bits[1] = forward ? SIDE_DOWN_RIGHT : SIDE_DOWN_LEFT;
        set->middle_bits = forward ? SIDE_RIGHT : SIDE_LEFT;
        set_middle_probes(set, set->corner_coordinate[0], set->corner_coordinate[1], clamp_tile_pixel(y), every_row);
    } else {
        set->edge = clamp_tile_pixel(forward ? y + bottom : y - top);
        set->walk_direction = forward ? PUSH_UP : PUSH_DOWN;
        set->corner_coordinate[0] = clamp_tile_pixel(x - left);
        set->corner_coordinate[1] = clamp_tile_pixel(x + right);
        set->corner_bits[0] = forward ? SIDE_DOWN_LEFT : SIDE_UP_LEFT;
        set->corner_bits[1] = forward ? SIDE_DOWN_RIGHT : SIDE_UP_RIGHT;
        set->middle_bits = forward ? SIDE_DOWN : SIDE_UP;
        set_middle_probes(set, set->corner_coordinate[0], set->corner_coordinate[1], clamp_tile_pixel(x), every_row);
    }
}

int count_probes(const ProbeSet &set)
{
    // Each boundary has a probe on either side: two corners and two boundaries make 6 probes.
    return set.corner_count + (set.boundary_count < 0 ? 1 : 2 * set.boundary_count);
}

void get_probe(const ProbeSet &set, int i, int *coordinate, int *bits)
{
    if (i < set.corner_count) {
        *coordinate = set.corner_coordinate[i];
        *bits = set.corner_bits[i];
        return;
    }
    *bits = set.middle_bits;
    int j = i - set.corner_count;
    if (set.boundary_count < 0) {
        *coordinate = set.single_coordinate;
        return;
    }
    const int S = shape_tables.collision_tile_size;
    // Even j gives the last pixel before the boundary and odd j the first one after it: 15 and 16
    // for boundary 0 with 16-pixel tiles.
    int row = set.boundary_first + j / 2;
    *coordinate = j % 2 == 0 ? row * S + S - 1 : (row + 1) * S;
}

static inline int walk_at(const ProbeSet &set, int layer, int mask, int along, int coordinate, int bits)
{
    if (set.axis == 0) return walk_push_x(set.walk_direction, bits, layer, along, coordinate, mask);
    return walk_push_y(set.walk_direction, bits, layer, coordinate, along, mask);
}

// Gives the coordinate along the axis where the probe comes to rest, which is t itself when
// nothing blocks. A walk from the target alone misses a wall that lies wholly between edge and
// target; look_ahead covers this with further walks from the tiles between.
int walk_probe(const ProbeSet &set, int layer, int mask, int t, int coordinate, int bits, bool look_ahead)
{
    int q = walk_at(set, layer, mask, t, coordinate, bits);
    if (!look_ahead || q != t || !shape_tables_built()) return q;
    const int S = shape_tables.collision_tile_size, s = shape_tables.tile_shift;
    const int e = set.edge;
    if ((t >> s) == (e >> s)) return q;
    // Back from the target a tile at a time through the tiles between; the
    // first step always walks, in the edge's own tile when the target lies
    // in the next one. Tiles off the map are empty, so the walk jumps to the
    // map's edge, but only when the full walk would go on that far.
    const int last = map_extent(set.axis) - 1;
    int u;
    if (set.forward) {
        // This is the last pixel of the target's tile, and the loop steps back before it walks.
        // With 16-pixel tiles, edge 10 and target 50, u starts at 63 and the walks begin at 47, 31
        // and 15, as long as each finds nothing.
        u = t | (S - 1);
        if (u - S > last) {
            if (last <= e) return t;
            u = last + S;
        }
        do {
            u -= S;
            q = walk_at(set, layer, mask, u, coordinate, bits);
        } while (q == u && u - S > e && u - S >= 0);
    } else {
        // The mirror case starts from the first pixel of the target's tile: edge 50 and target 5
        // give walks from 16, 32 and 48.
        u = t & -S;
        if (u + S < 0) {
            if (e <= 0) return t;
            u = -S;
        }
        do {
            u += S;
            q = walk_at(set, layer, mask, u, coordinate, bits);
        } while (q == u && u + S < e && u + S <= last);
    }
    // The last walk began at u, so an unmoved q means that nothing was met and the full target t
    // is the answer, not u.
    return q == u ? t : q;
}

// --- clipping -------------------------------------------------------------------

static int clip_move(int entity, int axis, int d, int *corner, bool every_row, bool look_ahead, bool ignore_embedded,
                     int *free)
{
    const int32_t *slots = entity_table[entity].slots;
    const int layer = slots[TILE_LAYER], mask = slots[TILE_MASK];
    const bool forward = d > 0;
    ProbeSet set;
    make_move_probe_set(entity, axis, forward, every_row, &set);
    const int e = set.edge;
    const int t = clamp_tile_pixel((long long)e + d);
    bool clip = false;
    int best = d, best_corner = 0;
    const int count = count_probes(set);
    for (int i = 0; i < count; i++) {
        int p, bits;
        get_probe(set, i, &p, &bits);
        int q = walk_probe(set, layer, mask, t, p, bits, look_ahead);
        // Comparing with the edge tells a wall ahead from one the box is already in. With edge 100
        // and target 108, q 104 is blocked after 4 pixels, q 95 is embedded and q 108 is free.
        bool embedded = forward ? q < e : q > e;
        bool blocked = forward ? (e <= q && q < t) : (t < q && q <= e);
        if (embedded) {
            // This assigns clip and leaves best alone, so an embedded probe overrides the verdict
            // of the probes before it, while a blocked one after it sets clip again. The result
            // therefore depends on the probe order.
            clip = ignore_embedded;
        } else if (blocked) {
            clip = true;
            int move = q - e;
            // Only a strictly shorter move replaces the best one. Corners are probed first, so a
            // tie with a middle probe keeps the corner, and with it the chance to slide.
            if (forward ? move < best : move > best) {
                best = move;
                best_corner = i < set.corner_count ? i + 1 : 0;
            }
        }
    }
    if (!clip) {
        *corner = 0;
        *free = 1;
        return d;
    }
    *corner = best_corner;
    *free = 0;
    return best;
}

int clip_move_x(int entity, int d, int *corner, bool every_row, bool look_ahead, bool ignore_embedded, int *free)
{
    return clip_move(entity, 0, d, corner, every_row, look_ahead, ignore_embedded, free);
}

int clip_move_y(int entity, int d, int *corner, bool every_row, bool look_ahead, bool ignore_embedded, int *free)
{
    return clip_move(entity, 1, d, corner, every_row, look_ahead, ignore_embedded, free);
}

// --- sliding --------------------------------------------------------------------

struct SlideRule {
    // One of the two is 0; the other gives the axis and direction of the move being finished.
    int step_x, step_y;
    bool start_right, start_bottom;  // which box corner the walk starts at
    // Scaled by the box's width and height, these lead from the walking corner to the two corners
    // on the side the slide pushes towards. Moving down at the bottom left corner, they are the
    // bottom right and the top right.
    int check_w[2], check_h[2];      // the checked corners, in units of W and H
    // The side that a hit pixel must have exposed for the walk to step aside by side_x, side_y; on
    // another hit the step is taken back.
    int surface_bit;
    int side_x, side_y;
};

// [case][corner - 1]
static const SlideRule SLIDE_RULES[4][2] = {
    // case 0: moving down
    {{0, 1, false, true, {1, 1}, {0, -1}, EDGE_RIGHT, 1, 0}, {0, 1, true, true, {-1, -1}, {0, -1}, EDGE_LEFT, -1, 0}},
    // case 1: moving left
    {{-1, 0, false, false, {0, 1}, {1, 1}, EDGE_BOTTOM, 0, 1}, {-1, 0, false, true, {0, 1}, {-1, -1}, EDGE_TOP, 0, -1}},
    // case 2: moving up
    {{0, -1, false, false, {1, 1}, {0, 1}, EDGE_RIGHT, 1, 0}, {0, -1, true, false, {-1, -1}, {0, 1}, EDGE_LEFT, -1, 0}},
    // case 3: moving right
    {{1, 0, true, false, {0, -1}, {1, 1}, EDGE_BOTTOM, 0, 1}, {1, 0, true, true, {0, -1}, {-1, -1}, EDGE_TOP, 0, -1}},
};

static inline bool solid_at(int layer, long long x, long long y, int mask)
{
    return get_pixel_solid(layer, clamp_tile_pixel(x), clamp_tile_pixel(y), mask) != 0;
}

// Pulls a velocity halfway toward the distance a slide moved.
static void carry_velocity(int32_t *velocity, long long moved, int shift)
{
    int32_t pixels = *velocity >> shift;
    // Acts only when the slide went further in its direction than the velocity does, so a faster
    // one is never slowed. With a shift of 8, velocity 0 and 4 pixels moved, the target is 1024
    // and the velocity becomes 512.
    if ((moved < 0 && pixels > moved) || (moved > 0 && pixels < moved)) {
        long long target = (long long)(pixels_to_fixed((int32_t)moved, shift));
        *velocity = wrap_int32(*velocity + (target - *velocity) / 2);
    }
}

int slide_along_slope(int entity, int slide_case, int corner, int rest_x, int rest_y)
{
    // Only the mover calls it, with a case and a corner from the table.
    if (slide_case < 0 || slide_case > 3 || corner < 1 || corner > 2)
        return slide_case == 1 || slide_case == 3 ? rest_x : rest_y;
    int32_t *e = entity_table[entity].slots;
    const SlideRule &rule = SLIDE_RULES[slide_case][corner - 1];
    const int layer = e[TILE_LAYER], mask = e[TILE_MASK];
    const long long L = e[TILE_BOX_LEFT], T = e[TILE_BOX_TOP], R = e[TILE_BOX_RIGHT], B = e[TILE_BOX_BOTTOM];
    const long long W = L + R, H = T + B;
    const bool horizontal = rule.step_x != 0;
    // The count of pixel steps: a rest of -5 with step -1 gives 5. A rest of 0 or of the opposite
    // sign gives no step.
    const long long n = horizontal ? (long long)rest_x * rule.step_x : (long long)rest_y * rule.step_y;
    const long long start_x = rule.start_right ? e[X] + R : e[X] - L;
    const long long start_y = rule.start_bottom ? e[Y] + B : e[Y] - T;
    long long x = start_x, y = start_y;
    const long long off_x[2] = {rule.check_w[0] * W, rule.check_w[1] * W};
    const long long off_y[2] = {rule.check_h[0] * H, rule.check_h[1] * H};
    const bool have_map = collision_map.shape_map != nullptr && shape_tables_built();
    const long long map_w = map_extent(0), map_h = map_extent(1);
    const long long reach_w = W > 0 ? W : 0, reach_h = H > 0 ? H : 0;

    // Each pass tries one pixel of the walk, plus one sideways when it meets a slope. Moving down
    // 3 at the bottom left corner, along pixels open to the right, ends 3 lower and 3 to the right
    // with a rest of 0.
    for (long long k = 0; k < n; k++) {
        // Once the point and the corners it checks are past the map in the
        // walk's direction, every later step is free.
        bool beyond = !have_map || (rule.step_x > 0 && x - reach_w >= map_w) || (rule.step_x < 0 && x + reach_w < 0) ||
                      (rule.step_y > 0 && y - reach_h >= map_h) || (rule.step_y < 0 && y + reach_h < 0);
        if (beyond) {
            // Takes all remaining steps at once, so a huge velocity off the map does not loop
            // pixel by pixel.
            x += rule.step_x * (n - k);
            y += rule.step_y * (n - k);
            break;
        }
        const long long px = x, py = y;
        x += rule.step_x;
        y += rule.step_y;
        int edge = get_pixel_edge(layer, clamp_tile_pixel(x), clamp_tile_pixel(y), mask);
        if (edge != -1) {
            if (edge & rule.surface_bit) {
                x += rule.side_x;
                y += rule.side_y;
            } else {
                x = px;
                y = py;
            }
        }
        // The edge lookup covered only the walking corner. If either far corner would now be
        // solid, the whole step is undone, sideways part included, and the walk ends below.
        if (solid_at(layer, x + off_x[0], y + off_y[0], mask) || solid_at(layer, x + off_x[1], y + off_y[1], mask)) {
            x = px;
            y = py;
        }
        if (x == px && y == py) break;
    }

    const long long moved_x = x - start_x, moved_y = y - start_y;
    const int shift = e[FIXED_SHIFT] & 31;
    // Adding the moved pixels to the fixed position keeps its fraction; X and Y are then derived
    // again so that both forms agree.
    e[FIXED_X] = wrap_int32((long long)e[FIXED_X] + pixels_to_fixed(wrap_int32(moved_x), shift));
    e[FIXED_Y] = wrap_int32((long long)e[FIXED_Y] + pixels_to_fixed(wrap_int32(moved_y), shift));
    e[X] = fixed_to_pixels(e[FIXED_X], shift);
    e[Y] = fixed_to_pixels(e[FIXED_Y], shift);
    const int flags = e[TILE_COLLISION_FLAGS];
    if (horizontal) {
        // Only the velocity across the walk is changed. The return value is what is left along the
        // walk's own axis, 0 when every step was taken.
        if (flags & TILE_COLLISION_CARRY_Y) carry_velocity(&e[VEL_Y], moved_y, shift);
        return wrap_int32((long long)rest_x - moved_x);
    }
    if (flags & TILE_COLLISION_CARRY_X) carry_velocity(&e[VEL_X], moved_x, shift);
    return wrap_int32((long long)rest_y - moved_y);
}

// --- one frame's movement ---------------------------------------------------------

static inline int32_t add_wrapped(int32_t a, int32_t b, int32_t c)
{
    // Unsigned addition wraps round by definition, where a signed overflow would be undefined.
    return (int32_t)((uint32_t)a + (uint32_t)b + (uint32_t)c);
}

// Runs the tile-collision handler when the entity asks for it; false when
// the entity is no longer active afterwards (the move ends). The pass goes
// on with the successor that creation and kill operations keep up to date.
static bool run_tile_collision_handler(int entity, int side, int axis)
{
    int32_t *e = entity_table[entity].slots;
    int line = e[TILE_COLLISION_LINE];
    if ((e[TILE_COLLISION_FLAGS] & TILE_COLLISION_CALL_SCRIPT) == 0 || line == 0 || line == -1 ||
        !may_run_entity_script(entity))
        return true;
    // Side and axis are stored before the run so that the script can read them.
    e[TILE_HIT_SIDE] = side;
    e[TILE_HIT_AXIS] = axis;
    run_entity_script(entity, line);
    return e[STATE] == ENTITY_STATE_ACTIVE;
}

static void bounce(int32_t *e, int velocity, int percent)
{
    // Multiplying in long long before dividing keeps the precision and avoids overflow: 400 at -50
    // percent becomes -200, and 0 percent stops the entity.
    e[velocity] = wrap_int32((long long)e[velocity] * e[percent] / 100);
}

void move_entity_with_tile_collision(int entity)
{
    if (!is_entity_index(entity)) return;
    int32_t *e = entity_table[entity].slots;
    if (e[TILE_MOVE_OFF] != 0) return;
    // This copy steers both axes, while the bounce and handler tests read the slot afresh, so a
    // change made by the x handler reaches those tests on y but not the probing or sliding.
    const int flags = e[TILE_COLLISION_FLAGS];
    const bool every_row = flags & TILE_COLLISION_PROBE_EVERY_ROW;
    const bool look_ahead = flags & TILE_COLLISION_LOOK_AHEAD;
    const bool ignore_embedded = flags & TILE_COLLISION_IGNORE_EMBEDDED;
    int corner, free;

    int shift = e[FIXED_SHIFT] & 31;
    int32_t target = add_wrapped(e[FIXED_X], e[VEL_X], e[CONVEYOR_X]);
    // Whole pixels to cross: with a shift of 8, X 10, FIXED_X 2600 and a velocity of 100, the
    // target 2700 is still pixel 10, so dx is 0 and only the fraction advances, with no probing.
    const int dx = wrap_int32((long long)(target >> shift) - e[X]);
    int allowed_x = 0;
    if (dx == 0) {
        e[FIXED_X] = target;
        e[X] = e[FIXED_X] >> shift;
    } else {
        int a = clip_move_x(entity, dx, &corner, every_row, look_ahead, ignore_embedded, &free);
        allowed_x = a;
        if (free) {
            e[FIXED_X] = target;
            e[X] = e[FIXED_X] >> shift;
        } else {
            // Adds the allowed whole pixels to the old position, so the fraction stays that of
            // before the move and not the target's.
            e[FIXED_X] = add_wrapped(e[FIXED_X], pixels_to_fixed(a, shift), 0);
            e[X] = e[FIXED_X] >> shift;
            int rest = wrap_int32((long long)dx - a);
            bool blocked = true;
            // Corner 0 means that a middle probe stopped the move or that no probe shortened it,
            // and neither gives a slope corner to follow.
            if ((flags & TILE_COLLISION_SLIDE_X) && corner != 0) {
                rest = slide_along_slope(entity, rest < 0 ? 1 : 3, corner, rest, 0);
                // A slide that used up the whole rest counts as no collision on x: neither bounce
                // nor handler follows.
                blocked = rest != 0;
            }
            if (blocked) {
                if (e[TILE_COLLISION_FLAGS] & TILE_COLLISION_BOUNCE) bounce(e, VEL_X, BOUNCE_X);
                // When the handler leaves the entity inactive, the whole move ends here, y half
                // included.
                if (!run_tile_collision_handler(entity, dx > 0 ? 1 : 3, 0)) return;
            }
        }
    }

    // The handler may have changed the shift with the rest of the slots.
    shift = e[FIXED_SHIFT] & 31;
    // Worked out only now, because a slide or the handler in the x half may have changed the y
    // position and velocity.
    target = add_wrapped(e[FIXED_Y], e[VEL_Y], e[CONVEYOR_Y]);
    const int dy = wrap_int32((long long)(target >> shift) - e[Y]);
    if (dy == 0) {
        e[FIXED_Y] = target;
        e[Y] = e[FIXED_Y] >> shift;
        return;
    }
    // allowed_x is the clipped move before any slide, so with this flag even an x move that slid
    // all the way holds y back, and FIXED_Y stays as it is.
    if (dx != allowed_x && (flags & TILE_COLLISION_STOP_Y_AFTER_X)) return;
    int a = clip_move_y(entity, dy, &corner, every_row, look_ahead, ignore_embedded, &free);
    if (free) {
        e[FIXED_Y] = target;
        e[Y] = e[FIXED_Y] >> shift;
        return;
    }
    e[FIXED_Y] = add_wrapped(e[FIXED_Y], pixels_to_fixed(a, shift), 0);
    e[Y] = e[FIXED_Y] >> shift;
    int rest = wrap_int32((long long)dy - a);
    if ((flags & TILE_COLLISION_SLIDE_Y) && corner != 0)
        rest = slide_along_slope(entity, rest < 0 ? 2 : 0, corner, 0, rest);
    // On y, a slide that used up the rest only skips the bounce; the handler below is still
    // called, unlike on x.
    if (rest != 0 && (e[TILE_COLLISION_FLAGS] & TILE_COLLISION_BOUNCE)) bounce(e, VEL_Y, BOUNCE_Y);
    run_tile_collision_handler(entity, dy > 0 ? 2 : 0, 1);
}
