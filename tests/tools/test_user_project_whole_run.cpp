// A user's project through the README's own commands: a tile painted in
// the editor started by tools/run_editor.sh, then a game started by
// tools/run_game.sh in the same working folder (each on an X server of its
// own, with the binaries of this build). The run command plays the painted
// level, and the level and the user's hiscores are still there after it.
// The game's screen is kept as "artefacts/user_project_run_command.png".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>

#include "core/log.h"
#include "core/run_flags.h"
#include "tests/support/program_driver.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"

namespace {

// A user's table, as a played game leaves it.
const char *USER_HISCORES = "#HI-SCORE TABLE SIZE = 8\n"
                            "#HI-SCORE NAME SIZE = 8\n"
                            "#HI-SCORE SCORE SIZE = 6\n"
                            "#HI-SCORE TABLE TYPE = 0\n"
                            "#HI-SCORE UNIQUE ID = 1\n"
                            "\n"
                            "#ENTRIES\n"
                            "\t[ZENTHA][50000][u3ghKZ9K]\n"
                            "\t[ORBIT][25000][G60bIWem]\n"
                            "\t[NEWCOMER][14200][AkWryPos]\n"
                            "\t[STAR][8000][oDDf7BOI]\n"
                            "\t[ROCK][4000][pvbKJJDr]\n"
                            "\t[PILOT][2000][bmvTlsLm]\n"
                            "\t[SAUCER][1000][QhZ0vE9c]\n"
                            "\t[NOVA][500][yxQuIt8q]\n"
                            "#END OF FILE\n";

std::string script_command(const char *script) { return std::string(ARCADE_SOURCE_DIR) + "/tools/" + script; }

// Loads the packed level (what the direct start plays); false when it does
// not load whole.
bool load_packed_level()
{
    std::strcpy(project_name, "zentha");
    clear_recorded_messages();
    load_tilemaps_dat();
    return tilemap_count == 1 && get_recorded_messages().empty();
}

TEST(UserProjectWholeRun, WhatTheEditorSavedIsWhatTheRunCommandPlaysAndKeeps)
{
    TempFolder folder(true);
    const std::string binaries = ARCADE_BINARY_DIR;
    ASSERT_TRUE(tool_succeeds("ARCADE_MESSAGES=stderr '" + binaries + "/arcade_prepare' zentha"));
    // An empty cell of the first layer inside the editor's first screen.
    ASSERT_TRUE(load_packed_level());
    int cell_x = -1, cell_y = 6;
    for (int x = 10; x < 30 && cell_x < 0; x++)
        if (get_tile(0, 0, x, cell_y) == 0) cell_x = x;
    ASSERT_GE(cell_x, 0);
    folder.write_file("zentha/hiscores.txt", USER_HISCORES);
    const std::string level_before = folder.read_file("zentha/tilemaps/LEVEL.TXT");
    auto failure = [&]() { return folder.read_file("logfile.txt") + folder.read_file("stderr.txt"); };

    {
        ProgramDriver editor;
        ASSERT_TRUE(editor.start_command(
            {"sh", script_command("run_editor.sh"), "--binaries", binaries, "--folder", folder.path()}));
        // The command prepares the projects before the menu shows.
        ASSERT_TRUE(editor.wait_for_window(320, 240, 120)) << failure();
        std::string why;
        ASSERT_TRUE(editor.open_editor_menu("zentha.prj", &why)) << why << "\n" << failure();
        ASSERT_TRUE(editor.click(40, 76)) << "the LEVEL row of the TILEMAPS column";
        editor.wait_frames(20);
        ASSERT_TRUE(editor.press_key("F3"));
        editor.wait_frames(5);
        ASSERT_TRUE(editor.press_key("w")) << "the brush steps from tile 0 to tile 1";
        editor.wait_frames(5);
        ASSERT_TRUE(editor.click(cell_x * 16 + 8, cell_y * 16 + 8));
        editor.wait_frames(5);
        ASSERT_TRUE(editor.press_key("Escape")) << "back to the editor menu";
        editor.wait_frames(20);
        ASSERT_TRUE(editor.press_key("Escape")) << "out of the editor, which saves";
        ASSERT_TRUE(editor.ends_cleanly()) << failure();
    }
    const std::string level_saved = folder.read_file("zentha/tilemaps/LEVEL.TXT");
    ASSERT_NE(level_before, level_saved) << "the editor saved no change";

    {
        ProgramDriver game;
        ASSERT_TRUE(game.start_command(
            {"sh", script_command("run_game.sh"), "--binaries", binaries, "--folder", folder.path()}));
        ASSERT_TRUE(game.wait_for_window(640, 480, 120)) << failure();
        game.wait_frames(120);
        game.screenshot("user_project_run_command.png");
        ASSERT_TRUE(game.press_key("Escape")) << "the sample game ends on Escape";
        ASSERT_TRUE(game.ends_cleanly()) << failure();
    }
    EXPECT_EQ(level_saved, folder.read_file("zentha/tilemaps/LEVEL.TXT"));
    EXPECT_EQ(USER_HISCORES, folder.read_file("zentha/hiscores.txt"));
    ASSERT_TRUE(load_packed_level());
    EXPECT_EQ(1, get_tile(0, 0, cell_x, cell_y)) << "the run command played the level without the painted tile";
    destroy_all_tilemaps();
}

}  // namespace
