// "tilemaps.dat": field by field at its offsets, round trips in every vertex
// mode, and damaged files refused whole.
#include "tests/world/tilemap_file_fixture.h"

#include "core/files.h"
#include "tests/world/le32_fields.h"

namespace {

// Rebuilds the float from the integer le32_at decodes, so the result does not depend on the byte
// order of the machine running the test. memcpy carries the bits across because reading a uint32_t
// through a float pointer would break the aliasing rules.
float float_at(const std::string &bytes, size_t at)
{
    uint32_t bits = (uint32_t)le32_at(bytes, at);
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

// The tests write maps from the global tilemaps array, then look at or change the bytes and load
// them again. make_small_map gives many neighbouring fields different values, so that a swapped or
// shifted field shows up.
class TilemapsDat : public TilemapFileTest {
protected:
    std::string save()
    {
        EXPECT_TRUE(save_tilemaps_dat());
        return folder.read_file("proj/tilemaps.dat");
    }
    // A 1 x 1 x 1 map in vertex mode 1 with one record of each kind.
    void make_small_map()
    {
        int t = create_tilemap(1);
        Tilemap &map = tilemaps[t];
        strcpy(map.name, "SMALL");
        strcpy(map.load_name, "UNSET");
        strcpy(map.default_tileset_name, "ROCKS");
        map.uid = 0x01020304;
        map.next_spawn_point_uid = 5;
        map.next_zone_uid = 6;
        map.next_ai_node_uid = 7;
        map.tileset = 1;
        // Negative values in the 16-bit tile and the 8-bit helper offset show whether the sign
        // survives the narrow fields.
        map.tiles[0] = -2;
        map.block_groups[0] = 99;
        map.helper_tags[0] = 3;
        map.helper_dx[0] = -4;
        map.helper_dy[0] = 5;
        map.vertex_mode = VERTEX_MODE_SINGLE_MAP_VALUE;
        // Mode 1 keeps three floats for a layer, so the one layer needs 3, which take 12 bytes in
        // the file.
        map.layer_colours = (float *)malloc(3 * sizeof(float));
        map.layer_colours[0] = 0.25f;
        map.layer_colours[1] = 0.5f;
        map.layer_colours[2] = 0.75f;
        map.changed = 1;
        Zone *z = grow_records(&map.zones, &map.zone_count, 1);
        strcpy(z->name, "HALL");
        z->name_index = 9;
        z->x = 1, z->y = 2, z->width = 3, z->height = 4;
        z->uid = 11;
        strcpy(z->type_name, "BONUS");
        z->type = 1;
        z->flag = 12;
        z->pixel_x = 16, z->pixel_y = 32, z->pixel_width = 48, z->pixel_height = 64;
        AiZoneGate *g = grow_records(&map.ai_zone_gates, &map.ai_zone_gate_count, 1);
        g->start_x = 1, g->start_y = 2, g->end_x = 3, g->end_y = 4;
        g->inside_one_zone = 1, g->duplicate_pair = 0, g->several_rects = 1;
        g->rect_a_start = 5, g->rect_a_end = 6, g->rect_b_start = 7, g->rect_b_end = 8;
        g->zone_a = 9, g->zone_b = 10;
        AiZoneRemote *r = grow_records(&map.ai_zone_remotes, &map.ai_zone_remote_count, 1);
        r->start_x = 1, r->start_y = 2, r->end_x = 3, r->end_y = 4;
        r->reserved_1 = r->reserved_2 = -1;
        r->direction = 2;
        AiNode *n = grow_records(&map.ai_nodes, &map.ai_node_count, 1);
        n->x = 100, n->y = 200, n->uid = 3;
        strcpy(n->type_name, "PATROL");
        n->type = 0;
        strcpy(n->location_name, "CORRIDOR");
        n->location = 0;
        n->connection_count = 2;
        n->connection_indexes = (int32_t *)malloc(8);
        n->connection_uids = (int32_t *)malloc(8);
        n->connection_values = (int32_t *)malloc(8);
        // Bases 20, 30 and 40 mark which array a number came from, so interleaved connections
        // would be told from three whole arrays.
        for (int j = 0; j < 2; j++) {
            n->connection_indexes[j] = 20 + j;
            n->connection_uids[j] = 30 + j;
            n->connection_values[j] = 40 + j;
        }
        n->selection = 1, n->drag_x = 2, n->drag_y = 3, n->family = 4, n->scratch_distance = 5;
        SpawnPoint *p = grow_records(&map.spawn_points, &map.spawn_point_count, 1);
        strcpy(p->name, "DOOR000");
        p->x = 8, p->y = 9, p->uid = 10, p->flag = 11;
        strcpy(p->type_name, "ENEMY_START");
        p->type = 0, p->selection = 1, p->drag_x = 2, p->drag_y = 3, p->script = -2;
        strcpy(p->script_name, "GONE");
        p->next_sibling_uid = 12, p->parent_uid = 13;
        p->parent = 14, p->child = 15, p->prev_sibling = 16, p->next_sibling = 17;
        p->last_spawn_frame = 18, p->last_spawn_entity = 19;
        Parameter *q = grow_records(&p->parameters, &p->parameter_count, 1);
        strcpy(q->variable_name, "SCORE");
        q->variable = 150;
        strcpy(q->list_name, "NUMBER");
        strcpy(q->value_name, "50");
        q->value = 50;
    }
};

TEST_F(TilemapsDat, ASmallMapIsLaidOutFieldByFieldAtItsOffsets)
{
    make_small_map();
    std::string bytes = save();
    // The sum of the parts: 4 for the count, 356 for the map record, 18 for the cell and its
    // colours, 192 for the zone, 44 for the gate, 28 for the remote connection, 184 + 24 for the
    // node, 284 for the spawn point and 200 for the parameter. It is an ASSERT because the checks
    // below index the bytes without looking at the length.
    ASSERT_EQ(1334u, bytes.size());
    EXPECT_EQ(1, le32_at(bytes, 0));
    size_t m = 4;  // the map record
    EXPECT_EQ(0x01020304, le32_at(bytes, m + 0));
    EXPECT_EQ(4, bytes[m]);  // little-endian
    EXPECT_EQ(5, le32_at(bytes, m + 4));
    EXPECT_EQ(6, le32_at(bytes, m + 8));
    EXPECT_EQ(7, le32_at(bytes, m + 12));
    EXPECT_STREQ("SMALL", bytes.c_str() + m + 16);
    EXPECT_STREQ("UNSET", bytes.c_str() + m + 80);
    EXPECT_STREQ("ROCKS", bytes.c_str() + m + 144);
    EXPECT_EQ(1, le32_at(bytes, m + 208));
    EXPECT_EQ(1, le32_at(bytes, m + 212));
    EXPECT_EQ(1, le32_at(bytes, m + 216));
    EXPECT_EQ(1, le32_at(bytes, m + 220));
    for (size_t at = 224; at < 248; at += 4) EXPECT_EQ(at == 236 ? 0 : 1, le32_at(bytes, m + at)) << at;
    for (size_t at = 248; at < 324; at += 4) EXPECT_EQ(0, le32_at(bytes, m + at)) << at;
    EXPECT_EQ(1, bytes[m + 344]);
    EXPECT_EQ(0, bytes[m + 345]);
    EXPECT_EQ(VERTEX_MODE_SINGLE_MAP_VALUE, le32_at(bytes, m + 352));
    size_t c = m + 356;  // the cells
    // The bytes are made unsigned before they are joined, as a signed char would spread its sign
    // over the high byte. -2 is stored as 0xFE, 0xFF; joined they give 0xFFFE, which is -2 again
    // as an int16_t.
    EXPECT_EQ(-2, (int16_t)(uint16_t)((unsigned char)bytes[c] | (unsigned char)bytes[c + 1] << 8));
    EXPECT_EQ(99, (unsigned char)bytes[c + 2]);
    EXPECT_EQ(3, bytes[c + 3]);
    EXPECT_EQ(-4, bytes[c + 4]);
    EXPECT_EQ(5, bytes[c + 5]);
    EXPECT_FLOAT_EQ(0.25f, float_at(bytes, c + 6));
    EXPECT_FLOAT_EQ(0.75f, float_at(bytes, c + 14));
    size_t z = c + 18;  // the zone
    EXPECT_STREQ("HALL", bytes.c_str() + z);
    // Pairs of an offset within the record and the value expected there; the later tables work the
    // same way. The gap from 88 to 152 is the type name, checked as a string.
    const int32_t zone_ints[][2] = {{64, 9},   {68, 1},   {72, 2},   {76, 3},   {80, 4},   {84, 11}, {152, 1},
                                    {156, 12}, {160, 16}, {164, 32}, {168, 48}, {172, 64}, {176, 0}, {184, 0}};
    for (auto &f : zone_ints) EXPECT_EQ(f[1], le32_at(bytes, z + (size_t)f[0])) << "zone " << f[0];
    EXPECT_STREQ("BONUS", bytes.c_str() + z + 88);
    size_t g = z + 192;  // the gate
    // Offsets 16 to 18 are left out because the three flags are single bytes, checked separately;
    // the integers go on at 20, the next multiple of four.
    const int32_t gate_ints[][2] = {{0, 1},  {4, 2},  {8, 3},  {12, 4}, {20, 5},
                                    {24, 6}, {28, 7}, {32, 8}, {36, 9}, {40, 10}};
    for (auto &f : gate_ints) EXPECT_EQ(f[1], le32_at(bytes, g + (size_t)f[0])) << "gate " << f[0];
    EXPECT_EQ(1, bytes[g + 16]);
    EXPECT_EQ(0, bytes[g + 17]);
    EXPECT_EQ(1, bytes[g + 18]);
    size_t r = g + 44;  // the remote connection
    const int32_t remote_ints[][2] = {{0, 1}, {4, 2}, {8, 3}, {12, 4}, {16, -1}, {20, -1}, {24, 2}};
    for (auto &f : remote_ints) EXPECT_EQ(f[1], le32_at(bytes, r + (size_t)f[0])) << "remote " << f[0];
    size_t n = r + 28;  // the node, then its connections
    const int32_t node_ints[][2] = {{0, 100}, {4, 200}, {8, 3},   {76, 0},  {144, 0}, {160, 2},
                                    {164, 1}, {168, 2}, {172, 3}, {176, 4}, {180, 5}};
    for (auto &f : node_ints) EXPECT_EQ(f[1], le32_at(bytes, n + (size_t)f[0])) << "node " << f[0];
    EXPECT_STREQ("PATROL", bytes.c_str() + n + 12);
    EXPECT_STREQ("CORRIDOR", bytes.c_str() + n + 80);
    const int32_t connections[6] = {20, 21, 30, 31, 40, 41};
    // The arrays follow the fixed 184 bytes one after another: indexes, uids, values. For j = 2
    // the offset is 184 + 8 = 192, where the first uid, 30, must stand.
    for (int j = 0; j < 6; j++) EXPECT_EQ(connections[j], le32_at(bytes, n + 184 + 4 * (size_t)j)) << j;
    size_t s = n + 184 + 24;  // the spawn point, then its parameter
    const int32_t point_ints[][2] = {{64, 8},   {68, 9},   {72, 10},  {76, 0},   {80, 11},  {148, 0},  {152, 1},
                                     {156, 2},  {160, 3},  {164, -2}, {232, 12}, {236, 13}, {240, 14}, {244, 15},
                                     {248, 16}, {252, 17}, {256, 1},  {272, 18}, {276, 19}};
    for (auto &f : point_ints) EXPECT_EQ(f[1], le32_at(bytes, s + (size_t)f[0])) << "spawn point " << f[0];
    EXPECT_STREQ("DOOR000", bytes.c_str() + s);
    EXPECT_STREQ("ENEMY_START", bytes.c_str() + s + 84);
    EXPECT_STREQ("GONE", bytes.c_str() + s + 168);
    size_t p = s + 284;
    EXPECT_STREQ("SCORE", bytes.c_str() + p);
    EXPECT_EQ(150, le32_at(bytes, p + 64));
    EXPECT_STREQ("NUMBER", bytes.c_str() + p + 68);
    EXPECT_STREQ("50", bytes.c_str() + p + 132);
    EXPECT_EQ(50, le32_at(bytes, p + 196));
    EXPECT_EQ(bytes.size(), p + 200);
}

TEST_F(TilemapsDat, MapsRoundTripInEveryVertexModeWithWhatOnlyTheGameBuilds)
{
    make_small_map();
    // With the small map this makes five maps, so loading also has to find where each one ends and
    // the next begins.
    for (int mode = 0; mode < 4; mode++) make_full_tilemap(mode);
    save();
    // The store is set aside rather than destroyed, so the loader starts from nothing and the
    // originals stay available to compare with. Both globals have to be swapped together, since
    // the count says how much of the array is valid.
    Tilemap *old_store = tilemaps;
    int old_count = tilemap_count;
    tilemaps = nullptr;
    tilemap_count = 0;
    load_tilemaps_dat();
    ASSERT_TRUE(messages().empty()) << messages()[0];
    ASSERT_EQ(old_count, tilemap_count);
    for (int t = 0; t < tilemap_count; t++) {
        SCOPED_TRACE(t);
        expect_same_tilemap(old_store[t], tilemaps[t], true);
        EXPECT_STREQ(old_store[t].load_name, tilemaps[t].load_name);
        EXPECT_EQ(old_store[t].tileset, tilemaps[t].tileset);
        EXPECT_EQ(old_store[t].changed, tilemaps[t].changed);
        // A freshly loaded map has none of these built yet, so each must be zero whatever the
        // saved map held.
        EXPECT_EQ(0, tilemaps[t].zone_grid_columns);
        EXPECT_EQ(0, tilemaps[t].zone_grid_cell_count);
        EXPECT_EQ(0, tilemaps[t].ai_node_family_count);
        EXPECT_EQ(0, tilemaps[t].has_empty_runs);
        EXPECT_EQ(0, tilemaps[t].ai_zone_rect_count);
    }
    // The packed maps go; the ones made in code are freed as they were.
    destroy_all_tilemaps();
    tilemaps = old_store;
    tilemap_count = old_count;
}

TEST_F(TilemapsDat, AnEmptyProjectWritesOnlyItsCount)
{
    EXPECT_EQ(std::string(4, '\0'), save());
    load_tilemaps_dat();
    EXPECT_EQ(0, tilemap_count);
    EXPECT_TRUE(messages().empty());
}

TEST_F(TilemapsDat, DamagedFilesAreRefusedWholeAndLeaveNoMaps)
{
    make_small_map();
    std::string small = save();
    make_full_tilemap(VERTEX_MODE_COMPLEX_TILE_VALUES);
    std::string two = save();
    destroy_all_tilemaps();
    // Cuts the two-map file at each length from 0 to one byte short of whole. Even a cut inside
    // the second map, with the first one complete, must leave no map behind, and the reader has to
    // name a problem each time.
    for (size_t length = 0; length < two.size(); length++) {
        const char *problem = nullptr;
        ASSERT_FALSE(read_tilemaps_dat_bytes((const unsigned char *)two.data(), length, &problem)) << length;
        ASSERT_NE(nullptr, problem);
        ASSERT_EQ(0, tilemap_count) << length;
    }
    // Counts and sizes past the end of the one-map file, each in its own copy.
    const size_t m = 4, node = m + 356 + 18 + 192 + 44 + 28, point = node + 184 + 24;
    // Each entry overwrites one 32-bit integer of the one-map file, at being its offset from the
    // start of the file. Some values are huge, others only slightly wrong: 3 maps where one is
    // stored, or 2 gates, which puts every later record 44 bytes off. 0x20000000 connections at 12
    // bytes each would take 6 GiB.
    struct Change {
        size_t at;
        int32_t value;
    } changes[] = {
        {0, 3},
        {0, -1},
        {0, 0x7FFFFFFF},  // the map count
        {m + 212, 100000},
        {m + 216, -1},
        {m + 220, 0x40000000},  // sizes
        {m + 224, 0x7FFFFFFF},
        {m + 228, 2},
        {m + 232, 1 << 30},  // record counts
        {m + 240, 0x10000000},
        {m + 244, 0x1000000},
        {node + 160, 0x20000000},  // a node's connections
        {point + 256, 1 << 28},    // a spawn point's parameters
    };
    // Every change starts from a fresh copy of the good bytes, and the messages are cleared before
    // each load, so the one message expected has to come from this change.
    for (const Change &c : changes) {
        std::string bad = small;
        put_le32_at(&bad, c.at, c.value);
        put_file("proj/tilemaps.dat", bad);
        clear_recorded_messages();
        load_tilemaps_dat();
        EXPECT_EQ(0, tilemap_count) << c.at;
        ASSERT_EQ(1u, messages().size()) << c.at;
        EXPECT_EQ(0u, messages()[0].find("tilemaps.dat is damaged (")) << messages()[0];
    }
    // Every size at the limit: their product passes 64 bits.
    std::string huge = small;
    for (size_t at : {m + 212, m + 216, m + 220}) put_le32_at(&huge, at, TILEMAP_CELL_LIMIT);
    put_file("proj/tilemaps.dat", huge);
    clear_recorded_messages();
    load_tilemaps_dat();
    EXPECT_EQ(0, tilemap_count);
    ASSERT_EQ(1u, messages().size());
    // The wording ties the refusal to the check of the sizes. A product that had wrapped round
    // could look small enough to pass, and the load would then fail later for another reason or
    // not at all.
    EXPECT_NE(std::string::npos, messages()[0].find("size is out of range")) << messages()[0];
    // Bytes after the last map are refused too.
    folder.write_file("proj/tilemaps.dat", small + "x");
    load_tilemaps_dat();
    EXPECT_EQ(0, tilemap_count);
}

TEST_F(TilemapsDat, NamesEndWithinTheirFieldsAndAVertexModeOutOfRangeReadsAsNone)
{
    make_small_map();
    std::string bytes = save();
    destroy_all_tilemaps();
    std::string unterminated = bytes;
    // Fills three 64-byte name fields, 192 bytes, leaving no zero byte in them. A loader that
    // relied on the file to end each name would read on into the next field.
    for (size_t at = 4 + 16; at < 4 + 208; at++) unterminated[at] = 'A';
    // Mode 7 has no colours: the 12 colour bytes of mode 1 are cut out.
    put_le32_at(&unterminated, 4 + 352, 7);
    unterminated.erase(4 + 356 + 6, 12);
    folder.write_file("proj/tilemaps.dat", unterminated);
    load_tilemaps_dat();
    ASSERT_TRUE(messages().empty()) << messages()[0];
    ASSERT_EQ(1, tilemap_count);
    EXPECT_EQ(std::string(63, 'A'), tilemaps[0].name);
    EXPECT_EQ(std::string(63, 'A'), tilemaps[0].default_tileset_name);
    EXPECT_EQ(VERTEX_MODE_NONE, tilemaps[0].vertex_mode);
    EXPECT_EQ(nullptr, tilemaps[0].layer_colours);
    EXPECT_EQ(1, tilemaps[0].spawn_points[0].parameter_count);
}

// A size of 0 makes a map without cells, whatever the other two say: it
// loads as the writer's empty map, so that no loop runs over the layers or
// rows the file gave for nothing.
TEST_F(TilemapsDat, AMapWithoutCellsLoadsWithEverySizeZero)
{
    make_small_map();
    std::string small = save();
    destroy_all_tilemaps();
    const size_t m = 4;
    // The zero moves through the three sizes while the others stay large: 65535 x 65535 is about
    // 4.3 billion steps for a loop that ignored the zero.
    int32_t sizes[][3] = {{0, 65535, 65535}, {65535, 0, 65535}, {2048, 2048, 0}};
    for (const auto &size : sizes) {
        std::string bytes = small;
        put_le32_at(&bytes, m + 212, size[0]);
        put_le32_at(&bytes, m + 216, size[1]);
        put_le32_at(&bytes, m + 220, size[2]);
        // A map without cells has neither cell bytes nor colours in the file, though its mode
        // field still says 1. Leaving these 18 bytes in would shift every record after them.
        bytes.erase(m + 356, 6 + 12);  // the one cell's six bytes, its layer's colour
        put_file("proj/tilemaps.dat", bytes);
        clear_recorded_messages();
        load_tilemaps_dat();
        ASSERT_TRUE(messages().empty()) << messages()[0];
        ASSERT_EQ(1, tilemap_count);
        EXPECT_EQ(0, tilemaps[0].width);
        EXPECT_EQ(0, tilemaps[0].height);
        EXPECT_EQ(0, tilemaps[0].layers);
        EXPECT_EQ(1, tilemaps[0].spawn_points[0].parameter_count) << "the records after the cells are read";
        destroy_all_tilemaps();
    }
}

TEST_F(TilemapsDat, AMissingFileSaysSoAndLeavesNoMaps)
{
    // A map is in memory but no file has been saved, so the zero count shows that a failed load
    // also drops what was there before.
    make_small_map();
    load_tilemaps_dat();
    EXPECT_EQ(0, tilemap_count);
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ("Could not open tilemaps.dat!", messages()[0]);
}

}  // namespace
