// The handlers of the map editor's nine modes, each in the shell's protocol.
#pragma once

// Gives the map editor one function per mode, with the same leading arguments throughout: the
// protocol message, whether the panel is shown, the cursor, the scroll, the tilemap, the mouse,
// the zoom and the grid. Four of them also take a layer after the grid, and the vertex colour mode
// takes its display mode last. One function serves a mode's whole life, since the message tells it
// what to do.
unsigned char run_tilemap_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y, int tilemap,
                               int mouse_x, int mouse_y, float zoom, int grid, int layer);
unsigned char run_game_zone_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y, int tilemap,
                                 int mouse_x, int mouse_y, float zoom, int grid);
unsigned char run_spawn_point_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y,
                                   int tilemap, int mouse_x, int mouse_y, float zoom, int grid);
// The scroll is in cells and the mouse in screen pixels; the cursor plays no part. A nonzero
// return from a frame means that the rename field holds the keyboard.
unsigned char run_path_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y, int tilemap,
                            int mouse_x, int mouse_y, float zoom, int grid);
unsigned char run_ai_zone_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y, int tilemap,
                               int mouse_x, int mouse_y, float zoom, int grid);
unsigned char run_ai_node_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y, int tilemap,
                               int mouse_x, int mouse_y, float zoom, int grid);
unsigned char run_map_block_grouping_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y,
                                          int tilemap, int mouse_x, int mouse_y, float zoom, int grid, int layer);
unsigned char run_helper_tag_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y,
                                  int tilemap, int mouse_x, int mouse_y, float zoom, int grid, int layer);
unsigned char run_vertex_colour_mode(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y,
                                     int tilemap, int mouse_x, int mouse_y, float zoom, int grid, int layer,
                                     int vertex_display_mode);
