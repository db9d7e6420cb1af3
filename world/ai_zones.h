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
    uint8_t inside_one_zone;   // both sides in the same zone
    uint8_t duplicate_pair;    // another gate separates the same two zones
    uint8_t several_rects;     // one side meets different rectangles at the two ends
    uint8_t padding;
    int32_t rect_a_start, rect_a_end;  // -1 none
    int32_t rect_b_start, rect_b_end;
    int32_t zone_a, zone_b;    // zone ids next to the start, -1 none
};

// Joins two cells as if they were neighbours.
struct AiZoneRemote {
    int32_t start_x, start_y;  // cells
    int32_t end_x, end_y;
    int32_t reserved_1, reserved_2;  // -1
    int32_t direction;         // AiZoneDirection, drawn by the editor only
};

enum AiZoneDirection {
    AI_ZONE_DIRECTION_NONE = -1,
    AI_ZONE_DIRECTION_UP = 0,
    AI_ZONE_DIRECTION_RIGHT = 1,
    AI_ZONE_DIRECTION_DOWN = 2,
    AI_ZONE_DIRECTION_LEFT = 3
};
