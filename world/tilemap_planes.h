// The cell planes of a tilemap kept to the map's size: the text and packed
// readers fill them, and whatever a file left out is zero (colours 1.0).
#pragma once
#include <cstddef>
#include <cstdint>

struct Tilemap;

// layers x width x height, or -1 when a size is negative or the map would
// hold more than tilemap_cell_limit cells (or more layers than that).
int64_t count_cells(int layers, int width, int height);
// What a cell of a map costs against the cell limit, its colour planes
// counted: 1 without a colour plane a cell, 3 with the simple vertex mode's
// three floats, 9 with the complex mode's twelve. A map's memory thus stays
// within what tilemap_cell_limit plain cells take, whatever its mode.
int count_cell_weight(bool tile_colours, bool corner_colours);
// The cells, or -1 when they (each of the weight) pass the limit.
int64_t count_weighted_cells(int layers, int width, int height, int weight);
// The map's cells, weighed by its vertex mode.
int64_t count_tilemap_cells(const Tilemap &map);
// Floats of the colour plane of a vertex mode for the map: 3 a layer, 3 a
// cell or 12 a cell; 0 for mode 0 and for a map whose size cannot be.
int64_t count_vertex_colour_floats(const Tilemap &map, int vertex_mode);

// How many elements each plane of a map being read holds so far.
struct TilemapPlaneSizes {
    size_t tiles, block_groups, helper_tags, helper_dx, helper_dy;
    size_t layer_colours, tile_colours, corner_colours;
};

// Reallocates a plane from old_elements to elements entries: those it had
// are kept, new ones take the fill value. False (the plane unchanged) when
// memory ran out.
bool resize_int16_plane(int16_t **plane, size_t *old_elements, size_t elements);
bool resize_byte_plane(uint8_t **plane, size_t *old_elements, size_t elements);
bool resize_float_plane(float **plane, size_t *old_elements, size_t elements, float fill);

// After reading: the five cell planes and the vertex mode's colour plane
// brought to the map's size (the other modes' planes released). A map whose
// size cannot be becomes 0 x 0 x 0 without planes, and false is returned.
bool fit_tilemap_planes(Tilemap &map, TilemapPlaneSizes *sizes);
// Releases the five cell planes and the three colour planes.
void free_tilemap_planes(Tilemap &map);
