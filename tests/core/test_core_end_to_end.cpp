// Starts the real program with the direct start in a copy of game/, lets it
// run and stops it by its process id.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/core/run_log_check.h"
#include "tests/support/input_polls.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

TEST(EndToEnd, DirectStartLoadsAndKeepsRunningTheGameLoop)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    // Without its compiled program the run would end at once.
    ASSERT_TRUE(tool_succeeds("ARCADE_MESSAGES=stderr " + std::string(ARCADE_BINARY_DIR) + "/arcade_prepare zentha"));
    std::string polls = make_input_poll_file();
    ASSERT_FALSE(polls.empty());
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("ARCADE_MESSAGES", "stderr", 1);  // no box may wait for a click
        setenv("ARCADE_INPUT_FRAME_FILE", polls.c_str(), 1);
        execl(ARCADE_BINARY, ARCADE_BINARY, (char *)nullptr);
        _exit(127);
    }
    // The game loop is the only one of a direct start that polls the input:
    // it keeps running for a second and a half of frames, however slowly.
    int ended;
    bool kept_running = wait_for_input_polls(polls, pid, 90, &ended);
    if (ended == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, &ended, 0);
    }
    unlink(polls.c_str());
    EXPECT_TRUE(kept_running) << "wait status " << ended << "\n" << folder.read_file("logfile.txt");

    std::vector<std::string> log = split_log_lines(folder.read_file("logfile.txt"));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("Loading Project Settings...", log[0]);  // no "-debug": not begun afresh
    std::vector<std::string> expected = {"Installing timer...",
                                         "\tOK!",
                                         "Loading global parameter lists from packfile...",
                                         "\tOK!",
                                         "Loading Config...",
                                         "\tOK!",
                                         "Setting up frame counter...",
                                         "\tOK!"};
    for (const std::string &line : packed_loading_log()) expected.push_back(line);
    expect_log_lines_in_order(log, expected);
}
