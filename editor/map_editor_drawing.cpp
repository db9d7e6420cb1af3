#include "editor/map_editor.h"

// Filled in with the map editor shell.
void draw_tilemap_layers(int, int, int, int, int, int, int, float, int) {}
void draw_editing_layers(int, int, int, int, int, float, int) {}
void draw_tile_brush(const int *, int, int, int, int, int, int, int, float) {}
void draw_editor_grid(float, int) {}
void draw_room_guides(int, int, int, int, float, int, int) {}
void draw_label_box(int, int, int, int, const char *, int, int, int) {}
