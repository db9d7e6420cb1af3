// AI nodes, their families and next-hop tables.
#pragma once
#include <cstdint>

#include "world/parameters.h"

// A waypoint of a tilemap. Connections are two-way: the uid lists are the
// truth, the index lists are derived from them by resolving.
struct AiNode {
    int32_t x, y;                 // world pixels
    int32_t uid;                  // unique within the map
    char type_name[WORLD_NAME_SIZE];      // AI_NODE_TYPES word, "UNSET" by default
    int32_t type;                 // its value, -1 by default
    char location_name[WORLD_NAME_SIZE];  // LOCATION_TYPES word, "UNSET" by default
    int32_t location;             // its value, -1 by default
    int32_t *connection_indexes;  // node each connection leads to (after resolving)
    int32_t *connection_uids;     // uid each connection leads to; the files store these
    int32_t *connection_values;   // kept and stored with the map, read by nothing
    int32_t connection_count;     // entries in each of the three arrays
    int32_t selection;            // 0 no, 1 yes, 2 pending removal, 3 pending addition
    int32_t drag_x, drag_y;       // position when a drag started
    int32_t family;               // family number after numbering
    int32_t scratch_distance;     // working value of the table build
};

// A connected group of nodes, contiguous after sorting: first .. first + n - 1.
struct AiNodeFamily {
    int32_t first;
    int32_t n;
    int32_t *next_hop;  // n * n: entry (target - first) * n + (node - first), -1 none
    int32_t *distance;  // n * n, same indexing
};

// Every connection index found again from its uid; a uid naming no other
// node loses its connection (the cross-reference report runs it per map).
void resolve_ai_node_connections(int tilemap);
void link_waypoint_indexes_to_names();
void generate_ai_node_lookup_tables();
void write_waypoint_lookup_tables();
