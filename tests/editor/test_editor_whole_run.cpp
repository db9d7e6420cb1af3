// The editor run as a user runs it: the real program with the direct start
// off, the project and build mode chosen in its menus, "2 = EDITOR" at the
// prompt, a tilemap created from the editor menu and the editor left with
// Escape. The menu's screenshot is kept as "artefacts/editor_menu.png".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "compiler/compiler_driver.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "tests/support/whole_run.h"
#include "tests/support/program_driver.h"
#include "tests/support/temp_folder.h"

// The text rows of a list column: rows of 8 pixels holding text of the colour.
static int count_text_rows(const WindowPicture &picture, int column_x, int r, int g, int b)
{
    int rows = 0;
    for (int row = 0; row < 50; row++) {
        int y = 72 + 8 * row;
        if (picture.count(column_x, y, column_x + 255, y + 7, r, g, b) > 0) rows++;
    }
    return rows;
}

TEST(EditorWholeRun, ATilemapCreatedFromTheMenuIsSavedWithItsWordListEntry)
{
    if (system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb and xdotool (tools/install_packages.sh)";
    TempFolder folder(true);
    ProgramDriver program;
    ASSERT_TRUE(program.start());
    auto failure = [&]() {
        return std::string(program.running() ? "(running)\n" : "(ended)\n") + folder.read_file("logfile.txt") +
               folder.read_file("stderr.txt");
    };
    std::string why;
    ASSERT_TRUE(program.open_editor_menu("zentha.prj", &why)) << why << "\n" << failure();

    // The menu with the sample game's lists: one tilemap, one tileset.
    ASSERT_TRUE(program.move_mouse(600, 400));
    program.wait_frames(10);
    WindowPicture menu;
    ASSERT_TRUE(program.photograph("editor_menu.png", &menu));
    EXPECT_EQ(1, count_text_rows(menu, 8, 0, 192, 192)) << "the TILEMAPS column";
    EXPECT_EQ(1, count_text_rows(menu, 328, 0, 192, 0)) << "the TILESETS column";
    EXPECT_GT(menu.count(0, 0, 639, 0, 0, 0, 255), 600) << "the frame's blue top";
    EXPECT_GT(menu.count(0, 0, 319, 31, 0, 255, 255), 20) << "CREATE TILEMAP!";
    // The pointer is the icon sheet's, its tip where the mouse is.
    EXPECT_GT(menu.count(601, 401, 606, 412, 255, 255, 255), 10) << "the pointer";

    ASSERT_TRUE(program.click(80, 16)) << "CREATE TILEMAP!";
    program.wait_frames(20);
    ASSERT_TRUE(program.move_mouse(600, 400));
    program.wait_frames(10);
    WindowPicture after;
    ASSERT_TRUE(program.photograph("editor_menu_created.png", &after));
    EXPECT_EQ(2, count_text_rows(after, 8, 0, 192, 192)) << "the new map's row";

    ASSERT_TRUE(program.press_key("Escape"));
    ASSERT_TRUE(program.ends_cleanly());
    EXPECT_NE(std::string::npos, folder.read_file("logfile.txt").find("Saving tilemaps..."));
    // No message of ours: the icon sheets, the project and the saves were all found.
    EXPECT_TRUE(own_error_lines(folder.read_file("stderr.txt")).empty()) << folder.read_file("stderr.txt");

    std::string text = folder.read_file("zentha/tilemaps/TILEMAP_#000.txt");
    EXPECT_FALSE(text.empty()) << "the new map's text file";
    // The next run's word list holds the new map.
    std::strcpy(project_name, "zentha");
    parse_scripts = 1;
    load_from_datfiles = 0;
    clear_recorded_messages();
    compile_scripts("scriptlanguage.txt");
    clear_parameter_lists();
    load_parameter_lists();
    EXPECT_NE(-1, find_parameter_entry_in_list("TILEMAPS", "TILEMAP_#000"));
    EXPECT_NE(-1, find_parameter_entry_in_list("TILEMAPS", "LEVEL"));
}
