// Game zones, their member lists and the zone lookup grids.
#pragma once

void resolve_zone_types();
void compute_zone_pixel_rects();
void list_spawn_points_in_zones();
void list_ai_nodes_in_zones();
void build_zone_grids();
