// The path and waypoint editors run as a user runs them: the real program
// through its menus into the editor, the sample game's map opened, a path
// drawn in the path editor and two new waypoints linked in the waypoint
// editor, the editor left; then the files the run saved are read back.
// Screenshots: "artefacts/path_editor_run.png", "waypoint_editor_run.png".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "tests/support/program_driver.h"
#include "tests/support/temp_folder.h"
#include "world/ai_nodes.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"

TEST(EditorPathsWholeRun, APathDrawnAndTwoWaypointsLinkedAreInTheSavedFiles)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    ProgramDriver program;
    ASSERT_TRUE(program.start());
    auto failure = [&]() { return folder.read_file("logfile.txt") + folder.read_file("stderr.txt"); };
    std::string why;
    ASSERT_TRUE(program.open_editor_menu("zentha.prj", &why)) << why << "\n" << failure();
    ASSERT_TRUE(program.click(40, 76)) << "the menu's first map, LEVEL";
    program.wait_frames(20);
    // The path editor, its panel (from x 384) shown by a double click of the
    // middle button: the create tool, a click for the path's origin, a click
    // for its second node.
    ASSERT_TRUE(program.press_key("F6"));
    program.wait_frames(10);
    ASSERT_TRUE(program.show_map_editor_panels(300, 300));
    ASSERT_TRUE(program.click(384 + 90, 42)) << "the create-path tool";
    program.wait_frames(5);
    ASSERT_TRUE(program.click(100, 100));
    program.wait_frames(5);
    ASSERT_TRUE(program.click(200, 140));
    program.wait_frames(10);
    program.screenshot("path_editor_run.png");

    // The waypoint editor: two nodes placed, the select tool (right
    // button), the first node chosen, the connect tool, the second node.
    ASSERT_TRUE(program.press_key("F8"));
    program.wait_frames(10);
    ASSERT_TRUE(program.click(100, 300));
    program.wait_frames(5);
    ASSERT_TRUE(program.click(200, 340));
    program.wait_frames(5);
    ASSERT_TRUE(program.click(300, 400, 3));
    program.wait_frames(5);
    ASSERT_TRUE(program.click(96, 296));
    program.wait_frames(5);
    ASSERT_TRUE(program.click(384 + 150, 200)) << "the connect tool";
    program.wait_frames(5);
    ASSERT_TRUE(program.click(200, 336));
    program.wait_frames(10);
    program.screenshot("waypoint_editor_run.png");

    ASSERT_TRUE(program.press_key("Escape"));  // back to the menu
    program.wait_frames(30);
    ASSERT_TRUE(program.press_key("Escape"));
    ASSERT_TRUE(program.ends_cleanly());
    std::string log = folder.read_file("logfile.txt");
    EXPECT_NE(std::string::npos, log.find("Saving paths...")) << log;

    std::string path = folder.read_file("zentha/paths/path_0000.txt");
    EXPECT_NE(std::string::npos, path.find("#INITIAL X POSITION = 96\n#INITIAL Y POSITION = 96\n")) << path;
    EXPECT_NE(std::string::npos, path.find("#NODE DATA = 2\n")) << path;
    EXPECT_NE(std::string::npos, path.find("\t#NODE NUMBER = 1\n\t#X POS = 104\n\t#Y POS = 40\n")) << path;
    EXPECT_FALSE(folder.read_file("zentha/paths/swoop.txt").empty()) << "the sample game's own paths stay";

    // The map file names the two new waypoints, linked to each other, and
    // the next start-up's tables make them one family.
    strcpy(project_name, "zentha");
    clear_recorded_messages();
    set_message_box_mode(MESSAGE_BOX_RECORD);
    int map = create_tilemap(false);
    load_tilemap_text("LEVEL.txt", map);
    ASSERT_EQ(4, tilemaps[map].ai_node_count) << folder.read_file("zentha/tilemaps/LEVEL.txt");
    const AiNode &a = tilemaps[map].ai_nodes[2], &b = tilemaps[map].ai_nodes[3];
    EXPECT_EQ(96, a.x);
    EXPECT_EQ(296, a.y);
    EXPECT_EQ(200, b.x);
    EXPECT_EQ(336, b.y);
    ASSERT_EQ(1, a.connection_count);
    ASSERT_EQ(1, b.connection_count);
    EXPECT_EQ(b.uid, a.connection_uids[0]);
    EXPECT_EQ(a.uid, b.connection_uids[0]);
    generate_ai_node_lookup_tables();
    EXPECT_EQ(2, tilemaps[map].ai_node_family_count);
    destroy_all_tilemaps();
}
