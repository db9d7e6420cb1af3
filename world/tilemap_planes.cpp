/*
 * Checks a map's dimensions against the cell limit, and sizes, fills and frees the heap arrays
 * that hold its cells and vertex colours. Cells are counted in 64 bits and weighed by their colour
 * floats, so a map with corner colours meets the limit at a ninth of the plain cells. A Tilemap
 * holds bare pointers, so element counts travel beside it in a TilemapPlaneSizes that must stay in
 * step with them. Planes grow singly through the typed resize functions while a map is read;
 * fit_tilemap_planes then brings them all to the final size or empties the map.
 */
#include "world/tilemap_planes.h"

#include <cstdlib>
#include <cstring>

#include "world/tilemap_files.h"
#include "world/tilemaps.h"

int64_t count_cells(int layers, int width, int height)
{
    if (layers < 0 || width < 0 || height < 0) return -1;
    // Each size is bounded by itself because a zero in another would hide it: 0 layers of a huge
    // width would otherwise pass as 0 cells.
    if (layers > tilemap_cell_limit || width > tilemap_cell_limit || height > tilemap_cell_limit) return -1;
    // Each factor may be at the limit, whose cube passes 64 bits: the limit
    // is checked after each product.
    int64_t cells = (int64_t)layers * width;
    if (cells > tilemap_cell_limit) return -1;
    cells *= height;
    return cells <= tilemap_cell_limit ? cells : -1;
}

int count_cell_weight(bool tile_colours, bool corner_colours)
{
    // In units of a cell's six bytes of tile, group and helper planes: three
    // colour floats a cell are two more, twelve are eight.
    return 1 + (tile_colours ? 2 : 0) + (corner_colours ? 8 : 0);
}

int64_t count_weighted_cells(int layers, int width, int height, int weight)
{
    int64_t cells = count_cells(layers, width, height);
    if (cells < 0 || weight < 1) return -1;
    // The weight decides only the refusal: 10 cells of weight 9 are tested as 90, yet 10 is
    // returned.
    return cells * weight <= tilemap_cell_limit ? cells : -1;
}

int64_t count_tilemap_cells(const Tilemap &map)
{
    // The single map value mode weighs 1 like a plain map, since its floats go by layer and not by
    // cell.
    int weight = count_cell_weight(map.vertex_mode == VERTEX_MODE_SIMPLE_TILE_VALUES,
                                   map.vertex_mode == VERTEX_MODE_COMPLEX_TILE_VALUES);
    return count_weighted_cells(map.layers, map.width, map.height, weight);
}

int64_t count_vertex_colour_floats(const Tilemap &map, int vertex_mode)
{
    // The size is judged by the map's own mode, even when vertex_mode asks about another. For 2
    // layers of 10 x 10 the three modes give 6, 600 and 2400 floats.
    int64_t cells = count_tilemap_cells(map);
    if (cells < 0) return 0;
    switch (vertex_mode) {
    case VERTEX_MODE_SINGLE_MAP_VALUE: return 3 * (int64_t)map.layers;
    case VERTEX_MODE_SIMPLE_TILE_VALUES: return 3 * cells;
    case VERTEX_MODE_COMPLEX_TILE_VALUES: return 12 * cells;
    default: return 0;
    }
}

static bool resize_plane(void **plane, size_t *old_elements, size_t elements, size_t element_size)
{
    if (elements == *old_elements && (*plane || elements == 0)) return true;
    // Zero elements are freed here because realloc to size 0 may return null, which would read as
    // memory running out.
    if (elements == 0) {
        free(*plane);
        *plane = nullptr;
        *old_elements = 0;
        return true;
    }
    void *grown = realloc(*plane, elements * element_size);
    if (!grown) return false;
    // A null plane keeps nothing, whatever the count says. Growing 100 int16 elements to 150
    // clears bytes 200 to 299.
    size_t kept = *plane ? *old_elements : 0;
    if (kept < elements) memset((char *)grown + kept * element_size, 0, (elements - kept) * element_size);
    *plane = grown;
    *old_elements = elements;
    return true;
}

bool resize_int16_plane(int16_t **plane, size_t *old_elements, size_t elements)
{
    return resize_plane((void **)plane, old_elements, elements, sizeof(int16_t));
}

bool resize_byte_plane(uint8_t **plane, size_t *old_elements, size_t elements)
{
    return resize_plane((void **)plane, old_elements, elements, 1);
}

bool resize_float_plane(float **plane, size_t *old_elements, size_t elements, float fill)
{
    // Taken before resize_plane overwrites the count; afterwards the new elements could not be
    // told from the kept ones.
    size_t kept = *plane ? *old_elements : 0;
    if (!resize_plane((void **)plane, old_elements, elements, sizeof(float))) return false;
    for (size_t n = kept; n < elements; n++) (*plane)[n] = fill;
    return true;
}

// Element counts kept in a TilemapPlaneSizes are not touched, so a caller that goes on using one
// must reset it as well.
void free_tilemap_planes(Tilemap &map)
{
    free(map.tiles);
    free(map.block_groups);
    free(map.helper_tags);
    free(map.helper_dx);
    free(map.helper_dy);
    free(map.layer_colours);
    free(map.tile_colours);
    free(map.corner_colours);
    map.tiles = nullptr;
    map.block_groups = nullptr;
    map.helper_tags = nullptr;
    map.helper_dx = nullptr;
    map.helper_dy = nullptr;
    map.layer_colours = nullptr;
    map.tile_colours = nullptr;
    map.corner_colours = nullptr;
}

bool fit_tilemap_planes(Tilemap &map, TilemapPlaneSizes *sizes)
{
    int64_t cells = count_tilemap_cells(map);
    if (cells < 0) {
        free_tilemap_planes(map);
        *sizes = TilemapPlaneSizes();
        map.layers = map.width = map.height = 0;
        return false;
    }
    // The mode indexes wanted below, so it must be one of the four. The count above still holds,
    // as an unknown mode weighs 1 like VERTEX_MODE_NONE.
    if (map.vertex_mode < VERTEX_MODE_NONE || map.vertex_mode > VERTEX_MODE_COMPLEX_TILE_VALUES)
        map.vertex_mode = VERTEX_MODE_NONE;
    size_t k = (size_t)cells;
    bool fitted = resize_int16_plane(&map.tiles, &sizes->tiles, k) &&
                  resize_byte_plane(&map.block_groups, &sizes->block_groups, k) &&
                  resize_byte_plane(&map.helper_tags, &sizes->helper_tags, k) &&
                  resize_byte_plane((uint8_t **)&map.helper_dx, &sizes->helper_dx, k) &&
                  resize_byte_plane((uint8_t **)&map.helper_dy, &sizes->helper_dy, k);
    int mode = map.vertex_mode;
    // Only the map's own mode gets a size; the zeros left for the others make the resizes below
    // free those planes.
    size_t wanted[4] = {0, 0, 0, 0};
    wanted[mode] = (size_t)count_vertex_colour_floats(map, mode);
    fitted =
        resize_float_plane(&map.layer_colours, &sizes->layer_colours, wanted[VERTEX_MODE_SINGLE_MAP_VALUE], 1.0f) &&
        resize_float_plane(&map.tile_colours, &sizes->tile_colours, wanted[VERTEX_MODE_SIMPLE_TILE_VALUES], 1.0f) &&
        resize_float_plane(&map.corner_colours, &sizes->corner_colours, wanted[VERTEX_MODE_COMPLEX_TILE_VALUES],
                           1.0f) &&
        fitted;
    if (fitted) return true;
    // Out of memory: an empty map is usable, a half-sized one is not.
    free_tilemap_planes(map);
    *sizes = TilemapPlaneSizes();
    map.layers = map.width = map.height = 0;
    return false;
}
