// AI nodes, their families and next-hop tables.
#pragma once
#include <cstdint>

#include "world/parameters.h"

// A waypoint of a tilemap. Connections are two-way: the uid lists are the
// truth, the index lists are derived from them by resolving.
struct AiNode {
    int32_t x, y;                         // world pixels
    int32_t uid;                          // unique within the map
    char type_name[WORLD_NAME_SIZE];      // AI_NODE_TYPES word, "UNSET" by default
    int32_t type;                         // its value, -1 by default
    char location_name[WORLD_NAME_SIZE];  // LOCATION_TYPES word, "UNSET" by default
    int32_t location;                     // its value, -1 by default
    int32_t *connection_indexes;          // node each connection leads to (after resolving)
    int32_t *connection_uids;             // uid each connection leads to; the files store these
    int32_t *connection_values;           // kept and stored with the map, read by nothing
    int32_t connection_count;             // entries in each of the three arrays
    int32_t selection;                    // 0 no, 1 yes, 2 pending removal, 3 pending addition
    int32_t drag_x, drag_y;               // position when a drag started
    int32_t family;                       // family number after numbering
    int32_t scratch_distance;             // working value of the table build
};

// A connected group of nodes, contiguous after sorting: first .. first + n - 1.
struct AiNodeFamily {
    int32_t first;
    int32_t n;
    int32_t *next_hop;  // n * n: entry (target - first) * n + (node - first), -1 none
    int32_t *distance;  // n * n, same indexing
};

// The value a new link gives its connection-values entry; nothing reads it.
#define AI_NODE_CONNECTION_VALUE 0
// The distance the table build starts every node at, and the one a node
// two or more steps from its target keeps.
#define AI_NODE_FAR_DISTANCE 99999999
// Table cells (n * n a family) all maps may hold at once: a family too big
// for what is left gets no tables and a line in the log, so that a damaged
// or monstrous map file cannot exhaust memory or the start-up's time.
#define AI_NODE_TABLE_CELL_LIMIT (1LL << 24)

// ---- Nodes and connections (map by index, node by index in its array;
// an index out of range does nothing)
int allocate_ai_node_uid(int tilemap);
// The new node's index, -1 when memory runs out.
int add_ai_node(int tilemap, int x, int y);
void swap_ai_nodes(int tilemap, int a, int b);
void free_ai_node_connections(int tilemap, int node);
// Other nodes keep the deleted uid until their connections are resolved.
void delete_ai_node(int tilemap, int node);
// A copy one pixel to the right with the same names; link mode 1 links it
// with the source. The copy's index, -1 when none was made.
int duplicate_ai_node(int tilemap, int node, int link_mode);
void link_ai_nodes(int tilemap, int a, int b);
// One direction: every entry of node naming other's uid.
void unlink_ai_node_from(int tilemap, int node, int other);
void remove_ai_node_connection(int tilemap, int node, int k);
void remove_duplicate_ai_node_connections(int tilemap, int node);
void resolve_ai_node_connection_uids(int tilemap, int node);
void resolve_ai_node_connections(int tilemap);
// Loading step: type and location names to AI_NODE_TYPES and LOCATION_TYPES
// values, -1 for "UNSET" or a missing name.
void link_waypoint_indexes_to_names();
void free_ai_node_families(int tilemap);

// ---- Selection for the waypoint editor
// Mode 0 new selection, 1 add, 2 remove; a band younger than 5 frames takes
// only the first node it changes.
void select_ai_nodes_in_rect(int tilemap, int x1, int y1, int x2, int y2, float zoom, int mode, int band_age);
// -1 none selected, the node when one is, -2 several.
int commit_ai_node_selection(int tilemap);
void clear_ai_node_selection(int tilemap);
void store_ai_node_drag_origins(int tilemap);
// With snap the reference node lands on a multiple of the grid and the
// others keep their distances to it.
void move_selected_ai_nodes(int tilemap, int dx, int dy, int reference_node, int grid, bool snap);

// ---- Families and tables
// The family count; each family's nodes are then one run of the array.
int number_ai_node_families(int tilemap);
void sort_ai_nodes_by_family(int tilemap);
int find_first_ai_node_of_family(int tilemap, int family);
int count_ai_nodes_in_family(int tilemap, int family);
int prepare_ai_node_families(int tilemap);
void set_ai_node_scratch_distance(int tilemap, int first, int n, int target);
void fill_ai_node_table_entry(int tilemap, int family, int target, int node);
void build_ai_node_family_tables(int tilemap, int family_count);
// Loading steps: every map's families and tables, then
// "waypoint_lookup_tables.txt" (the next hops).
void generate_ai_node_lookup_tables();
void write_waypoint_lookup_tables();
// Entry (target - first) * n + (node - first) of the node's family; -1 when
// the two are not of one family with tables.
int get_ai_node_next_hop(int tilemap, int node, int target);
int get_ai_node_distance(int tilemap, int node, int target);
// The node of the family with that location index nearest by table
// distance (the first on ties), -1 when none.
int find_nearest_ai_node_of_location(int tilemap, int node, int location_index);
