/*
 * Finds the path, curve point, segment or node at a world position, and carries out the node
 * selection and dragging. selection_state links the steps: 0 is unselected, 1 selected, 2 about to
 * be dropped, 3 about to be added. select_path_nodes_in_rect sets the pending states and
 * commit_path_node_selection settles them. A drag needs store_path_node_drag_origins at its start,
 * then move_selected_path_nodes with offsets measured from there.
 */
#include "editor/path_editing.h"

#include "core/maths.h"
#include "world/paths.h"

static Path *path_at(int path) { return (path >= 0 && path < path_count) ? &paths[path] : nullptr; }

// Returns the index or the distance, or -1 in either case when the path is invalid or has no
// points. Equal distances keep the lower index.
int find_nearest_path_point(int path, int world_x, int world_y, bool want_distance)
{
    const Path *p = path_at(path);
    if (!p || !p->points || p->point_count <= 0) return -1;
    int best = -1, best_distance = 0;
    for (int k = 0; k < p->point_count; k++) {
        int d = distance_int(world_x, world_y, p->initial_x + p->points[k].x, p->initial_y + p->points[k].y);
        if (best == -1 || d < best_distance) {
            best = k;
            best_distance = d;
        }
    }
    return want_distance ? best_distance : best;
}

// Compares each path's closest curve point. Paths without points answer -1 and must be skipped, or
// that would count as the shortest distance.
int find_nearest_path(int world_x, int world_y, bool want_distance)
{
    int best = -1, best_distance = 0;
    for (int path = 0; path < path_count; path++) {
        int d = find_nearest_path_point(path, world_x, world_y, true);
        if (d < 0) continue;
        if (best == -1 || d < best_distance) {
            best = path;
            best_distance = d;
        }
    }
    if (best == -1) return -1;
    return want_distance ? best_distance : best;
}

int find_nearest_path_segment(int path, int world_x, int world_y, bool want_distance)
{
    const Path *p = path_at(path);
    // One node is no segment, looped or not: splitting it would put the new
    // node on top of the only one.
    if (!p || !p->nodes || p->node_count < 2) return -1;
    // An open path of 4 nodes has 3 segments; a looped one has a fourth, from node 3 back to node
    // 0.
    int segments = p->looped ? p->node_count : p->node_count - 1;
    int best = -1, best_distance = 0;
    for (int s = 0; s < segments; s++) {
        const PathNode &a = p->nodes[s];
        const PathNode &b = p->nodes[(s + 1) % p->node_count];
        // Distance is taken to the midpoint between the two nodes, not to the curve, so near the
        // end of a long segment a short neighbour can win.
        int mx = p->initial_x + (a.x + b.x) / 2, my = p->initial_y + (a.y + b.y) / 2;
        int d = distance_int(world_x, world_y, mx, my);
        if (best == -1 || d < best_distance) {
            best = s;
            best_distance = d;
        }
    }
    return want_distance ? best_distance : best;
}

// Mode 0 replaces the selection, 1 adds to it and 2 removes from it. The corners may come in any
// order.
void select_path_nodes_in_rect(int path, int x1, int y1, int x2, int y2, float zoom, int mode, int band_age)
{
    Path *p = path_at(path);
    if (!p || !p->nodes) return;
    if (x1 > x2) {
        int held = x1;
        x1 = x2;
        x2 = held;
    }
    if (y1 > y2) {
        int held = y1;
        y1 = y2;
        y2 = held;
    }
    for (int i = 0; i < p->node_count; i++) {
        PathNode &n = p->nodes[i];
        // Undoing the pending marks first lets each call start from the committed selection, so a
        // node the band has left again loses its mark.
        if (mode == 0) n.selection_state = 0;
        else if (n.selection_state == 2) n.selection_state = 1;
        else if (n.selection_state == 3) n.selection_state = 0;
    }
    // Half the node's box in world pixels, matching the drawn radius of 16: 8 at zoom 2, 32 at
    // zoom 0.5.
    long long half = truncate_to_int(16.0 / zoom);
    for (int i = 0; i < p->node_count; i++) {
        PathNode &n = p->nodes[i];
        // Sums kept wide: a zoom near 0 makes the box as large as an int.
        long long x = (long long)p->initial_x + n.x, y = (long long)p->initial_y + n.y;
        bool meets = x + half >= x1 && y + half >= y1 && x2 >= x - half && y2 >= y - half;
        if (!meets) continue;
        bool changed = false;
        if ((mode == 0 || mode == 1) && n.selection_state == 0) {
            n.selection_state = 3;
            changed = true;
        } else if (mode == 2 && n.selection_state == 1) {
            n.selection_state = 2;
            changed = true;
        }
        // A young band counts as a click and changes one node only, the first in index order.
        // Nodes it meets without changing do not use up the click.
        if (changed && band_age < 5) return;
    }
}

// Returns the node's index when one is selected, -1 for none and -2 for several. With nodes 1 and
// 4 selected, the result goes from -1 to 1, then to -2.
int commit_path_node_selection(int path)
{
    Path *p = path_at(path);
    if (!p || !p->nodes) return -1;
    int selected = -1;
    for (int i = 0; i < p->node_count; i++) {
        PathNode &n = p->nodes[i];
        if (n.selection_state == 2) n.selection_state = 0;
        else if (n.selection_state == 3) n.selection_state = 1;
        if (n.selection_state == 1) selected = selected == -1 ? i : -2;
    }
    return selected;
}

void clear_path_node_selection(int path)
{
    Path *p = path_at(path);
    if (!p || !p->nodes) return;
    for (int i = 0; i < p->node_count; i++) p->nodes[i].selection_state = 0;
}

// Positions are later computed from these origins, so rounding and snapping do not add up during a
// drag.
void store_path_node_drag_origins(int path)
{
    Path *p = path_at(path);
    if (!p || !p->nodes) return;
    for (int i = 0; i < p->node_count; i++) {
        PathNode &n = p->nodes[i];
        if (n.selection_state != 1) continue;
        n.drag_origin_x = n.x;
        n.drag_origin_y = n.y;
    }
}

// dx and dy are the whole offset since the drag began, not the step since the last call. Snapping
// without a valid reference node moves nothing.
void move_selected_path_nodes(int path, int dx, int dy, int reference_node, int grid, bool snap)
{
    Path *p = path_at(path);
    if (!p || !p->nodes) return;
    bool has_reference = reference_node >= 0 && reference_node < p->node_count;
    if (snap && !has_reference) return;
    // A grid below one snaps nothing (there is no remainder by 0).
    int off_x = 0, off_y = 0;
    if (snap && grid > 0) {
        const PathNode &reference = p->nodes[reference_node];
        // The reference node's remainder is taken off every selected node, which keeps their
        // arrangement. With origin 37, dx 10 and grid 16, 47 % 16 is 15 and the reference lands on
        // 32. The grid counts from the path's initial point.
        off_x = (int)(((long long)dx + reference.drag_origin_x) % grid);
        off_y = (int)(((long long)dy + reference.drag_origin_y) % grid);
    }
    for (int i = 0; i < p->node_count; i++) {
        PathNode &n = p->nodes[i];
        if (n.selection_state != 1) continue;
        n.x = wrap_int32((long long)n.drag_origin_x + dx - off_x);
        n.y = wrap_int32((long long)n.drag_origin_y + dy - off_y);
    }
}

// Tests selected nodes only, in index order, and the first hit wins. On a miss part and node stay
// unwritten; either may be null.
bool hit_test_selected_path_nodes(int path, int world_x, int world_y, float zoom, int *part, int *node)
{
    const Path *p = path_at(path);
    if (!p || !p->nodes) return false;
    int h = truncate_to_int(16.0 / zoom), m = truncate_to_int(8.0 / zoom), o = truncate_to_int(48.0 / zoom);
    for (int i = 0; i < p->node_count; i++) {
        const PathNode &n = p->nodes[i];
        if (n.selection_state != 1) continue;
        int px = p->initial_x + n.x, py = p->initial_y + n.y;
        int found = PATH_GRAB_NONE;
        // Handles go before arrows and body, so one lying over its node can still be grabbed.
        if (p->type == BEZIER) {
            int ax = px + n.aft_handle_x, ay = py + n.aft_handle_y;
            int bx = px + n.pre_handle_x, by = py + n.pre_handle_y;
            if (point_in_box(ax - m, ay - m, ax + m, ay + m, world_x, world_y)) found = PATH_GRAB_AFT_HANDLE;
            else if (point_in_box(bx - m, by - m, bx + m, by + m, world_x, world_y)) found = PATH_GRAB_PRE_HANDLE;
        }
        if (found == PATH_GRAB_NONE) {
            if (point_in_box(px - m, py + h, px + m, py + o, world_x, world_y)) found = PATH_GRAB_Y_ARROW;
            else if (point_in_box(px + h, py - m, px + o, py + m, world_x, world_y)) found = PATH_GRAB_X_ARROW;
            else if (point_in_box(px - h, py - h, px + h, py + h, world_x, world_y)) found = PATH_GRAB_BODY;
        }
        if (found != PATH_GRAB_NONE) {
            if (part) *part = found;
            if (node) *node = i;
            return true;
        }
    }
    return false;
}
