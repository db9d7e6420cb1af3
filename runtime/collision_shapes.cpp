/*
 * Decides whether the collision shapes of two entities touch. entity_shapes_touch picks a test
 * from both COLLISION_SHAPE slots, builds world boxes or turned boxes from the slots where needed,
 * and hands them to the test for that pair. A turned box is made in two steps, init_rotated_box
 * and then turn_rotated_box once, because the second replaces the relative corners with world
 * ones. Tests on turned boxes rest on edge_side, those on circles mostly on squared_distance.
 * Nothing is kept between calls.
 */
#include "runtime/collision_shapes.h"

#include <cmath>

#include "core/maths.h"
#include "core/trig.h"
#include "runtime/entities.h"

// Squares and sums of squares of 32-bit differences, unsigned: a difference
// of two positions needs 33 bits and its square 66, so a sum that would not
// fit saturates (it is then farther than any radius reaches).
static inline uint64_t square(long long v)
{
    // A difference of two 32-bit values is at most 2^32 - 1 in size, so its square still fits in
    // 64 unsigned bits.
    uint64_t u = (uint64_t)(v < 0 ? -v : v);
    return u * u;
}

static inline uint64_t squared_distance(long long dx, long long dy)
{
    uint64_t a = square(dx), b = square(dy);
    // The room left above b is compared before adding, since the sum itself would wrap and make a
    // far point look near.
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// A 64-bit sum or difference brought back into the 32-bit range by
// saturating: a box edge a script pushed past the range stays at its end
// rather than wrapping to the other side of the world.
static inline int saturate_int32(long long v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int)v;
}

// left and top are distances from the centre, hence the minus signs: 10, 5, 20, 15 gives corners
// (-10, -5), (20, -5), (20, 15), (-10, 15). Negation is done in 64 bits because the lowest int has
// no positive counterpart; it becomes INT32_MAX.
void init_rotated_box(RotatedBox &box, int x, int y, int left, int top, int right, int bottom, float angle)
{
    box.centre_x = x;
    box.centre_y = y;
    box.angle = angle;
    box.cosine = std::cos(angle);
    box.sine = std::sin(angle);
    const int rx[4] = {saturate_int32(-(long long)left), right, right, saturate_int32(-(long long)left)};
    const int ry[4] = {saturate_int32(-(long long)top), saturate_int32(-(long long)top), bottom, bottom};
    for (int i = 0; i < 4; i++) {
        box.corner_x[i] = rx[i];
        box.corner_y[i] = ry[i];
    }
}

// Expects corners still relative to the centre; a second call would turn world positions as if
// they were offsets. With y down, a positive angle turns counter-clockwise on screen: a quarter
// turn takes (10, 0) to (0, -10).
void turn_rotated_box(RotatedBox &box)
{
    float cs = box.cosine, sn = box.sine;
    for (int i = 0; i < 4; i++) {
        float a = (float)box.corner_x[i], b = (float)box.corner_y[i];
        // Each turned offset is truncated before the centre is added, so a
        // box has the same corners wherever it stands.
        long long x = (long long)box.centre_x + truncate_to_int(a * cs + b * sn);
        long long y = (long long)box.centre_y + truncate_to_int(-a * sn + b * cs);
        box.corner_x[i] = saturate_int32(x);
        box.corner_y[i] = saturate_int32(y);
    }
}

// After a turn any corner may be the leftmost or topmost, so all four are compared.
void rotated_box_bounds(const RotatedBox &box, int &left, int &top, int &right, int &bottom)
{
    left = right = box.corner_x[0];
    top = bottom = box.corner_y[0];
    for (int i = 1; i < 4; i++) {
        left = min_int(left, box.corner_x[i]);
        right = max_int(right, box.corner_x[i]);
        top = min_int(top, box.corner_y[i]);
        bottom = max_int(bottom, box.corner_y[i]);
    }
}

bool rotated_bounds_overlap(const RotatedBox &a, const RotatedBox &b)
{
    int al, at, ar, ab, bl, bt, br, bb;
    rotated_box_bounds(a, al, at, ar, ab);
    rotated_box_bounds(b, bl, bt, br, bb);
    return boxes_overlap(al, at, ar, ab, bl, bt, br, bb);
}

// The side of (px, py) against edge i (corner i to corner i + 1): 0 or
// above is the inner side or the edge itself.
static long long edge_side(const RotatedBox &box, int i, long long px, long long py)
{
    // The mask wraps edge 3 back to corner 0, closing the outline.
    int j = (i + 1) & 3;
    long long x0 = box.corner_x[i], y0 = box.corner_y[i];
    // Cross product of the edge and the point. For the edge (0, 0) to (10, 0), the point (5, 3)
    // gives 30, the inner side as y runs down, and (5, -3) gives -30.
    return ((long long)box.corner_x[j] - x0) * (py - y0) - ((long long)box.corner_y[j] - y0) * (px - x0);
}

// Inside means on the inner side of all four edges, so a point lying on an edge counts as inside.
// This relies on the corner order set by init_rotated_box.
bool point_in_rotated_box(const RotatedBox &box, int x, int y)
{
    for (int i = 0; i < 4; i++)
        if (edge_side(box, i, x, y) < 0) return false;
    return true;
}

// Runs from cheap to costly: upright bounds first, then the corners of each box inside the other,
// and last one diagonal of each.
bool rotated_boxes_overlap(const RotatedBox &a, const RotatedBox &b)
{
    if (!rotated_bounds_overlap(a, b)) return false;
    for (int i = 0; i < 4; i++)
        if (point_in_rotated_box(b, a.corner_x[i], a.corner_y[i])) return true;
    for (int i = 0; i < 4; i++)
        if (point_in_rotated_box(a, b.corner_x[i], b.corner_y[i])) return true;
    // Needed for boxes that cross without holding each other's corners, such as a 20 by 4 box laid
    // over a 4 by 20 one at the same centre.
    return segments_cross(a.corner_x[0], a.corner_y[0], a.corner_x[2], a.corner_y[2], b.corner_x[0], b.corner_y[0],
                          b.corner_x[2], b.corner_y[2]);
}

// Dresses the upright box as a turned one at angle 0. Its corners are already world positions, so
// turn_rotated_box must not be called on it. The centre is mere filler: the overlap test reads
// only corners.
bool rotated_box_overlaps_box(const RotatedBox &box, int left, int top, int right, int bottom)
{
    RotatedBox axis;
    axis.centre_x = box.centre_x;
    axis.centre_y = box.centre_y;
    axis.angle = 0;
    axis.cosine = 1;
    axis.sine = 0;
    const int xs[4] = {left, right, right, left};
    const int ys[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; i++) {
        axis.corner_x[i] = xs[i];
        axis.corner_y[i] = ys[i];
    }
    return rotated_boxes_overlap(box, axis);
}

// The comparison is strict: a corner 3 across and 4 down from the centre is not inside a circle of
// radius 5.
static bool corner_in_circle(const RotatedBox &box, int corner, int x, int y, int radius)
{
    return squared_distance((long long)box.corner_x[corner] - x, (long long)box.corner_y[corner] - y) < square(radius);
}

bool rotated_box_overlaps_circle(const RotatedBox &box, int x, int y, int radius)
{
    if (point_in_rotated_box(box, x, y)) return true;
    bool failing[4];
    int failing_count = 0, last_failing = -1;
    for (int i = 0; i < 4; i++) {
        // Zero counts as failing here, unlike in point_in_rotated_box. A centre straight above the
        // left edge of an unturned box thus fails both top and left, and the shared corner
        // decides.
        failing[i] = edge_side(box, i, x, y) <= 0;
        if (failing[i]) {
            failing_count++;
            last_failing = i;
        }
    }
    float cs = box.cosine, sn = box.sine;
    // With one failing edge, the centre is moved by the radius towards that edge and must reach
    // its line. Over a box from (0, 0) to (10, 10), a centre at (5, -3) with radius 3 lands on y 0
    // and touches; radius 2 stops at -1 and misses.
    if (failing_count == 1) {
        // Outward normals of the top, right, bottom and left edges.
        const float nx[4] = {-sn, cs, sn, -cs};
        const float ny[4] = {-cs, -sn, cs, sn};
        long long px = (long long)x - truncate_to_int((double)radius * nx[last_failing]);
        long long py = (long long)y - truncate_to_int((double)radius * ny[last_failing]);
        return edge_side(box, last_failing, px, py) >= 0;
    }
    // Two neighbouring edges fail: the corner between them decides. Edge i
    // runs from corner i to corner i + 1, so edges i and i + 1 meet at
    // corner i + 1.
    if (failing_count == 2) {
        for (int i = 0; i < 4; i++)
            if (failing[i] && failing[(i + 1) & 3]) return corner_in_circle(box, (i + 1) & 3, x, y, radius);
    }
    // A box without area (its edges have no inner side): any corner inside
    // the circle touches it.
    for (int i = 0; i < 4; i++)
        if (corner_in_circle(box, i, x, y, radius)) return true;
    return false;
}

// Beside an edge only the straight gap counts, and a gap equal to the radius touches. Past a
// corner the distance must be less than the radius: for a corner at (0, 0), a centre at (-3, -4)
// misses with radius 5 and touches with 6.
bool box_overlaps_circle(int left, int top, int right, int bottom, int x, int y, int radius)
{
    if (point_in_box(left, top, right, bottom, x, y)) return true;
    long long r = radius;
    // The centre is already known to be outside, so with x in the span it must lie above or below.
    if (x >= left && x <= right) return y < top ? r >= (long long)top - y : r >= (long long)y - bottom;
    if (y >= top && y <= bottom) return x < left ? r >= (long long)left - x : r >= (long long)x - right;
    long long cx = x < left ? left : right;
    long long cy = y < top ? top : bottom;
    return squared_distance(cx - x, cy - y) < square(r);
}

// Circles that just meet do not overlap: radii 4 and 6 with centres 10 apart compare 100 with 100.
// The radii are added in 64 bits so that two large ones cannot overflow.
bool circles_overlap(int x1, int y1, int r1, int x2, int y2, int r2)
{
    return squared_distance((long long)x1 - x2, (long long)y1 - y2) < square((long long)r1 + r2);
}

// Points on the rim are outside, so a circle of radius 0 contains nothing, not even its centre.
bool point_in_circle(int x, int y, int radius, int px, int py)
{
    return squared_distance((long long)x - px, (long long)y - py) < square(radius);
}

// The BOX slots are distances from the position, not coordinates: X 100 with BOX_LEFT 8 and
// BOX_RIGHT 12 spans 92 to 112.
void entity_collision_box(const int32_t *s, int &left, int &top, int &right, int &bottom)
{
    left = saturate_int32((long long)s[X] - s[BOX_LEFT]);
    top = saturate_int32((long long)s[Y] - s[BOX_TOP]);
    right = saturate_int32((long long)s[X] + s[BOX_RIGHT]);
    bottom = saturate_int32((long long)s[Y] + s[BOX_BOTTOM]);
}

// ROTATION counts integer trig steps, so it is divided into radians first. The raw BOX distances
// go in, not the world box, since the turn adds the position itself.
void entity_rotated_box(const int32_t *s, RotatedBox &box)
{
    float angle = (float)s[ROTATION] / trig_steps_per_radian;
    init_rotated_box(box, s[X], s[Y], s[BOX_LEFT], s[BOX_TOP], s[BOX_RIGHT], s[BOX_BOTTOM], angle);
    turn_rotated_box(box);
}

// The tester's shape picks the outer case, the other's the inner one. The other's turned box is
// built anew per call, and only in the cases that use it.
bool entity_shapes_touch(const int32_t *t, const RotatedBox &tester_box, const int32_t *o)
{
    int tl, tt, tr, tb, ol, ot, orr, ob;
    RotatedBox other_box;
    switch (t[COLLISION_SHAPE]) {
    case COLLISION_SHAPE_POINT:
        switch (o[COLLISION_SHAPE]) {
        case COLLISION_SHAPE_CIRCLE: return point_in_circle(o[X], o[Y], o[RADIUS], t[X], t[Y]);
        case COLLISION_SHAPE_BOX:
            entity_collision_box(o, ol, ot, orr, ob);
            return point_in_box(ol, ot, orr, ob, t[X], t[Y]);
        case COLLISION_SHAPE_ROTATED_BOX:
            entity_rotated_box(o, other_box);
            return point_in_rotated_box(other_box, t[X], t[Y]);
        default: return false;
        }
    case COLLISION_SHAPE_CIRCLE:
        switch (o[COLLISION_SHAPE]) {
        case COLLISION_SHAPE_POINT: return point_in_circle(t[X], t[Y], t[RADIUS], o[X], o[Y]);
        case COLLISION_SHAPE_CIRCLE: return circles_overlap(t[X], t[Y], t[RADIUS], o[X], o[Y], o[RADIUS]);
        case COLLISION_SHAPE_BOX:
            entity_collision_box(o, ol, ot, orr, ob);
            return box_overlaps_circle(ol, ot, orr, ob, t[X], t[Y], t[RADIUS]);
        case COLLISION_SHAPE_ROTATED_BOX:
            entity_rotated_box(o, other_box);
            return rotated_box_overlaps_circle(other_box, t[X], t[Y], t[RADIUS]);
        default: return false;
        }
    case COLLISION_SHAPE_BOX:
        // Built once ahead of the inner switch, as every known shape of the other is tested
        // against it.
        entity_collision_box(t, tl, tt, tr, tb);
        switch (o[COLLISION_SHAPE]) {
        case COLLISION_SHAPE_POINT: return point_in_box(tl, tt, tr, tb, o[X], o[Y]);
        case COLLISION_SHAPE_CIRCLE: return box_overlaps_circle(tl, tt, tr, tb, o[X], o[Y], o[RADIUS]);
        case COLLISION_SHAPE_BOX:
            entity_collision_box(o, ol, ot, orr, ob);
            return boxes_overlap(tl, tt, tr, tb, ol, ot, orr, ob);
        case COLLISION_SHAPE_ROTATED_BOX:
            entity_rotated_box(o, other_box);
            // The turned box goes first whichever entity owns it, so the same test serves both
            // orders of this pair.
            return rotated_box_overlaps_box(other_box, tl, tt, tr, tb);
        default: return false;
        }
    case COLLISION_SHAPE_ROTATED_BOX:
        switch (o[COLLISION_SHAPE]) {
        case COLLISION_SHAPE_POINT: return point_in_rotated_box(tester_box, o[X], o[Y]);
        case COLLISION_SHAPE_CIRCLE: return rotated_box_overlaps_circle(tester_box, o[X], o[Y], o[RADIUS]);
        case COLLISION_SHAPE_BOX:
            entity_collision_box(o, ol, ot, orr, ob);
            return rotated_box_overlaps_box(tester_box, ol, ot, orr, ob);
        case COLLISION_SHAPE_ROTATED_BOX:
            entity_rotated_box(o, other_box);
            return rotated_boxes_overlap(tester_box, other_box);
        default: return false;
        }
    default: return false;
    }
}
