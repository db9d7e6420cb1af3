// What a user does first leaves the clone as it was: in a git repository
// of the committed game/ and ignore file, the editor command opens LEVEL and
// leaves without editing, then a game of zentha is played to its end; git
// then sees no change and no new file. The shipped maps, tilesets and paths
// must be what the editor writes back for them, and everything a run keeps
// (progress save, editor counters, demo, hiscores) must be ignored. And the
// editor's exit packs "tilemaps.dat" and "tilesets.dat" as the editor
// command's prepare packed them from the same files, but for the mark the
// menu sets on the map it opened.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_driver.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

namespace {

// Where two files first differ, or "" when they are the same.
std::string first_differing_byte(const std::string &expected, const std::string &got)
{
    if (expected == got) return "";
    size_t at = 0;
    while (at < expected.size() && at < got.size() && expected[at] == got[at]) at++;
    return "first differs at byte " + std::to_string(at) + " of " + std::to_string(expected.size()) + " and " +
           std::to_string(got.size());
}

// The `changed` byte of the first map's record, after the file's count.
const size_t FIRST_MAP_CHANGED_BYTE = 4 + 344;

TEST(CleanTree, AnEditorRunAndAGamePlayedToItsEndLeaveGitStatusEmpty)
{
    if (!tool_succeeds("git -C '" ARCADE_SOURCE_DIR "' rev-parse --verify -q HEAD"))
        GTEST_SKIP() << "the sources are no git clone";
    TempFolder folder;
    const std::string repo = folder.path() + "/repo";
    ASSERT_TRUE(tool_succeeds("mkdir repo && git -C '" ARCADE_SOURCE_DIR
                              "' archive HEAD .gitignore game | tar -xf - -C repo"
                              " && cd repo && git init -q && git add -f -A . && git -c user.name=t -c user.email=t@t"
                              " commit -qm shipped"));
    auto git_status = [&]() {
        return run_tool("cd '" + repo + "' && git status --porcelain --untracked-files=all && git diff --stat").output;
    };
    const std::string game = repo + "/game";
    ASSERT_EQ(0, chdir(game.c_str()));
    auto failure = [&]() {
        return folder.read_file("repo/game/logfile.txt") + folder.read_file("repo/game/stderr.txt");
    };

    std::string prepared_maps, prepared_sets;
    {
        ProgramDriver editor;
        ASSERT_TRUE(editor.start_command(
            {"sh", ARCADE_SOURCE_DIR "/tools/run_editor.sh", "--binaries", ARCADE_BINARY_DIR, "--folder", game}));
        ASSERT_TRUE(editor.wait_for_window(320, 240)) << failure();
        std::string why;
        ASSERT_TRUE(editor.open_editor_menu("zentha.prj", &why)) << why << "\n" << failure();
        prepared_maps = folder.read_file("repo/game/zentha/tilemaps.dat");
        prepared_sets = folder.read_file("repo/game/zentha/tilesets.dat");
        ASSERT_TRUE(editor.click(40, 76)) << "the LEVEL row of the TILEMAPS column";
        editor.wait_frames(20);
        ASSERT_TRUE(editor.press_key("Escape")) << "back to the editor menu";
        editor.wait_frames(20);
        ASSERT_TRUE(editor.press_key("Escape")) << "out of the editor, which saves";
        ASSERT_TRUE(editor.ends_cleanly()) << failure();
    }
    EXPECT_EQ("", git_status()) << "after the editor run";
    ASSERT_GT(prepared_maps.size(), FIRST_MAP_CHANGED_BYTE);
    EXPECT_EQ(0, prepared_maps[FIRST_MAP_CHANGED_BYTE]) << "LEVEL as read from its file";
    prepared_maps[FIRST_MAP_CHANGED_BYTE] = 1;
    EXPECT_EQ("", first_differing_byte(prepared_maps, folder.read_file("repo/game/zentha/tilemaps.dat")))
        << "tilemaps.dat";
    ASSERT_FALSE(prepared_sets.empty());
    EXPECT_EQ("", first_differing_byte(prepared_sets, folder.read_file("repo/game/zentha/tilesets.dat")))
        << "tilesets.dat";

    {
        ProgramDriver player(true);
        ASSERT_TRUE(player.start()) << failure();
        ASSERT_TRUE(player.wait_for_window(640, 480)) << failure();
        player.wait_frames(60);
        ASSERT_TRUE(player.press_key("Return")) << "Enter starts a game";
        // The round lasts 30 seconds; its end saves the progress.
        const std::string saved = "'LAST_GAME_SAVED' GLOBAL_FLAG_VALUE = 1";
        for (int i = 0; i < 60 && folder.read_file("repo/game/zentha/PROGRESS.SAV").find(saved) == std::string::npos;
             i++)
            player.wait_frames(60);
        ASSERT_NE(std::string::npos, folder.read_file("repo/game/zentha/PROGRESS.SAV").find(saved))
            << "the game did not end\n"
            << failure();
        player.wait_frames(30);
        ASSERT_TRUE(player.press_key("Escape"));
        ASSERT_TRUE(player.ends_cleanly()) << failure();
    }
    EXPECT_EQ("", git_status()) << "after the game";
}

}  // namespace
