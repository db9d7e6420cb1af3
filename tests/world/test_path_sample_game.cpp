// The sample game's paths: listed by the compiler, loaded from the loose
// files, then packed into "paths.dat" by the project's data-compile batch
// and loaded back in the packed configuration.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "compiler/compiler_driver.h"
#include "compiler/listing.h"
#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "runtime/script_loader.h"
#include "tests/support/display.h"
#include "tests/support/temp_folder.h"
#include "world/path_baking.h"
#include "world/paths.h"

struct BakedPath {
    int type, looped, points, length, last_x, last_y;
};

static BakedPath baked(int path)
{
    const Path &p = paths[path];
    return {p.type, p.looped, p.point_count, p.length, p.last_point_x, p.last_point_y};
}

static void expect_sample_paths(const char *configuration)
{
    SCOPED_TRACE(configuration);
    ASSERT_EQ(2, path_count);
    EXPECT_STREQ("CIRCUIT", paths[0].name);
    EXPECT_STREQ("SWOOP", paths[1].name);
    // A closed Bezier circuit of 4 nodes of 6 segments, back at its start.
    BakedPath circuit = baked(0);
    EXPECT_EQ(BEZIER, circuit.type);
    EXPECT_EQ(1, circuit.looped);
    EXPECT_EQ(1 + 4 * 6, circuit.points);
    EXPECT_EQ(0, circuit.last_x);
    EXPECT_EQ(0, circuit.last_y);
    // The ellipse through the four nodes (radii 160 and 120) measures about
    // 884; the handles and the truncated chords keep the bake near it.
    EXPECT_GT(circuit.length, 800);
    EXPECT_LT(circuit.length, 900);
    // An open Catmull dive of 5 nodes of 8 segments, ending at its last node.
    BakedPath swoop = baked(1);
    EXPECT_EQ(CATMULL, swoop.type);
    EXPECT_EQ(0, swoop.looped);
    EXPECT_EQ(1 + 4 * 8, swoop.points);
    EXPECT_EQ(0, swoop.last_x);
    EXPECT_EQ(512, swoop.last_y);
    EXPECT_GT(swoop.length, 512);
}

TEST(PathSampleGame, ZenthaPathsLoadLooseAndFromPathsDat)
{
    install_test_allegro(SYSTEM_NONE);
    TempFolder folder(true);
    strcpy(project_name, "zentha");
    parse_scripts = 1;
    load_from_datfiles = 0;
    compile_scripts(LANGUAGE_FILE_NAME);
    clear_parameter_lists();
    load_parameter_lists();
    ASSERT_EQ(2, get_parameter_list_size("PATHS"));
    clear_recorded_messages();

    load_all_paths();
    EXPECT_TRUE(get_recorded_messages().empty());
    expect_sample_paths("loose files");
    BakedPath circuit = baked(0), swoop = baked(1);

    write_data_compile_batch();
    ASSERT_TRUE(file_exists("zentha/paths.dat"));
    free_all_paths();
    std::filesystem::remove_all("zentha/paths");
    parse_scripts = 0;
    load_from_datfiles = 1;
    clear_parameter_lists();
    load_parameter_lists_from_packfile();
    clear_recorded_messages();
    load_all_paths();
    EXPECT_TRUE(get_recorded_messages().empty());
    expect_sample_paths("paths.dat");
    EXPECT_EQ(circuit.length, baked(0).length);
    EXPECT_EQ(swoop.length, baked(1).length);

    free_all_paths();
    clear_parameter_lists();
    free_script_listing();
    free_script_data();
    load_from_datfiles = 0;
}
