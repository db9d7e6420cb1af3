// Tile queries of the running entity: how far the next solid surface lies
// in a direction, which tiles its tile-collision box touches (gathered into
// one list that several queries may fill), and the statistics and properties
// of those tiles. They use the mover's probe set (runtime/tile_mover.h).
#pragma once

#define TOUCHED_TILE_LIMIT 128

struct TouchedTile {
    int tile;
    int column;
    int row;
};

// The touched list: kept between frames until a query resets it. Tiles
// beyond the 128th are dropped.
struct TouchedTiles {
    TouchedTile entries[TOUCHED_TILE_LIMIT];
    int count;
    int embedded_count;
};
extern TouchedTiles touched_tiles;

// Direction: 0 up, 1 right, 2 down, 3 left. Returns 0 nothing within the
// distance (out := distance), 1 an obstacle at out pixels, 2 touching (out
// 0). With move_to_contact the entity moves up to the obstacle. out may be
// null.
int probe_obstacle_distance(int entity, int direction, int distance, bool every_row, bool look_ahead,
                            bool move_to_contact, int *out);
// Each adds the touched tiles to the list and returns the touched count.
int collect_corner_contacts(int entity, int direction, int distance, bool reset);
int collect_side_contacts(int entity, int direction, int distance, bool reset);
int collect_point_contact(int entity, int direction, int distance, bool reset, int offset);
int collect_pixel_contact(int entity, int dx, int dy, bool test_solid, bool reset);
// Appends the tile of the current map's cell holding the pixel, unless its
// properties share a bit with the excluded ones or the list is full.
void add_touched_tile(int layer, int x, int y, int excluded_properties);
// Averages a tile statistic (0 X ACCELL, 1 Y ACCELL, 2 X CONVEY, 3 Y CONVEY,
// 4 and 5 FRICTION on VEL_X and VEL_Y) over the touched tiles that have any
// of the properties; with none of them nothing changes.
void apply_touched_tile_stats(int entity, int stat, int property_mask);
int get_touched_properties();
// A statistic (as above) of one given tile, or the average of two, applied
// to the entity; a tile outside the collision tileset changes nothing.
void apply_tile_stat(int entity, int stat, int tile);
void apply_tile_pair_stat(int entity, int stat, int first_tile, int second_tile);
// The SOLID SIDES value and the BOOLEAN PROPERTIES of a tile of the
// collision tileset, by number or at a pixel of the current map's layer;
// 0 for a tile outside the tileset or a pixel outside the map.
int get_collision_tile_sides(int tile);
int get_collision_tile_properties(int tile);
int get_collision_tile_sides_at(int layer, int x, int y);
int get_collision_tile_properties_at(int layer, int x, int y);
void clear_touched_tiles();
