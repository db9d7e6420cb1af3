// What the path editor finds and selects on the project's paths: the
// nearest baked point, path and segment, the rubber-band selection of one
// path's nodes, and the grab handles of its selected nodes. Positions are
// world pixels; node positions are offsets from the path's origin.
#pragma once

enum PathGrabPart {
    PATH_GRAB_NONE = -1,
    PATH_GRAB_BODY = 0,
    PATH_GRAB_X_ARROW = 1,
    PATH_GRAB_Y_ARROW = 2,
    PATH_GRAB_PRE_HANDLE = 3,
    PATH_GRAB_AFT_HANDLE = 4
};

// The baked point nearest to the position (the first on ties), or with
// want_distance its distance; -1 when the path has no points.
int find_nearest_path_point(int path, int world_x, int world_y, bool want_distance);
// The path owning the nearest baked point (the first on ties; paths without
// points take no part), or its distance; -1 when there is none.
int find_nearest_path(int world_x, int world_y, bool want_distance);
// The segment, named by its first node, whose midpoint is nearest; the
// closing segment counts on a looped path. A path of one node has no
// segment: -1, as for a path without nodes.
int find_nearest_path_segment(int path, int world_x, int world_y, bool want_distance);

// As the AI node selection, on the nodes of one path.
void select_path_nodes_in_rect(int path, int x1, int y1, int x2, int y2, float zoom, int mode, int band_age);
int commit_path_node_selection(int path);
void clear_path_node_selection(int path);
void store_path_node_drag_origins(int path);
void move_selected_path_nodes(int path, int dx, int dy, int reference_node, int grid, bool snap);

// The first selected node with a grab part under the position: true with
// the part (PathGrabPart) and the node.
bool hit_test_selected_path_nodes(int path, int world_x, int world_y, float zoom, int *part, int *node);
