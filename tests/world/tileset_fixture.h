// Tileset tests: a project "proj" in a temporary folder with the word lists
// the tilesets name, and sprite sets stood in for by a table of frames.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "tests/support/temp_folder.h"
#include "world/program_hooks.h"
#include "world/report.h"
#include "world/tileset_files.h"
#include "world/tilesets.h"
#include "world/world_state.h"

// Frame widths of the stand-in sprite sets: set n has fake_frames[n].
inline std::vector<std::vector<int>> &fake_frames()
{
    static std::vector<std::vector<int>> frames;
    return frames;
}
inline int fake_frame_count(int set)
{
    return set < (int)fake_frames().size() ? (int)fake_frames()[(size_t)set].size() : -1;
}
inline int fake_frame_width(int set, int frame) { return fake_frames()[(size_t)set][(size_t)frame]; }

// SPRITES: 0 TILES (4 frames of 16), 1 EMPTY (no frames), 2 FLAT (width 0),
// 3 GONE (no set). SCRIPTS, VARIABLE, CONSTANT and TILESETS as below.
static const char *TILESET_TEST_LISTS =
    "#PARAMETER LIST NAME = SPRITES\n#PARAMETER LIST EXTENSION = .BMP\n#PARAMETER LIST SIZE = 4\n"
    "TILES[SET][16][16][0][0] = 0\nEMPTY = 1\nFLAT = 2\nGONE = 3\n\n"
    "#PARAMETER LIST NAME = SCRIPTS\n#PARAMETER LIST EXTENSION = .TXT\n#PARAMETER LIST SIZE = 2\n"
    "BOOM = 0\nEXPLOSION = 1\n\n"
    "#PARAMETER LIST NAME = VARIABLE\n#PARAMETER LIST SIZE = 2\nX = 25\nSCORE = 150\n\n"
    "#PARAMETER LIST NAME = CONSTANT\n#PARAMETER LIST SIZE = 1\nTRUE = 1\n\n"
    "#PARAMETER LIST NAME = TILESETS\n#PARAMETER LIST EXTENSION = .TXT\n#PARAMETER LIST SIZE = 2\n"
    "BRICK = 0\nGRASS = 1\n\n"
    "#END_OF_PARAMETER_LIST\n";

class TilesetTest : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        strcpy(project_name, "proj");
        folder.write_file("proj/gpl_list_size.txt", "11\n");
        folder.write_file("proj/global_parameter_list.txt", TILESET_TEST_LISTS);
        folder.write_file("proj/tilesets/.keep", "");
        clear_parameter_lists();
        load_parameter_lists();
        fake_frames() = {{16, 16, 16, 16}, {}, {0, 8}};
        reset_world_state();
        world_hooks.sprite_frame_count = fake_frame_count;
        world_hooks.sprite_frame_width = fake_frame_width;
        clear_recorded_messages();
    }
    void TearDown() override
    {
        reset_world_state();
        clear_parameter_lists();
        prepare_run = 0;  // a test that reads as a prepare sets it
    }
    std::vector<std::string> messages() const { return get_recorded_messages(); }
};

// Sets every field of the tile that a file carries to a value other than its
// default (the text file's fields, then the extra ones).
inline void fill_tile_with_non_defaults(Tile &t, int seed)
{
    t.group_links = 1 + seed;
    t.family_links = 8 + seed;
    t.family_id = 3 + seed;
    t.shape = 26;
    t.solid_sides = 16 + seed;
    t.default_energy = 7 + seed;
    t.next_of_kin = 2 + seed;
    t.has_stats = 1;
    t.vulnerable = 1;
    t.one_vulnerability_row = 0;
    for (int side = 0; side < 4; side++) t.vulnerability[side] = (5 + side) << seed;
    t.properties = TILE_PROPERTY_SLOPE_RIGHT | TILE_PROPERTY_WATER | 1;
    t.energy = 40 + seed;
    snprintf(t.dead_script, sizeof t.dead_script, "EXPLOSION");
    t.priority = 3;
    t.convey_x = -512 - seed;
    t.convey_y = 256;
    t.accel_x = 12;
    t.accel_y = -13;
    t.friction = 95;
    t.bounce = 60 + seed;
    t.collision_mask = 200;
}
