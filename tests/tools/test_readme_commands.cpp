// The README's run command on a clean clone: it prepares and plays game/ in
// place, everything it writes there is ignored by git, and the game the
// tests copy is the committed one whatever a user changed in game/. The
// editor command says what it does while it prepares.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

namespace {

TEST(ReadmeCommands, TheRunCommandPlaysInGameAndTheTestsStillCopyTheCommittedFiles)
{
    if (!tool_succeeds("git -C '" ARCADE_SOURCE_DIR "' rev-parse --is-inside-work-tree"))
        GTEST_SKIP() << "the sources are no git clone";
    TempFolder folder;
    const std::string root = folder.path();
    ASSERT_TRUE(tool_succeeds("git clone -q '" ARCADE_SOURCE_DIR "' '" + root + "/clone'"));
    const std::string clone = root + "/clone";
    ASSERT_TRUE(tool_succeeds("sh '" + clone + "/tools/copy_game.sh' '" + root + "/before'"));

    // The run command as a user without a display starts it (the binaries
    // of this build in place of its own build): it prepares and plays game/.
    // Its time counts from the game's first frame, so that however long a
    // busy machine takes to load, the game has played and logged its start.
    std::string said;
    ASSERT_TRUE(tool_succeeds("env -u DISPLAY ARCADE_UNSEEN_SECONDS=2 sh '" + clone +
                                  "/tools/run_game.sh' --binaries '" ARCADE_BINARY_DIR "'",
                              &said));
    EXPECT_NE(std::string::npos, said.find("run_game: no display; played 2 s (")) << said;
    EXPECT_EQ(std::string::npos, said.find("(0 frames)")) << "the game never played\n" << said;
    EXPECT_EQ(std::string::npos, said.find("run_game: the screenshot failed")) << said;
    EXPECT_TRUE(tool_succeeds("test -f '" + clone + "/game/zentha/scriptfile.tsl'")) << said;
    const std::string log = folder.read_file("clone/game/logfile.txt");
    EXPECT_NE(std::string::npos, log.find("Generating AI node lookup tables...")) << "the game did not load in game/\n"
                                                                                  << log << said;
    // The hiscore table is untracked: the run put the shipped one in place.
    EXPECT_TRUE(tool_succeeds("cmp '" + clone + "/game/zentha/defaults/hiscores.txt' '" + clone +
                              "/game/zentha/hiscores.txt'"));
    EXPECT_TRUE(tool_succeeds("cd '" + clone + "' && test -z \"$(git status --porcelain --untracked-files=all)\""))
        << "the ignore file misses what a run wrote into game/";

    // What a user then changes there never reaches the tests.
    ASSERT_TRUE(tool_succeeds("cd '" + clone +
                              "/game/zentha' && echo '// painted' >>tilemaps/LEVEL.TXT && "
                              "echo 'USER' >>hiscores.txt && mkdir -p ../mine/scripts"));
    ASSERT_TRUE(tool_succeeds("sh '" + clone + "/tools/copy_game.sh' '" + root + "/after'"));
    EXPECT_TRUE(tool_succeeds("diff -r '" + root + "/before' '" + root + "/after'"));
}

// The editor command prepares every project before its menu shows, which
// takes seconds each: a line says which project it is at, and when a
// project did not prepare, what its prepare said, line by line as it said
// it, and one more line, before the menu starts (here it cannot: the
// display is none). A .prj naming a folder outside the working folder (a
// whole project there, which would prepare) is left out, and nothing there
// is read or written.
TEST(ReadmeCommands, TheEditorCommandSaysWhichProjectItPreparesAndWhenTheMenuStarts)
{
    TempFolder folder;
    ASSERT_TRUE(tool_succeeds("sh '" ARCADE_SOURCE_DIR "/tools/copy_game.sh' game && mv game/zentha escape && "
                              "mkdir work && cp game/scriptlanguage.txt work/ && rm -rf game"));
    ASSERT_TRUE(tool_succeeds("mkdir -p work/first/scripts && echo first >work/first.prj && "
                              "mkdir work/second && echo second >work/second.prj && echo ../escape >work/out.prj"));
    // A whole project whose map names a tileset it lacks.
    ASSERT_TRUE(
        tool_succeeds("cp -r escape work/rockz && echo rockz >work/rockz.prj && sed -i "
                      "'s/^#DEFAULT TILE SET = ROCKS$/#DEFAULT TILE SET = ROCKZ/' work/rockz/tilemaps/LEVEL.TXT"));
    std::string escape_before;
    ASSERT_TRUE(tool_succeeds("ls -lR --time-style=full-iso escape", &escape_before));
    ToolRun run = run_tool("DISPLAY=:nowhere sh '" ARCADE_SOURCE_DIR
                           "/tools/run_editor.sh' --binaries '" ARCADE_BINARY_DIR "' --folder work");
    const std::string said = describe_tool_run(run);
    EXPECT_NE(0, run.status) << said;
    const char *lines[] = {
        "run_editor: preparing 'first' (compiling its scripts, packing its datafiles)\n"
        "arcade_prepare: the project 'first' has no 'project_settings.txt'; nothing was prepared\n"
        "run_editor: 'first' did not prepare; mode 5 may not load it\n",
        "run_editor: preparing '../escape' (compiling its scripts, packing its datafiles)\n",
        "run_editor: 'out.prj' names '../escape', which is not a project name; it was left out\n",
        "run_editor: preparing 'rockz' (compiling its scripts, packing its datafiles)\n"
        "arcade_prepare: rockz/tilemaps/LEVEL.TXT: map 'LEVEL' names tileset 'ROCKZ', which the project lacks (word list 'TILESETS' holds the files of 'tilesets/')\n"
        "arcade_prepare: preparing 'rockz' failed: 1 name(s) in its tilesets and tilemaps name nothing in the project; its prepared files were left as they were\n"
        "run_editor: 'rockz' did not prepare; mode 5 may not load it\n",
        "run_editor: preparing 'second' (compiling its scripts, packing its datafiles)\n",
        "run_editor: 'second' did not prepare; mode 5 may not load it\n",
        "run_editor: starting the project menu (arcade_menus) in ",
    };
    size_t from = 0;
    for (const char *line : lines) {
        size_t at = run.output.find(line, from);
        EXPECT_NE(std::string::npos, at) << "in this order: " << line << said;
        if (at != std::string::npos) from = at;
    }
    // What the shared prepare step says for the game command is no part of it.
    EXPECT_EQ(std::string::npos, run.output.find("run_game")) << said;
    std::string escape_after;
    ASSERT_TRUE(tool_succeeds("ls -lR --time-style=full-iso escape", &escape_after));
    EXPECT_EQ(escape_before, escape_after) << "the folder outside the working folder was written";
    EXPECT_FALSE(tool_succeeds("test -e escape/scriptfile.tsl"));
}

}  // namespace
