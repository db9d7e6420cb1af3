// The sample game's level through the real loading sequence: its text file
// in the source configuration, then "tilemaps.dat" as the preparation tool
// packs it and the packed configuration reads it; both load the same map,
// with every name resolved and the report clean.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "compiler/compiler_driver.h"
#include "compiler/listing.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/word_lists.h"
#include "program/loading.h"
#include "runtime/script_loader.h"
#include "tests/support/gl_screen.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"
#include "tests/world/tilemap_file_fixture.h"
#include "world/report.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

namespace {

void expect_level(const char *configuration)
{
    SCOPED_TRACE(configuration);
    ASSERT_EQ(1, tilemap_count);
    const Tilemap &map = tilemaps[0];
    EXPECT_STREQ("LEVEL", map.name);
    EXPECT_EQ(40, map.width);
    EXPECT_EQ(52, map.height);
    EXPECT_EQ(2, map.layers);
    // Layer 1 holds the rocks things collide with: a slope on a ridge.
    EXPECT_EQ(2, get_tile(0, 1, 6, 16));
    EXPECT_EQ(1, get_tile(0, 1, 12, 22));
    EXPECT_EQ(get_parameter_value("TILESETS", "ROCKS"), map.tileset);
    // Walls of rock faced with the dark edge stone, open in the middle; the
    // lower half repeats the upper one, so the scroll shows no seam.
    EXPECT_EQ(9, get_tile(0, 0, 0, 0));
    EXPECT_EQ(1, get_tile(0, 0, 0, 3));
    EXPECT_EQ(9, get_tile(0, 0, 1, 3));
    EXPECT_EQ(0, get_tile(0, 0, 20, 10));
    for (int y = 0; y < 26; y++)
        for (int x = 0; x < 40; x++) ASSERT_EQ(get_tile(0, 0, x, y), get_tile(0, 0, x, y + 26)) << x << " " << y;
    ASSERT_EQ(4, map.zone_count);
    EXPECT_EQ(get_parameter_value("ZONE_TYPES", "PLAY_AREA"), map.zones[0].type);
    EXPECT_EQ(get_parameter_value("ZONE_TYPES", "DANGER"), map.zones[2].type);
    EXPECT_EQ(get_parameter_value("ZONE_TYPES", "BONUS"), map.zones[3].type);
    EXPECT_EQ(640, map.zones[0].pixel_width);  // cells of 16 pixels
    ASSERT_EQ(6, map.spawn_point_count);
    int enemy = get_parameter_value("SCRIPTS", "ENEMY");
    ASSERT_GE(enemy, 0);
    for (int k = 0; k < 5; k++) {
        EXPECT_EQ(enemy, map.spawn_points[k].script) << k;
        EXPECT_EQ(k < 4 ? k + 1 : -1, map.spawn_points[k].next_sibling) << k;
    }
    const SpawnPoint &pickup = map.spawn_points[5];
    EXPECT_EQ(-1, pickup.script);
    EXPECT_EQ(-1, pickup.parent);
    EXPECT_EQ(get_parameter_value("SPAWN_POINT_TYPES", "PICKUP_START"), pickup.type);
    ASSERT_EQ(2, pickup.parameter_count);
    EXPECT_EQ(get_parameter_value("VARIABLE", "SPRITE"), pickup.parameters[0].variable);
    EXPECT_EQ(get_parameter_value("SPRITES", "BULLET[SET][8][16][4][8]"), pickup.parameters[0].value);
    // Every start lies in the play area; the pickup also in the bonus zone.
    ASSERT_EQ(6, map.zones[0].spawn_point_list_count);
    EXPECT_EQ(5, map.zones[0].spawn_point_list[5]);
    ASSERT_EQ(1, map.zones[3].spawn_point_list_count);
    EXPECT_EQ(0, map.zones[1].spawn_point_list_count);
    ASSERT_EQ(2, map.ai_node_count);
    EXPECT_EQ(1, map.ai_nodes[0].connection_uids[0]);
}

TEST(SampleGameTilemap, TheLevelLoadsTheSameFromItsTextFileAndFromTilemapsDat)
{
    TempFolder folder(true);
    // The preparation tool packs the map, as the run command's data-compile
    // step does.
    ASSERT_TRUE(tool_succeeds(std::string("ARCADE_MESSAGES=stderr ") + ARCADE_BINARY_DIR + "/arcade_prepare zentha"));
    ASSERT_TRUE(std::filesystem::exists("zentha/tilemaps.dat"));

    open_gl_test_screen();
    load_sample_game_from_sources();
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    expect_level("source");
    std::string report = folder.read_file("zentha/report.txt");
    EXPECT_NE(std::string::npos, report.find("TILEMAP REPORTS\n---------------\n\n'LEVEL' HAS A TILESET ASSIGNED.\n"
                                             "ALL SPAWN POINTS IN TILEMAP 'LEVEL' ARE OKAY.\n"
                                             "ALL TILEMAPS PEACHY!\n"))
        << report;
    // The tool that made the file wrote it as the program saves it.
    std::string text = folder.read_file("zentha/tilemaps/LEVEL.TXT");
    ASSERT_TRUE(save_tilemap_text(0));
    EXPECT_EQ(text, folder.read_file("zentha/tilemaps/LEVEL.TXT"));

    // The packed configuration, without the text files.
    Tilemap *source_maps = tilemaps;
    int source_count = tilemap_count;
    tilemaps = nullptr;
    tilemap_count = 0;
    free_report_lines();
    std::filesystem::remove_all("zentha/tilemaps");
    parse_scripts = 0;
    load_from_datfiles = 1;
    clear_parameter_lists();
    load_parameter_lists_from_packfile();
    load_project_data();
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    expect_level("packed");
    ASSERT_EQ(source_count, tilemap_count);
    expect_same_tilemap(source_maps[0], tilemaps[0], true);
    for (int z = 0; z < tilemaps[0].zone_count; z++) {
        EXPECT_EQ(source_maps[0].zones[z].pixel_x, tilemaps[0].zones[z].pixel_x);
        EXPECT_EQ(source_maps[0].zones[z].spawn_point_list_count, tilemaps[0].zones[z].spawn_point_list_count);
    }
    EXPECT_EQ(source_maps[0].zone_grid_cell_count, tilemaps[0].zone_grid_cell_count);

    destroy_all_tilemaps();
    tilemaps = source_maps;
    tilemap_count = source_count;
    destroy_all_tilemaps();
    destroy_all_tilesets();
    free_report_lines();
    clear_parameter_lists();
    free_script_listing();
    free_script_data();
    load_from_datfiles = 0;
}

}  // namespace
