/*
 * Keeps all paths in one growing global array, each path owning its separately allocated nodes and
 * points, and addresses both by index. Lookups go through path_at and node_at, whose null for a
 * bad index gives the accessors their fallback values. Adding or deleting can reallocate an array,
 * so pointers into it last only until then. Reordering is done by swapping whole neighbours, which
 * the insert and delete functions build on. Node edits do not refresh the bounds, so
 * compute_path_bounds has to run after them.
 */
#include "world/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/maths.h"
#include "core/text_helpers.h"

const char *const path_type_names[PATH_TYPE_COUNT] = {"LINEAR", "CATMULL", "BEZIER", "SIMPLE"};
const char *const path_looping_type_names[PATH_LOOPING_TYPE_COUNT] = {"NO_LOOP", "LOOP_TO_START", "LOOP_ON_END",
                                                                      "PING_PONG"};

Path *paths = nullptr;
int path_count = 0;

static const char *UNSET_NAME = "UNSET";

// Cuts the name to 63 characters plus the terminator and takes a null name as empty. The
// destination must hold PATH_NAME_SIZE bytes.
static void copy_name(char *dest, const char *name) { snprintf(dest, PATH_NAME_SIZE, "%s", name ? name : ""); }

static Path *path_at(int path) { return (path >= 0 && path < path_count) ? &paths[path] : nullptr; }

static PathNode *node_at(int path, int node)
{
    Path *p = path_at(path);
    return (p && node >= 0 && node < p->node_count) ? &p->nodes[node] : nullptr;
}

// ---- The store

int add_path(bool make_name)
{
    // A failed realloc leaves the old block alone, so the store is unchanged when -1 is returned.
    Path *grown = (Path *)realloc(paths, sizeof(Path) * (path_count + 1));
    if (!grown) return -1;
    paths = grown;
    Path *p = &paths[path_count];
    // Realloc does not clear the new slot. Zeroing gives it null arrays and zero counts, which
    // add_path_node and free_path_arrays rely on.
    memset(p, 0, sizeof *p);
    if (make_name) {
        // The store is not yet counted with the new path, so its own
        // (empty) name takes no part in the search.
        make_unique_path_name(p->name);
        copy_name(p->disk_name, p->name);
    } else {
        copy_name(p->name, UNSET_NAME);
        copy_name(p->disk_name, UNSET_NAME);
    }
    p->type = CATMULL;
    p->looping_type = LOOP_TO_START;
    return path_count++;
}

void make_unique_path_name(char *buffer)
{
    // A hit raises the candidate in mid-pass, and paths already passed may hold the new number, so
    // passes repeat until one finds no match. With PATH_0001 stored before PATH_0000, the first
    // pass moves 0 to 1, the second 1 to 2, and the third is clean: PATH_0002.
    int candidate = 0;
    char name[PATH_NAME_SIZE];
    bool marked = true;
    while (marked) {
        marked = false;
        for (int i = 0; i < path_count; i++) {
            snprintf(name, sizeof name, "PATH_%s", format_padded_int(candidate, 4, true));
            if (strcmp(name, paths[i].name) == 0) {
                candidate++;
                marked = true;
            }
        }
    }
    snprintf(buffer, PATH_NAME_SIZE, "PATH_%s", format_padded_int(candidate, 4, true));
}

void free_path_arrays(int path)
{
    Path *p = path_at(path);
    if (!p) return;
    free(p->nodes);
    free(p->points);
    // Null pointers and zero counts make a second call harmless and let nodes be added again.
    p->nodes = nullptr;
    p->points = nullptr;
    p->node_count = 0;
    p->point_count = 0;
}

void free_all_paths()
{
    for (int i = 0; i < path_count; i++) free_path_arrays(i);
    free(paths);
    paths = nullptr;
    path_count = 0;
}

void swap_paths(int a, int b)
{
    Path *pa = path_at(a), *pb = path_at(b);
    if (!pa || !pb || a == b) return;
    // The struct copy carries the node and point pointers along, so ownership moves with the path
    // and no array is duplicated.
    Path held = *pa;
    *pa = *pb;
    *pb = held;
}

int delete_path(int path)
{
    // A bad index returns the count unchanged.
    if (!path_at(path)) return path_count;
    // Swapping step by step keeps the others in order: deleting B from A B C D gives A C D B, and
    // the last one is then freed. Later paths each drop one index.
    for (int i = path; i < path_count - 1; i++) swap_paths(i, i + 1);
    free_path_arrays(path_count - 1);
    path_count--;
    // Realloc to size zero has no dependable result, so an emptied store is freed outright. If a
    // shrink fails, the larger block stays in use.
    if (path_count == 0) {
        free(paths);
        paths = nullptr;
    } else if (Path *shrunk = (Path *)realloc(paths, sizeof(Path) * path_count)) {
        paths = shrunk;
    }
    return path_count;
}

void rename_path(const char *old_name, const char *new_name)
{
    for (int i = 0; i < path_count; i++) {
        Path *p = &paths[i];
        if (strcmp(p->name, old_name) != 0) continue;
        // Only the first rename records the old name, so a chain keeps the file's name: A to B to
        // C leaves disk name A. Renaming back to A makes both equal and resets it to UNSET, as
        // there is then no other file to remove.
        if (strcmp(p->disk_name, UNSET_NAME) == 0) copy_name(p->disk_name, old_name);
        copy_name(p->name, new_name);
        if (strcmp(p->name, p->disk_name) == 0) copy_name(p->disk_name, UNSET_NAME);
    }
}

// The path itself is skipped, so keeping its own name is no clash; -1 tests against the whole
// store. Case matters.
bool is_path_name_taken(int path, const char *name)
{
    for (int i = 0; i < path_count; i++)
        if (i != path && strcmp(paths[i].name, name) == 0) return true;
    return false;
}

// Unlike rename_path, this leaves the disk name as it was.
void rename_paths_named(const char *old_name, const char *new_name)
{
    for (int i = 0; i < path_count; i++)
        if (strcmp(paths[i].name, old_name) == 0) copy_name(paths[i].name, new_name);
}

void compute_path_bounds(int path)
{
    Path *p = path_at(path);
    if (!p) return;
    // Starting from zero means the box always includes the path's origin: x offsets 20 and 50 give
    // 0 to 50, not 20 to 50. It also makes the else branches sound, since no value can be below a
    // minimum of at most 0 and above a maximum of at least 0. An empty path gets an all-zero box.
    p->bounds_min_x = p->bounds_min_y = p->bounds_max_x = p->bounds_max_y = 0;
    for (int i = 0; i < p->node_count; i++) {
        const PathNode &n = p->nodes[i];
        if (n.x < p->bounds_min_x) p->bounds_min_x = n.x;
        else if (n.x > p->bounds_max_x) p->bounds_max_x = n.x;
        if (n.y < p->bounds_min_y) p->bounds_min_y = n.y;
        else if (n.y > p->bounds_max_y) p->bounds_max_y = n.y;
    }
}

int get_path_length(int path)
{
    Path *p = path_at(path);
    return p ? p->length : 0;
}

// ---- Nodes

void reset_path_node(PathNode *n, int x, int y)
{
    memset(n, 0, sizeof *n);
    n->x = x;
    n->y = y;
    copy_name(n->flag_name, UNSET_NAME);
    n->flag_on = 0;
    n->flag_value = -1;
    n->pre_handle_x = n->pre_handle_y = -PATH_NODE_DEFAULT_HANDLE;
    n->aft_handle_x = n->aft_handle_y = PATH_NODE_DEFAULT_HANDLE;
    n->selection_state = 0;
    n->drag_origin_x = x;
    n->drag_origin_y = y;
    n->segments = PATH_NODE_DEFAULT_SEGMENTS;
    n->speed = PATH_NODE_DEFAULT_SPEED;
}

int add_path_node(int path, int x, int y)
{
    Path *p = path_at(path);
    // The limit is a count, so the highest index is 16383.
    if (!p || p->node_count >= PATH_NODE_LIMIT) return -1;
    PathNode *grown = (PathNode *)realloc(p->nodes, sizeof(PathNode) * (p->node_count + 1));
    if (!grown) return -1;
    p->nodes = grown;
    reset_path_node(&p->nodes[p->node_count], x, y);
    return p->node_count++;
}

int add_path_node_at_position(int path, int world_x, int world_y)
{
    Path *p = path_at(path);
    if (!p) return -1;
    // World position minus origin gives the stored offset: world 150 with origin 100 is 50. The
    // subtraction is done in 64 bits because it can leave the int range.
    return add_path_node(path, wrap_int32((long long)world_x - p->initial_x),
                         wrap_int32((long long)world_y - p->initial_y));
}

int insert_path_node(int path, int x, int y, int position)
{
    // The node is appended, then swapped down to its place, so later nodes keep their order.
    // Positions outside the path are clamped to its ends.
    int node = add_path_node(path, x, y);
    if (node < 0) return -1;
    position = clamp_int(position, 0, node);
    for (; node > position; node--) swap_path_nodes(path, node, node - 1);
    // A new first node becomes the path's origin, with offset (0, 0).
    if (position == 0) rebase_path_on_first_node(path);
    return position;
}

int split_path_segment(int path, int node)
{
    Path *p = path_at(path);
    if (!p || node < 0 || node >= p->node_count) return -1;
    int next = node + 1;
    if (next >= p->node_count) {
        // Only a closed path has a segment after its last node.
        if (!p->looped) return -1;
        next = 0;
    }
    // Both ends are read before the insert, which may move the node array and leave these
    // references dangling.
    const PathNode &a = p->nodes[node], &b = p->nodes[next];
    // The sum is taken in 64 bits so that it cannot overflow; halves are cut toward zero, so 10
    // and 15 give 12. Splitting the closing segment appends the new node at the end.
    int x = (int)(((long long)a.x + b.x) / 2);
    int y = (int)(((long long)a.y + b.y) / 2);
    return insert_path_node(path, x, y, node + 1);
}

bool delete_path_node(int path, int node)
{
    Path *p = path_at(path);
    // A bad index is refused as well. Since one node stays, the realloc below never asks for zero
    // bytes.
    if (!p || node < 0 || node >= p->node_count || p->node_count <= 1) return true;
    for (int i = node; i < p->node_count - 1; i++) swap_path_nodes(path, i, i + 1);
    p->node_count--;
    if (PathNode *shrunk = (PathNode *)realloc(p->nodes, sizeof(PathNode) * p->node_count)) p->nodes = shrunk;
    if (node == 0) rebase_path_on_first_node(path);
    return false;
}

void swap_path_nodes(int path, int a, int b)
{
    PathNode *na = node_at(path, a), *nb = node_at(path, b);
    if (!na || !nb || a == b) return;
    PathNode held = *na;
    *na = *nb;
    *nb = held;
}

void rebase_path_on_first_node(int path)
{
    Path *p = path_at(path);
    if (!p || p->node_count == 0) return;
    // Taken before the loop, whose first step sets node 0 to zero. Offsets lose what the origin
    // gains, so world positions stay put: origin 100 with offsets 30 and 70 becomes origin 130
    // with 0 and 40.
    int a = p->nodes[0].x, b = p->nodes[0].y;
    for (int i = 0; i < p->node_count; i++) {
        p->nodes[i].x = wrap_int32((long long)p->nodes[i].x - a);
        p->nodes[i].y = wrap_int32((long long)p->nodes[i].y - b);
    }
    p->initial_x = wrap_int32((long long)p->initial_x + a);
    p->initial_y = wrap_int32((long long)p->initial_y + b);
}

// Adds in 64 bits, then holds the result between low and the largest int: 4 with delta -10 and low
// 1 gives 1.
static int add_clamped(int value, int delta, int low)
{
    long long sum = (long long)value + delta;
    if (sum < low) return low;
    return sum > 0x7FFFFFFF ? 0x7FFFFFFF : (int)sum;
}

// Only state 1 counts as selected here; nodes in the band states 2 and 3 are left alone. A segment
// keeps at least one baked point.
void change_selected_path_node_segments(int path, int delta)
{
    Path *p = path_at(path);
    if (!p) return;
    for (int i = 0; i < p->node_count; i++)
        if (p->nodes[i].selection_state == 1) p->nodes[i].segments = add_clamped(p->nodes[i].segments, delta, 1);
}

// Follows the same selection rule, but speed may go down to 0.
void change_selected_path_node_speed(int path, int delta)
{
    Path *p = path_at(path);
    if (!p) return;
    for (int i = 0; i < p->node_count; i++)
        if (p->nodes[i].selection_state == 1) p->nodes[i].speed = add_clamped(p->nodes[i].speed, delta, 0);
}

// ---- Plain accessors

static void read_pair(const PathNode *n, int PathNode::*fx, int PathNode::*fy, int *x, int *y)
{
    if (x) *x = n ? n->*fx : 0;
    if (y) *y = n ? n->*fy : 0;
}

static void write_pair(PathNode *n, int PathNode::*fx, int PathNode::*fy, int x, int y)
{
    if (!n) return;
    n->*fx = x;
    n->*fy = y;
}

void get_path_node_offset(int path, int node, int *x, int *y)
{
    read_pair(node_at(path, node), &PathNode::x, &PathNode::y, x, y);
}
void set_path_node_offset(int path, int node, int x, int y)
{
    write_pair(node_at(path, node), &PathNode::x, &PathNode::y, x, y);
}
void get_path_node_pre_handle(int path, int node, int *x, int *y)
{
    read_pair(node_at(path, node), &PathNode::pre_handle_x, &PathNode::pre_handle_y, x, y);
}
void set_path_node_pre_handle(int path, int node, int x, int y)
{
    write_pair(node_at(path, node), &PathNode::pre_handle_x, &PathNode::pre_handle_y, x, y);
}
void get_path_node_aft_handle(int path, int node, int *x, int *y)
{
    read_pair(node_at(path, node), &PathNode::aft_handle_x, &PathNode::aft_handle_y, x, y);
}
void set_path_node_aft_handle(int path, int node, int x, int y)
{
    write_pair(node_at(path, node), &PathNode::aft_handle_x, &PathNode::aft_handle_y, x, y);
}
int get_path_node_selection(int path, int node)
{
    PathNode *n = node_at(path, node);
    return n ? n->selection_state : 0;
}
void set_path_node_selection(int path, int node, int state)
{
    if (PathNode *n = node_at(path, node)) n->selection_state = state;
}
void get_path_node_drag_origin(int path, int node, int *x, int *y)
{
    read_pair(node_at(path, node), &PathNode::drag_origin_x, &PathNode::drag_origin_y, x, y);
}
void set_path_node_drag_origin(int path, int node, int x, int y)
{
    write_pair(node_at(path, node), &PathNode::drag_origin_x, &PathNode::drag_origin_y, x, y);
}
unsigned char get_path_node_flag_on(int path, int node)
{
    PathNode *n = node_at(path, node);
    return n ? n->flag_on : 0;
}
void set_path_node_flag_on(int path, int node, unsigned char on)
{
    if (PathNode *n = node_at(path, node)) n->flag_on = on;
}
// The result points into the node itself, so copy it before adding, moving or deleting nodes.
const char *get_path_node_flag_name(int path, int node)
{
    PathNode *n = node_at(path, node);
    return n ? n->flag_name : UNSET_NAME;
}
void set_path_node_flag_name(int path, int node, const char *name)
{
    if (PathNode *n = node_at(path, node)) copy_name(n->flag_name, name);
}
// The node's flag_value is not touched.
void set_path_node_flag(int path, int node, const char *name, unsigned char on)
{
    if (PathNode *n = node_at(path, node)) {
        copy_name(n->flag_name, name);
        n->flag_on = on;
    }
}
const char *get_path_name(int path)
{
    Path *p = path_at(path);
    return p ? p->name : UNSET_NAME;
}
// The disk name is not updated here; rename_path does that.
void set_path_name(int path, const char *name)
{
    if (Path *p = path_at(path)) copy_name(p->name, name);
}
void get_path_origin(int path, int *x, int *y)
{
    Path *p = path_at(path);
    if (x) *x = p ? p->initial_x : 0;
    if (y) *y = p ? p->initial_y : 0;
}
void set_path_origin(int path, int x, int y)
{
    if (Path *p = path_at(path)) {
        p->initial_x = x;
        p->initial_y = y;
    }
}
// A bad index reads as LINEAR, the same as a real linear path.
int get_path_type(int path)
{
    Path *p = path_at(path);
    return p ? p->type : 0;
}
void set_path_type(int path, int type)
{
    if (Path *p = path_at(path)) p->type = type;
}
int get_path_looping_type(int path)
{
    Path *p = path_at(path);
    return p ? p->looping_type : 0;
}
void set_path_looping_type(int path, int looping_type)
{
    if (Path *p = path_at(path)) p->looping_type = looping_type;
}
unsigned char get_path_looped(int path)
{
    Path *p = path_at(path);
    return p ? p->looped : 0;
}
void set_path_looped(int path, unsigned char looped)
{
    if (Path *p = path_at(path)) p->looped = looped;
}
