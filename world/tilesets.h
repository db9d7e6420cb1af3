// Tilesets and their tiles: an image of the SPRITES word list cut into square
// tiles, with one Tile record per tile saying how it collides, what game
// statistics it carries and how the editor groups it. A tileset's index is
// its TILESETS word-list value. Records are never removed.
#pragma once
#include <cstdint>

#include "world/parameters.h"

#define BLOCK_SHAPE_COUNT 34
// Tilemap cells hold 16-bit tile numbers, so no tileset needs more tiles.
#define TILESET_TILE_LIMIT 65536
// Tiles a tileset may have: TILESET_TILE_LIMIT, lowered only by a fuzz
// target, for which a file of a few bytes declaring 65,536 default tiles
// takes every path a small count does at many times the cost.
extern int tileset_tile_limit;

// SOLID SIDES: one bit per direction of movement that the tile stops.
enum SolidSide {
    SIDE_UP = 1,
    SIDE_UP_RIGHT = 2,
    SIDE_RIGHT = 4,
    SIDE_DOWN_RIGHT = 8,
    SIDE_DOWN = 16,
    SIDE_DOWN_LEFT = 32,
    SIDE_LEFT = 64,
    SIDE_UP_LEFT = 128
};

// BOOLEAN PROPERTIES bits (bit 0 first) under the names the editor lists.
#define TILE_PROPERTY_COUNT 24
extern const char *const TILE_PROPERTY_NAMES[TILE_PROPERTY_COUNT];
#define TILE_PROPERTY_DEADLY (1 << 10)
#define TILE_PROPERTY_WATER (1 << 16)
#define TILE_PROPERTY_SLOPE_RIGHT (1 << 20)
#define TILE_PROPERTY_SLOPE_LEFT (1 << 21)

// The 45 slots of a tile, in the order "tilesets.dat" stores them (slot n at
// byte 4n of the record).
struct Tile {
    int32_t group_links;            // 0: bits 1 above, 2 right, 4 below, 8 left in the same group; 99 a mark
    int32_t family_links;           // 1: the same bits for block families
    int32_t family_id;              // 2: -1 none
    int32_t shape;                  // 3: BlockShape 0..33 (read it through get_tile_shape)
    int32_t solid_sides;            // 4: SOLID SIDES bits (inverted once when the game starts)
    int32_t default_energy;         // 5
    int32_t next_of_kin;            // 6: the tile it turns into when destroyed, -1 none
    uint8_t has_stats;              // 7, byte 0
    uint8_t vulnerable;             // 7, byte 1
    uint8_t one_vulnerability_row;  // 7, byte 2
    uint8_t stats_spare;            // 7, byte 3: not used
    int32_t vulnerability[4];       // 8..11: damage-type bits of top, right, bottom, left
    int32_t properties;             // 12: BOOLEAN PROPERTIES bits
    int32_t energy;                 // 13
    int32_t unused_14, unused_15;
    char dead_script[WORLD_NAME_SIZE];  // 16..31: a SCRIPTS entry, "UNSET" for none
    int32_t dead_script_index;          // 32: -1 "UNSET", -2 not found
    int32_t priority;                   // 33: 0..7
    int32_t convey_x, convey_y;         // 34, 35
    int32_t accel_x, accel_y;           // 36, 37
    int32_t friction;                   // 38: percent of velocity kept
    int32_t bounce;                     // 39: percent
    int32_t parameter_count;            // 40
    uint8_t collision_mask;             // 41, byte 0
    uint8_t collision_mask_spare[3];    // 41, bytes 1..3: not used
    int32_t mark;                       // 42: scratch mark of the editor's rectangle grouping
    Parameter *parameters;              // 43: presets for the dead script's entity
    int32_t unused_44;
};

struct Tileset {
    char name[WORLD_NAME_SIZE];        // its TILESETS entry, upper case, no extension
    char load_name[WORLD_NAME_SIZE];   // the name it was loaded or created under
    char image_name[WORLD_NAME_SIZE];  // a SPRITES entry, "UNSET" for none
    int32_t tile_size;                 // width of frame 0 of the image's set; -1 until known
    int32_t tile_count;
    uint8_t deleted;  // nothing sets it; the report treats it as deleted
    Tile *tiles;
    int32_t image_sprite;    // SPRITES value: -1 none, -2 named but not found
    uint8_t changed;         // 1: its old text file goes when the files are saved
    uint8_t sides_inverted;  // 1: its tiles' SOLID SIDES hold the directions they let pass
    // 1 when reading its text file dropped, bent or misplaced something the
    // file holds (core/text_damage.h): the tiles hold what could be read,
    // and the file is never written over.
    uint8_t file_damaged;
    // 1 when its text file is there but could not be read at all: the
    // tileset is empty here, and the file is never written over.
    uint8_t file_refused;
};

extern Tileset *tilesets;
extern int tileset_count;

// Appends a tileset and returns its index. with_image names no image yet
// ("UNSET"); without it the loader fills the image name.
int create_tileset(bool with_image);
// "TILESET_#000", "TILESET_#001", ... (one pass over the tilesets, as the
// menu has always named them).
void make_default_tileset_name(char *buffer);
void reset_tile(int tileset, int tile);
// Grows or shrinks the tile array; records from the old count on are reset.
void set_tile_count(int tileset, int count);
void add_tile_parameter(int tileset, int tile, const char *variable_name, const char *list_name,
                        const char *value_name);
void clear_tile_parameters(int tileset, int tile);
// Frees the tileset's tiles and their parameters; the record stays.
void destroy_tileset(int tileset);
void destroy_all_tilesets();
// Exchanges two records in the array.
void swap_tilesets(int a, int b);
// Empties the tileset's three names and every tile's dead script.
void clear_tileset_names(int tileset);
// solid_sides = 255 - solid_sides for every tile of each tileset not yet
// inverted (at the first game step); a tileset is inverted once per load.
void invert_tile_solid_sides();

// Gives the tileset the image: its name and SPRITES value, the tile size from
// frame 0 of the image's sprite set and one tile per frame (tiles already
// there are kept up to the new count). A set without frames, or with a
// frame 0 of width 0, leaves the tile size at -1; an image whose sprite set
// is unknown keeps the tiles as they are.
void assign_tileset_image(int tileset, const char *image_name);
// The width of frame 0 of a sprite set, -1 when the set is unknown, has no
// frames or a frame 0 of width 0; its frame count, -1 when it is unknown.
int get_sprite_tile_size(int sprite_set);
int get_sprite_tile_count(int sprite_set);

Tileset *get_tileset(int tileset);
int get_tileset_tile_size(int tileset);
int get_tileset_image_sprite(int tileset);
int get_tileset_tile_count(int tileset);
bool has_tile_solid_sides(int tileset, int tile);
// The tile's block shape for the code that uses it: a shape outside 0..33
// (kept as it is in the files) counts as 0, empty.
int get_tile_shape(int tileset, int tile);
