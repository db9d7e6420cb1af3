// The tileset editor's eleven modes. Each handler takes (message, cursor
// frame or null, tileset, tile under the mouse or -1, mouse x, mouse y) and
// returns 1 only while it holds the input (the dead script mode's picker).
#pragma once

unsigned char run_block_shape_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y);
unsigned char run_object_interaction_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y);
unsigned char run_general_statistic_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y);
unsigned char run_energy_weakness_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y);
unsigned char run_next_of_kin_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y);
unsigned char run_dead_script_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y);
unsigned char run_tileset_block_grouping_mode(int message, int *cursor, int tileset, int tile, int mouse_x,
                                              int mouse_y);
unsigned char run_block_family_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y);
unsigned char run_boolean_properties_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y);
unsigned char run_collision_bitmask_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y);
unsigned char run_tile_priority_mode(int message, int *cursor, int tileset, int tile, int mouse_x, int mouse_y);

// The link grid shared by the grouping and family modes: a link value's
// bits 1 up, 2 right, 4 down, 8 left; 99 marks a tile during a drag.
#define TILE_LINK_MARK 99
enum TileLinkKind { TILE_LINKS_GROUP = 0, TILE_LINKS_FAMILY = 1 };

// -1 outside the grid (or past the tile records); writes there are ignored.
int get_tile_link(int tileset, int kind, int column, int row);
void set_tile_link(int tileset, int kind, int column, int row, int value);
// From the tile over its links: every reached tile gets value (the mark
// to mark the group, 0 to dissolve it).
void flood_tile_links(int tileset, int kind, int column, int row, int value);
// Every marked tile gets the bits of its marked neighbours, all at once.
void link_marked_tiles(int tileset, int kind);
int get_family_id(int tileset, int column, int row);
void set_family_id(int tileset, int column, int row, int id);
// Numbers the families column by column from 0; lone tiles keep -1.
void number_tile_families(int tileset);
// The tiles of the rectangle between two grid corners (inclusive) made one
// group: each gets the bits of its neighbours inside the rectangle, found
// through the tiles' mark field, which is cleared again.
void link_tile_rectangle(int tileset, int kind, int column_1, int row_1, int column_2, int row_2);
// For each tile of the rectangle between two grid corners, the rectangle
// its links outline (up, then right, then down, then left, while each
// bit is set) is dissolved: every tile in it gets 0.
void dissolve_tile_rectangles(int tileset, int kind, int column_1, int row_1, int column_2, int row_2);

// A mode's title, boxed, centred over its panel.
void draw_tileset_mode_title(const char *title);
// The mouse lies over the grid view with a tile under it.
bool is_over_tile(int tile, int mouse_x, int mouse_y);
