/*
 * Builds the tiles and maps that editor tests draw, and feeds them input. A map can ask for a
 * tileset, which in turn asks for the tile sheet; the sheet is drawn in memory, saved to a
 * temporary bitmap and loaded back as a sprite set. Its index is kept and used again while it
 * still names that sheet. EditorInput holds a raw input state that step() hands to the input code
 * for one update.
 */
#include "tests/support/editor_map.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "render/sprite_sets.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

static int test_tile_sheet = -1;

void get_test_tile_colour(int tile, int *r, int *g, int *b)
{
    *r = 40 + tile * 12;
    *g = 200 - tile * 10;
    *b = 90;
}

// The sheet made here, told from a set that took its index after the sets
// were reset (a test that loaded a game's sprites) by its frames and size.
#define TEST_TILE_FRAME_NAME "TILE"

// The order counts: the index and the frame count are checked before the first frame's name is
// read.
static bool is_test_tile_sheet(int set)
{
    if (!is_valid_sprite_set(set)) return false;
    const SpriteSet &s = sprite_sets[set];
    return s.frame_count == TEST_TILE_COUNT && s.width == 4 * TEST_TILE_SIZE && s.height == 4 * TEST_TILE_SIZE &&
           std::strncmp(s.frames[0].name, TEST_TILE_FRAME_NAME, strlen(TEST_TILE_FRAME_NAME)) == 0;
}

static int make_test_tile_sheet()
{
    if (is_test_tile_sheet(test_tile_sheet)) return test_tile_sheet;
    BITMAP *sheet = create_bitmap_ex(32, 64, 64);
    // Magenta is Allegro's transparent colour at this depth; tile 0 is not painted over and stays
    // see-through.
    clear_to_color(sheet, makecol32(255, 0, 255));
    for (int t = 1; t < TEST_TILE_COUNT; t++) {
        int r, g, b;
        get_test_tile_colour(t, &r, &g, &b);
        // Tile 6 is in column 2, row 1, and fills 32 to 47 by 16 to 31, as rectfill() includes
        // both corners.
        rectfill(sheet, (t % 4) * 16, (t / 4) * 16, (t % 4) * 16 + 15, (t / 4) * 16 + 15, makecol32(r, g, b));
    }
    char folder[] = "/tmp/editor_tiles_XXXXXX";
    if (!mkdtemp(folder)) return -1;
    std::string path = std::string(folder) + "/tiles.bmp";
    save_bitmap(path.c_str(), sheet, nullptr);
    destroy_bitmap(sheet);
    test_tile_sheet = add_sprite_set(path.c_str());
    cut_sprite_set_into_grid(test_tile_sheet, TEST_TILE_FRAME_NAME, TEST_TILE_SIZE, TEST_TILE_SIZE, 0, 0);
    std::remove(path.c_str());
    rmdir(folder);
    return test_tile_sheet;
}

int make_test_tileset()
{
    int sheet = make_test_tile_sheet();
    int tileset = create_tileset(true);
    set_tile_count(tileset, TEST_TILE_COUNT);
    tilesets[tileset].tile_size = TEST_TILE_SIZE;
    tilesets[tileset].image_sprite = sheet;
    return tileset;
}

int make_test_map(int layers, int width, int height, bool with_tileset)
{
    int map = create_tilemap(true);
    allocate_tilemap_planes(map, layers, width, height);
    if (with_tileset) {
        tilemaps[map].tileset = make_test_tileset();
        snprintf(tilemaps[map].default_tileset_name, sizeof tilemaps[map].default_tileset_name, "%s", "TEST_TILES");
    }
    return map;
}

EditorInput::EditorInput() { std::memset(&raw, 0, sizeof raw); }

void EditorInput::clear_keys() { std::memset(raw.key_down, 0, sizeof raw.key_down); }

void EditorInput::step()
{
    set_input_feed(&raw);
    update_input();
}
