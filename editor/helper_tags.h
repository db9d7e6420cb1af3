// Helper tags as the map editor sets and draws them: a tag number on a
// cell of one layer and an offset from that cell to a target cell, kept in
// the map's helper_tags, helper_dx and helper_dy planes.
#pragma once

#define HELPER_TAG_COUNT 14
// The offsets are signed bytes in the planes and in both files.
#define HELPER_VECTOR_MIN -128
#define HELPER_VECTOR_MAX 127

// Animation phase, 0 to 1, of the marker that travels along each vector.
extern float helper_tag_phase;

// Nothing when the cell lies outside the map; otherwise the cell's vector
// becomes (dx, dy), each held to the signed byte range, and, unless tag is
// -1, its tag becomes tag.
void set_helper_tag(int tilemap, int x, int y, int layer, int dx, int dy, int tag);
// The tags of the visible cells of the layer and the vectors of the
// highlighted cell (of every cell when highlight_x is -1).
void draw_helper_tags(int tilemap, int scroll_x, int scroll_y, int layer, float zoom, int highlight_x, int highlight_y);
