// The two tilemap draw modes of window drawing: one layer of a map over the
// whole window, and the one tile row under an entity. Only the cells the
// window shows are visited; each tile is one quad, placed by offsets from
// the window's transform so that the whole layer goes to GL in one batch.
#include <GL/gl.h>

#include "core/maths.h"
#include "render/sprite_sets.h"
#include "render/window_drawing.h"
#include "render/window_drawing_state.h"
#include "runtime/entities.h"
#include "runtime/windows.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

namespace {

// What a tilemap entity draws from: the map, its layer, its tile size and
// the sprite set its tiles are frames of.
struct TileSource {
    const Tilemap *map;
    int layer;
    int tile_size;
    const SpriteSet *set;
};

// False when the map, the layer, the tileset or its image cannot be drawn
// from; such an entity draws nothing.
bool find_tile_source(const int32_t *slots, TileSource *source)
{
    const Tilemap *map = get_tilemap(slots[TILEMAP]);
    if (!map || !map->tiles) return false;
    int layer = slots[TILEMAP_LAYER];
    if (layer < 0 || layer >= map->layers) return false;
    if (map->tileset < 0 || map->tileset >= tileset_count) return false;
    int tile_size = get_tileset_tile_size(map->tileset);
    int set = get_tileset_image_sprite(map->tileset);
    if (tile_size < 1 || !is_valid_sprite_set(set) || sprite_sets[set].frame_count < 1) return false;
    *source = TileSource{map, layer, tile_size, &sprite_sets[set]};
    return true;
}

int64_t floor_divide(int64_t v, int64_t d)
{
    int64_t q = v / d;
    return (v % d != 0 && v < 0) ? q - 1 : q;
}

// The first cell shown along one axis and how far it starts before the
// window's edge, for a scroll in pixels; cells before the map are not
// shown, the map then starting inside the window.
void first_cell(int64_t scroll, int tile_size, int64_t *cell, int64_t *offset)
{
    *cell = floor_divide(scroll, tile_size);
    *offset = scroll - *cell * tile_size;
    if (*cell < 0) {
        *offset += *cell * tile_size;
        *cell = 0;
    }
}

// Cells first_column .. end_column - 1 of row `row`, the first one's
// top-left corner at (x, y) in the window's y-up units. An empty cell with
// an empty run of n skips the n cells after it too.
void emit_tile_row(const TileSource &s, int64_t row, int64_t first_column, int64_t end_column, float x, float y)
{
    const SpriteFrame &shape = s.set->frames[0];
    float left = (float)-shape.handle_x, right = (float)(shape.width - shape.handle_x);
    float top = (float)shape.handle_y, bottom = (float)-(shape.height - shape.handle_y);
    const Tilemap &map = *s.map;
    int64_t row_start = (int64_t)map.width * (row + (int64_t)map.height * s.layer);
    const int16_t *tiles = map.tiles + row_start;
    const int16_t *runs = (map.has_empty_runs && map.empty_runs) ? map.empty_runs + row_start : nullptr;
    int frame_count = s.set->frame_count;
    float step = (float)s.tile_size;
    for (int64_t k = first_column; k < end_column; k++) {
        int v = tiles[k];
        if (v == 0) {
            if (runs && runs[k] > 0) k += runs[k];
            continue;
        }
        // A tile number the image has no frame for draws nothing.
        if (v < 0 || v >= frame_count) continue;
        const SpriteFrame &f = s.set->frames[v];
        float cx = x + (float)(k - first_column) * step;
        glTexCoord2f(f.u_left, f.v_top);
        glVertex2f(cx + left, y + top);
        glTexCoord2f(f.u_left, f.v_bottom);
        glVertex2f(cx + left, y + bottom);
        glTexCoord2f(f.u_right, f.v_bottom);
        glVertex2f(cx + right, y + bottom);
        glTexCoord2f(f.u_right, f.v_top);
        glVertex2f(cx + right, y + top);
    }
}

int64_t min64(int64_t a, int64_t b) { return a < b ? a : b; }

}  // namespace

void draw_tilemap_layer(const WindowDrawState &state, const Window &w, const int32_t *slots)
{
    switch_texture_filtering(slots[DRAW_FLAGS], state.previous_flags);
    TileSource s;
    if (!find_tile_source(slots, &s)) return;
    int64_t cx, ox, cy, oy;
    first_cell(slots[TILEMAP_SCROLL_X], s.tile_size, &cx, &ox);
    first_cell(slots[TILEMAP_SCROLL_Y], s.tile_size, &cy, &oy);
    // The end cells come from the scroll before the map's edge moved the
    // first cell, as the window's culling has always counted them.
    int64_t ex = floor_divide(slots[TILEMAP_SCROLL_X], s.tile_size) + 1 + w.width / s.tile_size;
    int64_t ey = floor_divide(slots[TILEMAP_SCROLL_Y], s.tile_size) + 1 + w.height / s.tile_size;
    ex = min64(ex, s.map->width);
    ey = min64(ey, s.map->height);
    glBegin(GL_QUADS);
    for (int64_t r = cy; r < ey; r++) emit_tile_row(s, r, cx, ex, (float)-ox, (float)(oy - (r - cy) * s.tile_size));
    glEnd();
    load_window_transform(state);
}

void draw_tilemap_line(const WindowDrawState &state, const Window &w, const int32_t *slots)
{
    switch_texture_filtering(slots[DRAW_FLAGS], state.previous_flags);
    TileSource s;
    if (!find_tile_source(slots, &s)) return;
    int64_t cx, ox;
    first_cell(w.scroll_x, s.tile_size, &cx, &ox);
    int64_t ex = floor_divide(w.scroll_x, s.tile_size) + 1 + w.width / s.tile_size;
    int64_t r = floor_divide(slots[Y], s.tile_size);
    int64_t oy = (int64_t)w.scroll_y - slots[Y];
    if (r < 0) {
        oy += r * s.tile_size;
        r = 0;
    }
    r = min64(r, s.map->height - 1);
    ex = min64(ex, s.map->width);
    glBegin(GL_QUADS);
    emit_tile_row(s, r, cx, ex, (float)-ox, (float)oy);
    glEnd();
    load_window_transform(state);
}
