// The collision planes of the tilemaps: what they hold, the empty runs, the
// layer copy modes, stamping, the selection, freeing and the maps they
// refuse.
#include <gtest/gtest.h>

#include "tests/runtime/tile_fixture.h"

namespace {

using TileCollisionMaps = TileMapTest;

TEST_F(TileCollisionMaps, PlanesHoldEachCellsShapeSidesAndMask)
{
    int map = make_map({"#/-g", "..\\."});
    const Tilemap &m = tilemaps[map];
    const uint8_t shapes[] = {1, 4, 24, 1, 0, 0, 5, 0};
    const uint8_t sides[] = {0, 0, 255 - SIDE_DOWN, 0, 0, 0, 0, 0};
    const uint8_t masks[] = {255, 255, 255, 2, 0, 0, 255, 0};
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(shapes[i], m.shape_map[i]) << i;
        EXPECT_EQ(sides[i], m.sides_map[i]) << i;
        EXPECT_EQ(masks[i], m.mask_map[i]) << i;
    }
    // The mask decides, the sides do not: a ledge is solid to the pixel
    // query and blocks only probes moving down.
    EXPECT_EQ(1, get_pixel_solid(0, 40, 3, 1));
    EXPECT_EQ(0, get_pixel_solid(0, 40, 12, 1));
    EXPECT_EQ(0, get_pixel_solid(0, 50, 3, 1));
    EXPECT_EQ(1, get_pixel_solid(0, 50, 3, 2));
    EXPECT_EQ(0, get_push(PUSH_UP, SIDE_UP, 0, 40, 3, 1));
    EXPECT_EQ(-4, get_push(PUSH_UP, SIDE_DOWN, 0, 40, 3, 1));
    // Outside the map every query reads empty.
    for (int x : {-1, 64, 1 << 30})
        for (int y : {-1, 0, 32}) {
            EXPECT_EQ(0, get_pixel_solid(0, x, y, 255));
            EXPECT_EQ(-1, get_pixel_edge(0, x, y, 255));
        }
    EXPECT_EQ(0, get_pixel_solid(1, 5, 5, 255));
    EXPECT_EQ(0, get_pixel_solid(-1, 5, 5, 255));
}

TEST_F(TileCollisionMaps, EmptyRunsCountTheEmptyCellsToTheRight)
{
    int map = create_tilemap(false);
    ASSERT_TRUE(allocate_tilemap_planes(map, 2, 5, 1));
    tilemaps[map].tileset = tileset;
    const int row[] = {5, 0, 0, 7, 0};
    for (int x = 0; x < 5; x++) set_tile(map, 0, x, 0, row[x]);
    build_tilemap_collision_maps(map, true);
    ASSERT_EQ(1, tilemaps[map].has_empty_runs);
    const int16_t expected[] = {0, 1, 0, 0, 0, 4, 3, 2, 1, 0};
    for (int i = 0; i < 10; i++) EXPECT_EQ(expected[i], tilemaps[map].empty_runs[i]) << i;
    // Without runs the planes are still made.
    build_tilemap_collision_maps(map, false);
    EXPECT_EQ(0, tilemaps[map].has_empty_runs);
    EXPECT_EQ(nullptr, tilemaps[map].empty_runs);
    EXPECT_NE(nullptr, tilemaps[map].shape_map);
}

TEST_F(TileCollisionMaps, CopyModesCopyAllCellsSolidCellsOrIntoEmptyCells)
{
    struct Case {
        const char *source, *destination;
        int mode;
        uint8_t expected[4];
    };
    const Case cases[] = {
        {"#.#.", "\\\\..", 0, {1, 0, 1, 0}}, {"#.#.", "####", 1, {1, 1, 1, 1}},    // shapes 0 do not overwrite
        {"####", "#.#.", 2, {1, 1, 1, 1}},                                         // fills only the empty cells
        {"/\\/\\", "#.#.", 2, {1, 5, 1, 5}}, {"#.#.", "\\\\..", 3, {5, 5, 0, 0}},  // other modes copy nothing
    };
    for (const Case &c : cases) {
        int map = make_map({c.source, c.destination}, 2);
        copy_collision_layer(map, 0, 1, c.mode);
        for (int x = 0; x < 4; x++) EXPECT_EQ(c.expected[x], tilemaps[map].shape_map[4 + x]) << c.mode << " " << x;
        // The tiles stay as drawn.
        EXPECT_EQ(tile_for_char(c.destination[1]), get_tile(map, 1, 1, 0));
    }
    // Layers outside the map, and a map without planes, are left alone.
    int map = make_map({"#", "."}, 2);
    copy_collision_layer(map, 0, 2, 0);
    copy_collision_layer(map, -1, 1, 0);
    EXPECT_EQ(0, tilemaps[map].shape_map[1]);
    int bare = create_tilemap(false);
    ASSERT_TRUE(allocate_tilemap_planes(bare, 2, 1, 1));
    copy_collision_layer(bare, 0, 1, 0);
    copy_collision_layer(99, 0, 1, 0);
}

TEST_F(TileCollisionMaps, StampingWritesTheTilesCollisionIntoARectangleCutToTheMap)
{
    int map = make_map({std::string(20, '.'), std::string(20, '.')});
    stamp_tile_collision(0, 10, 0, 99, 0, 1);
    for (int x = 0; x < 20; x++) EXPECT_EQ(x >= 10 ? 1 : 0, tilemaps[map].shape_map[x]) << x;
    EXPECT_EQ(0, get_tile(map, 0, 15, 0));  // the tile plane keeps its numbers
    stamp_tile_collision(0, -5, 1, 0, 1, TILE_LEDGE);
    EXPECT_EQ(24, tilemaps[map].shape_map[20]);
    EXPECT_EQ(255 - SIDE_DOWN, tilemaps[map].sides_map[20]);
    EXPECT_EQ(0, tilemaps[map].shape_map[21]);
    // In pixels: the corners are shifted down to cells.
    stamp_tile_collision_px(0, 33, 17, 47, 31, 4);
    EXPECT_EQ(4, tilemaps[map].shape_map[22]);
    EXPECT_EQ(0, tilemaps[map].shape_map[23]);
    // A tile outside the tileset stamps an empty cell; a layer outside the
    // map stamps nothing.
    stamp_tile_collision(0, 12, 0, 12, 0, 5000);
    EXPECT_EQ(0, tilemaps[map].shape_map[12]);
    EXPECT_EQ(0, tilemaps[map].mask_map[12]);
    stamp_tile_collision(3, 0, 0, 5, 1, 1);
    EXPECT_EQ(0, tilemaps[map].shape_map[0]);
}

TEST_F(TileCollisionMaps, RebuildingTheSelectedMapGivesTheSelectionItsNewPlanes)
{
    int map = make_map({"..", ".."});
    EXPECT_EQ(0, get_pixel_solid(0, 5, 5, 1));
    set_tile(map, 0, 0, 0, 1);
    build_all_collision_maps(true);
    EXPECT_EQ(1, get_pixel_solid(0, 5, 5, 1));
    int width, height;
    get_collision_map_pixel_size(&width, &height);
    EXPECT_EQ(32, width);
    EXPECT_EQ(32, height);
    EXPECT_EQ(1, get_collision_tile_at(0, 5, 5));
    EXPECT_EQ(0, get_collision_tile_at(0, 40, 5));
}

TEST_F(TileCollisionMaps, FreeingThePlanesOfOneMapOrOfEveryMap)
{
    int first = make_map({"#.", ".."});
    int second = make_map({".#", ".."});
    ASSERT_EQ(1, tilemaps[first].has_empty_runs);
    free_tilemap_collision_maps(first);
    EXPECT_EQ(nullptr, tilemaps[first].shape_map);
    EXPECT_EQ(nullptr, tilemaps[first].sides_map);
    EXPECT_EQ(nullptr, tilemaps[first].mask_map);
    EXPECT_EQ(nullptr, tilemaps[first].empty_runs);
    EXPECT_EQ(0, tilemaps[first].has_empty_runs);
    ASSERT_NE(nullptr, tilemaps[second].shape_map);
    EXPECT_EQ(1, get_pixel_solid(0, 20, 5, 1));
    // Freed under the selection: the selected map reads as empty.
    free_all_collision_maps();
    EXPECT_EQ(nullptr, tilemaps[second].shape_map);
    EXPECT_EQ(0, tilemaps[second].has_empty_runs);
    EXPECT_EQ(0, get_pixel_solid(0, 20, 5, 1));
    // The tile numbers stay.
    EXPECT_EQ(1, get_collision_tile_at(0, 20, 5));
}

TEST_F(TileCollisionMaps, MapsWithoutAUsableTilesetGetNoPlanes)
{
    int plain = create_tilemap(false);
    ASSERT_TRUE(allocate_tilemap_planes(plain, 1, 2, 2));
    int odd_set = create_tileset(false);
    set_tile_count(odd_set, 2);
    int odd = create_tilemap(false);
    ASSERT_TRUE(allocate_tilemap_planes(odd, 1, 2, 2));
    tilemaps[odd].tileset = odd_set;
    for (int size : {0, -1, 12}) {
        clear_recorded_messages();
        tilesets[odd_set].tile_size = size;
        build_all_collision_maps(true);
        EXPECT_EQ(nullptr, tilemaps[plain].shape_map);
        EXPECT_EQ(nullptr, tilemaps[odd].shape_map);
        ASSERT_EQ(1u, get_recorded_messages().size()) << size;
    }
    // Selecting one of them, or a map that does not exist, gives a map on
    // which every pixel is empty.
    select_collision_tilemap(odd);
    build_shape_tables(16);
    EXPECT_EQ(0, get_pixel_solid(0, 1, 1, 255));
    clear_recorded_messages();
    select_collision_tilemap(7);
    EXPECT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ(0, get_pixel_solid(0, 1, 1, 255));
    select_collision_tilemap(-1);
    EXPECT_EQ(1u, get_recorded_messages().size());
}

TEST_F(TileCollisionMaps, TileNumbersBeyondTheTilesetReadAsEmpty)
{
    int map = make_map({"##"});
    set_tile(map, 0, 0, 0, 9999);
    set_tile(map, 0, 1, 0, -3);
    build_all_collision_maps(true);
    EXPECT_EQ(0, tilemaps[map].shape_map[0]);
    EXPECT_EQ(0, tilemaps[map].shape_map[1]);
    EXPECT_EQ(0, get_pixel_solid(0, 3, 3, 255));
}

}  // namespace
