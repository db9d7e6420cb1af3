#include "world/ai_nodes.h"

// AI nodes come with their own work; until then there are none.
void resolve_ai_node_connections(int) {}
void link_waypoint_indexes_to_names() {}
void generate_ai_node_lookup_tables() {}
void write_waypoint_lookup_tables() {}
