/*
 * Turns a path's nodes into a polyline of measured points and answers questions about positions
 * along it. bake_path counts the points first, collects them segment by segment in a private
 * buffer, hands the buffer to the path and then measures it. The following functions read only
 * that baked result: they fold a distance into the path's length, find the piece that holds it and
 * interpolate between two points. They therefore need a bake after a change to the nodes. Path
 * indexes outside the global array are answered with neutral results instead of being read.
 */
#include "world/path_baking.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "core/maths.h"
#include "world/paths.h"

static Path *path_at(int path) { return (path >= 0 && path < path_count) ? &paths[path] : nullptr; }

// Lengths are summed in 64 bits and held here at the int range, so a very long path sticks at
// 2147483647 instead of turning negative.
static int saturate(long long v)
{
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

static bool is_spline(int type) { return type == CATMULL || type == BEZIER; }

// Files may hold any numbers; the bake reads a segment count below 1 as 1
// and a speed below 0 as 0.
static int node_segments(const PathNode &n) { return n.segments < 1 ? 1 : n.segments; }
static int node_speed(const PathNode &n) { return n.speed < 0 ? 0 : n.speed; }

// The second modulo is for negative indexes, whose remainder is negative in C++: with 4 nodes, -1
// gives -1, then 3, the last node.
static int wrap_index(long long v, int count) { return (int)(((v % count) + count) % count); }

static int clamp_index(long long v, int count)
{
    if (v < 0) return 0;
    return v > count - 1 ? count - 1 : (int)v;
}

// A segment runs from nodes[1] to nodes[2]; the outer two only shape a Catmull curve. On an open
// path of 4 nodes, segment 0 gives 0, 0, 1, 2 and segment 2 gives 1, 2, 3, 3. The index is 64-bit
// so that extreme segment numbers do not overflow before wrapping.
void get_path_segment_nodes(int path, int segment, int nodes[4])
{
    Path *p = path_at(path);
    for (int i = 0; i < 4; i++) {
        long long index = (long long)segment - 1 + i;
        if (!p || p->node_count <= 0) nodes[i] = -1;
        else nodes[i] = p->looped ? wrap_index(index, p->node_count) : clamp_index(index, p->node_count);
    }
}

// The spline value at t of one axis, given each node's coordinate and, for
// Bezier pieces, the handles of that axis.
static float catmull_axis(int a, int b, int c, int d, float t)
{
    return catmull_rom((float)a, (float)b, (float)c, (float)d, t);
}

// Handles are stored as offsets from their node, so they are added to it to get the control
// points. The sum is made in 64 bits because file values can exceed the int range.
static float bezier_axis(int start, int aft_handle, int end, int pre_handle, float t)
{
    return bezier_point((float)start, (float)wrap_int32((long long)start + aft_handle),
                        (float)wrap_int32((long long)end + pre_handle), (float)end, t);
}

// Every type but CATMULL takes the Bezier branch, so callers test is_spline first. q must hold
// valid node indexes.
static void spline_position(const Path *p, const int q[4], float t, int *x, int *y)
{
    const PathNode &n0 = p->nodes[q[0]], &n1 = p->nodes[q[1]], &n2 = p->nodes[q[2]], &n3 = p->nodes[q[3]];
    if (p->type == CATMULL) {
        *x = truncate_to_int(catmull_axis(n0.x, n1.x, n2.x, n3.x, t));
        *y = truncate_to_int(catmull_axis(n0.y, n1.y, n2.y, n3.y, t));
    } else {
        *x = truncate_to_int(bezier_axis(n1.x, n1.aft_handle_x, n2.x, n2.pre_handle_x, t));
        *y = truncate_to_int(bezier_axis(n1.y, n1.aft_handle_y, n2.y, n2.pre_handle_y, t));
    }
}

static int spline_speed(const PathNode &n1, const PathNode &n2, float t)
{
    return truncate_to_int(lerp((float)node_speed(n1), (float)node_speed(n2), t));
}

// Must agree with what bake_segment appends: one point for node 0, then each segment's own. A
// spline segment takes its count from its start node, so an open path of 3 nodes with 10 segments
// each gives 1 + 10 + 10 = 21, and the last node's count is unused.
static long long count_baked_points(const Path *p, int segment_count)
{
    long long total = 1;
    for (int i = 0; i < segment_count; i++) total += is_spline(p->type) ? node_segments(p->nodes[i]) : 1;
    return total;
}

// The editor re-bakes on every change, so the message is shown once and
// then only logged.
static bool refused_bake_shown = false;

static void report_refused_bake(const Path *p, long long points)
{
    char message[256];
    snprintf(message, sizeof message, "Path '%s' would bake to %lld points, more than %d: it was not baked.", p->name,
             points, PATH_POINT_LIMIT);
    if (!refused_bake_shown) {
        refused_bake_shown = true;
        show_error_message(message);
    } else {
        write_log_line(message);
        write_log_line("\n");
    }
}

void forget_refused_bakes() { refused_bake_shown = false; }

// Owns its array until bake_path hands it to the path or frees it on failure.
struct PointBuffer {
    PathPoint *points;
    int count;
    int capacity;
};

// The bake knows its point count before the first point, so the array is
// made once at that size (rounded up to the growth step). Growing it a step
// at a time copies it again whenever realloc cannot extend it in place (a
// sanitizer build's never does), which made a long path's bake quadratic.
static bool reserve_points(PointBuffer *buffer, long long count)
{
    // Rounds up to a whole step: with a step of 32, 33 points reserve 64. The caller has already
    // held count to PATH_POINT_LIMIT.
    long long capacity = (count + PATH_POINT_GROWTH - 1) / PATH_POINT_GROWTH * PATH_POINT_GROWTH;
    buffer->points = (PathPoint *)malloc(sizeof(PathPoint) * (size_t)capacity);
    if (!buffer->points) return false;
    buffer->capacity = (int)capacity;
    return true;
}

static bool append_point(PointBuffer *buffer, int x, int y, int speed, unsigned char flag_on, int flag_value)
{
    if (buffer->count == buffer->capacity) {
        int capacity = buffer->capacity + PATH_POINT_GROWTH;
        // The result goes to a separate pointer because a failed realloc leaves the old block
        // allocated, and bake_path still has to free it.
        PathPoint *grown = (PathPoint *)realloc(buffer->points, sizeof(PathPoint) * capacity);
        if (!grown) return false;
        buffer->points = grown;
        buffer->capacity = capacity;
    }
    PathPoint &point = buffer->points[buffer->count++];
    point.x = x;
    point.y = y;
    // Distance, length and angle need the next point, so measure_points fills them in once all
    // points exist.
    point.cumulative_distance = 0;
    point.piece_length = 0;
    point.angle = 0;
    point.speed = speed;
    point.flag_on = flag_on;
    point.flag_value = flag_value;
    return true;
}

// The points of one segment; only the first carries the end node's flag.
static bool bake_segment(int path, int segment, PointBuffer *buffer)
{
    const Path *p = &paths[path];
    int q[4];
    get_path_segment_nodes(path, segment, q);
    const PathNode &n1 = p->nodes[q[1]], &n2 = p->nodes[q[2]];
    if (!is_spline(p->type)) return append_point(buffer, n2.x, n2.y, node_speed(n2), n2.flag_on, n2.flag_value);
    int s = node_segments(n1);
    float step = 1.0f / (float)s;
    // Starts one step in, since the point at t = 0 is already there from the previous segment or
    // from node 0. With 4 segments t runs 0.25, 0.5, 0.75, 1.
    float t = step;
    for (int k = 0; k < s; k++) {
        int x, y;
        spline_position(p, q, t, &x, &y);
        bool first = k == 0;
        if (!append_point(buffer, x, y, spline_speed(n1, n2, t), first ? n2.flag_on : 0, first ? n2.flag_value : -1))
            return false;
        // t is summed, not computed from k; another formula may round differently and shift a
        // truncated coordinate by a pixel.
        t = t + step;
    }
    return true;
}

static void measure_points(Path *p)
{
    long long covered = 0;
    for (int k = 0; k + 1 < p->point_count; k++) {
        PathPoint &a = p->points[k];
        const PathPoint &b = p->points[k + 1];
        long long dx = (long long)a.x - b.x, dy = (long long)a.y - b.y;
        long long piece;
        // SIMPLE measures by the longer axis: a piece of 3 across and 4 down has length 4.
        if (p->type == SIMPLE) piece = std::max(std::llabs(dx), std::llabs(dy));
        else piece = distance_int(a.x, a.y, b.x, b.y);
        a.piece_length = saturate(piece);
        a.cumulative_distance = saturate(covered);
        // The difference is this point minus the next and x is the first argument, so a piece
        // going towards larger x gets -pi/2.
        a.angle = (float)std::atan2((double)dx, (double)dy);
        covered += a.piece_length;
    }
    if (p->point_count > 0) {
        PathPoint &last = p->points[p->point_count - 1];
        // No piece starts at the last point, so it holds -1 in place of measurements. Code that
        // needs the end of the last piece must take it from p->length, as piece_end does.
        last.cumulative_distance = -1;
        last.piece_length = -1;
        last.angle = -1.0f;
    }
    p->length = saturate(covered);
}

int bake_path(int path)
{
    Path *p = path_at(path);
    if (!p) return 0;
    int n = p->node_count;
    // A looped path has one more segment, from the last node back to node 0. An open path of one
    // node has none and bakes to a single point.
    int segment_count = p->looped ? n : n - 1;
    long long total = n > 0 ? count_baked_points(p, segment_count) : 0;
    // Tested before anything is freed, so a refused path keeps its old points and length.
    if (total > PATH_POINT_LIMIT) {
        report_refused_bake(p, total);
        return p->length;
    }
    free(p->points);
    // Cleared before the new points are built, so that running out of memory leaves an empty path
    // and no pointer to freed memory.
    p->points = nullptr;
    p->point_count = 0;
    p->length = 0;
    p->last_point_x = p->last_point_y = 0;
    if (n <= 0) return 0;

    PointBuffer buffer = {nullptr, 0, 0};
    const PathNode &first = p->nodes[0];
    // Point 0 carries no flag; node 0's flag is baked only by the closing segment of a looped
    // path.
    bool made = reserve_points(&buffer, total) && append_point(&buffer, first.x, first.y, node_speed(first), 0, -1);
    for (int i = 0; made && i < segment_count; i++) made = bake_segment(path, i, &buffer);
    if (!made) {
        free(buffer.points);
        show_error_message("Out of memory while baking a path.");
        return 0;
    }
    // Gives back the unused rounding. If realloc fails, the larger block is still valid and is
    // kept.
    if (PathPoint *shrunk = (PathPoint *)realloc(buffer.points, sizeof(PathPoint) * buffer.count))
        buffer.points = shrunk;
    p->points = buffer.points;
    p->point_count = buffer.count;
    p->last_point_x = p->points[p->point_count - 1].x;
    p->last_point_y = p->points[p->point_count - 1].y;
    measure_points(p);
    return p->length;
}

// ---- Following

int fold_path_distance(int path, int distance, int *laps)
{
    Path *p = path_at(path);
    int length = p ? p->length : 0;
    if (laps) *laps = 0;
    // Negative distances also leave here, unfolded and with 0 laps.
    if (distance < length) return distance;
    // Must precede the division, which a zero length would break.
    if (length <= 0) return 0;
    int lap_count = distance / length;
    int rest = distance % length;
    if (laps) *laps = lap_count;
    // With length 100, distance 130 is lap 1, rest 30: the looping types give 30, PING_PONG gives
    // 70 on its way back, and other types stay at 100. The lap count is reported for those too.
    switch (p->looping_type) {
    case LOOP_TO_START:
    case LOOP_ON_END: return rest;
    case PING_PONG: return lap_count % 2 == 0 ? rest : length - rest;
    default: return length;
    }
}

// Where the piece from point k ends: the next point's distance, or the
// path's length for the last piece (whose end point holds -1).
static int piece_end(const Path *p, int k)
{
    return k + 1 < p->point_count - 1 ? p->points[k + 1].cumulative_distance : p->length;
}

int find_path_point_segment(int path, int distance, int start)
{
    Path *p = path_at(path);
    if (!p || p->point_count < 2) return -1;
    int k = clamp_int(start, 0, p->point_count - 2);
    // Start is only a hint: the walk goes one way from it, towards the distance. With pieces
    // ending at 10 and 30, distance 5 from start 1 steps back to piece 0.
    int direction = distance < p->points[k].cumulative_distance ? -1 : 1;
    // A piece includes its start and excludes its end, so pieces of length 0 are never returned.
    // get_path_point_at relies on this when it divides by the piece's length.
    for (; k >= 0 && k < p->point_count - 1; k += direction)
        if (p->points[k].cumulative_distance <= distance && distance < piece_end(p, k)) return k;
    return -1;
}

void get_path_point_at(int path, int distance, float *x, float *y, float scale_x, float scale_y, int *segment)
{
    Path *p = path_at(path);
    float px = 0, py = 0;
    int k = -1;
    if (p && p->point_count > 0) {
        int laps = 0;
        int folded = fold_path_distance(path, distance, &laps);
        k = find_path_point_segment(path, folded, 0);
        int a, b;
        float f;
        if (k >= 0) {
            a = k;
            b = k + 1;
            int begin = p->points[k].cumulative_distance;
            f = (float)(folded - begin) / (float)(piece_end(p, k) - begin);
        } else {
            // Before the start, or at and past the end of a path that does
            // not wrap (or has no length).
            k = folded < 0 ? 0 : p->point_count - 1;
            // Using one point for both ends makes the interpolation below return exactly that
            // point.
            a = b = k;
            f = 0;
        }
        float shift_x = 0, shift_y = 0;
        // Each completed lap moves the path on by its last point's coordinates: a last point of
        // (40, 5) after 2 laps shifts by (80, 10). Laps join without a gap when point 0 is at (0,
        // 0).
        if (p->looping_type == LOOP_ON_END) {
            shift_x = (float)laps * (float)p->last_point_x;
            shift_y = (float)laps * (float)p->last_point_y;
        }
        px = lerp((float)p->points[a].x + shift_x, (float)p->points[b].x + shift_x, f) * scale_x;
        py = lerp((float)p->points[a].y + shift_y, (float)p->points[b].y + shift_y, f) * scale_y;
    }
    if (x) *x = px;
    if (y) *y = py;
    if (segment) *segment = k;
}

int find_flagged_path_point(int path, int a, int b)
{
    Path *p = path_at(path);
    if (!p || a == b) return -1;
    // The range test lets callers pass -1 or indexes past the end.
    auto flagged = [p](long long k) { return k >= 0 && k < p->point_count && p->points[k].flag_on == 1; };
    if (a < b) {
        for (long long k = (long long)a + 1; k <= b; k++)
            if (flagged(k)) return (int)k;
    } else {
        // Backward includes a and leaves out b, so both directions cross the same points: 2 to 5
        // tests 3, 4, 5 and 5 to 2 tests 5, 4, 3.
        for (long long k = a; k > b; k--)
            if (flagged(k)) return (int)k;
    }
    return -1;
}

void step_along_path(int path, int from, int to, PathStep *result, float scale_x, float scale_y)
{
    float from_x, from_y, to_x, to_y;
    int from_segment, to_segment;
    get_path_point_at(path, from, &from_x, &from_y, scale_x, scale_y, &from_segment);
    get_path_point_at(path, to, &to_x, &to_y, scale_x, scale_y, &to_segment);
    result->x_difference = to_x - from_x;
    result->y_difference = to_y - from_y;
    result->angle = (float)std::atan2((double)result->x_difference, (double)result->y_difference);
    int from_laps, to_laps;
    fold_path_distance(path, from, &from_laps);
    fold_path_distance(path, to, &to_laps);
    Path *p = path_at(path);
    int crossed;
    // Within one lap the points between the two pieces are searched. When the lap changes, only
    // the turning point is read: the last point for PING_PONG leaving an even lap, otherwise point
    // 0. With length 100, a PING_PONG move from 90 to 110 reads the last point.
    if (from_laps == to_laps) crossed = find_flagged_path_point(path, from_segment, to_segment);
    else if (p && p->looping_type == PING_PONG && from_laps % 2 == 0) crossed = p->point_count - 1;
    else crossed = 0;
    if (p && crossed >= 0 && crossed < p->point_count) {
        result->flag_on = p->points[crossed].flag_on;
        result->flag_value = p->points[crossed].flag_value;
    } else {
        result->flag_on = 0;
        result->flag_value = -1;
    }
}

// The outputs stay untouched on false. Types that are not splines ignore t and give the segment's
// end node.
bool get_path_segment_position(int path, int segment, float t, int *x, int *y, int *speed)
{
    Path *p = path_at(path);
    if (!p || p->node_count <= 0) return false;
    int q[4];
    get_path_segment_nodes(path, segment, q);
    const PathNode &n1 = p->nodes[q[1]], &n2 = p->nodes[q[2]];
    if (is_spline(p->type)) {
        spline_position(p, q, t, x, y);
        *speed = spline_speed(n1, n2, t);
    } else {
        *x = n2.x;
        *y = n2.y;
        *speed = node_speed(n2);
    }
    return true;
}

bool is_path_parameter_past_end(int path, float t)
{
    Path *p = path_at(path);
    if (!p) return true;
    int whole = truncate_to_int(t);
    // With 4 nodes, an open path is past its end from t = 4 and a looped one from t = 5.
    return p->looped ? whole > p->node_count : whole >= p->node_count;
}
