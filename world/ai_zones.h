// AI zones: regions of one tile layer connected for a walker, with the
// gates that wall them and the remote connections that join them.
#pragma once
#include <cstdint>

// Built by the AI zone editor; never stored in a file.
struct AiZoneRect {
    int32_t x, y, width, height;  // cells
    int32_t zone_id;
};

// A wall on the grid lines between cells. Side A is left of a vertical gate
// and above a horizontal one; side B right or below.
struct AiZoneGate {
    int32_t start_x, start_y;  // grid points, start <= end on both axes
    int32_t end_x, end_y;
    uint8_t inside_one_zone;  // both sides in the same zone
    uint8_t duplicate_pair;   // another gate separates the same two zones
    uint8_t several_rects;    // one side meets different rectangles at the two ends
    uint8_t padding;
    int32_t rect_a_start, rect_a_end;  // -1 none
    int32_t rect_b_start, rect_b_end;
    int32_t zone_a, zone_b;  // zone ids next to the start, -1 none
};

// Joins two cells as if they were neighbours.
struct AiZoneRemote {
    int32_t start_x, start_y;  // cells
    int32_t end_x, end_y;
    int32_t reserved_1, reserved_2;  // -1
    int32_t direction;               // AiZoneDirection, drawn by the editor only
};

enum AiZoneDirection {
    AI_ZONE_DIRECTION_NONE = -1,
    AI_ZONE_DIRECTION_UP = 0,
    AI_ZONE_DIRECTION_RIGHT = 1,
    AI_ZONE_DIRECTION_DOWN = 2,
    AI_ZONE_DIRECTION_LEFT = 3
};

// ---- Gates, remote connections and rectangles (an index out of range does
// nothing)
void add_ai_zone_gate(int tilemap, int start_x, int start_y, int end_x, int end_y);
void add_ai_zone_remote(int tilemap, int x, int y);
void add_ai_zone_rect(int tilemap, int x, int y, int width, int height, int zone_id);
void swap_ai_zone_gates(int tilemap, int a, int b);
void swap_ai_zone_remotes(int tilemap, int a, int b);
void swap_ai_zone_rects(int tilemap, int a, int b);
void delete_ai_zone_gate(int tilemap, int index);
void delete_ai_zone_remote(int tilemap, int index);
void delete_ai_zone_rect(int tilemap, int index);
void free_ai_zone_rects(int tilemap);
void free_ai_zone_gates_and_remotes(int tilemap);
// Every rectangle of the zone of the last rectangle holding the cell.
void delete_ai_zone_at(int tilemap, int x, int y);
// The lowest id no rectangle carries; -1 for a map without a tileset.
int find_free_ai_zone_id(int tilemap);
// A step between neighbouring cells in increasing order.
bool is_move_blocked_by_gate(int tilemap, int x1, int y1, int x2, int y2);

// ---- Zones
// Rebuilds the rectangles from the free cells of the layer: zones numbered
// in the order a column-by-column scan finds them. A map without a tileset
// is left with none.
void compute_ai_zones(int tilemap, int layer, bool wrap_x, bool wrap_y);
void flood_ai_zone_from_cell(int tilemap, int layer, int x, int y, bool wrap_x, bool wrap_y);
// On a width * height grid (x + width * y; 0 free, 1 blocked): floods from
// the cell, then covers the flooded cells with rectangles of the zone id.
void flood_ai_zone(int tilemap, int *grid, int x, int y, int width, int height, int zone_id, bool wrap_x, bool wrap_y);
void classify_ai_zone_gates(int tilemap);
int estimate_ai_zone_table_memory(int tilemap);
void get_ai_zone_colour(int zone_id, int &r, int &g, int &b);
