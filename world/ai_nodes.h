// AI nodes, their families and next-hop tables.
#pragma once

void link_waypoint_indexes_to_names();
void generate_ai_node_lookup_tables();
void write_waypoint_lookup_tables();
