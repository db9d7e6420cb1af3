// Paths: named chains of nodes placed in world pixels, edited in the map
// editor and baked into polylines (world/path_baking.h). The store holds
// them in the order of the PATHS word list, so a PATHS value is the index of
// its path. Nothing in the game reads them; the editor and the spawn point
// preview do.
#pragma once

#define PATH_NAME_SIZE 64

enum PathType { LINEAR = 0, CATMULL = 1, BEZIER = 2, SIMPLE = 3 };
enum PathLoopingType { NO_LOOP = 0, LOOP_TO_START = 1, LOOP_ON_END = 2, PING_PONG = 3 };
#define PATH_TYPE_COUNT 4
#define PATH_LOOPING_TYPE_COUNT 4

// Indexed by the values above; the path files carry these names.
extern const char *const path_type_names[PATH_TYPE_COUNT];
extern const char *const path_looping_type_names[PATH_LOOPING_TYPE_COUNT];

#define PATH_NODE_DEFAULT_SEGMENTS 4
#define PATH_NODE_DEFAULT_SPEED 100
#define PATH_NODE_DEFAULT_HANDLE 16  // pre handle (-16, -16), aft handle (16, 16)

// Files are outside input: a node count above this is cut to it.
#define PATH_NODE_LIMIT 16384

struct PathNode {
    int x, y;  // offset from the path's origin
    char flag_name[PATH_NAME_SIZE];
    unsigned char flag_on;
    int flag_value;
    int pre_handle_x, pre_handle_y;  // relative to the node
    int aft_handle_x, aft_handle_y;
    int selection_state;  // 0 off, 1 on, 2 on but leaving a band, 3 off but joining one
    int drag_origin_x, drag_origin_y;
    int segments;  // baked points on the segment that starts here
    int speed;
};

struct PathPoint {
    int x, y;                 // offset from the path's origin
    int cumulative_distance;  // -1 for the last point
    int piece_length;         // to the next point; -1 for the last point
    float angle;              // atan2(x - next x, y - next y); -1.0 for the last point
    int speed;
    unsigned char flag_on;
    int flag_value;
};

struct Path {
    char name[PATH_NAME_SIZE];
    // The name whose file is deleted before saving, "UNSET" when none.
    char disk_name[PATH_NAME_SIZE];
    int initial_x, initial_y;
    int last_point_x, last_point_y;
    int bounds_min_x, bounds_min_y, bounds_max_x, bounds_max_y;
    int length;
    int type;
    int looping_type;
    unsigned char looped;
    int node_count;
    PathNode *nodes;
    int point_count;
    PathPoint *points;
    // 1: its file was found damaged when it was read (path_files.h), and
    // so it is never written over.
    unsigned char file_damaged;
};

extern Path *paths;
extern int path_count;

// ---- The store
// Appends a CATMULL, LOOP_TO_START path with nothing in it; named by
// make_unique_path_name when make_name is set, else "UNSET". The new index,
// or -1 when memory runs out.
int add_path(bool make_name);
// "PATH_0000" and on: the lowest number no path's name has.
void make_unique_path_name(char *buffer);
void free_path_arrays(int path);
void free_all_paths();
void swap_paths(int a, int b);
// Moves the path to the end, frees it and shrinks the store; the new count.
int delete_path(int path);
// The word-list rename: every path named old_name is named new_name, its
// disk name keeping the name its file has.
void rename_path(const char *old_name, const char *new_name);
bool is_path_name_taken(int path, const char *name);
void rename_paths_named(const char *old_name, const char *new_name);
void compute_path_bounds(int path);
int get_path_length(int path);

// ---- Nodes (offsets from the path's origin)
// The defaults of a new node at (x, y): flag "UNSET" and off, flag value -1,
// handles (-16, -16) and (16, 16), not selected, drag origin (x, y), 4
// segments, speed 100.
void reset_path_node(PathNode *node, int x, int y);
// The new node's index, or -1.
int add_path_node(int path, int x, int y);
int add_path_node_at_position(int path, int world_x, int world_y);
int insert_path_node(int path, int x, int y, int position);
// A new node halfway along the segment that starts at the node.
int split_path_segment(int path, int node);
// True when refused (a path keeps its last node).
bool delete_path_node(int path, int node);
void swap_path_nodes(int path, int a, int b);
void rebase_path_on_first_node(int path);
void change_selected_path_node_segments(int path, int delta);
void change_selected_path_node_speed(int path, int delta);

// ---- Plain accessors. Indexes out of range read as zero (flag names as
// "UNSET") and write nothing.
void get_path_node_offset(int path, int node, int *x, int *y);
void set_path_node_offset(int path, int node, int x, int y);
void get_path_node_pre_handle(int path, int node, int *x, int *y);
void set_path_node_pre_handle(int path, int node, int x, int y);
void get_path_node_aft_handle(int path, int node, int *x, int *y);
void set_path_node_aft_handle(int path, int node, int x, int y);
int get_path_node_selection(int path, int node);
void set_path_node_selection(int path, int node, int state);
void get_path_node_drag_origin(int path, int node, int *x, int *y);
void set_path_node_drag_origin(int path, int node, int x, int y);
unsigned char get_path_node_flag_on(int path, int node);
void set_path_node_flag_on(int path, int node, unsigned char on);
const char *get_path_node_flag_name(int path, int node);
void set_path_node_flag_name(int path, int node, const char *name);
void set_path_node_flag(int path, int node, const char *name, unsigned char on);
const char *get_path_name(int path);
void set_path_name(int path, const char *name);
void get_path_origin(int path, int *x, int *y);
void set_path_origin(int path, int x, int y);
int get_path_type(int path);
void set_path_type(int path, int type);
int get_path_looping_type(int path);
void set_path_looping_type(int path, int looping_type);
unsigned char get_path_looped(int path);
void set_path_looped(int path, unsigned char looped);

// ---- Files (world/path_files.cpp)
// The loading step: one path per PATHS entry, read, bounded and baked.
void load_all_paths();
// The shutdown step when the editor ran: every path's file.
void save_all_paths();
