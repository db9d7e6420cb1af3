// Block groups of the map editor's block grouping mode: marks, their
// connection into groups, and the walk that turns a group back into marks
// or clears it.
#include "world/block_groups.h"

#include <cstdlib>

#include "world/tilemaps.h"

static long group_cell(const Tilemap *m, int layer, int x, int y)
{
    if (!m || !m->block_groups) return -1;
    if (layer < 0 || layer >= m->layers || x < 0 || x >= m->width || y < 0 || y >= m->height) return -1;
    return (long)x + (long)m->width * ((long)y + (long)m->height * layer);
}

int get_block_group(int map, int layer, int x, int y)
{
    Tilemap *m = get_tilemap(map);
    long i = group_cell(m, layer, x, y);
    return i < 0 ? BLOCK_GROUP_OUTSIDE : m->block_groups[i];
}

void set_block_group(int map, int layer, int x, int y, int value)
{
    Tilemap *m = get_tilemap(map);
    long i = group_cell(m, layer, x, y);
    if (i >= 0) m->block_groups[i] = (uint8_t)value;
}

// The four neighbours in the order of the link bits: up, right, down, left.
static const int LINK_BITS[4] = {BLOCK_GROUP_UP, BLOCK_GROUP_RIGHT, BLOCK_GROUP_DOWN, BLOCK_GROUP_LEFT};
static const int LINK_DX[4] = {0, 1, 0, -1};
static const int LINK_DY[4] = {-1, 0, 1, 0};

void connect_block_groups(int map, int layer)
{
    Tilemap *m = get_tilemap(map);
    if (!m || group_cell(m, layer, 0, 0) < 0) return;
    size_t cells = (size_t)m->width * (size_t)m->height;
    uint8_t *linked = (uint8_t *)malloc(cells);
    if (!linked) return;
    // Every new value is worked out before any is written, so each mark
    // sees only the marks around it.
    for (int y = 0; y < m->height; y++)
        for (int x = 0; x < m->width; x++) {
            size_t i = (size_t)x + (size_t)m->width * y;
            int value = get_block_group(map, layer, x, y);
            if (value == BLOCK_GROUP_MARK) {
                value = 0;
                for (int s = 0; s < 4; s++)
                    if (get_block_group(map, layer, x + LINK_DX[s], y + LINK_DY[s]) == BLOCK_GROUP_MARK)
                        value += LINK_BITS[s];
            }
            linked[i] = (uint8_t)value;
        }
    for (int y = 0; y < m->height; y++)
        for (int x = 0; x < m->width; x++) set_block_group(map, layer, x, y, linked[(size_t)x + (size_t)m->width * y]);
    free(linked);
}

void fill_block_group(int map, int layer, int x, int y, bool clear)
{
    Tilemap *m = get_tilemap(map);
    if (group_cell(m, layer, x, y) < 0) return;
    int v = clear ? 0 : BLOCK_GROUP_MARK;
    struct Entry {
        int x, y, old;
    };
    // A cell is queued only when it changes to v, and a cell holding v
    // goes no further, so the queue never outgrows the layer.
    size_t capacity = (size_t)m->width * (size_t)m->height + 1;
    Entry *queue = (Entry *)malloc(capacity * sizeof(Entry));
    if (!queue) return;
    size_t count = 0;
    queue[count++] = {x, y, get_block_group(map, layer, x, y)};
    set_block_group(map, layer, x, y, v);
    for (size_t q = 0; q < count; q++) {
        Entry e = queue[q];
        if (e.old == 0 || e.old == BLOCK_GROUP_MARK || e.old == v) continue;
        for (int s = 0; s < 4; s++) {
            if (!(e.old & LINK_BITS[s])) continue;
            int nx = e.x + LINK_DX[s], ny = e.y + LINK_DY[s];
            int old = get_block_group(map, layer, nx, ny);
            // Links that point past the edge (left by a resize) are not followed.
            if (old == BLOCK_GROUP_OUTSIDE || old == v || count >= capacity) continue;
            set_block_group(map, layer, nx, ny, v);
            queue[count++] = {nx, ny, old};
        }
    }
    free(queue);
}

void mark_block_group(int map, int layer, int x, int y) { fill_block_group(map, layer, x, y, false); }

void delete_block_group(int map, int layer, int x, int y) { fill_block_group(map, layer, x, y, true); }
