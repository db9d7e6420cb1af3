// The sample game's tileset through the real loading sequence: its text file
// in the source configuration, its image's sprite set, the report, and the
// same tiles from "tilesets.dat" as the packed configuration reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/compiler_driver.h"
#include "program/loading.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/word_lists.h"
#include "render/sprite_sets.h"
#include "tests/support/gl_screen.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/temp_folder.h"
#include "world/report.h"
#include "world/tilemaps.h"
#include "world/tileset_files.h"
#include "world/tilesets.h"

namespace {

void expect_rocks_tiles(int t)
{
    ASSERT_EQ(16, get_tileset_tile_count(t));
    const Tile *tiles = tilesets[t].tiles;
    EXPECT_EQ(0, tiles[0].shape);
    EXPECT_EQ(0, tiles[0].solid_sides);
    EXPECT_EQ(1, tiles[1].shape);
    EXPECT_EQ(255, tiles[1].solid_sides);
    EXPECT_EQ(255, tiles[1].collision_mask);
    EXPECT_EQ(4, tiles[2].shape);
    EXPECT_EQ(TILE_PROPERTY_SLOPE_RIGHT, tiles[2].properties);
    EXPECT_EQ(TILE_PROPERTY_SLOPE_LEFT, tiles[3].properties);
    EXPECT_EQ(24, tiles[8].shape);
    EXPECT_EQ(SIDE_DOWN, tiles[8].solid_sides);  // a ledge: passable upwards
    EXPECT_EQ(512, tiles[9].convey_x);
    EXPECT_EQ(98, tiles[10].friction);
    EXPECT_EQ(TILE_PROPERTY_WATER, tiles[12].properties);
    EXPECT_EQ(TILE_PROPERTY_DEADLY, tiles[13].properties);
    EXPECT_EQ(1, tiles[14].vulnerable);
    EXPECT_EQ(5, tiles[14].vulnerability[0]);
    EXPECT_EQ(0, tiles[14].next_of_kin);
    EXPECT_STREQ("EXPLOSION", tiles[14].dead_script);
}

TEST(SampleGameTileset, LoadsFromItsTextFileAndFromTilesetsDat)
{
    TempFolder folder(true);
    open_gl_test_screen();
    load_sample_game_from_sources();
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    int rocks = get_parameter_value("TILESETS", "ROCKS");
    ASSERT_EQ(0, rocks);
    ASSERT_EQ(1, tileset_count);
    EXPECT_STREQ("ROCKS", tilesets[rocks].name);
    EXPECT_STREQ("TILES[SET][16][16][0][0]", tilesets[rocks].image_name);
    int image = get_parameter_value("SPRITES", "TILES[SET][16][16][0][0]");
    ASSERT_GE(image, 0);
    EXPECT_EQ(image, get_tileset_image_sprite(rocks));
    EXPECT_EQ(16, get_tileset_tile_size(rocks));
    EXPECT_EQ(get_sprite_set_frame_count(image), get_tileset_tile_count(rocks));
    expect_rocks_tiles(rocks);
    EXPECT_EQ(get_parameter_value("SCRIPTS", "EXPLOSION"), tilesets[rocks].tiles[14].dead_script_index);
    ASSERT_EQ(1, tilesets[rocks].tiles[14].parameter_count);
    EXPECT_EQ(get_parameter_value("VARIABLE", "SCORE"), tilesets[rocks].tiles[14].parameters[0].variable);
    EXPECT_EQ(50, tilesets[rocks].tiles[14].parameters[0].value);

    std::string report = folder.read_file("zentha/report.txt");
    EXPECT_EQ(0u, report.find("TILESET REPORTS\n---------------\n\nTILESET 'ROCKS' REPORT:\n"
                              "    EVERYTHING IS PEACHY!\nALL TILESETS PEACHY!\n\n\n\nTILEMAP REPORTS\n"))
        << report;

    // The editor's save at exit writes both forms; the packed form reads
    // back the same tiles (its report fills in the image again).
    std::string text = folder.read_file("zentha/tilesets/ROCKS.TXT");
    save_all_tilesets();
    EXPECT_EQ(text, folder.read_file("zentha/tilesets/ROCKS.TXT"));
    load_tilesets_dat();
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    ASSERT_EQ(1, tileset_count);
    expect_rocks_tiles(0);
    EXPECT_EQ(16, get_tileset_tile_size(0));
    EXPECT_EQ(image, get_tileset_image_sprite(0));

    free_report_lines();
    destroy_all_tilemaps();  // the loading sequence read the level too
    destroy_all_tilesets();
    clear_parameter_lists();
}

}  // namespace
