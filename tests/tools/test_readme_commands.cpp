// The README's two commands in either order: what the run command prepares
// must never reach the game the tests copy, on a clean clone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "tests/support/temp_folder.h"

namespace {

int run(const std::string &command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReadmeCommands, RunningTheGameFirstLeavesTheTestsCopyUnchanged)
{
    if (run("git -C '" ARCADE_SOURCE_DIR "' rev-parse --is-inside-work-tree >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the sources are no git clone";
    TempFolder folder;
    const std::string root = folder.path();
    ASSERT_EQ(0, run("git clone -q '" ARCADE_SOURCE_DIR "' '" + root + "/clone'"));
    const std::string clone = root + "/clone";
    ASSERT_EQ(0, run("sh '" + clone + "/tools/copy_game.sh' '" + root + "/before'"));

    // The run command's own steps: prepare the default project in its run folder.
    ASSERT_EQ(0, run("ARCADE_MESSAGES=stderr sh '" + clone + "/tools/prepare_run.sh' '" ARCADE_BINARY_DIR "' '" + clone +
                     "/build-run/game' >'" + root + "/prepare.txt' 2>&1"))
        << folder.read_file("prepare.txt");
    EXPECT_EQ(0, run("test -f '" + clone + "/build-run/game/zentha/scriptfile.tsl'"));
    EXPECT_EQ(0, run("cd '" + clone + "' && test -z \"$(git status --porcelain)\"")) << "the run wrote into the clone";

    // A project prepared by hand in game/ itself is no source either.
    ASSERT_EQ(0, run("cd '" + clone + "/game' && ARCADE_MESSAGES=stderr '" ARCADE_BINARY_DIR
                     "/arcade_prepare' zentha >/dev/null 2>&1"));
    EXPECT_EQ(0, run("cd '" + clone + "' && test -z \"$(git status --porcelain --untracked-files=all)\""))
        << "the ignore file misses what a prepare wrote into game/";

    ASSERT_EQ(0, run("sh '" + clone + "/tools/copy_game.sh' '" + root + "/after'"));
    EXPECT_EQ(0, run("diff -r '" + root + "/before' '" + root + "/after' >'" + root + "/diff.txt'"))
        << folder.read_file("diff.txt");
}

} // namespace
