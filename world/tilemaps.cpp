// The tilemap store, its uids and cell access.
#include "world/tilemaps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "core/text_helpers.h"
#include "world/tilemap_planes.h"
#include "world/tilesets.h"

// Keeps the maps in one heap array that grows by one entry at a time and is addressed by index.
// Most functions turn the index into a pointer through get_tilemap and give up quietly when it
// names no map. Creating and resizing a map build a whole new set of planes aside with
// make_planes, and only then does take_planes free the old set and install the new one with its
// size, so a failed allocation leaves the map as it was. Cell reads and writes go through
// cell_index, which does the bounds checks.
Tilemap *tilemaps = nullptr;
int tilemap_count = 0;
// Counts up with every map created. destroy_all_tilemaps does not reset it, so maps made
// afterwards get fresh uids even though their indexes start at 0 again.
int next_map_uid = 0;
int current_tilemap = 0;
int tilemap_cell_limit = TILEMAP_CELL_LIMIT;

// What the editor draws with when a map has no usable tileset.
#define FALLBACK_TILE_SIZE 16

bool is_tilemap_index(int map) { return map >= 0 && map < tilemap_count; }

// The pointer leads into the array itself, so it goes stale when create_tilemap moves the array or
// destroy_all_tilemaps frees it. Keep the index across such calls, not the pointer.
Tilemap *get_tilemap(int map) { return is_tilemap_index(map) ? &tilemaps[map] : nullptr; }

Tilemap *get_current_tilemap() { return get_tilemap(current_tilemap); }

void make_default_tilemap_name(char *buffer)
{
    int counter = 0;
    char candidate[WORLD_NAME_SIZE];
    for (int m = 0; m < tilemap_count; m++) {
        // The number is padded with spaces to three places and the spaces then become zeros, so
        // counter 7 gives "TILEMAP_#007". The counter moves on only when a map holds the current
        // candidate: with #000 and #001 in that order, the result is #002.
        snprintf(candidate, sizeof candidate, "TILEMAP_#%3d", counter);
        replace_char(candidate, ' ', '0');
        if (strcmp(candidate, tilemaps[m].name) == 0) counter++;
    }
    snprintf(candidate, sizeof candidate, "TILEMAP_#%3d", counter);
    replace_char(candidate, ' ', '0');
    copy_world_name(buffer, candidate);
}

int create_tilemap(bool full)
{
    // The result is held apart from tilemaps because a failed realloc returns null and leaves the
    // old block alive. The existing maps therefore survive the error return.
    Tilemap *grown = (Tilemap *)realloc(tilemaps, (size_t)(tilemap_count + 1) * sizeof(Tilemap));
    if (!grown) {
        show_error_message("Could not allocate memory for a new tilemap!");
        return -1;
    }
    tilemaps = grown;
    int index = tilemap_count++;
    Tilemap &map = tilemaps[index];
    // The new entry is raw memory after realloc. Zeroing it makes every plane pointer null and
    // every count 0, which the freeing functions and cell_index rely on.
    memset(&map, 0, sizeof map);
    map.tileset = -1;
    map.changed = 1;
    map.vertex_mode = VERTEX_MODE_NONE;
    map.uid = next_map_uid++;
    if (full) {
        copy_world_name(map.default_tileset_name, "UNSET");
        copy_world_name(map.load_name, "UNSET");
        // A full map starts as a single empty cell. With full false it stays at size 0 without
        // planes until allocate_tilemap_planes or resize_tilemap gives it some.
        allocate_tilemap_planes(index, 1, 1, 1);
    }
    // The new map is already counted here, but its name is still empty and so cannot match a
    // candidate.
    make_default_tilemap_name(map.name);
    return index;
}

// Takes the address of the pointer, not its value, so that the owner's field is cleared too. A
// second call then frees null, which does nothing.
static void free_plane(void *plane_pointer)
{
    void **plane = (void **)plane_pointer;
    free(*plane);
    *plane = nullptr;
}

static void free_cell_planes(Tilemap &map)
{
    free_plane(&map.tiles);
    free_plane(&map.block_groups);
    free_plane(&map.helper_tags);
    free_plane(&map.helper_dx);
    free_plane(&map.helper_dy);
    free_plane(&map.corner_colours);
    free_plane(&map.tile_colours);
    free_plane(&map.layer_colours);
}

static void free_ai_data(Tilemap &map)
{
    // What each family owns goes before the family array, as the pointers to it are stored in that
    // array. The nodes below follow the same order. The pointer test covers a count that is set
    // while the array is null.
    for (int f = 0; f < map.ai_node_family_count && map.ai_node_families; f++) {
        free(map.ai_node_families[f].next_hop);
        free(map.ai_node_families[f].distance);
    }
    free_plane(&map.ai_node_families);
    map.ai_node_family_count = 0;
    for (int n = 0; n < map.ai_node_count && map.ai_nodes; n++) {
        AiNode &node = map.ai_nodes[n];
        free_plane(&node.connection_indexes);
        free_plane(&node.connection_uids);
        free_plane(&node.connection_values);
        node.connection_count = 0;
    }
    free_plane(&map.ai_nodes);
    map.ai_node_count = 0;
    free_plane(&map.ai_zone_rects);
    free_plane(&map.ai_zone_gates);
    free_plane(&map.ai_zone_remotes);
    map.ai_zone_rect_count = map.ai_zone_gate_count = map.ai_zone_remote_count = 0;
}

// Empties a map but leaves its entry in the array, with its name and uid, so the indexes of the
// other maps do not shift. Spawn point parameters are freed first, while the spawn point array
// that leads to them still exists.
void destroy_tilemap(int map_index)
{
    Tilemap *map = get_tilemap(map_index);
    if (!map) return;
    for (int p = 0; p < map->spawn_point_count && map->spawn_points; p++) free_spawn_point_parameters(map_index, p);
    free_plane(&map->spawn_points);
    map->spawn_point_count = 0;
    free_ai_data(*map);
    free_zone_grid(map_index);
    free_tilemap_zones(map_index);
    free_cell_planes(*map);
    free_plane(&map->shape_map);
    free_plane(&map->sides_map);
    free_plane(&map->mask_map);
    free_plane(&map->empty_runs);
    map->has_empty_runs = 0;
    map->layers = map->width = map->height = 0;
}

void destroy_all_tilemaps()
{
    // Each map must release its own arrays before the block holding their pointers is freed.
    for (int m = 0; m < tilemap_count; m++) destroy_tilemap(m);
    free(tilemaps);
    tilemaps = nullptr;
    tilemap_count = 0;
    current_tilemap = 0;
}

void swap_tilemaps(int a, int b)
{
    if (!is_tilemap_index(a) || !is_tilemap_index(b)) return;
    // A plain struct copy is enough: the pointers move along with the struct, so each plane still
    // has one owner. The uid moves too, and find_tilemap_by_uid then returns the map's new index.
    Tilemap kept = tilemaps[a];
    tilemaps[a] = tilemaps[b];
    tilemaps[b] = kept;
}

void clear_tilemap_names(int map_index)
{
    Tilemap *map = get_tilemap(map_index);
    if (!map) return;
    // The whole buffer is zeroed, not just its first byte, so no tail of an old name stays behind.
    // The same holds for every name below; uids, counts and planes are not touched.
    memset(map->name, 0, WORLD_NAME_SIZE);
    memset(map->load_name, 0, WORLD_NAME_SIZE);
    memset(map->default_tileset_name, 0, WORLD_NAME_SIZE);
    for (int p = 0; p < map->spawn_point_count; p++) {
        SpawnPoint &point = map->spawn_points[p];
        memset(point.name, 0, WORLD_NAME_SIZE);
        memset(point.type_name, 0, WORLD_NAME_SIZE);
        memset(point.script_name, 0, WORLD_NAME_SIZE);
        for (int k = 0; k < point.parameter_count; k++) {
            Parameter &parameter = point.parameters[k];
            memset(parameter.variable_name, 0, WORLD_NAME_SIZE);
            memset(parameter.list_name, 0, WORLD_NAME_SIZE);
            memset(parameter.value_name, 0, WORLD_NAME_SIZE);
        }
    }
    for (int z = 0; z < map->zone_count; z++) {
        memset(map->zones[z].name, 0, WORLD_NAME_SIZE);
        memset(map->zones[z].type_name, 0, WORLD_NAME_SIZE);
    }
    for (int n = 0; n < map->ai_node_count; n++) {
        memset(map->ai_nodes[n].type_name, 0, WORLD_NAME_SIZE);
        memset(map->ai_nodes[n].location_name, 0, WORLD_NAME_SIZE);
    }
}

// ---- Planes

// The planes of a map of the given size, all zero, with the colour planes
// of the vertex mode filled with 1.0. Nothing is kept on failure.
struct CellPlanes {
    // Owned by the caller from make_planes until take_planes hands the pointers to a map. A null
    // colour pointer means the map has no such plane.
    int16_t *tiles;
    uint8_t *block_groups, *helper_tags;
    int8_t *helper_dx, *helper_dy;
    float *corner_colours, *tile_colours, *layer_colours;
};

static void free_new_planes(CellPlanes &p)
{
    free(p.tiles);
    free(p.block_groups);
    free(p.helper_tags);
    free(p.helper_dx);
    free(p.helper_dy);
    free(p.corner_colours);
    free(p.tile_colours);
    free(p.layer_colours);
    memset(&p, 0, sizeof p);
}

static float *make_colour_plane(size_t count)
{
    // Uses malloc and a loop because 1.0 is not an all-zero bit pattern, so calloc would not do.
    // Null is returned when the memory cannot be had.
    float *plane = (float *)malloc(count * sizeof(float));
    if (plane)
        for (size_t i = 0; i < count; i++) plane[i] = 1.0f;
    return plane;
}

// A size is usable when every dimension is at least 1 and the cells, each
// weighed by the colour planes it holds, stay within tilemap_cell_limit.
static bool is_usable_size(int layers, int width, int height, int weight)
{
    // The dimensions are tested first, so count_weighted_cells only sees sizes of 1 or more. A
    // negative result from it means the size is refused.
    return layers >= 1 && width >= 1 && height >= 1 && count_weighted_cells(layers, width, height, weight) >= 0;
}

// Colour planes are made when the flag asks for them or the vertex mode needs them. For 2 layers
// of 10 x 5 cells, cells is 100: corner colours take 1200 floats, tile colours 300, and layer
// colours only 6, as they go by layer.
static bool make_planes(CellPlanes &p, int vertex_mode, bool has_corner, bool has_tile, bool has_layer, int layers,
                        int width, int height)
{
    // Clearing first lets free_new_planes run after a failure at any step, since the planes not
    // yet reached are null.
    memset(&p, 0, sizeof p);
    size_t cells = (size_t)layers * (size_t)width * (size_t)height;
    p.tiles = (int16_t *)calloc(cells, sizeof(int16_t));
    p.block_groups = (uint8_t *)calloc(cells, 1);
    p.helper_tags = (uint8_t *)calloc(cells, 1);
    p.helper_dx = (int8_t *)calloc(cells, 1);
    p.helper_dy = (int8_t *)calloc(cells, 1);
    bool ok = p.tiles && p.block_groups && p.helper_tags && p.helper_dx && p.helper_dy;
    if (ok && (has_corner || vertex_mode == VERTEX_MODE_COMPLEX_TILE_VALUES))
        ok = (p.corner_colours = make_colour_plane(cells * CORNER_COLOUR_FLOATS)) != nullptr;
    if (ok && (has_tile || vertex_mode == VERTEX_MODE_SIMPLE_TILE_VALUES))
        ok = (p.tile_colours = make_colour_plane(cells * TILE_COLOUR_FLOATS)) != nullptr;
    if (ok && (has_layer || vertex_mode == VERTEX_MODE_SINGLE_MAP_VALUE))
        ok = (p.layer_colours = make_colour_plane((size_t)layers * LAYER_COLOUR_FLOATS)) != nullptr;
    if (!ok) free_new_planes(p);
    return ok;
}

// Frees the map's old planes first, so anything worth keeping must already be copied. Pointers and
// size change together because cell_index checks against the size. Afterwards the map owns the
// planes, and the caller must not free p.
static void take_planes(Tilemap &map, CellPlanes &p, int layers, int width, int height)
{
    free_cell_planes(map);
    map.tiles = p.tiles;
    map.block_groups = p.block_groups;
    map.helper_tags = p.helper_tags;
    map.helper_dx = p.helper_dx;
    map.helper_dy = p.helper_dy;
    map.corner_colours = p.corner_colours;
    map.tile_colours = p.tile_colours;
    map.layer_colours = p.layer_colours;
    map.layers = layers;
    map.width = width;
    map.height = height;
}

static void show_size_message(const char *what, int layers, int width, int height)
{
    show_error_format("%s: %i x %i x %i cells is no usable map size!", what, width, height, layers);
}

bool allocate_tilemap_planes(int map_index, int layers, int width, int height)
{
    Tilemap *map = get_tilemap(map_index);
    if (!map) return false;
    // Only the plane of the vertex mode is weighed, because only that one is made below. Colour
    // planes of other modes, like all old cell contents, are dropped by take_planes.
    int weight = count_cell_weight(map->vertex_mode == VERTEX_MODE_SIMPLE_TILE_VALUES,
                                   map->vertex_mode == VERTEX_MODE_COMPLEX_TILE_VALUES);
    if (!is_usable_size(layers, width, height, weight)) {
        show_size_message(map->name[0] ? map->name : "Tilemap", layers, width, height);
        return false;
    }
    CellPlanes planes;
    if (!make_planes(planes, map->vertex_mode, false, false, false, layers, width, height)) {
        show_error_message("Could not allocate memory for map!");
        return false;
    }
    take_planes(*map, planes, layers, width, height);
    return true;
}

// Takes changes, not sizes: a width of 5 with a change of -8 comes to -3 and is raised to 1. Cells
// keep their coordinates, so growth and cuts happen at the high end of each axis.
bool resize_tilemap(int map_index, int width_change, int height_change, int layer_change)
{
    Tilemap *map = get_tilemap(map_index);
    if (!map) return false;
    // In 64 bits so that no change can wrap a size round to a small one.
    int64_t new_width = (int64_t)map->width + width_change;
    int64_t new_height = (int64_t)map->height + height_change;
    int64_t new_layers = (int64_t)map->layers + layer_change;
    if (new_width < 1) new_width = 1;
    if (new_height < 1) new_height = 1;
    if (new_layers < 1) new_layers = 1;
    // Every colour plane the map holds is made anew at the new size.
    int weight =
        count_cell_weight(map->tile_colours != nullptr || map->vertex_mode == VERTEX_MODE_SIMPLE_TILE_VALUES,
                          map->corner_colours != nullptr || map->vertex_mode == VERTEX_MODE_COMPLEX_TILE_VALUES);
    // Each size is held against the limit before the casts to int, which could otherwise cut a
    // 64-bit value down to a harmless-looking one.
    if (new_width > tilemap_cell_limit || new_height > tilemap_cell_limit || new_layers > tilemap_cell_limit ||
        !is_usable_size((int)new_layers, (int)new_width, (int)new_height, weight)) {
        show_size_message(map->name, (int)(new_layers > INT32_MAX ? INT32_MAX : new_layers),
                          (int)(new_width > INT32_MAX ? INT32_MAX : new_width),
                          (int)(new_height > INT32_MAX ? INT32_MAX : new_height));
        return false;
    }
    int layers = (int)new_layers, width = (int)new_width, height = (int)new_height;
    CellPlanes p;
    // The vertex mode's own plane is made even when the map had none: a
    // map of size 0 has no colours yet must come out whole.
    if (!make_planes(p, map->vertex_mode, map->corner_colours != nullptr, map->tile_colours != nullptr,
                     map->layer_colours != nullptr, layers, width, height)) {
        show_error_message("Could not allocate memory to resize map! Arsebadgers!");
        return false;
    }
    // A map with a size of 0 (read from a file that gave none) has no
    // planes: nothing of it is kept.
    bool has_planes = map->tiles && map->block_groups && map->helper_tags && map->helper_dx && map->helper_dy &&
                      map->layers > 0 && map->width > 0 && map->height > 0;
    // The part kept on each axis is the smaller of the old and new size. Without planes it is 0,
    // so the loops never touch the null pointers.
    int keep_layers = !has_planes ? 0 : layers < map->layers ? layers : map->layers;
    int keep_width = !has_planes ? 0 : width < map->width ? width : map->width;
    int keep_height = !has_planes ? 0 : height < map->height ? height : map->height;
    for (int l = 0; l < keep_layers; l++)
        for (int y = 0; y < keep_height; y++)
            for (int x = 0; x < keep_width; x++) {
                // The two indexes differ because a row's length is part of the formula. Going from
                // 4 to 6 wide at height 3, cell (1, 2) of layer 1 moves from 1 + 4 * (2 + 3) = 21
                // to 1 + 6 * (2 + 3) = 31.
                size_t from = (size_t)x + (size_t)map->width * ((size_t)y + (size_t)map->height * l);
                size_t to = (size_t)x + (size_t)width * ((size_t)y + (size_t)height * l);
                p.tiles[to] = map->tiles[from];
                p.block_groups[to] = map->block_groups[from];
                p.helper_tags[to] = map->helper_tags[from];
                p.helper_dx[to] = map->helper_dx[from];
                p.helper_dy[to] = map->helper_dy[from];
                // Both sides are tested because a plane may have been made just now for the vertex
                // mode. It then keeps its 1.0 values, as do cells beyond the old size.
                if (p.corner_colours && map->corner_colours)
                    memcpy(p.corner_colours + to * CORNER_COLOUR_FLOATS,
                           map->corner_colours + from * CORNER_COLOUR_FLOATS, CORNER_COLOUR_FLOATS * sizeof(float));
                if (p.tile_colours && map->tile_colours)
                    memcpy(p.tile_colours + to * TILE_COLOUR_FLOATS, map->tile_colours + from * TILE_COLOUR_FLOATS,
                           TILE_COLOUR_FLOATS * sizeof(float));
            }
    // Layer colours do not depend on width or height, so the kept layers lie in one run and a
    // single copy does.
    if (p.layer_colours && map->layer_colours)
        memcpy(p.layer_colours, map->layer_colours, (size_t)keep_layers * LAYER_COLOUR_FLOATS * sizeof(float));
    take_planes(*map, p, layers, width, height);
    return true;
}

// ---- Cells

// The plane index of a cell, -1 outside the map or when it has no planes.
static long cell_index(const Tilemap *map, int layer, int x, int y)
{
    // The tiles plane answers for all the plain cell planes, since take_planes installs them as a
    // set.
    if (!map || !map->tiles) return -1;
    // Each coordinate is checked by itself, as a range check on the final index would miss some
    // errors: x equal to width would land on the first cell of the next row.
    if (layer < 0 || layer >= map->layers || x < 0 || x >= map->width || y < 0 || y >= map->height) return -1;
    return (long)x + (long)map->width * ((long)y + (long)map->height * layer);
}

int get_tile(int map, int layer, int x, int y)
{
    Tilemap *m = get_tilemap(map);
    long i = cell_index(m, layer, x, y);
    // 0 is the answer for an empty cell and for one outside the map alike. A missing map also
    // gives a negative index, so m is not followed when null.
    return i < 0 ? 0 : m->tiles[i];
}

void set_tile(int map, int layer, int x, int y, int tile)
{
    Tilemap *m = get_tilemap(map);
    long i = cell_index(m, layer, x, y);
    // Writes outside the map are dropped. The tile is narrowed to 16 bits, so it must lie within
    // -32768 to 32767 to read back unchanged.
    if (i >= 0) m->tiles[i] = (int16_t)tile;
}

const float *get_corner_vertex_colours(int map, int layer, int x, int y)
{
    Tilemap *m = get_tilemap(map);
    long i = cell_index(m, layer, x, y);
    // Points into the map's own plane, at the first of CORNER_COLOUR_FLOATS values: cell index 2
    // starts at float 24. It is valid only until the planes are replaced or freed.
    return (i < 0 || !m->corner_colours) ? nullptr : m->corner_colours + i * CORNER_COLOUR_FLOATS;
}

const float *get_tile_vertex_colour(int map, int layer, int x, int y)
{
    Tilemap *m = get_tilemap(map);
    long i = cell_index(m, layer, x, y);
    return (i < 0 || !m->tile_colours) ? nullptr : m->tile_colours + i * TILE_COLOUR_FLOATS;
}

int get_tilemap_tile_size(int map)
{
    Tilemap *m = get_tilemap(map);
    // An unresolved tileset is -1 and ends here, as does an index past the loaded tilesets. A size
    // of 0 or less is replaced below too, so callers always get a positive size.
    if (!m || m->tileset < 0 || m->tileset >= tileset_count) return FALLBACK_TILE_SIZE;
    int size = get_tileset_tile_size(m->tileset);
    return size > 0 ? size : FALLBACK_TILE_SIZE;
}

// Cells times the tile size, held within 32 bits for a huge tile size.
static int cells_to_pixels(int cells, int tile_size)
{
    // The product is formed in 64 bits before it is clamped: 16000000 cells of 200 pixels make
    // 3200000000, which is returned as INT32_MAX instead of wrapping to a negative number.
    int64_t pixels = (int64_t)cells * tile_size;
    return pixels > INT32_MAX ? INT32_MAX : pixels < INT32_MIN ? INT32_MIN : (int)pixels;
}

int get_tilemap_width(int map, bool in_pixels)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return 0;
    return in_pixels ? cells_to_pixels(m->width, get_tilemap_tile_size(map)) : m->width;
}

int get_tilemap_height(int map, bool in_pixels)
{
    Tilemap *m = get_tilemap(map);
    if (!m) return 0;
    return in_pixels ? cells_to_pixels(m->height, get_tilemap_tile_size(map)) : m->height;
}

const char *get_tilemap_name(int map)
{
    Tilemap *m = get_tilemap(map);
    // The name is not copied: the pointer leads into the map's entry and goes stale when the array
    // moves. A missing map gives an empty string, never null.
    return m ? m->name : "";
}

int find_tilemap_by_uid(int uid)
{
    // Searches entry by entry, as the index of a uid can change through swap_tilemaps. A map
    // emptied by destroy_tilemap keeps its uid and is still found. The -1 for no match is refused
    // by get_tilemap.
    for (int m = 0; m < tilemap_count; m++)
        if (tilemaps[m].uid == uid) return m;
    return -1;
}
