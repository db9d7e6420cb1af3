// Game zones, their member lists and the zone lookup grids.
#pragma once
#include <cstdint>

#include "world/parameters.h"

// A named, typed rectangle laid on a tilemap in whole cells.
struct Zone {
    char name[WORLD_NAME_SIZE];                           // a TEXT word, "UNSET" when none
    int32_t name_index;                                   // its TEXT value as the editor set it; -1 for a new zone
    int32_t x, y, width, height;                          // in cells
    int32_t uid;                                          // unique within the map; save games name the zone by it
    char type_name[WORLD_NAME_SIZE];                      // a ZONE_TYPES word, "UNSET" when none
    int32_t type;                                         // its ZONE_TYPES value; -1 unset or not found
    int32_t flag;                                         // kept for scripts and save games; 0 after loading
    int32_t pixel_x, pixel_y, pixel_width, pixel_height;  // cells times the tile size, at load
    int32_t spawn_point_list_count;
    int32_t *spawn_point_list;  // the map's spawn points inside the zone, built at load
    int32_t ai_node_list_count;
    int32_t *ai_node_list;  // the map's AI nodes inside the zone, built at load
};

// One square of a map's zone lookup grid: the zones that overlap it.
struct ZoneGridCell {
    int32_t zone_index_count;
    int32_t *zone_indexes;
};

// Side of a grid cell in pixels, the same for every map.
extern int zone_grid_cell_size;
#define ZONE_GRID_CELL_SIZE_DEFAULT 512

// Editing.
void add_zone(int map, int x, int y, int width, int height, int type);
int allocate_zone_uid(int map);
void delete_zone(int map, int zone);
void swap_zones(int map, int a, int b);
void free_zone_lists(int map, int zone);
void free_tilemap_zones(int map);
void fill_tilemap_with_zones(int map, bool erase, bool partial, int start_x, int start_y, int zone_width,
                             int zone_height, int gap_x, int gap_y, int type);
int find_zone_at_corner_handle(int map, int x, int y, float zoom);

// Loading steps.
void resolve_zone_types();
void compute_zone_pixel_rects();
void list_spawn_points_in_zones();
void list_ai_nodes_in_zones();
void build_zone_grids();
void free_zone_grid(int map);

// Queries. The grid cell of a point outside the grid is none (nullptr).
ZoneGridCell *get_zone_grid_cell(int map, int x, int y);
void set_zone_flag_by_uid(int map_uid, int zone_uid, int value);

// Script accessors on the zones of current_tilemap. A zone index outside
// the map reads 0 and writes nothing.
void get_zone_pixel_x_span(int zone, int *x1, int *x2);
void get_zone_pixel_y_span(int zone, int *y1, int *y2);
void get_zone_pixel_position(int zone, int *x, int *y);
void set_zone_flag(int zone, int value);
int get_zone_flag(int zone);
void get_zone_cell_x_span(int zone, int *x1, int *x2);
void get_zone_cell_y_span(int zone, int *y1, int *y2);
void get_zone_cell_position(int zone, int *x, int *y);
int find_zone_by_type(int type);
int find_next_zone_of_same_type(int zone);
void set_zone_grid_cell_size(int size);
