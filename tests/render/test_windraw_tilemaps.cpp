// The tilemap draw modes on the real OpenGL screen: a small map of 8-pixel
// tiles read back pixel by pixel, scrolled, zoomed, through its empty-run
// plane, as a single row, and with indexes that name nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/window_drawing.h"
#include "tests/render/windraw_fixture.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"
#include "world/world_state.h"

namespace {

using namespace windraw_test;

// Layer 0 of the 4 x 3 map (1 yellow, 3 white on its left half):
//   1 0 3 1
//   0 0 0 1
//   3 0 3 0
// Layer 1 holds a single yellow tile at (1, 1).
class WindowTilemaps : public WindowDrawingTest {
protected:
    int map = -1;
    int tiles = -1;  // the sheet again, cut with the handles at the top left

    void SetUp() override
    {
        WindowDrawingTest::SetUp();
        reset_world_state();
        tiles = add_sprite_set((folder.path() + "/windraw_sheet.bmp").c_str());
        cut_sprite_set_into_grid(tiles, "TILE", 8, 8, 0, 0);
        int tileset = create_tileset(true);
        set_tile_count(tileset, 4);
        tilesets[tileset].tile_size = 8;
        tilesets[tileset].image_sprite = tiles;
        map = create_tilemap(true);
        ASSERT_TRUE(allocate_tilemap_planes(map, 2, 4, 3));
        tilemaps[map].tileset = tileset;
        const int layout[3][4] = {{1, 0, 3, 1}, {0, 0, 0, 1}, {3, 0, 3, 0}};
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 4; x++) set_tile(map, 0, x, y, layout[y][x]);
        set_tile(map, 1, 1, 1, 1);
    }
    void TearDown() override
    {
        reset_world_state();
        WindowDrawingTest::TearDown();
    }
    int tilemap_entity(int mode, int layer, int scroll_x, int scroll_y)
    {
        int e = new_entity_at(0, 0, mode);
        slots(e)[SPRITE] = tiles;
        slots(e)[TILEMAP] = map;
        slots(e)[TILEMAP_LAYER] = layer;
        slots(e)[TILEMAP_SCROLL_X] = scroll_x;
        slots(e)[TILEMAP_SCROLL_Y] = scroll_y;
        slots(e)[SCALE_X] = slots(e)[SCALE_Y] = 10000;
        slots(e)[DRAW_FLAGS] = DRAW_FLAG_MASKED;  // tile 3's right half is not drawn
        return e;
    }
    void draw_layer(int layer, int scroll_x, int scroll_y)
    {
        begin_frame();
        queue(0, 0, tilemap_entity(DRAW_MODE_TILEMAP, layer, scroll_x, scroll_y));
        EXPECT_EQ(1, draw_window_contents(0));
    }
};

TEST_F(WindowTilemaps, ALayerIsDrawnCellByCellFromTheScroll)
{
    draw_layer(0, 0, 0);
    expect_pixel(3, 3, YELLOW);    // (0, 0)
    expect_pixel(11, 3, BLACK);    // (1, 0) empty
    expect_pixel(17, 3, WHITE);    // (2, 0)
    expect_pixel(27, 11, YELLOW);  // (3, 1)
    expect_pixel(17, 19, WHITE);   // (2, 2)
    expect_pixel(35, 3, BLACK);    // past the map
    Box b;
    ASSERT_TRUE(lit_bounds(0, 0, 639, 479, &b));
    EXPECT_EQ((Box{0, 0, 31, 23}), b);

    // Scrolled to (-40, 0): column 0 starts 40 pixels in.
    draw_layer(0, -40, 0);
    expect_pixel(43, 3, YELLOW);
    expect_pixel(3, 3, BLACK);
    // Scrolled into the map by part of a cell.
    draw_layer(0, 12, 4);
    expect_pixel(15, 7, YELLOW);  // (3, 1) at (12, 4)
    expect_pixel(5, 0, WHITE);    // (2, 0) cut at the top
    expect_pixel(1, 14, BLACK);   // (1, 2) empty
    ASSERT_TRUE(lit_bounds(0, 0, 639, 479, &b));
    EXPECT_EQ((Box{4, 0, 19, 19}), b);

    draw_layer(1, 0, 0);
    expect_pixel(11, 11, YELLOW);
    expect_pixel(3, 3, BLACK);
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(WindowTilemaps, TheMultitextureVariantDrawsTheSameLayer)
{
    begin_frame();
    queue(0, 0, tilemap_entity(DRAW_MODE_TILEMAP, 0, 0, 0));
    int line = tilemap_entity(DRAW_MODE_TILEMAP_LINE, 0, 0, 0);
    slots(line)[Y] = 100;
    queue(0, 1, line);
    EXPECT_EQ(2, draw_window_contents_multitexture(0));
    expect_pixel(3, 3, YELLOW);
    expect_pixel(27, 11, YELLOW);
    expect_pixel(17, 103, WHITE);
}

TEST_F(WindowTilemaps, TheWindowPlacesClipsAndZoomsTheLayer)
{
    set_up_test_window(0, 100, 50, 12, 12);
    draw_layer(0, 16, 0);
    expect_pixel(101, 53, WHITE);   // (2, 0)
    expect_pixel(105, 53, BLACK);   // its masked half
    expect_pixel(110, 60, YELLOW);  // (3, 1), cut by the window
    Box b;
    ASSERT_TRUE(lit_bounds(0, 0, 639, 479, &b));
    EXPECT_EQ((Box{100, 50, 111, 61}), b);  // cut to the window

    set_up_test_window(0, 0, 0, 640, 480);
    set_window_zoom(0, 20000, 20000, 0, 0);
    update_windows();
    draw_layer(0, 0, 0);
    expect_pixel(14, 14, YELLOW);
    expect_pixel(60, 20, YELLOW);  // (3, 1) at (48, 16) to (63, 31)
    ASSERT_TRUE(lit_bounds(0, 0, 639, 479, &b));
    EXPECT_EQ((Box{0, 0, 63, 47}), b);

    // The window's scroll does not move the layer: only the entity's own
    // TILEMAP_SCROLL_X and TILEMAP_SCROLL_Y do.
    set_window_zoom(0, 10000, 10000, 0, 0);
    request_window_scroll(0, 16, 8);
    update_windows();
    ASSERT_EQ(16, windows[0].scroll_x);
    draw_layer(0, 0, 0);
    expect_pixel(3, 3, YELLOW);
    ASSERT_TRUE(lit_bounds(0, 0, 639, 479, &b));
    EXPECT_EQ((Box{0, 0, 31, 23}), b);
}

TEST_F(WindowTilemaps, EmptyRunsSkipTheCellsTheyCover)
{
    Tilemap &m = tilemaps[map];
    m.empty_runs = (int16_t *)calloc(2 * 4 * 3, sizeof(int16_t));
    m.has_empty_runs = 1;
    // Row 1 is empty from column 0 for three cells: a run of 2 after the
    // first. A run of 1 on (1, 0) skips (2, 0), tile and all, showing that
    // drawing trusts the plane.
    m.empty_runs[0 + 4 * 1] = 2;
    m.empty_runs[1] = 1;
    draw_layer(0, 0, 0);
    expect_pixel(27, 11, YELLOW);
    expect_pixel(3, 3, YELLOW);
    expect_pixel(17, 3, BLACK);
    expect_pixel(27, 3, YELLOW);
}

TEST_F(WindowTilemaps, ALineDrawsTheRowUnderTheEntityAtItsY)
{
    struct Case {
        int y, scroll_x;
        int px, py;  // a pixel of the row's yellow or white tile
        Rgb colour;
    } cases[] = {
        {12, 0, 27, 15, YELLOW},   // row 1 at y = 12
        {12, 8, 19, 15, YELLOW},   // scrolled a cell left with the window
        {100, 0, 17, 103, WHITE},  // below the map: its last row
        {3, 0, 3, 6, YELLOW},      // row 0 at y = 3
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y);
        begin_frame();
        windows[0].scroll_x = c.scroll_x;
        int e = tilemap_entity(DRAW_MODE_TILEMAP_LINE, 0, 0, 0);
        slots(e)[Y] = c.y;
        queue(0, 0, e);
        draw_window_contents(0);
        expect_pixel(c.px, c.py, c.colour);
        Box b;
        ASSERT_TRUE(lit_bounds(0, 0, 639, 479, &b));
        EXPECT_EQ(8, b.bottom - b.top + 1);  // one row only
    }
    windows[0].scroll_x = 0;
}

TEST_F(WindowTilemaps, IndexesThatNameNothingDrawNothing)
{
    set_tile(map, 0, 0, 0, 99);  // past the image's frames
    set_tile(map, 0, 3, 1, -5);
    set_tile(map, 0, 2, 0, 0);
    set_tile(map, 0, 3, 0, 0);
    set_tile(map, 0, 0, 2, 0);
    set_tile(map, 0, 2, 2, 0);
    draw_layer(0, 0, 0);
    Box b;
    EXPECT_FALSE(lit_bounds(0, 0, 639, 479, &b));
    set_tile(map, 0, 0, 0, 1);
    struct Case {
        int tilemap, layer, tileset;
    } cases[] = {{map + 1, 0, 0}, {-1, 0, 0}, {map, 2, 0}, {map, -1, 0}, {map, 0, -1}, {map, 0, 3}};
    for (const Case &c : cases) {
        for (int mode : {DRAW_MODE_TILEMAP, DRAW_MODE_TILEMAP_LINE}) {
            begin_frame();
            tilemaps[map].tileset = c.tileset;
            int e = tilemap_entity(mode, c.layer, INT32_MIN, INT32_MAX);
            slots(e)[TILEMAP] = c.tilemap;
            queue(0, 0, e);
            draw_window_contents(0);
            EXPECT_FALSE(lit_bounds(0, 0, 639, 479, &b));
        }
    }
    // Scrolls at the ends of the range cull everything without wrapping.
    tilemaps[map].tileset = 0;
    for (int scroll : {INT32_MIN, INT32_MAX}) {
        draw_layer(0, scroll, scroll);
        EXPECT_FALSE(lit_bounds(0, 0, 639, 479, &b));
    }
}

}  // namespace
