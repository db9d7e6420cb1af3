#include "world/zones.h"

// Zones come with their own work; until then there are none.
void resolve_zone_types() {}
void compute_zone_pixel_rects() {}
void list_spawn_points_in_zones() {}
void list_ai_nodes_in_zones() {}
void build_zone_grids() {}
