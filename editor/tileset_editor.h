// The tileset editor: a tileset's image shown as a grid of tiles in a
// zoomable, scrollable view, with a panel below it in which one of eleven
// modes edits one group of the tiles' fields.
#pragma once

enum TilesetEditingMode {
    TILESET_MODE_BLOCK_SHAPE = 0,
    TILESET_MODE_OBJECT_INTERACTION = 1,
    TILESET_MODE_GENERAL_STATISTIC = 2,
    TILESET_MODE_ENERGY_WEAKNESS = 3,
    TILESET_MODE_NEXT_OF_KIN = 4,
    TILESET_MODE_DEAD_SCRIPT = 5,
    TILESET_MODE_BLOCK_GROUPING = 6,
    TILESET_MODE_BLOCK_FAMILY = 7,
    TILESET_MODE_BOOLEAN_PROPERTIES = 8,
    TILESET_MODE_COLLISION_BITMASK = 9,
    TILESET_MODE_TILE_PRIORITY = 10
};
#define TILESET_MODE_COUNT 11

// The current mode's buttons; the editor deletes the group whenever the
// mode changes. The grid's scrollbars live in their own group.
#define TILESET_MODE_BUTTON_GROUP 800
#define TILESET_MODE_BUTTON_ID 3
#define TILESET_SCROLLBAR_GROUP 999
#define TILESET_HORIZONTAL_SCROLLBAR 1
#define TILESET_VERTICAL_SCROLLBAR 2
#define TILESET_UNASSIGN_ICON 82

extern int tileset_editing_mode;
extern int tileset_view_width;
extern int tileset_view_height;
extern int tileset_scroll_x;
extern int tileset_scroll_y;
extern float tileset_zoom;
extern unsigned char tileset_mode_busy;

// One frame of the editor; the result is the editor loop's first-call flag
// for the next frame (1 when it leaves for the menu).
unsigned char run_tileset_editor(unsigned char first_call, int tileset);
// Draws the visible tiles with the mode's overlay; the tile under the mouse,
// or -1. With a highlight tile only the highlight icon is drawn over it.
int draw_tileset_grid(int tileset, int scroll_x, int scroll_y, float zoom, int mouse_x, int mouse_y, int mode,
                      int highlight_tile, int highlight_icon);
void draw_tileset_help_page(int mode, int x, int y);
unsigned char dispatch_tileset_editing_mode(int mode, int message, int *cursor, int tileset, int tile, int mouse_x,
                                            int mouse_y);

// True when the tileset's image is a loaded sprite set with a usable tile
// size; a tileset without (none, or named but missing) shows the image list.
bool tileset_has_image(int tileset);
// The tiles of the image's grid: columns and rows of tile_size pixels.
int get_tileset_grid_columns(int tileset);
int get_tileset_grid_rows(int tileset);
// What Escape does: back to the editor menu, every mode told to shut down.
// Returns the next first-call flag.
unsigned char leave_tileset_editor();
