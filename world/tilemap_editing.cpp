// The block operations of the map editor's tile mode: laying out a
// tileset, cutting and pasting brushes, and flood filling with a brush.
#include <cstdlib>
#include <cstring>

#include "core/maths.h"
#include "world/program_hooks.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

void lay_out_tileset(int map)
{
    Tilemap *m = get_tilemap(map);
    if (!m || m->tileset < 0 || m->tileset >= tileset_count) return;
    int size = get_tilemap_tile_size(map);
    int image_width =
        world_hooks.sprite_set_width ? world_hooks.sprite_set_width(get_tileset_image_sprite(m->tileset)) : 0;
    int columns = image_width / size;
    if (columns < 1) return;
    int count = get_tileset_tile_count(m->tileset);
    for (int i = 0; i < count; i++) {
        int x = i % columns, y = i / columns;
        if (y >= m->height) break;
        set_tile(map, 0, x, y, i);
    }
}

// The paste mode's verdict on writing value over a cell holding current.
static bool paste_writes(int mode, int value, int current)
{
    switch (mode) {
    case PASTE_ALL: return true;
    case PASTE_NON_ZERO: return value > 0;
    case PASTE_INTO_EMPTY: return current == 0;
    default: return false;
    }
}

int16_t *copy_tile_block(int map, int layer, int x, int y, int *w, int *h, int *d, int16_t *old_brush)
{
    free(old_brush);
    Tilemap *m = get_tilemap(map);
    if (!m || !m->tiles) {
        *w = *h = *d = 1;
        return (int16_t *)calloc(1, sizeof(int16_t));
    }
    // A start on the far edge (x = width) is as much beyond the map as one
    // past it.
    if (x >= m->width || x < 0) {
        x = 0;
        *w = 1;
    }
    if (y >= m->height || y < 0) {
        y = 0;
        *h = 1;
    }
    if (layer < 0 || layer >= m->layers) {
        layer = 0;
        *d = 1;
    }
    if (*w > m->width - x) *w = m->width - x;
    if (*h > m->height - y) *h = m->height - y;
    if (*d > m->layers - layer) *d = m->layers - layer;
    if (*w < 1) *w = 1;
    if (*h < 1) *h = 1;
    if (*d < 1) *d = 1;
    int16_t *brush = (int16_t *)malloc((size_t)*w * (size_t)*h * (size_t)*d * sizeof(int16_t));
    if (!brush) {
        *w = *h = *d = 1;
        return (int16_t *)calloc(1, sizeof(int16_t));
    }
    for (int k = 0; k < *d; k++)
        for (int i = 0; i < *w; i++)
            for (int j = 0; j < *h; j++) brush[j + *h * (i + *w * k)] = (int16_t)get_tile(map, layer + k, x + i, y + j);
    return brush;
}

void paste_tile_block(int map, int layer, int x, int y, int w, int h, int d, const int16_t *brush, int mode)
{
    Tilemap *m = get_tilemap(map);
    if (!m || !m->tiles || !brush || h < 1) return;
    // Columns and rows are cut to the map; the brush is still read with
    // the height it was made with.
    int64_t cut_w = w < (int64_t)m->width - x ? w : (int64_t)m->width - x;
    int64_t cut_h = h < (int64_t)m->height - y ? h : (int64_t)m->height - y;
    int64_t cut_d = d < (int64_t)m->layers - layer ? d : (int64_t)m->layers - layer;
    for (int k = 0; k < cut_d; k++)
        for (int i = 0; i < cut_w; i++)
            for (int j = 0; j < cut_h; j++) {
                // Cells off the map's top or left are passed over by set_tile.
                int value = brush[j + h * i];
                if (paste_writes(mode, value, get_tile(map, layer + k, x + i, y + j)))
                    set_tile(map, layer + k, x + i, y + j, value);
            }
}

void flood_fill_tiles(int map, int layer, int x, int y, int brush_width, int brush_height, int ignored,
                      const int16_t *brush, int mode)
{
    (void)ignored;
    Tilemap *m = get_tilemap(map);
    if (!m || !m->tiles || !brush || brush_width < 1 || brush_height < 1) return;
    if (layer < 0 || layer >= m->layers || x < 0 || x >= m->width || y < 0 || y >= m->height) return;
    size_t cells = (size_t)m->width * (size_t)m->height;
    int *queue = (int *)malloc(cells * sizeof(int));
    uint8_t *visited = (uint8_t *)calloc(cells, 1);
    if (!queue || !visited) {
        free(queue);
        free(visited);
        return;
    }
    int v = get_tile(map, layer, x, y);
    size_t count = 0;
    queue[count++] = x + m->width * y;
    visited[x + m->width * y] = 1;
    static const int STEP_X[4] = {-1, 1, 0, 0};
    static const int STEP_Y[4] = {0, 0, -1, 1};
    for (size_t q = 0; q < count; q++) {
        int cx = queue[q] % m->width, cy = queue[q] / m->width;
        for (int s = 0; s < 4; s++) {
            int nx = cx + STEP_X[s], ny = cy + STEP_Y[s];
            if (nx < 0 || nx >= m->width || ny < 0 || ny >= m->height) continue;
            int n = nx + m->width * ny;
            if (visited[n] || get_tile(map, layer, nx, ny) != v) continue;
            visited[n] = 1;
            queue[count++] = n;
        }
    }
    for (size_t q = 0; q < count; q++) {
        int cx = queue[q] % m->width, cy = queue[q] / m->width;
        set_tile(map, layer, cx, cy, v);
        // The brush is stored column by column: column i, row j at
        // j + height * i.
        int i = positive_modulo(cx + x, brush_width);
        int j = positive_modulo(cy + y, brush_height);
        int16_t value = brush[j + brush_height * i];
        paste_tile_block(map, layer, cx, cy, 1, 1, 1, &value, mode);
    }
    free(queue);
    free(visited);
}
