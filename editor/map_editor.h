// The map editor shell, its mode protocol and the drawing helpers its modes
// share.
#pragma once
#include <cstdint>

enum MapEditingMode {
    MAP_MODE_NONE = -1,
    MAP_MODE_TILEMAP = 0,
    MAP_MODE_GAME_ZONE = 1,
    MAP_MODE_SPAWN_POINT = 2,
    MAP_MODE_PATH = 3,
    MAP_MODE_AI_ZONE = 4,
    MAP_MODE_AI_NODE = 5,
    MAP_MODE_BLOCK_GROUPING = 6,
    MAP_MODE_HELPER_TAG = 7,
    MAP_MODE_VERTEX_COLOUR = 8
};
#define MAP_MODE_COUNT 9

// The tileset editor drives its own modes with the same messages.
enum EditorModeMessage {
    MODE_MSG_INIT = 1,
    MODE_MSG_SHUTDOWN = 2,
    MODE_MSG_FRAME = 3,
    MODE_MSG_ENTER = 4,
    MODE_MSG_LEAVE = 5
};

// The group every mode creates its buttons in.
#define MODE_BUTTON_GROUP 999
#define STATUS_TEXT_SIZE 128
// Two presses of the middle button fewer than this many input polls apart
// show or hide the panels.
#define DOUBLE_CLICK_WINDOW 20

extern int edited_tilemap;
extern int view_scroll_x;
extern int view_scroll_y;
extern int zoom_index;
extern float view_zoom;
extern int grid_size;
extern unsigned char grid_shown;
extern unsigned char dialogues_shown;
extern int editing_layer;
extern int vertex_display;
extern int map_editing_mode;
extern char status_text[STATUS_TEXT_SIZE];
extern int status_timer;
// The map view's share of the screen while a mode's panel shows; the modes
// set it through set_editor_view_size.
extern int editor_view_width;
extern int editor_view_height;
void set_editor_view_size(int width, int height);
// Mouse x and y and the two scroll values at the middle-button press.
extern int drag_origin[4];
extern int drag_cooldown;
extern unsigned char leave_requested;

unsigned char run_map_editor(unsigned char first_call, int tilemap);
unsigned char dispatch_map_editing_mode(int mode, int message, unsigned char shown, int scroll_x, int scroll_y,
                                        int *cursor, int tilemap, int mouse_x, int mouse_y, float zoom, int grid,
                                        int layer, int vertex_display_mode);

// T: the tile size of the map's tileset, 16 when it has none usable.
int get_view_tile_size(int tilemap);
// p: the on-screen cell size trunc(T x zoom), at least 1.
int get_view_cell_size(int tile_size, float zoom);

// Drawing helpers shared by every mode.
void draw_tilemap_layers(int first_layer, int end_layer, int tilemap, int scroll_x, int scroll_y, int view_width,
                         int view_height, float zoom, int vertex_display_mode);
void draw_editing_layers(int tilemap, int scroll_x, int scroll_y, int which, int layer, float zoom,
                         int vertex_display_mode);
void draw_tile_brush(const int16_t *brush, int width, int height, int tilemap, int cell_x, int cell_y, int view_width,
                     int view_height, float zoom);
void draw_editor_grid(float zoom, int grid);
void draw_room_guides(int tilemap, int scroll_x, int scroll_y, int tile_size, float zoom, int guide_width,
                      int guide_height);
void draw_label_box(int x, int y, int width, int height, const char *text, int r, int g, int b);

// Shows a one-line message for 60 frames.
void set_status_text(const char *format, ...);
