// Path baking: a path's nodes become a polyline of points by the path's
// type, each point with the length of the piece to the next one, the
// distance covered from point 0 and the piece's direction. Also the
// operations that move along a baked path by distance.
#pragma once
#include "world/paths.h"

// Files are outside input: a bake that would make more points than this is
// refused (the path keeps what it had) with a message. The most nodes a file
// may give, each with the editor's default segments, stay inside it; a bake
// at the limit takes a fraction of a second even in a sanitizer build.
#define PATH_POINT_LIMIT (PATH_NODE_LIMIT * PATH_NODE_DEFAULT_SEGMENTS + 1)
#define PATH_POINT_GROWTH 32

// Rebuilds the path's points; stores and returns the total length. A path
// without nodes bakes to no points and length 0.
int bake_path(int path);
// The next refused bake shows its message again.
void forget_refused_bakes();
// The node indexes segment - 1 .. segment + 2: wrapped into the nodes on a
// closed path, clamped to the first and last node otherwise; all -1 for a
// path without nodes.
void get_path_segment_nodes(int path, int segment, int nodes[4]);

// ---- Following a baked path (distances in pixels along the polyline)

// A distance at or past the path's length L folded by the looping type;
// laps gets the number of whole lengths. A path of length 0 folds every
// distance to 0.
int fold_path_distance(int path, int distance, int *laps);
// The point k from which the piece holding the distance starts, searching
// from the start point; -1 when no piece holds it. The last piece runs up to
// the path's length.
int find_path_point_segment(int path, int distance, int start);
// The position at the distance (folded), scaled. Segment: the piece it lies
// on; the last point's index for a distance at or past the end; -1 for a
// path without points.
void get_path_point_at(int path, int distance, float *x, float *y, float scale_x, float scale_y, int *segment);

struct PathStep {
    float x_difference, y_difference;
    unsigned char flag_on;
    int flag_value;
    float angle;
};
// The move from one distance to another and the flag of the point it
// crossed, if any.
void step_along_path(int path, int from, int to, PathStep *result, float scale_x, float scale_y);
// The first flagged point crossed going from a to b (a + 1 .. b forward,
// a .. b + 1 backward); -1 when none.
int find_flagged_path_point(int path, int a, int b);
// The position and speed at t on the segment, as the bake computes them;
// false for a path without nodes.
bool get_path_segment_position(int path, int segment, float t, int *x, int *y, int *speed);
bool is_path_parameter_past_end(int path, float t);
