// The map editor's tile mode (F3): its brush, tools and panel state, kept
// from one opening of the map editor to the next.
#pragma once
#include <cstdint>

#define TILE_PANEL_WIDTH 256
#define TILE_SPINNER_LIMIT 4096

enum TileTool { TILE_TOOL_PAINT = 0, TILE_TOOL_GRID_STAMP = 1, TILE_TOOL_FLOOD_FILL = 2 };

extern int16_t *tile_brush;
extern int brush_width;
extern int brush_height;
extern int current_tile;
extern int tile_tool;
extern int paste_mode;
extern int tile_icon_choice;
extern int stamp_anchor[2];
extern unsigned char copying;
extern unsigned char tileset_picker_open;
extern int spin_width;
extern int spin_height;
extern int spin_layers;

// The block a right-button drag from the start cell to the end cell copies
// from a map of the size: corner and sizes, kept inside the map on all four
// sides. A start right of or below the map copies the cell (0, 0).
void get_copy_block(int start_x, int start_y, int end_x, int end_y, int map_width, int map_height, int *x, int *y,
                    int *width, int *height);
// The corner of the grid stamp that covers cell (x, y).
void get_stamp_corner(int x, int y, int *corner_x, int *corner_y);
