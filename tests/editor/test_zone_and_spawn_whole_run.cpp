// The zone and spawn point editors run as a user runs them: the real
// program, the sample game's level opened from the editor menu, a zone drawn
// with a band (F4) and a spawn point placed (F5), the editor left with
// Escape. The level file then holds both; the screenshots are kept as
// "artefacts/zone_editor.png" and "artefacts/spawn_point_editor.png".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/support/program_driver.h"
#include "tests/support/temp_folder.h"





// The level's text file, whatever the case of its extension.
static std::string read_level(const TempFolder &folder)
{
    std::string text = folder.read_file("zentha/tilemaps/LEVEL.txt");
    return text.empty() ? folder.read_file("zentha/tilemaps/LEVEL.TXT") : text;
}

TEST(ZoneAndSpawnWholeRun, AZoneAndASpawnPointPlacedInTheEditorAreSaved)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    ProgramDriver program;
    ASSERT_TRUE(program.start());
    auto failure = [&]() { return folder.read_file("logfile.txt") + folder.read_file("stderr.txt"); };
    std::string why;
    ASSERT_TRUE(program.open_editor_menu("zentha.prj", &why)) << why << "\n" << failure();
    ASSERT_TRUE(program.click(20, 72 + 4)) << "the LEVEL row of the TILEMAPS column";
    program.wait_frames(20);

    // The zone editor, its panel shown by a middle double click.
    ASSERT_TRUE(program.press_key("F4"));
    program.wait_frames(10);
    ASSERT_TRUE(program.double_click(200, 300, 2));
    program.wait_frames(20);
    // Cells (6, 6) to (11, 9) at 16-pixel cells.
    ASSERT_TRUE(program.drag(100, 100, 180, 150));
    program.wait_frames(10);
    ASSERT_TRUE(program.move_mouse(300, 400));
    program.wait_frames(10);
    std::string zone_shot = program.screenshot("zone_editor.png");
    ASSERT_FALSE(zone_shot.empty()) << "import failed";
    int left = 0, top = 0, w = 0, h = 0;
    ASSERT_TRUE(program.window_box(&left, &top, &w, &h));
    int width = 0, height = 0;
    std::string rgb = read_png_rgb(zone_shot, &width, &height);
    ASSERT_FALSE(rgb.empty());
    // The new zone's green outline along its top edge, the panel's white title.
    EXPECT_GT(count_window_colour(rgb, width, left, top, 97, 95, 191, 97, 0, 255, 0), 60) << "the zone's outline";
    EXPECT_GT(count_window_colour(rgb, width, left, top, 384 + 40, 8, 384 + 216, 20, 255, 255, 255), 30)
        << "GAME ZONE EDITOR";

    // The spawn point editor: the place tool, one click.
    ASSERT_TRUE(program.press_key("F5"));
    program.wait_frames(10);
    ASSERT_TRUE(program.click(384 + 80 + 16, 32 + 16)) << "the place tool";
    program.wait_frames(10);
    ASSERT_TRUE(program.click(200, 200));
    program.wait_frames(10);
    ASSERT_TRUE(program.move_mouse(300, 300));
    program.wait_frames(10);
    std::string spawn_shot = program.screenshot("spawn_point_editor.png");
    ASSERT_FALSE(spawn_shot.empty());
    rgb = read_png_rgb(spawn_shot, &width, &height);
    // The new point's magenta circle around (200, 200).
    EXPECT_GT(count_window_colour(rgb, width, left, top, 182, 182, 218, 218, 255, 0, 255), 40) << "the new point";
    EXPECT_GT(count_window_colour(rgb, width, left, top, 384 + 40, 8, 384 + 216, 20, 255, 255, 255), 30)
        << "SPAWN POINT EDITOR";

    ASSERT_TRUE(program.press_key("Escape"));
    program.wait_frames(20);
    ASSERT_TRUE(program.press_key("Escape"));
    int status = program.wait_for_end(60);
    ASSERT_NE(-1, status) << "still running 60 s after Escape\n" << failure();
    ASSERT_TRUE(WIFEXITED(status)) << failure();
    EXPECT_EQ(0, WEXITSTATUS(status)) << failure();

    std::string level = read_level(folder);
    EXPECT_NE(std::string::npos, level.find("#ZONE DATA = 5\n")) << level.substr(0, 400);
    EXPECT_NE(std::string::npos,
              level.find("\t\t#X POS = 6\n\t\t#Y POS = 6\n\t\t#WIDTH = 6\n\t\t#HEIGHT = 4\n\t\t#ID TYPE = UNSET\n"));
    EXPECT_NE(std::string::npos, level.find("#SPAWN POINT DATA = 7\n"));
    EXPECT_NE(std::string::npos, level.find("\t\t#X POS = 200\n\t\t#Y POS = 200\n"));
}
