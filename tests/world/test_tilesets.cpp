// The tileset store: creation, names, tile defaults, tile counts and the
// image's sprite set.
#include "tests/world/tileset_fixture.h"

namespace {

// The one list of what a reset tile holds, for the tests below. Most fields are 0, but
// default_energy and one_vulnerability_row are 1, and family_id, next_of_kin and dead_script_index
// are -1. A new field with a default belongs here too.
void expect_reset_tile(const Tile &t)
{
    EXPECT_EQ(0, t.group_links);
    EXPECT_EQ(0, t.family_links);
    EXPECT_EQ(-1, t.family_id);
    EXPECT_EQ(0, t.shape);
    EXPECT_EQ(0, t.solid_sides);
    EXPECT_EQ(1, t.default_energy);
    EXPECT_EQ(-1, t.next_of_kin);
    EXPECT_EQ(0, t.vulnerable);
    EXPECT_EQ(1, t.one_vulnerability_row);
    for (int side = 0; side < 4; side++) EXPECT_EQ(0, t.vulnerability[side]);
    EXPECT_EQ(0, t.properties);
    EXPECT_EQ(0, t.energy);
    EXPECT_STREQ("UNSET", t.dead_script);
    EXPECT_EQ(-1, t.dead_script_index);
    EXPECT_EQ(0, t.priority);
    EXPECT_EQ(0, t.convey_x);
    EXPECT_EQ(0, t.convey_y);
    EXPECT_EQ(0, t.accel_x);
    EXPECT_EQ(0, t.accel_y);
    EXPECT_EQ(0, t.friction);
    EXPECT_EQ(0, t.bounce);
    EXPECT_EQ(0, t.parameter_count);
    EXPECT_EQ(0, t.collision_mask);
    EXPECT_EQ(0, t.mark);
    EXPECT_EQ(nullptr, t.parameters);
}

// Checks what a new record holds and that records are numbered in the order of creation. The flag
// only decides whether the image name starts as "UNSET" or empty.
TEST_F(TilesetTest, CreationGivesDefaultNamesAndFields)
{
    EXPECT_EQ(0, create_tileset(true));
    const Tileset &first = tilesets[0];
    EXPECT_STREQ("TILESET_#000", first.name);
    EXPECT_STREQ("TILESET_#000", first.load_name);
    EXPECT_STREQ("UNSET", first.image_name);
    EXPECT_EQ(-1, first.tile_size);
    EXPECT_EQ(0, first.tile_count);
    EXPECT_EQ(nullptr, first.tiles);
    EXPECT_EQ(-1, first.image_sprite);
    EXPECT_EQ(0, first.deleted);
    EXPECT_EQ(1, first.changed);
    EXPECT_EQ(1, create_tileset(false));
    EXPECT_STREQ("TILESET_#001", tilesets[1].name);
    EXPECT_STREQ("", tilesets[1].image_name);  // the loader fills it
    EXPECT_EQ(2, tileset_count);

    // One pass in array order: names out of order can repeat an earlier one.
    strcpy(tilesets[0].name, "TILESET_#001");
    strcpy(tilesets[1].name, "TILESET_#000");
    char name[WORLD_NAME_SIZE];
    // The search starts at #000. Record 0 is named #001 and doesn't match, record 1 is named #000
    // and moves the search on to #001, and record 0 isn't looked at again. So #001 comes back
    // although record 0 has it.
    make_default_tileset_name(name);
    EXPECT_STREQ("TILESET_#001", name);
}

// Grows, cuts and grows again, to show that tiles below both counts keep their values while those
// above the old count start from the defaults.
TEST_F(TilesetTest, TileCountResetsOnlyNewRecordsAndDropsParametersWithTheirTiles)
{
    int t = create_tileset(true);
    set_tile_count(t, 10);
    ASSERT_EQ(10, tilesets[t].tile_count);
    for (int n = 0; n < 10; n++) expect_reset_tile(tilesets[t].tiles[n]);
    for (int n = 0; n < 10; n++) tilesets[t].tiles[n].shape = 7;
    // The parameter sits on the last tile, which survives the growth to 12 and is dropped by the
    // cut to 4.
    add_tile_parameter(t, 9, "SCORE", "NUMBER", "10");
    set_tile_count(t, 12);
    EXPECT_EQ(7, tilesets[t].tiles[9].shape);
    EXPECT_EQ(1, tilesets[t].tiles[9].parameter_count);
    expect_reset_tile(tilesets[t].tiles[10]);
    expect_reset_tile(tilesets[t].tiles[11]);

    set_tile_count(t, 4);  // tile 9 and its parameter go
    EXPECT_EQ(4, tilesets[t].tile_count);
    // Tile 9 is a new tile now. Its shape 7 and its parameter must not come back from memory used
    // before.
    set_tile_count(t, 10);
    EXPECT_EQ(0, tilesets[t].tiles[9].parameter_count);
    EXPECT_EQ(0, tilesets[t].tiles[9].shape);

    // A negative count acts as 0, which also leaves the tiles pointer null.
    set_tile_count(t, -3);
    EXPECT_EQ(0, tilesets[t].tile_count);
    EXPECT_EQ(nullptr, tilesets[t].tiles);
    set_tile_count(t, TILESET_TILE_LIMIT + 5);
    EXPECT_EQ(TILESET_TILE_LIMIT, tilesets[t].tile_count);
}

// Adding stores the three texts and leaves variable and value at -1. Clearing has to set both the
// count and the pointer back, or a reader could follow a pointer to freed parameters.
TEST_F(TilesetTest, ParametersAreAddedOneByOneAndCleared)
{
    int t = create_tileset(true);
    set_tile_count(t, 1);
    add_tile_parameter(t, 0, "SCORE", "NUMBER", "50");
    add_tile_parameter(t, 0, "X", "CONSTANT", "TRUE");
    const Tile &tile = tilesets[t].tiles[0];
    ASSERT_EQ(2, tile.parameter_count);
    EXPECT_STREQ("X", tile.parameters[1].variable_name);
    EXPECT_STREQ("CONSTANT", tile.parameters[1].list_name);
    EXPECT_STREQ("TRUE", tile.parameters[1].value_name);
    EXPECT_EQ(-1, tile.parameters[1].variable);
    EXPECT_EQ(-1, tile.parameters[1].value);
    clear_tile_parameters(t, 0);
    EXPECT_EQ(0, tile.parameter_count);
    EXPECT_EQ(nullptr, tile.parameters);
    reset_tile(t, 0);
    expect_reset_tile(tile);
}

// Inverting turns a solid_sides byte v into 255 - v: 16 for SIDE_DOWN becomes 239, 255 becomes 0
// and 0 becomes 255.
TEST_F(TilesetTest, SolidSidesInvertOnceForTheGame)
{
    int t = create_tileset(true);
    set_tile_count(t, 3);
    tilesets[t].tiles[0].solid_sides = SIDE_DOWN;
    tilesets[t].tiles[1].solid_sides = 255;
    EXPECT_TRUE(has_tile_solid_sides(t, 0));
    EXPECT_FALSE(has_tile_solid_sides(t, 2));
    // Numbers outside the tileset read as an empty tile.
    for (int tile : {-1, 3, 65535}) {
        EXPECT_FALSE(has_tile_solid_sides(t, tile)) << tile;
        EXPECT_EQ(0, get_tile_shape(t, tile)) << tile;
    }
    EXPECT_FALSE(has_tile_solid_sides(-1, 0));
    EXPECT_EQ(0, get_tile_shape(t + 5, 0));
    create_tileset(true);  // no tiles: nothing to invert
    invert_tile_solid_sides();
    EXPECT_EQ(239, tilesets[t].tiles[0].solid_sides);
    EXPECT_EQ(0, tilesets[t].tiles[1].solid_sides);
    EXPECT_EQ(255, tilesets[t].tiles[2].solid_sides);
    // A second game keeps the inverted values; tilesets loaded afterwards
    // (new records) are inverted at their own first game.
    invert_tile_solid_sides();
    // Inverting again would have turned 239 back into 16.
    EXPECT_EQ(239, tilesets[t].tiles[0].solid_sides);
    destroy_all_tilesets();
    t = create_tileset(true);
    set_tile_count(t, 1);
    tilesets[t].tiles[0].solid_sides = SIDE_DOWN;
    invert_tile_solid_sides();
    EXPECT_EQ(239, tilesets[t].tiles[0].solid_sides);
}

TEST_F(TilesetTest, ShapesOutsideTheRangeCountAsEmpty)
{
    int t = create_tileset(true);
    set_tile_count(t, 4);
    const int stored[] = {33, 34, -1, 5};
    const int used[] = {33, 0, 0, 5};
    // The values are stored directly, and only get_tile_shape maps those outside 0 to 33 to 0.
    for (int n = 0; n < 4; n++) tilesets[t].tiles[n].shape = stored[n];
    for (int n = 0; n < 4; n++) EXPECT_EQ(used[n], get_tile_shape(t, n)) << n;
    EXPECT_EQ(34, tilesets[t].tiles[1].shape);  // kept as it was
}

// The number of frames becomes the tile count and the width of frame 0 the tile size, or -1 where
// there is no usable width. If the sprite set is unknown, the tiles stay as they were.
TEST_F(TilesetTest, AnImageLaysOutOneTilePerFrameWithTheSizeOfFrameZero)
{
    struct Case {
        const char *image;
        int sprite, tile_size, tile_count;
    } cases[] = {
        {"TILES[SET][16][16][0][0]", 0, 16, 4},
        {"EMPTY", 1, -1, 0},  // no frames
        {"FLAT", 2, -1, 2},   // frame 0 of width 0
        {"GONE", 3, -1, 5},   // no such sprite set: the tiles stay
        {"NOT_A_SPRITE", -1, -1, 5},
    };
    for (const Case &c : cases) {
        int t = create_tileset(true);
        // Five tiles differ from every frame count in the table, so a count of 5 afterwards means
        // that the image changed nothing.
        set_tile_count(t, 5);
        tilesets[t].tiles[0].shape = 9;
        assign_tileset_image(t, c.image);
        EXPECT_STREQ(c.image, tilesets[t].image_name);
        EXPECT_EQ(c.sprite, get_tileset_image_sprite(t)) << c.image;
        EXPECT_EQ(c.tile_size, get_tileset_tile_size(t)) << c.image;
        EXPECT_EQ(c.tile_count, get_tileset_tile_count(t)) << c.image;
        // EMPTY leaves no tiles, so there is no tile 0 to read.
        if (c.tile_count > 0) {
            EXPECT_EQ(9, tilesets[t].tiles[0].shape) << c.image;
        }
    }
    // Without the rendering hooks every sprite set is unknown.
    world_hooks.sprite_frame_count = nullptr;
    EXPECT_EQ(-1, get_sprite_tile_size(0));
    EXPECT_EQ(-1, get_sprite_tile_count(0));
}

// A swap exchanges whole records, names and tiles together, so a ends up with the two tiles made
// for b.
TEST_F(TilesetTest, RecordsSwapAndNamesClear)
{
    int a = create_tileset(true);
    int b = create_tileset(true);
    set_tile_count(b, 2);
    swap_tilesets(a, b);
    EXPECT_STREQ("TILESET_#001", tilesets[a].name);
    EXPECT_EQ(2, tilesets[a].tile_count);
    EXPECT_EQ(0, tilesets[b].tile_count);
    clear_tileset_names(a);
    EXPECT_STREQ("", tilesets[a].name);
    EXPECT_STREQ("", tilesets[a].load_name);
    EXPECT_STREQ("", tilesets[a].image_name);
    // Clearing reaches the names inside the tiles too, and leaves them empty instead of "UNSET".
    EXPECT_STREQ("", tilesets[a].tiles[1].dead_script);
}

// Destroying one tileset keeps its place in the array and the count at 1, so the numbers of other
// tilesets don't shift. Only destroy_all_tilesets removes the records themselves.
TEST_F(TilesetTest, DestroyingFreesTilesAndKeepsTheRecord)
{
    int t = create_tileset(true);
    set_tile_count(t, 2);
    add_tile_parameter(t, 1, "SCORE", "NUMBER", "1");
    destroy_tileset(t);
    EXPECT_EQ(1, tileset_count);
    EXPECT_EQ(nullptr, tilesets[t].tiles);
    EXPECT_EQ(0, tilesets[t].tile_count);
    destroy_all_tilesets();
    EXPECT_EQ(0, tileset_count);
    EXPECT_EQ(nullptr, tilesets);
}

}  // namespace
