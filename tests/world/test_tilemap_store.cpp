// The tilemap store, cell access and the tile mode's block operations.
#include <climits>
#include <cstdlib>
#include <vector>

#include "tests/world/tilemap_fixture.h"
#include "world/program_hooks.h"

namespace {

using TilemapStore = TilemapTest;

// Taken names are stepped over in a single walk through the store: the candidate number rises when
// the map being looked at holds the candidate name. A taken name that stands earlier in the list
// than a lower one is therefore not noticed.
TEST_F(TilemapStore, DefaultNamesSkipOnlyTheNamesInAscendingOrder)
{
    char name[WORLD_NAME_SIZE];
    make_default_tilemap_name(name);
    EXPECT_STREQ("TILEMAP_#000", name);

    // The declarators are evaluated left to right, so a is made and named before b. The expected
    // numbers depend on that order.
    int a = create_tilemap(true), b = create_tilemap(true);
    EXPECT_STREQ("TILEMAP_#000", tilemaps[a].name);
    EXPECT_STREQ("TILEMAP_#001", tilemaps[b].name);
    int c = create_tilemap(true);
    EXPECT_STREQ("TILEMAP_#002", tilemaps[c].name);

    // The store has to be empty here, so that the two names below are the whole list and stand in
    // descending order.
    destroy_all_tilemaps();
    for (const char *taken : {"TILEMAP_#001", "TILEMAP_#000"}) {
        int map = create_tilemap(false);
        copy_world_name(tilemaps[map].name, taken);
    }
    // The candidate 000 does not match the first map (001), matches the second (000) and becomes
    // 001. The walk has ended by then, so a name already in use comes back: callers cannot rely on
    // the result being unique.
    make_default_tilemap_name(name);
    EXPECT_STREQ("TILEMAP_#001", name);
}

TEST_F(TilemapStore, NewMapsTakeTheirUidsAndDefaults)
{
    // Setting the counter by hand makes the uids predictable: 7 and 8 are handed out and 9 is left
    // for the next map.
    next_map_uid = 7;
    int bare = create_tilemap(false);
    int full = create_tilemap(true);
    EXPECT_EQ(7, tilemaps[bare].uid);
    EXPECT_EQ(8, tilemaps[full].uid);
    EXPECT_EQ(9, next_map_uid);
    // The lookup returns a position in the store, not a uid: uid 8 belongs to the second map made,
    // at index 1. An unknown uid gives -1.
    EXPECT_EQ(1, find_tilemap_by_uid(8));
    EXPECT_EQ(-1, find_tilemap_by_uid(99));

    // The reference is taken after both maps exist. tilemaps is a pointer to the store's array, so
    // a reference taken earlier would rely on the array staying in place while maps are added.
    const Tilemap &b = tilemaps[bare];
    EXPECT_EQ(0, b.width);
    EXPECT_EQ(nullptr, b.tiles);
    EXPECT_EQ(-1, b.tileset);
    EXPECT_EQ(1, b.changed);
    EXPECT_EQ(0, get_tile(bare, 0, 0, 0));  // a map without planes reads 0
    // This write has no expectation of its own: the bare map has a null tile plane, and the test
    // passes if the call returns without touching it.
    set_tile(bare, 0, 0, 0, 5);

    const Tilemap &f = tilemaps[full];
    EXPECT_STREQ("UNSET", f.load_name);
    EXPECT_STREQ("UNSET", f.default_tileset_name);
    EXPECT_EQ(1, f.layers);
    EXPECT_EQ(1, f.width);
    EXPECT_EQ(1, f.height);
    ASSERT_NE(nullptr, f.block_groups);
    ASSERT_NE(nullptr, f.helper_dy);
    EXPECT_EQ(0, f.tiles[0]);
    EXPECT_EQ(VERTEX_MODE_NONE, f.vertex_mode);
    EXPECT_EQ(0, f.next_spawn_point_uid);
}

// One write inside the map fixes the cell order, then eight writes outside it must leave the plane
// as it was.
TEST_F(TilemapStore, CellsOutsideTheMapReadZeroAndTakeNothing)
{
    int map = make_map(4, 3, 2);
    set_tile(map, 1, 3, 2, 42);
    EXPECT_EQ(42, get_tile(map, 1, 3, 2));
    // A cell's index is x + width * (y + height * layer). Here that is 3 + 4 * (2 + 3 * 1) = 23,
    // the last of the 24 cells, so a mistake in the order of the dimensions would show.
    EXPECT_EQ(42, tilemaps[map].tiles[3 + 4 * (2 + 3 * 1)]);
    struct Cell {
        int map, layer, x, y;
    };
    // The first six cells have one coordinate just outside its range. The last two name a bad map:
    // -1, and 1, which is one past the single map in the store.
    for (Cell c : {Cell{map, -1, 0, 0}, Cell{map, 2, 0, 0}, Cell{map, 0, 4, 0}, Cell{map, 0, -1, 0}, Cell{map, 0, 0, 3},
                   Cell{map, 0, 0, -1}, Cell{-1, 0, 0, 0}, Cell{1, 0, 0, 0}}) {
        set_tile(c.map, c.layer, c.x, c.y, 9);
        EXPECT_EQ(0, get_tile(c.map, c.layer, c.x, c.y));
    }
    // A write that was let through could land in another row: x = 4 in row 0 has index 4, which is
    // the first cell of row 1. Scanning the whole plane for anything but 0 and 42 finds such a 9.
    for (int i = 0; i < 4 * 3 * 2; i++) EXPECT_TRUE(tilemaps[map].tiles[i] == 0 || tilemaps[map].tiles[i] == 42);
    // Null is a normal answer for a map without vertex colours, so callers must test the pointer
    // before they index its floats.
    EXPECT_EQ(nullptr, get_tile_vertex_colour(map, 0, 0, 0));
}

TEST_F(TilemapStore, PixelSizesUseTheTilesetOrSixteen)
{
    // The flag picks the unit: false gives cells, true gives pixels. With 10 x 5 cells, a tile
    // size of 32 gives 320 x 160 pixels.
    int map = make_map(10, 5);
    EXPECT_EQ(10, get_tilemap_width(map, false));
    EXPECT_EQ(160, get_tilemap_width(map, true));  // no tileset yet
    give_tileset(map, 32);
    EXPECT_EQ(320, get_tilemap_width(map, true));
    EXPECT_EQ(160, get_tilemap_height(map, true));
    // A tileset index that names nothing is treated like having no tileset: 5 rows of 16 pixels
    // are 80. A map index outside the store gives 0.
    tilemaps[map].tileset = 5;  // names no tileset
    EXPECT_EQ(80, get_tilemap_height(map, true));
    EXPECT_EQ(0, get_tilemap_width(3, true));
}

TEST_F(TilemapStore, ResizeKeepsTheOverlapAndFillsNewColoursWithOne)
{
    int map = create_tilemap(false);
    // The vertex mode is set before the planes are allocated, because allocation decides from it
    // which colour plane the map gets: here tile_colours and no corner_colours.
    tilemaps[map].vertex_mode = VERTEX_MODE_SIMPLE_TILE_VALUES;
    // The sizes are passed as layers, width, height: 1 layer of 4 x 3 cells. resize_tilemap takes
    // its changes in another order: width, height, layers.
    ASSERT_TRUE(allocate_tilemap_planes(map, 1, 4, 3));
    Tilemap &m = tilemaps[map];
    ASSERT_NE(nullptr, m.tile_colours);
    EXPECT_EQ(nullptr, m.corner_colours);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++) {
            int i = x + 4 * y;
            m.tiles[i] = (int16_t)(10 + i);
            m.block_groups[i] = (uint8_t)(20 + i);
            m.helper_tags[i] = (uint8_t)(30 + i);
            // Three floats belong to each cell, and the first is set to 0.25, which differs from
            // the 1.0 given to new cells. Old and new colours can thus be told apart after the
            // resize.
            m.tile_colours[i * 3] = 0.25f;
        }
    // The arguments are changes, not new sizes: the width goes from 4 - 10 to the minimum of 1,
    // the height stays 3 and the layers go from 1 to 2.
    ASSERT_TRUE(resize_tilemap(map, -10, 0, 1));
    EXPECT_EQ(1, m.width);
    EXPECT_EQ(3, m.height);
    EXPECT_EQ(2, m.layers);
    for (int y = 0; y < 3; y++) {
        // Column 0 of row y was at index 4 * y in the old plane, so its tiles are 10, 14 and 18.
        // The new plane is 1 wide and keeps them at index y, so a plain block copy would not do.
        EXPECT_EQ(10 + 4 * y, get_tile(map, 0, 0, y));
        EXPECT_EQ(20 + 4 * y, m.block_groups[y]);
        EXPECT_EQ(30 + 4 * y, m.helper_tags[y]);
        EXPECT_FLOAT_EQ(0.25f, get_tile_vertex_colour(map, 0, 0, y)[0]);
        EXPECT_EQ(0, get_tile(map, 1, 0, y));
        EXPECT_FLOAT_EQ(1.0f, get_tile_vertex_colour(map, 1, 0, y)[0]);
    }
}

TEST_F(TilemapStore, SizesPastTheCapOrWrappingAreRefusedAndTheMapKept)
{
    int map = make_map(4, 3);
    set_tile(map, 0, 1, 1, 7);
    struct Change {
        int w, h, l;
    };
    // The first two changes overflow a 32-bit sum or product. The third does not overflow, but
    // 5004 x 5003 is 25,035,012 cells, past the cell limit.
    for (Change c : {Change{INT_MAX, 0, 0}, Change{0, INT_MAX, INT_MAX}, Change{5000, 5000, 0}}) {
        // Clearing also forgets which kinds of message were shown. Without it the second and third
        // refusals would count as repeats, and the expectation of one message would not hold.
        clear_recorded_messages();
        EXPECT_FALSE(resize_tilemap(map, c.w, c.h, c.l));
        EXPECT_EQ(1u, get_recorded_messages().size());
        EXPECT_EQ(4, tilemaps[map].width);
        EXPECT_EQ(3, tilemaps[map].height);
        EXPECT_EQ(1, tilemaps[map].layers);
        EXPECT_EQ(7, get_tile(map, 0, 1, 1));
    }
    clear_recorded_messages();
    // 65536 * 65536 is 2^32, which becomes 0 in 32 bits and would look like a tiny map. The
    // product has to be checked in a wider type.
    EXPECT_FALSE(allocate_tilemap_planes(map, 65536, 65536, 1));
    EXPECT_FALSE(allocate_tilemap_planes(map, 1, 0, 5));
    EXPECT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ(1u, get_recorded_kind_repeats().size()) << "the same kind: logged";
    EXPECT_EQ(7, get_tile(map, 0, 1, 1));
    // No dimension ends below one.
    EXPECT_TRUE(resize_tilemap(map, INT_MIN, -3, -1));
    // The changes take the width far below zero, the height to 3 - 3 = 0 and the layers to 1 - 1 =
    // 0. Each is raised to 1, so shrinking cannot fail for being too large a change.
    EXPECT_EQ(1, tilemaps[map].width);
    EXPECT_EQ(1, tilemaps[map].height);
    EXPECT_EQ(1, tilemaps[map].layers);
}

// A map read with a size of 0 has no planes; resizing raises every size
// to at least 1 and gives it all its planes.
TEST_F(TilemapStore, ResizingAMapOfSizeZeroRaisesEachSizeToAtLeastOne)
{
    int map = create_tilemap(false);
    tilemaps[map].vertex_mode = VERTEX_MODE_SINGLE_MAP_VALUE;
    // Sizes are added first and raised afterwards: 3 + 2 = 5, 0 + 4 = 4, and 0 + 0 becomes 1.
    tilemaps[map].width = 3;  // height and layers stay 0
    ASSERT_TRUE(resize_tilemap(map, 2, 4, 0));
    EXPECT_EQ(5, tilemaps[map].width);
    EXPECT_EQ(4, tilemaps[map].height);
    EXPECT_EQ(1, tilemaps[map].layers);
    EXPECT_EQ(0, get_tile(map, 0, 4, 3));
    set_tile(map, 0, 4, 3, 9);
    EXPECT_EQ(9, get_tile(map, 0, 4, 3));
    ASSERT_NE(nullptr, tilemaps[map].helper_dy);
    ASSERT_NE(nullptr, tilemaps[map].layer_colours);
    EXPECT_FLOAT_EQ(1.0f, tilemaps[map].layer_colours[2]);

    int empty = create_tilemap(false);
    ASSERT_TRUE(resize_tilemap(empty, 0, 0, 0));
    EXPECT_EQ(1, tilemaps[empty].width * tilemaps[empty].height * tilemaps[empty].layers);
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(TilemapStore, SwappingExchangesWholeMapsAndClearingEmptiesEveryName)
{
    int a = make_map(2, 2), b = make_map(3, 1);
    strcpy(tilemaps[a].default_tileset_name, "BRICK");
    set_tile(a, 0, 1, 1, 5);
    // After the swap the indices stay valid but stand for each other's maps: a has the 3 x 1 map
    // and its name, and b has the 2 x 2 map with its tile 5.
    swap_tilemaps(a, b);
    EXPECT_EQ(3, tilemaps[a].width);
    EXPECT_STREQ("TILEMAP_#001", tilemaps[a].name);
    EXPECT_STREQ("BRICK", tilemaps[b].default_tileset_name);
    EXPECT_EQ(5, get_tile(b, 0, 1, 1));

    int point = create_spawn_point(b, 0, 0, "DOOR", 16);
    add_spawn_point_parameter(b, point, "SCORE", "NUMBER", "50");
    add_zone(b, 0, 0, 1, 1, -1);
    clear_tilemap_names(b);
    const Tilemap &m = tilemaps[b];
    // The loop looks at all WORLD_NAME_SIZE bytes of each name, not just the first. Clearing with
    // a single terminator would leave old characters behind it and fail here.
    for (const char *name : std::initializer_list<const char *>{
             m.name, m.load_name, m.default_tileset_name, m.spawn_points[0].name, m.spawn_points[0].type_name,
             m.spawn_points[0].script_name, m.spawn_points[0].parameters[0].variable_name,
             m.spawn_points[0].parameters[0].list_name, m.spawn_points[0].parameters[0].value_name, m.zones[0].name,
             m.zones[0].type_name})
        for (int k = 0; k < WORLD_NAME_SIZE; k++) ASSERT_EQ(0, name[k]);
    EXPECT_EQ(5, get_tile(b, 0, 1, 1));
    EXPECT_STREQ("TILEMAP_#001", tilemaps[a].name);
}

TEST_F(TilemapStore, BrushesAreCutToTheMapAndNeverEmpty)
{
    int map = make_map(3, 2, 2);
    // Each tile value spells out its cell: layer 1, row 1, column 2 holds 100 + 10 + 3 = 113. A
    // brush element therefore tells where it was copied from.
    for (int l = 0; l < 2; l++)
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++) set_tile(map, l, x, y, 100 * l + 10 * y + x + 1);
    struct Case {
        int x, y, w, h, d;                  // asked for
        int want_w, want_h, want_d, first;  // the brush made and its element 0
    };
    // A start at or past the width gives one column taken from column 0: x = 4, y = 1 yields 11,
    // the tile at (0, 1). A start at the height likewise falls back to row 0. Sizes of zero or
    // less become 1, and sizes that are too large stop at the map's edge.
    for (Case c : {Case{2, 0, 2, 2, 1, 1, 2, 1, 3}, Case{3, 0, 2, 2, 1, 1, 2, 1, 1},   // x = width: as beyond
                   Case{4, 1, 2, 1, 1, 1, 1, 1, 11}, Case{0, 2, 1, 2, 1, 1, 1, 1, 1},  // y = height
                   Case{1, 0, 0, -3, 0, 1, 1, 1, 2}, Case{0, 0, 9, 9, 9, 3, 2, 2, 1}}) {
        // The sizes go in as asked for and come back as cut, so copies are passed and the case's
        // own values stay as they are.
        int w = c.w, h = c.h, d = c.d;
        int16_t *brush = copy_tile_block(map, 0, c.x, c.y, &w, &h, &d, nullptr);
        ASSERT_NE(nullptr, brush);
        EXPECT_EQ(c.want_w, w) << c.x << "," << c.y;
        EXPECT_EQ(c.want_h, h) << c.x << "," << c.y;
        EXPECT_EQ(c.want_d, d) << c.x << "," << c.y;
        EXPECT_EQ(c.first, brush[0]);
        free(brush);
    }
    // Column by column within a layer.
    int w = 3, h = 2, d = 2;
    // Element y + h * (x + w * layer) holds the cell. With 3 x 2 cells a layer takes 6 elements,
    // so layer 1 starts at brush[6].
    int16_t *brush = copy_tile_block(map, 0, 0, 0, &w, &h, &d, nullptr);
    EXPECT_EQ(11, brush[1]);                                   // column 0, row 1
    EXPECT_EQ(2, brush[2]);                                    // column 1, row 0
    EXPECT_EQ(101, brush[6]);                                  // layer 1
    brush = copy_tile_block(map, 0, 0, 0, &w, &h, &d, brush);  // the old brush is released
    free(brush);
}

TEST_F(TilemapStore, PasteWritesByModeAndCutsAtTheEdge)
{
    int map = make_map(3, 3);
    const int16_t brush[4] = {1, 2, 0, 4};  // column 0: 1, 2; column 1: 0, 4
    // At x = 2 just the brush's first column fits on the 3 wide map. The second column is dropped
    // and does not run on into the next row.
    paste_tile_block(map, 0, 2, 0, 2, 2, 1, brush, PASTE_ALL);
    EXPECT_EQ(1, get_tile(map, 0, 2, 0));
    EXPECT_EQ(2, get_tile(map, 0, 2, 1));
    EXPECT_EQ(0, get_tile(map, 0, 1, 0));

    set_tile(map, 0, 1, 0, 9);
    paste_tile_block(map, 0, 0, 0, 2, 2, 1, brush, PASTE_NON_ZERO);
    EXPECT_EQ(9, get_tile(map, 0, 1, 0));  // the brush's 0 is not written
    EXPECT_EQ(4, get_tile(map, 0, 1, 1));
    paste_tile_block(map, 0, 0, 1, 2, 2, 1, brush, PASTE_INTO_EMPTY);
    EXPECT_EQ(2, get_tile(map, 0, 0, 1));  // held 2 already: kept
    // This cell was still empty, so it takes the brush's 2. It also shows that the first paste
    // spilled nothing: a 4 written at x = 3 of row 1 would have index 6, this very cell, and would
    // have been kept.
    EXPECT_EQ(2, get_tile(map, 0, 0, 2));
    paste_tile_block(map, 0, 0, 0, 2, 2, 1, brush, 7);
    EXPECT_EQ(1, get_tile(map, 0, 0, 0));
    // PASTE_ALL would have put the brush's 0 over this 9. Mode 7 is none of the named modes used
    // here, and it leaves the tile standing.
    EXPECT_EQ(9, get_tile(map, 0, 1, 0));
    // Off the top left only the cells on the map are written.
    paste_tile_block(map, 0, -1, -1, 2, 2, 1, brush, PASTE_ALL);
    // With the corner at (-1, -1), brush cell (1, 1) is the one that falls on (0, 0). In column
    // order that is element 1 * 2 + 1 = 3, the value 4.
    EXPECT_EQ(4, get_tile(map, 0, 0, 0));
}

TEST_F(TilemapStore, FloodFillTilesTheBrushAsItWasCut)
{
    // A 2 wide, 3 high pattern cut from layer 0 and filled into the empty
    // layer 1 must repeat as it stands, not transposed.
    int map = make_map(6, 6, 2);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 2; x++) set_tile(map, 0, x, y, 1 + x + 2 * y);
    int w = 2, h = 3, d = 1;
    int16_t *brush = copy_tile_block(map, 0, 0, 0, &w, &h, &d, nullptr);
    // Layer 1 is empty and connected throughout, so the fill covers all 36 cells. Cell (5, 5)
    // takes pattern cell (1, 2), which is 1 + 1 + 2 * 2 = 6.
    flood_fill_tiles(map, 1, 0, 0, w, h, 0, brush, PASTE_ALL);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++) EXPECT_EQ(1 + (x % 2) + 2 * (y % 3), get_tile(map, 1, x, y)) << x << "," << y;
    // The pattern's phase follows the start cell.
    flood_fill_tiles(map, 1, 1, 0, w, h, 0, brush, PASTE_ALL);  // region of tile 2 only
    // The start cell held 2 and its neighbours held 1, 1 and 4, so the region is this one cell. It
    // gets brush element 0, as the pattern is counted from the start cell and not from the map's
    // corner.
    EXPECT_EQ(1, get_tile(map, 1, 1, 0));
    EXPECT_EQ(2, get_tile(map, 1, 3, 0));
    free(brush);

    // A wall stops the fill (four-connected: no leak through the diagonal).
    int walled = make_map(4, 4);
    // The wall runs from (0, 3) to (3, 0), and its cells touch just at their corners. A fill that
    // also stepped diagonally would pass between them and reach (3, 3).
    for (int i = 0; i < 4; i++) set_tile(walled, 0, i, 3 - i, 5);
    const int16_t seven = 7;
    flood_fill_tiles(walled, 0, 0, 0, 1, 1, 0, &seven, PASTE_ALL);
    EXPECT_EQ(7, get_tile(walled, 0, 2, 0));
    EXPECT_EQ(5, get_tile(walled, 0, 1, 2));
    EXPECT_EQ(0, get_tile(walled, 0, 3, 3));

    // Mode 2 changes nothing on a filled start; a brush of zeros in mode 1
    // changes nothing; brushes without cells are refused.
    const int16_t zero = 0;
    flood_fill_tiles(walled, 0, 0, 0, 1, 1, 0, &seven, PASTE_INTO_EMPTY);
    flood_fill_tiles(walled, 0, 0, 0, 1, 1, 0, &zero, PASTE_NON_ZERO);
    flood_fill_tiles(walled, 0, 0, 0, 0, 1, 0, &zero, PASTE_ALL);
    flood_fill_tiles(walled, 0, 9, 0, 1, 1, 0, &zero, PASTE_ALL);
    EXPECT_EQ(7, get_tile(walled, 0, 0, 0));
    EXPECT_EQ(7, get_tile(walled, 0, 2, 0));
}

// Replaces the hook that asks for an image's width, and gives 64 pixels for whatever set is asked
// for, so that the test needs no image.
static int sixty_four_wide(int) { return 64; }

TEST_F(TilemapStore, LayingOutATilesetFollowsItsImage)
{
    int map = make_map(3, 3);
    give_tileset(map, 16, 7);
    // world_hooks is a global shared with the other tests. It is copied whole and put back before
    // the first expectation.
    WorldHooks kept = world_hooks;
    world_hooks.sprite_set_width = sixty_four_wide;  // four tiles a row
    lay_out_tileset(map);
    world_hooks = kept;
    // The image has 64 / 16 = 4 tiles a row, so a cell takes tile x + 4 * y. The 3 wide map shows
    // no tile 3, and row 2 would start at tile 8, past the 7 tiles, so it stays 0.
    EXPECT_EQ(2, get_tile(map, 0, 2, 0));
    EXPECT_EQ(4, get_tile(map, 0, 0, 1));
    EXPECT_EQ(6, get_tile(map, 0, 2, 1));
    EXPECT_EQ(0, get_tile(map, 0, 0, 2));
}

TEST_F(TilemapStore, DestroyingAMapReleasesWhatItHolds)
{
    int map = make_map(8, 8);
    add_zone(map, 0, 0, 2, 2, -1);
    int point = create_spawn_point(map, 5, 5, "DOOR", 16);
    add_spawn_point_parameter(map, point, "X", "NUMBER", "5");
    // These three calls come after the zone and the spawn point are added, so that the map also
    // holds data derived from them when it is destroyed.
    compute_zone_pixel_rects();
    list_spawn_points_in_zones();
    build_zone_grids();
    Tilemap &m = tilemaps[map];
    // The node, family and run arrays are made with calloc because the map owns them from here on
    // and destroy_tilemap releases them. The arrays inside a node and a family belong to the map
    // in the same way.
    m.ai_nodes = (AiNode *)calloc(1, sizeof(AiNode));
    m.ai_node_count = 1;
    m.ai_nodes[0].connection_uids = (int32_t *)calloc(2, sizeof(int32_t));
    m.ai_node_families = (AiNodeFamily *)calloc(1, sizeof(AiNodeFamily));
    m.ai_node_family_count = 1;
    m.ai_node_families[0].next_hop = (int32_t *)calloc(1, sizeof(int32_t));
    m.empty_runs = (int16_t *)calloc(64, sizeof(int16_t));
    m.has_empty_runs = 1;
    destroy_tilemap(map);
    // The reference is still good here: destroy_tilemap empties the map but leaves its entry in
    // the store. destroy_all_tilemaps below gives up the array as well, after which m must not be
    // used.
    EXPECT_EQ(nullptr, m.tiles);
    EXPECT_EQ(nullptr, m.zones);
    EXPECT_EQ(nullptr, m.zone_grid);
    EXPECT_EQ(nullptr, m.ai_nodes);
    EXPECT_EQ(nullptr, m.empty_runs);
    EXPECT_EQ(0, m.zone_count + m.spawn_point_count + m.ai_node_count + m.ai_node_family_count);
    EXPECT_EQ(0, m.has_empty_runs);
    destroy_all_tilemaps();
    EXPECT_EQ(0, tilemap_count);
    EXPECT_EQ(nullptr, tilemaps);
}

}  // namespace
