/*
 * Derives byte planes for each tilemap from its tile numbers and its tileset's records, and caches
 * one map's plane addresses in collision_map for the pixel queries. Since the cache holds raw
 * pointers, freeing or rebuilding the selected map's planes selects it again. Layer copies and
 * stamps write straight into the planes, so queries see them at once, but the tile numbers stay as
 * they are and the next build discards such changes. The pixel functions need the shape tables
 * built as well as a map selected, because the tables' shift turns pixels into cells.
 */
#include "runtime/tile_collision_maps.h"

#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

CollisionMap collision_map = {-1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, -1, -1};

static bool is_map_index(int tilemap) { return tilemap >= 0 && tilemap < tilemap_count && tilemaps != nullptr; }

static bool is_tileset_index(int tileset) { return tileset >= 0 && tileset < tileset_count && tilesets != nullptr; }

// Cells of every layer of the map; 0 for a map that has no usable size.
static size_t tilemap_cell_count(const Tilemap &map)
{
    // Negative sizes must be turned away before the casts, where they would become huge counts. A
    // map of 2 layers of 300 by 200 gives 120000 cells.
    if (map.layers <= 0 || map.width <= 0 || map.height <= 0 || !map.tiles) return 0;
    return (size_t)map.layers * (size_t)map.width * (size_t)map.height;
}

// The tile record a cell's number stands for; a number outside the tileset
// reads as no tile (empty, passing everything).
static const Tile *tile_of(const Tileset &set, int number)
{
    if (number < 0 || number >= set.tile_count || !set.tiles) return nullptr;
    return &set.tiles[number];
}

void free_tilemap_collision_maps(int tilemap)
{
    if (!is_map_index(tilemap)) return;
    Tilemap &map = tilemaps[tilemap];
    // A map with only some of its planes, as after a failed allocation, also passes through here,
    // since free accepts null. Clearing the pointers afterwards makes a second call harmless.
    std::free(map.shape_map);
    std::free(map.sides_map);
    std::free(map.mask_map);
    std::free(map.empty_runs);
    map.shape_map = map.sides_map = map.mask_map = nullptr;
    map.empty_runs = nullptr;
    map.has_empty_runs = 0;
    // The selection must not keep planes that are gone.
    if (tilemap == collision_map.tilemap) select_collision_tilemap(current_tilemap);
}

void free_all_collision_maps()
{
    for (int i = 0; i < tilemap_count; i++) free_tilemap_collision_maps(i);
}

// Walks each row from right to left so that an empty cell can store how many empty cells follow it
// directly. A row 5 0 0 0 7 gives 0 2 1 0 0: the last empty cell stores 0 just as a filled one
// does.
static void fill_empty_runs(Tilemap &map)
{
    for (int l = 0; l < map.layers; l++)
        for (int y = 0; y < map.height; y++) {
            int run = 0;
            for (int x = map.width - 1; x >= 0; x--) {
                size_t i = (size_t)x + (size_t)map.width * ((size_t)y + (size_t)map.height * l);
                if (map.tiles[i] == 0) {
                    // Only the stored value is capped to fit int16_t; run itself goes on counting.
                    map.empty_runs[i] = (int16_t)(run < 32767 ? run : 32767);
                    run++;
                } else {
                    map.empty_runs[i] = 0;
                    run = 0;
                }
            }
        }
}

// The checks come before the free, so a map turned away by them keeps the planes it had. A failed
// allocation comes after it and leaves the map with none.
void build_tilemap_collision_maps(int tilemap, bool with_empty_runs)
{
    if (!is_map_index(tilemap)) return;
    Tilemap &map = tilemaps[tilemap];
    if (map.tileset == -1) return;
    if (!is_tileset_index(map.tileset)) return;
    const Tileset &set = tilesets[map.tileset];
    if (!is_collision_tile_size(set.tile_size)) {
        show_error_format(
            "Tileset %s has a tile size of %d, which is not a power of two: no collision map for tilemap %s!", set.name,
            set.tile_size, map.name);
        return;
    }
    size_t cells = tilemap_cell_count(map);
    if (cells == 0) return;

    free_tilemap_collision_maps(tilemap);
    map.shape_map = (uint8_t *)std::malloc(cells);
    map.sides_map = (uint8_t *)std::malloc(cells);
    map.mask_map = (uint8_t *)std::malloc(cells);
    if (with_empty_runs) map.empty_runs = (int16_t *)(std::malloc(cells * sizeof(int16_t)));
    // One test covers all the allocations: whatever succeeded is freed again, so the map has all
    // the planes asked for or none.
    if (!map.shape_map || !map.sides_map || !map.mask_map || (with_empty_runs && !map.empty_runs)) {
        free_tilemap_collision_maps(tilemap);
        show_error_message("Could not allocate memory for the tile collision maps!");
        return;
    }
    for (size_t i = 0; i < cells; i++) {
        const Tile *tile = tile_of(set, map.tiles[i]);
        map.shape_map[i] = (uint8_t)(tile ? get_tile_shape(map.tileset, map.tiles[i]) : 0);
        map.sides_map[i] = (uint8_t)(tile ? tile->solid_sides : 0);
        // Mask 0 alone makes a cell empty for the pixel queries, whatever the caller's mask,
        // because they test mask & mask_map.
        map.mask_map[i] = tile ? tile->collision_mask : 0;
    }
    if (with_empty_runs) {
        fill_empty_runs(map);
        map.has_empty_runs = 1;
    }
    // The selection caches plane addresses: give it the new planes rather
    // than leave it reading the freed ones.
    if (tilemap == collision_map.tilemap) select_collision_tilemap(current_tilemap);
}

void build_all_collision_maps(bool with_empty_runs)
{
    for (int i = 0; i < tilemap_count; i++) build_tilemap_collision_maps(i, with_empty_runs);
}

void copy_collision_layer(int tilemap, int source_layer, int destination_layer, int mode)
{
    if (!is_map_index(tilemap)) return;
    Tilemap &map = tilemaps[tilemap];
    if (!map.shape_map || !map.sides_map || !map.mask_map) return;
    if (source_layer < 0 || source_layer >= map.layers || destination_layer < 0 || destination_layer >= map.layers ||
        mode < 0 || mode > 2)
        return;
    // Layers lie one after another in each plane, so a layer starts at its number times the cells
    // of one: in a 10 by 5 map, layer 2 starts at index 100.
    size_t layer_cells = (size_t)map.width * (size_t)map.height;
    size_t from = layer_cells * (size_t)source_layer;
    size_t to = layer_cells * (size_t)destination_layer;
    for (size_t i = 0; i < layer_cells; i++) {
        // Both modes decide by the shape plane alone, yet a copied cell takes all three values, so
        // shape, sides and mask stay matched.
        if (mode == 1 && map.shape_map[from + i] == 0) continue;
        if (mode == 2 && map.shape_map[to + i] != 0) continue;
        map.shape_map[to + i] = map.shape_map[from + i];
        map.sides_map[to + i] = map.sides_map[from + i];
        map.mask_map[to + i] = map.mask_map[from + i];
    }
}

void select_collision_tilemap(int tilemap)
{
    // The number is stored even when no such map exists, while the cache falls back to the empty
    // state. It is then filled in stages: a map without collision planes still gets its size and
    // tile numbers.
    current_tilemap = tilemap;
    collision_map = {-1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, -1, -1};
    if (!is_map_index(tilemap)) {
        // A project without maps has nothing to collide with; a number past
        // the maps it has is a script's mistake.
        if (tilemap != -1 && tilemap_count > 0)
            show_error_message("Trying to select a collision tilemap that does not exist!");
        return;
    }
    const Tilemap &map = tilemaps[tilemap];
    collision_map.tilemap = tilemap;
    collision_map.tileset = is_tileset_index(map.tileset) ? map.tileset : -1;
    collision_map.tile_size = collision_map.tileset != -1 ? tilesets[map.tileset].tile_size : -1;
    if (tilemap_cell_count(map) == 0) return;
    collision_map.layers = map.layers;
    collision_map.width = map.width;
    collision_map.height = map.height;
    collision_map.layer_cells = map.width * map.height;
    collision_map.tiles = map.tiles;
    // The queries read the three planes together: a map without them all has
    // no collision.
    if (map.shape_map && map.sides_map && map.mask_map) {
        collision_map.shape_map = map.shape_map;
        collision_map.sides_map = map.sides_map;
        collision_map.mask_map = map.mask_map;
    }
}

const Tileset *get_collision_tileset()
{
    return is_tileset_index(collision_map.tileset) ? &tilesets[collision_map.tileset] : nullptr;
}

void stamp_tile_collision(int layer, int first_column, int first_row, int last_column, int last_row, int tile)
{
    const CollisionMap &m = collision_map;
    const Tileset *set = get_collision_tileset();
    // Testing one plane is enough, because the selection sets the three together or not at all.
    if (!m.shape_map || !set || layer < 0 || layer >= m.layers) return;
    const Tile *t = tile_of(*set, tile);
    // A rectangle wholly outside the map ends up with its first cell past its last, so the loops
    // do nothing.
    if (last_column > m.width - 1) last_column = m.width - 1;
    if (last_row > m.height - 1) last_row = m.height - 1;
    if (first_column < 0) first_column = 0;
    if (first_row < 0) first_row = 0;
    for (int y = first_row; y <= last_row; y++)
        for (int x = first_column; x <= last_column; x++) {
            int i = x + m.width * y + m.layer_cells * layer;
            m.shape_map[i] = (uint8_t)(t ? get_tile_shape(collision_map.tileset, tile) : 0);
            m.sides_map[i] = (uint8_t)(t ? t->solid_sides : 0);
            m.mask_map[i] = t ? t->collision_mask : 0;
        }
}

// The shift rounds down, also below zero: with 16-pixel tiles, pixels 20 to 40 cover columns 1 to
// 2, and pixel -1 falls in column -1, which the cell form cuts off.
void stamp_tile_collision_px(int layer, int x0, int y0, int x1, int y1, int tile)
{
    if (!shape_tables_built()) return;
    int s = shape_tables.tile_shift;
    stamp_tile_collision(layer, x0 >> s, y0 >> s, x1 >> s, y1 >> s, tile);
}

void get_collision_map_pixel_size(int *width, int *height)
{
    const CollisionMap &m = collision_map;
    // Without a tileset the cached tile size is -1; counting it as 0 gives a size of 0 by 0
    // instead of a negative one.
    int size = m.tile_size > 0 ? m.tile_size : 0;
    *width = (int)((long long)m.width * size);
    *height = (int)((long long)m.height * size);
}

int find_collision_tile_at(int layer, int x, int y)
{
    const CollisionMap &m = collision_map;
    // This reads the tile numbers and not the collision planes, so it also answers for a map whose
    // planes were never built.
    if (!m.tiles || !shape_tables_built()) return -1;
    int cx = x >> shape_tables.tile_shift, cy = y >> shape_tables.tile_shift;
    if (cx < 0 || cx >= m.width || cy < 0 || cy >= m.height || layer < 0 || layer >= m.layers) return -1;
    return m.tiles[cx + m.width * cy + m.layer_cells * layer];
}

int get_collision_tile_at(int layer, int x, int y)
{
    int tile = find_collision_tile_at(layer, x, y);
    // Outside the map and a cell holding number 0 look the same here; a caller that must tell them
    // apart needs find_collision_tile_at.
    return tile == -1 ? 0 : tile;
}
