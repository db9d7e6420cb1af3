// The real game under a file size limit (ulimit -f) that its outputs
// outgrow: a write past the limit fails and is told where that output
// tells its failures, the temporary file goes, and the run goes on and
// ends as it always does, never killed by the limit's signal.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/input_polls.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_run.h"

namespace {

// Less than the extension report, the trace and the log grow to.
const rlim_t RUN_SIZE_LIMIT = 2048;

// The names of the folder that end as a temporary file's do.
std::vector<std::string> leftover_temporary_files(const std::string &folder)
{
    std::vector<std::string> found;
    DIR *dir = opendir(folder.c_str());
    if (!dir) return found;
    while (dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > 4 &&
            (name.compare(name.size() - 4, 4, ".new") == 0 || name.compare(name.size() - 4, 4, ".NEW") == 0))
            found.push_back(folder + "/" + name);
    }
    closedir(dir);
    return found;
}

TEST(RunUnderASizeLimit, AWritePastTheLimitIsToldAndTheRunEndsAsItAlwaysDoes)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    ASSERT_TRUE(prepare_sample_project());
    std::string polls = make_input_poll_file();
    ASSERT_FALSE(polls.empty());
    // The run inherits the limit, this process keeps its own.
    struct rlimit old_limit;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
    struct rlimit limit = old_limit;
    limit.rlim_cur = RUN_SIZE_LIMIT;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
    pid_t pid = start_arcade(true, nullptr, polls);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &old_limit));
    ASSERT_GT(pid, 0);
    int ended;
    if (!wait_for_input_polls(polls, pid, 10, &ended)) {
        if (ended != -1) pid = -1;
        wait_for_arcade(pid, 0);
        unlink(polls.c_str());
        FAIL() << "the game did not run, status " << ended << "\n" << folder.read_file("stderr.txt");
    }
    kill(pid, SIGTERM);
    int status = wait_for_arcade(pid, HUNG_PROGRAM_SECONDS);
    unlink(polls.c_str());
    ASSERT_NE(-1, status) << "still running long after SIGTERM";
    std::string said = folder.read_file("stderr.txt");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << said;
    EXPECT_EQ(0, WEXITSTATUS(status)) << said;
    EXPECT_NE(std::string::npos, said.find("Cannot output Opengl Extension information!")) << said;
    EXPECT_NE(0, access("OpenGL_Extension.txt", F_OK)) << "a cut extension report";
    std::vector<std::string> left = leftover_temporary_files(folder.path());
    for (const std::string &file : leftover_temporary_files(folder.path() + "/zentha")) left.push_back(file);
    EXPECT_TRUE(left.empty()) << left.size() << " temporary file(s) left, the first " << left[0];
}

}  // namespace
