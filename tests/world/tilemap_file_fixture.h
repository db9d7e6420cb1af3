// Tilemap file tests: a project "proj" in a temporary folder with the word
// lists the maps name, a map with every section built in code, and a
// field-by-field comparison of two maps.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "tests/support/temp_folder.h"
#include "world/program_hooks.h"
#include "world/report.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"
#include "world/world_state.h"

// Gives a test both ends of a tilemap round trip: a known map to write and a check of the map read
// back. The fixture writes these lists to disk and loads them into the global word lists;
// make_full_tilemap then fills an entry of the global tilemaps, adding its records through
// grow_records. The test hands that map and the one it read to expect_same_tilemap, the source
// first, because some checks look at the second map alone. Word lists, maps and messages are
// shared by the whole program, so the fixture resets them around each test.
static const char *TILEMAP_TEST_LISTS =
    "#PARAMETER LIST NAME = TILEMAPS\n#PARAMETER LIST EXTENSION = .TXT\n#PARAMETER LIST SIZE = 2\n"
    "CAVE = 0\nLEVEL = 1\n\n"
    "#PARAMETER LIST NAME = TILESETS\n#PARAMETER LIST EXTENSION = .TXT\n#PARAMETER LIST SIZE = 2\n"
    "BRICK = 0\nROCKS = 1\n\n"
    "#PARAMETER LIST NAME = SCRIPTS\n#PARAMETER LIST EXTENSION = .TXT\n#PARAMETER LIST SIZE = 2\n"
    "ENEMY = 0\nPLAYER = 1\n\n"
    "#PARAMETER LIST NAME = SPRITES\n#PARAMETER LIST EXTENSION = .BMP\n#PARAMETER LIST SIZE = 1\nSHIP = 0\n\n"
    "#PARAMETER LIST NAME = VARIABLE\n#PARAMETER LIST SIZE = 2\nX = 25\nSCORE = 150\n\n"
    "#PARAMETER LIST NAME = ZONE_TYPES\n#PARAMETER LIST SIZE = 2\nARENA = 0\nBONUS = 1\n\n"
    "#PARAMETER LIST NAME = SPAWN_POINT_TYPES\n#PARAMETER LIST SIZE = 1\nENEMY_START = 0\n\n"
    "#PARAMETER LIST NAME = AI_NODE_TYPES\n#PARAMETER LIST SIZE = 1\nPATROL = 0\n\n"
    "#PARAMETER LIST NAME = LOCATION_TYPES\n#PARAMETER LIST SIZE = 1\nCORRIDOR = 0\n\n"
    "#END_OF_PARAMETER_LIST\n";

class TilemapFileTest : public ::testing::Test {
protected:
    // Made anew with the fixture object for each test, so files one test writes are not there for
    // the next.
    TempFolder folder;
    void SetUp() override
    {
        strcpy(project_name, "proj");
        folder.write_file("proj/gpl_list_size.txt", "16\n");
        folder.write_file("proj/global_parameter_list.txt", TILEMAP_TEST_LISTS);
        // An empty file is enough to have the tilemaps folder exist; put_file needs that, since
        // fopen creates no folders.
        folder.write_file("proj/tilemaps/.keep", "");
        // The lists are global, so those of an earlier test go first; the load must also come
        // after both files above are written.
        clear_parameter_lists();
        load_parameter_lists();
        reset_world_state();
        // Last, so that messages() holds nothing recorded by the setup itself.
        clear_recorded_messages();
    }
    void TearDown() override
    {
        reset_world_state();
        clear_parameter_lists();
        prepare_run = 0;  // a test that reads as a prepare sets it
    }
    std::vector<std::string> messages() const { return get_recorded_messages(); }
    // Replaces a file of a folder that exists, quickly (for loops over many
    // variants of one file).
    void put_file(const std::string &relative, const std::string &bytes) const
    {
        // Binary mode and the explicit size below keep the bytes exact, zero bytes and line ends
        // included; an existing file is cut to nothing first.
        FILE *file = fopen((folder.path() + "/" + relative).c_str(), "wb");
        // A failed ASSERT leaves only put_file; the calling test runs on unless it checks for a
        // fatal failure.
        ASSERT_NE(nullptr, file) << relative;
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
};

// Adds zeroed records at the end of a malloc-style array and returns the first new one. The array
// may move, so pointers to its older records are dead after the call. Record must be plain data,
// since it is moved and cleared as raw bytes.
template <typename Record> inline Record *grow_records(Record **array, int32_t *count, int more)
{
    *array = (Record *)realloc(*array, (size_t)(*count + more) * sizeof(Record));
    // Zeroed records have null arrays and zero counts, which is a valid start for growing their
    // own nested arrays.
    memset(*array + *count, 0, (size_t)more * sizeof(Record));
    *count += more;
    // With 2 records and more = 1, the count is now 3 and the result points at index 2.
    return *array + *count - more;
}

// A 3 x 2 x 2 map in the vertex mode with every section, every value other
// than its default and each record different from the others.
inline int make_full_tilemap(int vertex_mode)
{
    int t = create_tilemap(1);
    Tilemap &map = tilemaps[t];
    // LEVEL and ROCKS are both entry 1 of their lists, so an index wrongly left at 0 would not
    // match them.
    strcpy(map.name, "LEVEL");
    // Differs from the name on purpose of telling the two apart; expect_same_tilemap does not
    // compare it, so a test that cares must check it itself.
    strcpy(map.load_name, "OLD_LEVEL");
    strcpy(map.default_tileset_name, "ROCKS");
    map.uid = 41;
    map.next_spawn_point_uid = 12;
    map.next_zone_uid = 13;
    map.next_ai_node_uid = 14;
    // Set before the resize, so that resize_tilemap already works on a map of this mode.
    map.vertex_mode = vertex_mode;
    resize_tilemap(t, 2, 1, 1);  // 1 x 1 x 1 to 3 x 2 x 2
    // Counted after the resize: 2 layers of 3 x 2 make 12 cells, where the new map had one.
    int cells = map.layers * map.width * map.height;
    for (int n = 0; n < cells; n++) {
        // Even cells give 1000, 1002 up to 1010 and odd ones -3, -5 down to -13, so both signs are
        // covered and no two cells agree.
        map.tiles[n] = (int16_t)(n % 2 ? -2 - n : 1000 + n);
        map.block_groups[n] = (uint8_t)(n % 3 ? n : 99);
        // 200 to 211 lies above 127, so a tag read as a signed byte would come back negative;
        // helper_dx below tests the opposite with 0 down to -11.
        map.helper_tags[n] = (uint8_t)(200 + n);
        map.helper_dx[n] = (int8_t)(-n);
        map.helper_dy[n] = (int8_t)(n * 3);
    }
    if (vertex_mode == VERTEX_MODE_SINGLE_MAP_VALUE) {
        // Whatever array the map already has for this mode is replaced, so it is freed first; free
        // accepts null. At most one of the three blocks runs.
        free(map.layer_colours);
        map.layer_colours = (float *)malloc(3 * (size_t)map.layers * sizeof(float));
        // Multiples of a power of two are exact as floats, so the expected colours carry no
        // rounding of their own.
        for (int n = 0; n < 3 * map.layers; n++) map.layer_colours[n] = 0.125f * (float)n;
    }
    if (vertex_mode == VERTEX_MODE_SIMPLE_TILE_VALUES) {
        free(map.tile_colours);
        map.tile_colours = (float *)malloc(3 * (size_t)cells * sizeof(float));
        // 36 values fall from 0.5 to -0.046875, so the last few are negative.
        for (int n = 0; n < 3 * cells; n++) map.tile_colours[n] = 0.5f - 0.015625f * (float)n;
    }
    if (vertex_mode == VERTEX_MODE_COMPLEX_TILE_VALUES) {
        free(map.corner_colours);
        map.corner_colours = (float *)malloc(12 * (size_t)cells * sizeof(float));
        // Twelve floats a cell make 144 values, the last 2.234375, so colours above 1 are covered
        // too.
        for (int n = 0; n < 12 * cells; n++) map.corner_colours[n] = 0.015625f * (float)n;
    }
    for (int k = 0; k < 2; k++) {
        Zone *z = grow_records(&map.zones, &map.zone_count, 1);
        snprintf(z->name, sizeof z->name, "Zone%d", k);
        // -1 stands for an index not resolved yet; the 0 left by grow_records would be a valid
        // entry.
        z->name_index = -1;
        z->x = 1 + k;
        z->y = 2 + k;
        z->width = 3 + k;
        z->height = 4 + k;
        z->uid = 7 + k;
        strcpy(z->type_name, k ? "BONUS" : "ARENA");
        z->type = -1;
    }
    for (int k = 0; k < 2; k++) {
        // p stays good through the inner loop, because growing its parameters moves only that
        // array and not spawn_points.
        SpawnPoint *p = grow_records(&map.spawn_points, &map.spawn_point_count, 1);
        snprintf(p->name, sizeof p->name, "Door%03d", k);
        p->x = 16 * k + 5;
        p->y = -3 - k;
        p->uid = 20 + k;
        // Point 0 has no parent and names uid 21 as its next sibling; point 1 names uid 20 as its
        // parent and has no sibling after it. Each link is thus tested both set and unset.
        p->parent_uid = k ? 20 : -1;
        p->next_sibling_uid = k ? -1 : 21;
        strcpy(p->type_name, "ENEMY_START");
        strcpy(p->script_name, k ? "PLAYER" : "ENEMY");
        p->type = p->script = -1;
        p->parent = p->child = p->prev_sibling = p->next_sibling = -1;
        p->last_spawn_frame = p->last_spawn_entity = -1;
        // Point 0 gets one parameter and point 1 two, so a reader that loses count between points
        // is caught.
        for (int j = 0; j < k + 1; j++) {
            Parameter *q = grow_records(&p->parameters, &p->parameter_count, 1);
            strcpy(q->variable_name, j ? "X" : "SCORE");
            // SPRITES is one of the lists above, while NUMBER is not: its value is the number
            // itself, written as text.
            strcpy(q->list_name, j ? "NUMBER" : "SPRITES");
            strcpy(q->value_name, j ? "-12" : "SHIP");
            q->variable = q->value = -1;
        }
    }
    for (int k = 0; k < 2; k++) {
        AiZoneGate *g = grow_records(&map.ai_zone_gates, &map.ai_zone_gate_count, 1);
        g->start_x = 1 + k;
        g->start_y = 0;
        g->end_x = 1 + k;
        g->end_y = 2 + k;
        g->rect_a_start = g->rect_a_end = g->rect_b_start = g->rect_b_end = -1;
        g->zone_a = g->zone_b = -1;
    }
    AiZoneRemote *r = grow_records(&map.ai_zone_remotes, &map.ai_zone_remote_count, 1);
    r->start_x = 0;
    r->start_y = 1;
    r->end_x = 2;
    r->end_y = 1;
    r->reserved_1 = r->reserved_2 = -1;
    r->direction = 3;
    for (int k = 0; k < 3; k++) {
        AiNode *n = grow_records(&map.ai_nodes, &map.ai_node_count, 1);
        n->x = 10 * k;
        n->y = 20 + k;
        n->uid = 30 + k;
        // UNSET is in neither list. Node 0 has no type or location, node 1 only a type and node 2
        // both.
        strcpy(n->type_name, k ? "PATROL" : "UNSET");
        strcpy(n->location_name, k == 2 ? "CORRIDOR" : "UNSET");
        n->type = n->location = -1;
        n->family = -1;
    }
    // Node 0 joins nodes 1 and 2 with values of their own.
    for (int k = 0; k < 2; k++) {
        // All three nodes exist by now, so this reference is not left behind by a growing array.
        AiNode &n = map.ai_nodes[0];
        // The first pass starts from the null pointers of the zeroed node, which realloc treats as
        // a plain allocation; 4 is the size of an int32_t.
        n.connection_indexes = (int32_t *)realloc(n.connection_indexes, (size_t)(k + 1) * 4);
        n.connection_uids = (int32_t *)realloc(n.connection_uids, (size_t)(k + 1) * 4);
        n.connection_values = (int32_t *)realloc(n.connection_values, (size_t)(k + 1) * 4);
        // Index and uid name the same node in two ways: k = 1 gives index 2 and uid 32, the uid
        // the loop above gave the third node.
        n.connection_indexes[k] = k + 1;
        n.connection_uids[k] = 31 + k;
        n.connection_values[k] = 5 - k;
        n.connection_count = k + 1;
    }
    map.changed = 1;
    return t;
}

// What both files carry, field by field; with packed, also what only the
// packed file keeps (the resolved indexes and the editor's states).
inline void expect_same_tilemap(const Tilemap &a, const Tilemap &b, bool packed)
{
    EXPECT_EQ(a.uid, b.uid);
    EXPECT_EQ(a.next_spawn_point_uid, b.next_spawn_point_uid);
    EXPECT_EQ(a.next_zone_uid, b.next_zone_uid);
    EXPECT_EQ(a.next_ai_node_uid, b.next_ai_node_uid);
    EXPECT_STREQ(a.name, b.name);
    EXPECT_STREQ(a.default_tileset_name, b.default_tileset_name);
    // Sizes and counts use ASSERT, as the loops index both maps by the first one's numbers and
    // would run past a shorter array.
    ASSERT_EQ(a.layers, b.layers);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.vertex_mode, b.vertex_mode);
    int cells = a.layers * a.width * a.height;
    for (int n = 0; n < cells; n++) {
        EXPECT_EQ(a.tiles[n], b.tiles[n]) << n;
        EXPECT_EQ(a.block_groups[n], b.block_groups[n]) << n;
        EXPECT_EQ(a.helper_tags[n], b.helper_tags[n]) << n;
        EXPECT_EQ(a.helper_dx[n], b.helper_dx[n]) << n;
        EXPECT_EQ(a.helper_dy[n], b.helper_dy[n]) << n;
    }
    // Indexed by vertex mode, so the order must follow the mode values 1 to 3. A 3 x 2 x 2 map has
    // 6, 36 or 144 floats.
    int floats[4] = {0, 3 * a.layers, 3 * cells, 12 * cells};
    const float *colours_a[4] = {nullptr, a.layer_colours, a.tile_colours, a.corner_colours};
    const float *colours_b[4] = {nullptr, b.layer_colours, b.tile_colours, b.corner_colours};
    for (int mode = 1; mode < 4; mode++) {
        // The map read back must have no colours for a mode it is not in; with mode 0 all three
        // arrays must be null.
        if (mode != a.vertex_mode) {
            EXPECT_EQ(nullptr, colours_b[mode]) << mode;
            continue;
        }
        ASSERT_NE(nullptr, colours_b[mode]);
        // EXPECT_FLOAT_EQ allows a few units in the last place, which leaves room for a trip
        // through decimal text.
        for (int n = 0; n < floats[mode]; n++) EXPECT_FLOAT_EQ(colours_a[mode][n], colours_b[mode][n]) << n;
    }
    ASSERT_EQ(a.zone_count, b.zone_count);
    for (int k = 0; k < a.zone_count; k++) {
        const Zone &x = a.zones[k], &y = b.zones[k];
        EXPECT_STREQ(x.name, y.name);
        EXPECT_EQ(x.x, y.x);
        EXPECT_EQ(x.y, y.y);
        EXPECT_EQ(x.width, y.width);
        EXPECT_EQ(x.height, y.height);
        EXPECT_EQ(x.uid, y.uid);
        EXPECT_STREQ(x.type_name, y.type_name);
        // Without packed these are not compared, so the second map may hold resolved indexes where
        // the first still has -1.
        if (packed) {
            EXPECT_EQ(x.name_index, y.name_index);
            EXPECT_EQ(x.type, y.type);
            EXPECT_EQ(x.flag, y.flag);
            EXPECT_EQ(x.pixel_x, y.pixel_x);
            EXPECT_EQ(x.pixel_height, y.pixel_height);
        }
    }
    ASSERT_EQ(a.spawn_point_count, b.spawn_point_count);
    for (int k = 0; k < a.spawn_point_count; k++) {
        const SpawnPoint &x = a.spawn_points[k], &y = b.spawn_points[k];
        EXPECT_STREQ(x.name, y.name);
        EXPECT_EQ(x.x, y.x);
        EXPECT_EQ(x.y, y.y);
        EXPECT_EQ(x.uid, y.uid);
        EXPECT_EQ(x.parent_uid, y.parent_uid);
        EXPECT_EQ(x.next_sibling_uid, y.next_sibling_uid);
        EXPECT_STREQ(x.type_name, y.type_name);
        EXPECT_STREQ(x.script_name, y.script_name);
        if (packed) {
            EXPECT_EQ(x.flag, y.flag);
            EXPECT_EQ(x.type, y.type);
            EXPECT_EQ(x.script, y.script);
            EXPECT_EQ(x.selection, y.selection);
            EXPECT_EQ(x.drag_x, y.drag_x);
            EXPECT_EQ(x.drag_y, y.drag_y);
            EXPECT_EQ(x.parent, y.parent);
            EXPECT_EQ(x.child, y.child);
            EXPECT_EQ(x.prev_sibling, y.prev_sibling);
            EXPECT_EQ(x.next_sibling, y.next_sibling);
        }
        // Checked against -1 and not against the first map: a map just read has spawned nothing,
        // whatever the source had done.
        EXPECT_EQ(-1, y.last_spawn_frame);
        EXPECT_EQ(-1, y.last_spawn_entity);
        ASSERT_EQ(x.parameter_count, y.parameter_count);
        for (int j = 0; j < x.parameter_count; j++) {
            EXPECT_STREQ(x.parameters[j].variable_name, y.parameters[j].variable_name);
            EXPECT_STREQ(x.parameters[j].list_name, y.parameters[j].list_name);
            EXPECT_STREQ(x.parameters[j].value_name, y.parameters[j].value_name);
            if (packed) {
                EXPECT_EQ(x.parameters[j].variable, y.parameters[j].variable);
                EXPECT_EQ(x.parameters[j].value, y.parameters[j].value);
            }
        }
    }
    ASSERT_EQ(a.ai_zone_gate_count, b.ai_zone_gate_count);
    for (int k = 0; k < a.ai_zone_gate_count; k++) {
        const AiZoneGate &x = a.ai_zone_gates[k], &y = b.ai_zone_gates[k];
        EXPECT_EQ(x.start_x, y.start_x);
        EXPECT_EQ(x.start_y, y.start_y);
        EXPECT_EQ(x.end_x, y.end_x);
        EXPECT_EQ(x.end_y, y.end_y);
        if (packed) {
            EXPECT_EQ(x.inside_one_zone, y.inside_one_zone);
            EXPECT_EQ(x.duplicate_pair, y.duplicate_pair);
            EXPECT_EQ(x.several_rects, y.several_rects);
            EXPECT_EQ(x.rect_a_start, y.rect_a_start);
            EXPECT_EQ(x.rect_b_end, y.rect_b_end);
            EXPECT_EQ(x.zone_a, y.zone_a);
            EXPECT_EQ(x.zone_b, y.zone_b);
        }
    }
    ASSERT_EQ(a.ai_zone_remote_count, b.ai_zone_remote_count);
    for (int k = 0; k < a.ai_zone_remote_count; k++) {
        const AiZoneRemote &x = a.ai_zone_remotes[k], &y = b.ai_zone_remotes[k];
        EXPECT_EQ(x.start_x, y.start_x);
        EXPECT_EQ(x.start_y, y.start_y);
        EXPECT_EQ(x.end_x, y.end_x);
        EXPECT_EQ(x.end_y, y.end_y);
        EXPECT_EQ(x.direction, y.direction);
        // The reserved fields must read back as -1 whichever file was used.
        EXPECT_EQ(-1, y.reserved_1);
        EXPECT_EQ(-1, y.reserved_2);
    }
    ASSERT_EQ(a.ai_node_count, b.ai_node_count);
    for (int k = 0; k < a.ai_node_count; k++) {
        const AiNode &x = a.ai_nodes[k], &y = b.ai_nodes[k];
        EXPECT_EQ(x.x, y.x);
        EXPECT_EQ(x.y, y.y);
        EXPECT_EQ(x.uid, y.uid);
        EXPECT_STREQ(x.type_name, y.type_name);
        EXPECT_STREQ(x.location_name, y.location_name);
        if (packed) {
            EXPECT_EQ(x.type, y.type);
            EXPECT_EQ(x.location, y.location);
            EXPECT_EQ(x.selection, y.selection);
            EXPECT_EQ(x.family, y.family);
            EXPECT_EQ(x.scratch_distance, y.scratch_distance);
        }
        ASSERT_EQ(x.connection_count, y.connection_count);
        for (int j = 0; j < x.connection_count; j++) {
            // Connections are matched in order, so the same links in another order fail.
            EXPECT_EQ(x.connection_uids[j], y.connection_uids[j]);
            EXPECT_EQ(x.connection_values[j], y.connection_values[j]);
            if (packed) {
                EXPECT_EQ(x.connection_indexes[j], y.connection_indexes[j]);
            }
        }
    }
}
