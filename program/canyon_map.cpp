// zentha's canyon: 40 cells across (the play window's 640 pixels in tiles
// of 16) and 52 down, walls of rock on both sides whose width comes and
// goes. Rows 26 to 51 repeat rows 0 to 25, so a scroll that jumps back by
// 26 rows (416 pixels, the window's height) shows no seam.
#include "program/canyon_map.h"

#include "core/word_lists.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

static const int CANYON_WIDTH = 40;
static const int CANYON_REPEAT = 26;
static const int ROCK = 1;       // solid rock
static const int ROCK_EDGE = 9;  // the dark stone facing the canyon

// Wall width in cells at a row: 1 to 4, rising and falling over 13 rows.
static int wall_width(int row, int phase)
{
    int step = (row + phase) % 13;
    return 1 + (step < 7 ? step : 13 - step) / 2;
}

void build_canyon_map_when_missing()
{
    if (tilemap_count > 0) return;
    int tileset = get_parameter_value("TILESETS", "ROCKS");
    if (tileset < 0 || tileset >= tileset_count) return;
    int map = create_tilemap(false);
    if (map < 0) return;
    if (!allocate_tilemap_planes(map, 1, CANYON_WIDTH, 2 * CANYON_REPEAT)) return;
    Tilemap &m = tilemaps[map];
    copy_world_name(m.load_name, "UNSET");
    copy_world_name(m.default_tileset_name, "ROCKS");
    m.tileset = tileset;
    m.changed = 0;  // nothing to write back: it is made again at every start
    for (int y = 0; y < m.height; y++) {
        int row = y % CANYON_REPEAT;
        int left = wall_width(row, 0), right = wall_width(row, 5);
        for (int x = 0; x < left; x++) set_tile(map, 0, x, y, x == left - 1 ? ROCK_EDGE : ROCK);
        for (int x = 0; x < right; x++)
            set_tile(map, 0, CANYON_WIDTH - 1 - x, y, x == right - 1 ? ROCK_EDGE : ROCK);
    }
}
