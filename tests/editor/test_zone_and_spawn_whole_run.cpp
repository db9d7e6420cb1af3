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
    ASSERT_TRUE(program.show_map_editor_panels(200, 300));
    program.wait_frames(10);
    // Cells (6, 6) to (11, 9) at 16-pixel cells.
    ASSERT_TRUE(program.drag(100, 100, 180, 150));
    program.wait_frames(10);
    ASSERT_TRUE(program.move_mouse(300, 400));
    program.wait_frames(10);
    WindowPicture zone;
    ASSERT_TRUE(program.photograph("zone_editor.png", &zone));
    // The new zone's green outline along its top edge, the panel's white title.
    EXPECT_GT(zone.count(97, 95, 191, 97, 0, 255, 0), 60) << "the zone's outline";
    EXPECT_GT(zone.count(384 + 40, 8, 384 + 216, 20, 255, 255, 255), 30) << "GAME ZONE EDITOR";

    // The spawn point editor: the place tool, one click.
    ASSERT_TRUE(program.press_key("F5"));
    program.wait_frames(10);
    ASSERT_TRUE(program.click(384 + 80 + 16, 32 + 16)) << "the place tool";
    program.wait_frames(10);
    ASSERT_TRUE(program.click(200, 200));
    program.wait_frames(10);
    ASSERT_TRUE(program.move_mouse(300, 300));
    program.wait_frames(10);
    WindowPicture spawn;
    ASSERT_TRUE(program.photograph("spawn_point_editor.png", &spawn));
    // The new point's magenta circle around (200, 200).
    EXPECT_GT(spawn.count(182, 182, 218, 218, 255, 0, 255), 40) << "the new point";
    EXPECT_GT(spawn.count(384 + 40, 8, 384 + 216, 20, 255, 255, 255), 30) << "SPAWN POINT EDITOR";

    ASSERT_TRUE(program.press_key("Escape"));
    program.wait_frames(20);
    ASSERT_TRUE(program.press_key("Escape"));
    ASSERT_TRUE(program.ends_cleanly());

    std::string level = read_level(folder);
    EXPECT_NE(std::string::npos, level.find("#ZONE DATA = 5\n")) << level.substr(0, 400);
    EXPECT_NE(std::string::npos,
              level.find("\t\t#X POS = 6\n\t\t#Y POS = 6\n\t\t#WIDTH = 6\n\t\t#HEIGHT = 4\n\t\t#ID TYPE = UNSET\n"));
    EXPECT_NE(std::string::npos, level.find("#SPAWN POINT DATA = 7\n"));
    EXPECT_NE(std::string::npos, level.find("\t\t#X POS = 200\n\t\t#Y POS = 200\n"));
}
