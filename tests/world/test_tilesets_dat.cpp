// "tilesets.dat": field by field at its offsets, round trips, and damaged
// files refused whole.
#include "tests/world/tileset_fixture.h"

#include "core/files.h"
#include "tests/world/le32_fields.h"

namespace {

// Compares the tile fields the file carries; n is the tile's index, printed when a check fails.
// Parameters are left out, since a tile comes back from the file without them. A field added to
// Tile and to the file needs a line here too, or the round trip would lose it unnoticed.
void expect_same_tile(const Tile &a, const Tile &b, int n)
{
    EXPECT_EQ(a.group_links, b.group_links) << n;
    EXPECT_EQ(a.family_links, b.family_links) << n;
    EXPECT_EQ(a.family_id, b.family_id) << n;
    EXPECT_EQ(a.shape, b.shape) << n;
    EXPECT_EQ(a.solid_sides, b.solid_sides) << n;
    EXPECT_EQ(a.default_energy, b.default_energy) << n;
    EXPECT_EQ(a.next_of_kin, b.next_of_kin) << n;
    EXPECT_EQ(a.has_stats, b.has_stats) << n;
    EXPECT_EQ(a.vulnerable, b.vulnerable) << n;
    EXPECT_EQ(a.one_vulnerability_row, b.one_vulnerability_row) << n;
    EXPECT_EQ(a.stats_spare, b.stats_spare) << n;
    for (int side = 0; side < 4; side++) EXPECT_EQ(a.vulnerability[side], b.vulnerability[side]) << n;
    EXPECT_EQ(a.properties, b.properties) << n;
    EXPECT_EQ(a.energy, b.energy) << n;
    EXPECT_EQ(a.unused_14, b.unused_14) << n;
    EXPECT_EQ(a.unused_15, b.unused_15) << n;
    // Compared as a C string, so bytes behind the terminator may differ.
    EXPECT_STREQ(a.dead_script, b.dead_script) << n;
    EXPECT_EQ(a.dead_script_index, b.dead_script_index) << n;
    EXPECT_EQ(a.priority, b.priority) << n;
    EXPECT_EQ(a.convey_x, b.convey_x) << n;
    EXPECT_EQ(a.convey_y, b.convey_y) << n;
    EXPECT_EQ(a.accel_x, b.accel_x) << n;
    EXPECT_EQ(a.accel_y, b.accel_y) << n;
    EXPECT_EQ(a.friction, b.friction) << n;
    EXPECT_EQ(a.bounce, b.bounce) << n;
    EXPECT_EQ(a.collision_mask, b.collision_mask) << n;
    for (int i = 0; i < 3; i++) EXPECT_EQ(a.collision_mask_spare[i], b.collision_mask_spare[i]) << n;
    EXPECT_EQ(a.mark, b.mark) << n;
    EXPECT_EQ(a.unused_44, b.unused_44) << n;
}

class TilesetsDat : public TilesetTest {
protected:
    // Two tilesets: one whose every field differs from its default, one
    // without tiles.
    void make_sample()
    {
        int t = create_tileset(true);
        Tileset &set = tilesets[t];
        strcpy(set.name, "BRICK");
        strcpy(set.load_name, "OLD_BRICK");
        strcpy(set.image_name, "TILES[SET][16][16][0][0]");
        // The tiles can be filled in only after set_tile_count() below has made room for them.
        set.tile_size = 16;
        set.deleted = 1;
        set.image_sprite = 7;
        // A new tileset is saved with changed at 1 (BytesLieAtTheirOffsets relies on it), so 0 is
        // the value that shows the flag was really read back.
        set.changed = 0;
        set_tile_count(t, 3);
        for (int n = 0; n < 3; n++) {
            Tile &tile = set.tiles[n];
            fill_tile_with_non_defaults(tile, n);
            // These fields are set by hand after the general fill. With -1, which the offset test
            // finds in this slot after the fill alone, a loader that merely reset the index could
            // pass.
            tile.dead_script_index = -2;
            // Differs from tile to tile (5, 6, 7), so tiles read back in the wrong order would
            // show.
            tile.mark = 5 + n;
            tile.stats_spare = 9;
            tile.unused_14 = 14;
            tile.unused_15 = 15;
            tile.unused_44 = 44;
            tile.collision_mask_spare[2] = 3;
        }
        create_tileset(false);
    }
    // Saves the store and returns the bytes of the file just written. A failed save is reported
    // but does not stop the caller, which then works on whatever the read returned.
    std::string bytes_of_store()
    {
        EXPECT_TRUE(save_tilesets_dat());
        return folder.read_file("proj/tilesets.dat");
    }
};

TEST_F(TilesetsDat, MemoryToFileToMemoryKeepsEveryField)
{
    make_sample();
    // The tiles go into a vector of their own before the store is destroyed, so the comparison
    // never has to follow a tiles pointer kept in the copied tilesets.
    std::vector<Tileset> before(tilesets, tilesets + tileset_count);
    std::vector<Tile> tiles(tilesets[0].tiles, tilesets[0].tiles + 3);
    ASSERT_TRUE(save_tilesets_dat());
    destroy_all_tilesets();

    load_tilesets_dat();
    EXPECT_TRUE(messages().empty());
    // Must stop the test on failure, because the loop below indexes both tilesets.
    ASSERT_EQ(2, tileset_count);
    for (int t = 0; t < 2; t++) {
        EXPECT_STREQ(before[(size_t)t].name, tilesets[t].name);
        EXPECT_STREQ(before[(size_t)t].load_name, tilesets[t].load_name);
        EXPECT_STREQ(before[(size_t)t].image_name, tilesets[t].image_name);
        EXPECT_EQ(before[(size_t)t].tile_size, tilesets[t].tile_size);
        EXPECT_EQ(before[(size_t)t].tile_count, tilesets[t].tile_count);
        EXPECT_EQ(before[(size_t)t].deleted, tilesets[t].deleted);
        EXPECT_EQ(before[(size_t)t].image_sprite, tilesets[t].image_sprite);
        EXPECT_EQ(before[(size_t)t].changed, tilesets[t].changed);
    }
    ASSERT_EQ(3, tilesets[0].tile_count);
    for (int n = 0; n < 3; n++) expect_same_tile(tiles[(size_t)n], tilesets[0].tiles[n], n);
    // A tileset with no tiles comes back with a null pointer, not with an empty array.
    EXPECT_EQ(nullptr, tilesets[1].tiles);
}

TEST_F(TilesetsDat, ParametersAreNotInTheFile)
{
    int t = create_tileset(true);
    set_tile_count(t, 1);
    add_tile_parameter(t, 0, "SCORE", "NUMBER", "5");
    ASSERT_TRUE(save_tilesets_dat());
    // Loads over a store that still holds the tileset: the count of 1 below shows that loading
    // replaces the store and does not append to it.
    load_tilesets_dat();
    ASSERT_EQ(1, tileset_count);
    EXPECT_EQ(0, tilesets[0].tiles[0].parameter_count);
    EXPECT_EQ(nullptr, tilesets[0].tiles[0].parameters);
}

TEST_F(TilesetsDat, BytesLieAtTheirOffsets)
{
    int t = create_tileset(true);
    Tileset &set = tilesets[t];
    strcpy(set.name, "SMALL");
    strcpy(set.load_name, "LOADED");
    strcpy(set.image_name, "TILES");
    set.tile_size = 16;
    // Negative, so that the sign has to survive in the file's four bytes.
    set.image_sprite = -2;
    set_tile_count(t, 1);
    Tile &tile = set.tiles[0];
    fill_tile_with_non_defaults(tile, 0);
    tile.mark = 77;
    tile.parameter_count = 0;
    std::string bytes = bytes_of_store();
    // The whole file is 400 bytes: the 4-byte tileset count, one tileset record of 216 and one
    // tile of 180.
    ASSERT_EQ(4u + 216 + 180, bytes.size());
    EXPECT_EQ(1, le32_at(bytes, 0));
    // Start of the first tileset record, just behind the count. The record's three names take 64
    // bytes each, so its numbers begin at 192.
    const size_t s = 4;
    EXPECT_STREQ("SMALL", bytes.c_str() + s);
    EXPECT_STREQ("LOADED", bytes.c_str() + s + 64);
    EXPECT_STREQ("TILES", bytes.c_str() + s + 128);
    EXPECT_EQ(16, le32_at(bytes, s + 192));
    EXPECT_EQ(1, le32_at(bytes, s + 196));
    EXPECT_EQ(0, bytes[s + 200]);           // deleted
    EXPECT_EQ(0, le32_at(bytes, s + 204));  // no address in the file
    EXPECT_EQ(-2, le32_at(bytes, s + 208));
    EXPECT_EQ(1, bytes[s + 212]);  // changed
    // Start of the first tile, which follows its own tileset's record directly.
    const size_t b = s + 216;
    // Pairs of a 4-byte slot in the tile and the value expected there; slot 42, for example, lies
    // at byte 168 and holds the mark, 77. Slots 7 and 41 hold single bytes and slots 16 to 31 the
    // script name, so they are checked on their own below.
    const int32_t slots[][2] = {
        {0, 1},    {1, 8},   {2, 3},   {3, 26},    {4, 16},   {5, 7},
        {6, 2},    {8, 5},   {9, 6},   {10, 7},    {11, 8},   {12, TILE_PROPERTY_SLOPE_RIGHT | TILE_PROPERTY_WATER | 1},
        {13, 40},  {32, -1}, {33, 3},  {34, -512}, {35, 256}, {36, 12},
        {37, -13}, {38, 95}, {39, 60}, {40, 0},    {42, 77},  {43, 0}};
    for (const auto &slot : slots) EXPECT_EQ(slot[1], le32_at(bytes, b + 4 * (size_t)slot[0])) << slot[0];
    EXPECT_EQ(1, bytes[b + 28]);  // has_stats
    EXPECT_EQ(1, bytes[b + 29]);  // vulnerable
    EXPECT_EQ(0, bytes[b + 30]);  // one_vulnerability_row
    EXPECT_STREQ("EXPLOSION", bytes.c_str() + b + 64);
    // The cast is needed where char is signed: there the byte 200 would read as -56.
    EXPECT_EQ(200, (unsigned char)bytes[b + 164]);
}

TEST_F(TilesetsDat, LengthIsTheCountTheRecordsAndTheTiles)
{
    for (int tiles : {4, 0, 16}) set_tile_count(create_tileset(true), tiles);
    // 4 + 648 + 3600 = 4252 bytes. The tileset with 0 tiles still costs its record of 216.
    EXPECT_EQ(4u + 3 * 216 + 20 * 180, bytes_of_store().size());
}

TEST_F(TilesetsDat, ADamagedFileIsRefusedWholeAtEveryLength)
{
    make_sample();
    std::string good = bytes_of_store();
    destroy_all_tilesets();
    // Cuts the file at each length from 0 to one byte short of whole, so the end falls inside the
    // count, the records and the tiles in turn.
    for (size_t length = 0; length < good.size(); length++) {
        const char *problem = nullptr;
        create_tileset(true);  // what was there stays when bytes are refused
        ASSERT_FALSE(read_tilesets_dat_bytes((const unsigned char *)good.data(), length, &problem)) << length;
        EXPECT_EQ(1, tileset_count);
        EXPECT_STRNE("", problem);
        destroy_all_tilesets();
    }
    // A file with a wrong count: beyond the file, negative, a tile count
    // beyond the file or negative, bytes left over.
    struct Case {
        // Byte offset of the count to overwrite. The good file has 976 bytes: 4 + 216 + 3 * 180
        // for the first tileset, then 216 for the second, whose tile count lies at 956. With 4
        // tiles in the first, only 36 bytes remain for the second record. 0x40000000 tiles times
        // 180 is a multiple of 2^32, so a size worked out in 32 bits would wrap to 0 and seem to
        // fit.
        size_t at;
        int32_t value;
    } cases[] = {{0, 3},
                 {0, 0x7FFFFFFF},
                 {0, -1},
                 {4 + 196, 4},
                 {4 + 196, -1},
                 {4 + 196, 0x40000000},
                 {4 + 216 + 3 * 180 + 196, 1},
                 {0, 1}};
    for (const Case &c : cases) {
        std::string bad = good;
        put_le32_at(&bad, c.at, c.value);
        folder.write_file("proj/tilesets.dat", bad);
        clear_recorded_messages();
        load_tilesets_dat();
        EXPECT_EQ(0, tileset_count) << c.at << " " << c.value;
        ASSERT_EQ(1u, messages().size());
        EXPECT_EQ(0u, messages()[0].find("tilesets.dat is damaged (")) << messages()[0];
    }
    // Names without their end byte are cut to the field.
    std::string unterminated = good;
    // Fills all 64 bytes of the first name, terminator included. The load name follows at once, so
    // a reader that trusted the terminator would run on into it; 63 letters and an end byte are
    // what fits.
    for (size_t i = 4; i < 4 + 64; i++) unterminated[i] = 'N';
    folder.write_file("proj/tilesets.dat", unterminated);
    load_tilesets_dat();
    ASSERT_EQ(2, tileset_count);
    EXPECT_EQ(std::string(63, 'N'), tilesets[0].name);
}

TEST_F(TilesetsDat, AMissingFileLeavesNoTilesets)
{
    create_tileset(true);
    // Unlike read_tilesets_dat_bytes(), which leaves the store alone when it refuses, the load
    // empties it even when there is no file.
    load_tilesets_dat();
    EXPECT_EQ(0, tileset_count);
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ("Could not open tilesets.dat!", messages()[0]);
    // Four zero bytes are a count of 0: a valid file without tilesets, which loads without a
    // message.
    folder.write_file("proj/tilesets.dat", std::string(4, '\0'));
    clear_recorded_messages();
    load_tilesets_dat();
    EXPECT_EQ(0, tileset_count);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
