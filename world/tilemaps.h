// Tilemaps: boxes of cells `layers` deep, each cell a 16-bit tile number of
// the map's tileset, with parallel planes for block groups and helper tags,
// optional vertex colours, and everything placed on the map. A map's index
// is its TILEMAPS word-list value.
#pragma once
#include <cstdint>

#include "world/ai_nodes.h"
#include "world/ai_zones.h"
#include "world/parameters.h"
#include "world/spawn_points.h"
#include "world/zones.h"

enum VertexMode {
    VERTEX_MODE_NONE = 0,
    VERTEX_MODE_SINGLE_MAP_VALUE = 1,
    VERTEX_MODE_SIMPLE_TILE_VALUES = 2,
    VERTEX_MODE_COMPLEX_TILE_VALUES = 3
};

// Floats a cell (or a layer) holds in each colour plane.
#define CORNER_COLOUR_FLOATS 12
#define TILE_COLOUR_FLOATS 3
#define LAYER_COLOUR_FLOATS 3

// No map may hold more cells than this: a plane of int16 tiles and the
// colour planes must stay allocatable, and every index must fit 32 bits.
// A map of one layer 4096 cells square is the largest the editor is made
// to draw at full speed. A cell with colour floats counts as several
// (count_cell_weight), so that no vertex mode lets a short file ask for
// more memory than the plain map of this many cells takes.
#define TILEMAP_CELL_LIMIT (16 * 1024 * 1024)
// The cell limit in force: TILEMAP_CELL_LIMIT, lowered only by a fuzz
// target (a file of a few bytes may declare every cell the limit allows,
// each costing the writer and the sanitizers their time) and by tests.
extern int tilemap_cell_limit;

// Every plane holds layers * width * height elements; cell (x, y) of layer l
// is element x + width * (y + height * l). The map owns all its planes and
// arrays.
struct Tilemap {
    int32_t uid;  // names the map in save games
    int32_t next_spawn_point_uid;
    int32_t next_zone_uid;
    int32_t next_ai_node_uid;
    char name[WORLD_NAME_SIZE];                  // its TILEMAPS entry; the text file is saved under it
    char load_name[WORLD_NAME_SIZE];             // file it was read from, "UNSET" when made in the editor
    char default_tileset_name[WORLD_NAME_SIZE];  // TILESETS entry, "UNSET" when none
    int32_t tileset;                             // TILESETS value, -1 while unresolved
    int32_t layers, width, height;               // in cells; each at least 1 for a usable map
    int32_t ai_node_count, spawn_point_count, zone_count;
    int32_t ai_zone_rect_count, ai_zone_gate_count, ai_zone_remote_count;
    int16_t *tiles;                 // 0 = empty
    uint8_t *block_groups;          // link bits per cell, BLOCK_GROUP_MARK a mark
    uint8_t *helper_tags;           // 0 none
    int8_t *helper_dx, *helper_dy;  // the helper tag's offset
    float *corner_colours;          // CORNER_COLOUR_FLOATS a cell, VERTEX_MODE_COMPLEX_TILE_VALUES only
    float *tile_colours;            // TILE_COLOUR_FLOATS a cell, VERTEX_MODE_SIMPLE_TILE_VALUES only
    float *layer_colours;           // LAYER_COLOUR_FLOATS a layer, VERTEX_MODE_SINGLE_MAP_VALUE only
    AiNode *ai_nodes;
    SpawnPoint *spawn_points;
    Zone *zones;
    AiZoneRect *ai_zone_rects;  // the AI zone editor's, never stored in a file
    AiZoneGate *ai_zone_gates;
    AiZoneRemote *ai_zone_remotes;
    uint8_t *shape_map, *sides_map, *mask_map;  // tile collision planes; none until built
    int32_t zone_grid_columns, zone_grid_cell_count;
    ZoneGridCell *zone_grid;
    int32_t ai_node_family_count;
    AiNodeFamily *ai_node_families;
    uint8_t changed;         // 1: written back at exit
    uint8_t has_empty_runs;  // 1 when empty_runs is present
    int16_t *empty_runs;     // empty-cell run lengths for drawing; none until built
    int32_t vertex_mode;     // VertexMode
    // 1 when its text file could not be read whole (there but unreadable,
    // a size past the cell limit, or no memory for it): the map is empty
    // here, and the file is never written over nor removed.
    uint8_t file_refused;
    // 1 when reading its text file dropped, bent or misplaced something the
    // file holds (core/text_damage.h): the map holds what could be read,
    // and the file is never written over nor removed.
    uint8_t file_damaged;
};

extern Tilemap *tilemaps;
extern int tilemap_count;
extern int next_map_uid;
// The map whose zones and spawn points scripts read: the one selected for
// tile collision, 0 until a script selects one. Every reader checks it, as
// a project may have no map at all.
extern int current_tilemap;

// Store.
int create_tilemap(bool full);
void make_default_tilemap_name(char *buffer);
void destroy_tilemap(int map);
void destroy_all_tilemaps();
void swap_tilemaps(int a, int b);
void clear_tilemap_names(int map);
bool is_tilemap_index(int map);
Tilemap *get_tilemap(int map);
// current_tilemap when it names a map, else nullptr.
Tilemap *get_current_tilemap();

// Cells.
int get_tile(int map, int layer, int x, int y);
void set_tile(int map, int layer, int x, int y, int tile);
const float *get_corner_vertex_colours(int map, int layer, int x, int y);
const float *get_tile_vertex_colour(int map, int layer, int x, int y);
int get_tilemap_width(int map, bool in_pixels);
int get_tilemap_height(int map, bool in_pixels);
// The tile size of the map's tileset; 16 when it has none usable.
int get_tilemap_tile_size(int map);
const char *get_tilemap_name(int map);
int find_tilemap_by_uid(int uid);

// Gives a map made with create_tilemap(false) its size: every cell plane
// made afresh and zeroed, the colour plane of its vertex mode filled with
// 1.0. False (with a message) when the size is past tilemap_cell_limit or
// the memory cannot be had; the map is then unchanged.
bool allocate_tilemap_planes(int map, int layers, int width, int height);

// Editing (the tile mode of the map editor).
void lay_out_tileset(int map);
bool resize_tilemap(int map, int width_change, int height_change, int layer_change);
int16_t *copy_tile_block(int map, int layer, int x, int y, int *w, int *h, int *d, int16_t *old_brush);
void paste_tile_block(int map, int layer, int x, int y, int w, int h, int d, const int16_t *brush, int mode);
void flood_fill_tiles(int map, int layer, int x, int y, int brush_width, int brush_height, int ignored,
                      const int16_t *brush, int mode);

enum PasteMode { PASTE_ALL = 0, PASTE_NON_ZERO = 1, PASTE_INTO_EMPTY = 2 };
