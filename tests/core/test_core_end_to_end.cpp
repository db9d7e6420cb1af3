// Starts the real program with the direct start in a copy of game/, lets it
// run and stops it by its process id.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/core/run_log_check.h"
#include "tests/support/temp_folder.h"

TEST(EndToEnd, DirectStartLoadsAndKeepsRunningTheGameLoop)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    // Without its compiled program the run would end at once.
    std::string prepare = std::string(ARCADE_BINARY_DIR) + "/arcade_prepare zentha >/dev/null 2>&1";
    ASSERT_EQ(0, system(prepare.c_str()));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("ARCADE_MESSAGES", "stderr", 1);  // no box may wait for a click
        execl(ARCADE_BINARY, ARCADE_BINARY, (char *)nullptr);
        _exit(127);
    }
    // Waits (at most 30 s) for the last loading step, then a little longer so
    // that the game loop runs.
    const std::string last_step = "Outputting AI node lookup tables...";
    bool loaded = false;
    for (int i = 0; i < 300 && !loaded; i++) {
        usleep(100000);
        loaded = folder.read_file("logfile.txt").find(last_step) != std::string::npos;
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) FAIL() << "the program ended early, status " << status;
    }
    usleep(1500000);
    int status;
    bool still_running = waitpid(pid, &status, WNOHANG) == 0;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ASSERT_TRUE(loaded) << folder.read_file("logfile.txt");
    EXPECT_TRUE(still_running);

    std::vector<std::string> log = split_log_lines(folder.read_file("logfile.txt"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("Loading Project Settings...", log[0]);  // no "-debug": not begun afresh
    std::vector<std::string> expected = {"Installing timer...", "\tOK!",
                                         "Loading global parameter lists from packfile...", "\tOK!",
                                         "Loading Config...", "\tOK!", "Setting up frame counter...", "\tOK!"};
    for (const std::string &line : packed_loading_log()) expected.push_back(line);
    expect_log_lines_in_order(log, expected);
}
