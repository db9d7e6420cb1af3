// Tilemaps built in code for the world data tests, with the word lists
// their names resolve against.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "tests/support/temp_folder.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"
#include "world/world_state.h"

// Gives world data tests small maps, tilesets and word lists without hand-written files. SetUp
// clears the shared state and has message boxes recorded, so a test can read them through
// messages(). A test that needs names resolved calls load_word_lists first, which writes the list
// files and loads them; make_map and give_tileset work on the global tables and hand over indexes,
// not pointers.
class TilemapTest : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        reset_world_state();
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        strcpy(project_name, "proj");
        clear_parameter_lists();
    }
    void TearDown() override
    {
        reset_world_state();
        clear_parameter_lists();

        // project_name is global and outlives the fixture, so "proj" must not stay behind for
        // other tests.
        strcpy(project_name, "zentha");
    }
    // A usable map of the size, all cells 0.
    static int make_map(int width, int height, int layers = 1)
    {
        int map = create_tilemap(true);
        // EXPECT, since ASSERT cannot be used in a function that returns a value; the index is
        // returned even after a failure.
        EXPECT_TRUE(allocate_tilemap_planes(map, layers, width, height));
        return map;
    }
    // Gives the map a tileset of square tiles of the size.
    static void give_tileset(int map, int tile_size, int tile_count = 4)
    {
        int tileset = create_tileset(true);
        set_tile_count(tileset, tile_count);
        tilesets[tileset].tile_size = tile_size;
        tilemaps[map].tileset = tileset;
    }
    // The word lists as the compiler writes them; each list is "NAME:A,B,C".
    void load_word_lists(const std::string &lists)
    {
        std::string text;
        int total = 0;
        size_t start = 0;
        while (start < lists.size()) {
            size_t end = lists.find(';', start);
            if (end == std::string::npos) end = lists.size();
            std::string list = lists.substr(start, end - start);
            // Each list needs its colon: without one, npos + 1 wraps to 0 and the whole text
            // becomes both name and entries.
            size_t colon = list.find(':');
            std::string entries = list.substr(colon + 1);
            std::string body;
            int count = 0;
            size_t at = 0;
            // "A,B" moves at from 0 to 2 to 4 and stops. The <= lets "A," end in an empty entry,
            // while "NAME:" gives a list of size 0.
            while (at <= entries.size() && !entries.empty()) {
                size_t comma = entries.find(',', at);
                if (comma == std::string::npos) comma = entries.size();
                body += entries.substr(at, comma - at) + " = " + std::to_string(count++) + "\n";
                at = comma + 1;
            }
            // The size line precedes the entries, so they are gathered in body until their count
            // is known.
            text += "#PARAMETER LIST NAME = " + list.substr(0, colon) +
                    "\n#PARAMETER LIST SIZE = " + std::to_string(count) + "\n" + body + "\n";
            total += count;
            start = end + 1;
        }
        text += "#END_OF_PARAMETER_LIST\n";
        folder.write_file("proj/global_parameter_list.txt", text);
        folder.write_file("proj/gpl_list_size.txt", std::to_string(total) + "\n");
        load_parameter_lists();
    }
    static std::string messages()
    {
        std::string all;
        for (const std::string &m : get_recorded_messages()) all += m + "\n";
        return all;
    }
};
