// The README's run command on a clean clone: it prepares and plays game/ in
// place, everything it writes there is ignored by git, and the game the
// tests copy is the committed one whatever a user changed in game/.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_folder.h"
#include "tests/tools/shell_status.h"

namespace {

TEST(ReadmeCommands, TheRunCommandPlaysInGameAndTheTestsStillCopyTheCommittedFiles)
{
    if (run_shell("git -C '" ARCADE_SOURCE_DIR "' rev-parse --is-inside-work-tree >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the sources are no git clone";
    TempFolder folder;
    const std::string root = folder.path();
    ASSERT_EQ(0, run_shell("git clone -q '" ARCADE_SOURCE_DIR "' '" + root + "/clone'"));
    const std::string clone = root + "/clone";
    ASSERT_EQ(0, run_shell("sh '" + clone + "/tools/copy_game.sh' '" + root + "/before'"));

    // The run command as a user without a display starts it (the binaries
    // of this build in place of its own build): it prepares and plays game/.
    ASSERT_EQ(0, run_shell("env -u DISPLAY ARCADE_UNSEEN_SECONDS=2 sh '" + clone + "/tools/run_game.sh' --binaries '" +
                     ARCADE_BINARY_DIR "' >'" + root + "/run.txt' 2>&1"))
        << folder.read_file("run.txt");
    EXPECT_EQ(0, run_shell("test -f '" + clone + "/game/zentha/scriptfile.tsl'")) << folder.read_file("run.txt");
    EXPECT_EQ(0, run_shell("test -s '" + clone + "/game/logfile.txt'")) << "the game did not run in game/";
    // The hiscore table is untracked: the run put the shipped one in place.
    EXPECT_EQ(0, run_shell("cmp '" + clone + "/game/zentha/defaults/hiscores.txt' '" + clone +
                           "/game/zentha/hiscores.txt'"));
    EXPECT_EQ(0, run_shell("cd '" + clone + "' && test -z \"$(git status --porcelain --untracked-files=all)\""))
        << "the ignore file misses what a run wrote into game/";

    // What a user then changes there never reaches the tests.
    ASSERT_EQ(0, run_shell("cd '" + clone + "/game/zentha' && echo '// painted' >>tilemaps/LEVEL.TXT && "
                     "echo 'USER' >>hiscores.txt && mkdir -p ../mine/scripts"));
    ASSERT_EQ(0, run_shell("sh '" + clone + "/tools/copy_game.sh' '" + root + "/after'"));
    EXPECT_EQ(0, run_shell("diff -r '" + root + "/before' '" + root + "/after' >'" + root + "/diff.txt'"))
        << folder.read_file("diff.txt");
}

} // namespace
