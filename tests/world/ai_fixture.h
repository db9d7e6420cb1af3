// Maps made by hand for the AI node and AI zone tests, in a project "proj"
// of a temporary folder with the two word lists the nodes name, and a
// tileset whose tile 1 is solid (tile 0 and tile 2 are not).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "tests/support/temp_folder.h"
#include "world/ai_nodes.h"
#include "world/ai_zones.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"
#include "world/world_state.h"

// PATROL and DOOR have the value 0, COVER and ROOF the value 1, so a test can tell a name that
// resolved to 0 from the -1 of a name in neither list.
static const char *AI_TEST_LISTS =
    "#PARAMETER LIST NAME = AI_NODE_TYPES\n#PARAMETER LIST SIZE = 2\nPATROL = 0\nCOVER = 1\n\n"
    "#PARAMETER LIST NAME = LOCATION_TYPES\n#PARAMETER LIST SIZE = 2\nDOOR = 0\nROOF = 1\n\n"
    "#END_OF_PARAMETER_LIST\n";

#define SOLID_TILE 1

// The maps and tilesets are globals, not members, so the helpers are static and hand map indexes
// about. TearDown resets that shared state so that the next test does not start on this one's
// maps.
class AiTest : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        // The order matters: the lists are loaded from the folder that project_name gives, so the
        // name and both files must be in place before load_parameter_lists runs.
        strcpy(project_name, "proj");
        folder.write_file("proj/gpl_list_size.txt", "4\n");
        folder.write_file("proj/global_parameter_list.txt", AI_TEST_LISTS);
        clear_parameter_lists();
        load_parameter_lists();
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        int set = create_tileset(true);
        // Tiles 0 to 2 must exist before tile 1 gets its solid sides.
        set_tile_count(set, 3);
        tilesets[set].tiles[SOLID_TILE].solid_sides = SIDE_UP | SIDE_LEFT;
    }
    void TearDown() override
    {
        reset_world_state();
        clear_parameter_lists();
    }

    // An empty map of the size; with_tileset gives it tileset 0.
    static int add_map(int width, int height, int layers = 1, bool with_tileset = true)
    {
        // Growing the array may move it, so a Tilemap pointer or reference taken before this call
        // must not be used after it; an index stays valid. When realloc fails the old array is
        // kept and -1 returned.
        Tilemap *grown = (Tilemap *)realloc(tilemaps, sizeof(Tilemap) * ((size_t)tilemap_count + 1));
        if (!grown) return -1;
        tilemaps = grown;
        Tilemap *m = &tilemaps[tilemap_count];
        // Zeroing gives null arrays, counts of 0 and a next uid of 0, so the first nodes added get
        // uids equal to their indexes until they are sorted or deleted.
        memset(m, 0, sizeof *m);
        m->width = width;
        m->height = height;
        m->layers = layers;
        m->tileset = with_tileset ? 0 : -1;
        m->tiles = (decltype(m->tiles))calloc((size_t)width * height * layers, sizeof *m->tiles);
        return tilemap_count++;
    }
    static void free_test_maps()
    {
        for (int t = 0; t < tilemap_count; t++) {
            Tilemap *m = &tilemaps[t];
            // The node connections are reached through ai_nodes, so they are freed before that
            // array is.
            free_ai_node_families(t);
            for (int i = 0; i < m->ai_node_count; i++) free_ai_node_connections(t, i);
            free(m->ai_nodes);
            free_ai_zone_rects(t);
            free_ai_zone_gates_and_remotes(t);
            free(m->tiles);
        }
        free(tilemaps);
        // Null and 0 let add_map start again in the same test, since realloc of null acts as
        // malloc.
        tilemaps = nullptr;
        tilemap_count = 0;
    }
    static void set_cell(int map, int x, int y, int tile, int layer = 0)
    {
        Tilemap *m = &tilemaps[map];
        // Layers lie one after another, each row by row: in a 4 by 4 map, cell (1, 2) of layer 1
        // is 1 + 4 * (2 + 4 * 1) = 25. Nothing is range checked here.
        m->tiles[x + m->width * (y + m->height * layer)] = (int16_t)tile;
    }
    // Draws a map from rows of text: '#' a solid tile, anything else free.
    static int add_drawn_map(std::initializer_list<const char *> rows)
    {
        // The first row sets the width, so the list must not be empty and no later row may be
        // shorter.
        int width = (int)strlen(*rows.begin()), height = (int)rows.size();
        int map = add_map(width, height);
        int y = 0;
        for (const char *row : rows) {
            for (int x = 0; x < width; x++)
                if (row[x] == '#') set_cell(map, x, y, SOLID_TILE);
            y++;
        }
        return map;
    }

    static AiNode &node(int map, int k) { return tilemaps[map].ai_nodes[k]; }
    // Places the nodes 10 apart by their index, so three nodes on an empty map stand at x 0, 10
    // and 20. Returns the index of the first new one.
    static int add_nodes(int map, int count)
    {
        int first = tilemaps[map].ai_node_count;
        for (int i = 0; i < count; i++) add_ai_node(map, 10 * (first + i), 5);
        return first;
    }
    // Replaces the node's connections by entries naming these uids.
    static void set_connection_uids(int map, int k, const std::vector<int> &uids)
    {
        free_ai_node_connections(map, k);
        AiNode &n = node(map, k);
        // The indexes start at 0, not resolved, so they mean nothing until a resolving step has
        // looked the uids up.
        n.connection_indexes = (int *)calloc(uids.size(), sizeof(int));
        n.connection_uids = (int *)calloc(uids.size(), sizeof(int));
        n.connection_values = (int *)calloc(uids.size(), sizeof(int));
        // The count doubles as the place to write, which relies on the freeing above having set it
        // back to 0.
        for (int uid : uids) n.connection_uids[n.connection_count++] = uid;
    }
    // The node's resolved connections as "1,2,".
    static std::string links(int map, int k)
    {
        // Shows the indexes, not the uids: an entry naming no node appears as "-1,", and a node
        // without connections gives an empty text.
        std::string text;
        for (int c = 0; c < node(map, k).connection_count; c++)
            text += std::to_string(node(map, k).connection_indexes[c]) + ",";
        return text;
    }
};
