// The real program is left from outside (Ctrl+C, SIGTERM, the close button)
// in the middle of a game, and ends by itself when its start cannot go on.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/core/run_log_check.h"
#include "tests/support/whole_run.h"
#include "tests/program/x_windows.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

static const char *LAST_LOADING_STEP = "Outputting AI node lookup tables...";

static void remove_file(const TempFolder &folder, const char *relative)
{
    std::remove((folder.path() + "/" + relative).c_str());
}

// Waits until the run's log holds the line; false when the run ended first
// or hung (the run is not reaped). Each read of the log costs the run a
// little, so it is read only so often.
static bool wait_for_log_line(const TempFolder &, pid_t pid, const std::string &line, int every_us = 20000)
{
    return wait_for_log_text(pid, line, every_us);
}

TEST(Leaving, QuitSignalsEndTheGameThroughTheNormalShutdown)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    ASSERT_TRUE(prepare_sample_project());
    std::string polls = make_input_poll_file();
    ASSERT_FALSE(polls.empty());
    // Often enough to catch a shutdown that deadlocks or aborts now and then;
    // the signal lands in a later frame of the game each time, at whatever
    // point of the frame the run has reached.
    for (int run = 0; run < 10; run++) {
        int signal_number = run % 2 == 0 ? SIGINT : SIGTERM;
        SCOPED_TRACE(std::string("run ") + std::to_string(run) + (signal_number == SIGINT ? " SIGINT" : " SIGTERM"));
        remove_file(folder, "logfile.txt");  // the last run's lines must not be taken for this one's
        pid_t pid = start_arcade(true, nullptr, polls);
        ASSERT_GT(pid, 0);
        // The game loop is the only one of a direct start that polls the input.
        int ended;
        if (!wait_for_input_polls(polls, pid, 1 + 3 * run, &ended)) {
            if (ended != -1) pid = -1;  // reaped by the wait
            wait_for_arcade(pid, 0);
            FAIL() << "the game did not run, status " << ended << "\n"
                   << folder.read_file("logfile.txt") << folder.read_file("stderr.txt");
        }
        kill(pid, signal_number);
        int status = wait_for_arcade(pid, HUNG_PROGRAM_SECONDS);
        ASSERT_NE(-1, status) << "still running long after the signal";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(0, WEXITSTATUS(status));
        std::vector<std::string> log = split_log_lines(folder.read_file("logfile.txt"));
        expect_log_lines_in_order(log, {LAST_LOADING_STEP, "CLOSING DOWN...", "Destroying Scripts...", "\tOK!",
                                        "Removing frame counter...", "\tOK!", "Shutting down Allegro...", "\tOK!"});
    }
    unlink(polls.c_str());
}

// The last thread out of a process tears the process down, and the run has
// ended only then: a thread of the run's at a lower priority (the GL
// driver's shader cache ran at nice 19) made a run that had saved and left
// at once take seconds to be gone on a loaded machine.
TEST(Leaving, EveryThreadOfTheRunHasTheRunsOwnPriority)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    ASSERT_TRUE(prepare_sample_project());
    std::string polls = make_input_poll_file();
    ASSERT_FALSE(polls.empty());
    // The program's own setting is what is tested, not one it inherits from
    // a test before (the test screen makes the same).
    std::string inherited = getenv("MESA_SHADER_CACHE_DISABLE") ? getenv("MESA_SHADER_CACHE_DISABLE") : "";
    unsetenv("MESA_SHADER_CACHE_DISABLE");
    pid_t pid = start_arcade(true, nullptr, polls);
    if (!inherited.empty()) setenv("MESA_SHADER_CACHE_DISABLE", inherited.c_str(), 1);
    ASSERT_GT(pid, 0);
    // Frames drawn: the GL screen and every thread of its driver are made.
    int ended = -1;
    if (!wait_for_input_polls(polls, pid, 30, &ended)) {
        if (ended != -1) pid = -1;  // reaped by the wait
        wait_for_arcade(pid, 0);
        FAIL() << "the game did not run, status " << ended << "\n"
               << folder.read_file("logfile.txt") << folder.read_file("stderr.txt");
    }
    // A thread's stat holds its nice value in field 19 and its policy in
    // field 41; its name (field 2) may hold spaces, so fields count from
    // the ")" that closes it.
    std::string task = "/proc/" + std::to_string(pid) + "/task";
    std::string leader, others;
    std::vector<std::pair<std::string, std::string>> threads;  // name, priority
    DIR *dir = opendir(task.c_str());
    while (dirent *entry = dir ? readdir(dir) : nullptr) {
        if (entry->d_name[0] == '.') continue;
        std::string stat = read_whole_file(task + "/" + entry->d_name + "/stat");
        size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;  // ended meanwhile
        std::vector<std::string> fields;
        for (size_t from = close + 2; from < stat.size();) {
            size_t space = std::min(stat.find(' ', from), stat.size());
            fields.push_back(stat.substr(from, space - from));
            from = space + 1;
        }
        if (fields.size() < 39) continue;
        std::string priority = "nice " + fields[16] + ", policy " + fields[38];
        if (std::to_string(pid) == entry->d_name) leader = priority;
        threads.push_back({stat.substr(open + 1, close - open - 1), priority});
    }
    if (dir) closedir(dir);
    kill(pid, SIGINT);
    int status = wait_for_arcade(pid, HUNG_PROGRAM_SECONDS);
    ASSERT_FALSE(leader.empty()) << "the run's threads were not found in " << task;
    EXPECT_GT(threads.size(), 2u) << "the run's threads were not found in " << task;
    for (const auto &thread : threads)
        if (thread.second != leader) others += thread.first + ": " + thread.second + "\n";
    EXPECT_EQ("", others) << "the run's main thread has " << leader;
    EXPECT_NE(-1, status) << "still running long after SIGINT";
    unlink(polls.c_str());
}

TEST(Leaving, TheCloseButtonEndsTheGameThroughTheNormalShutdown)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    ASSERT_TRUE(prepare_sample_project());
    OwnDisplay own = start_own_display();
    ASSERT_FALSE(own.name.empty()) << "Xvfb did not start";
    Display *display = XOpenDisplay(own.name.c_str());
    ASSERT_NE(nullptr, display);
    std::string polls = make_input_poll_file();
    ASSERT_FALSE(polls.empty());
    // Repeated, the request landing in a later frame each time.
    for (int run = 0; run < 5 && !HasFatalFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run));
        remove_file(folder, "logfile.txt");
        pid_t pid = start_arcade(true, own.name.c_str(), polls);
        ASSERT_GT(pid, 0);
        bool loaded = wait_for_log_line(folder, pid, LAST_LOADING_STEP);
        Window window = loaded ? find_close_target(display) : 0;
        int ended = -1;
        if (window == 0 || !wait_for_input_polls(polls, pid, 1 + 4 * run, &ended)) {
            if (ended != -1) pid = -1;  // reaped by the wait
            wait_for_arcade(pid, 0);
            ADD_FAILURE() << "no game window or no game\n"
                          << folder.read_file("logfile.txt") << folder.read_file("stderr.txt");
            break;
        }
        send_close_request(display, window);
        int status = wait_for_arcade(pid, HUNG_PROGRAM_SECONDS);
        ASSERT_NE(-1, status) << "still running long after the close request";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status));
        expect_log_lines_in_order(split_log_lines(folder.read_file("logfile.txt")),
                                  {LAST_LOADING_STEP, "CLOSING DOWN...", "Destroying Scripts...", "\tOK!",
                                   "Shutting down Allegro...", "\tOK!"});
    }
    XCloseDisplay(display);
    stop_own_display(own);
    unlink(polls.c_str());
}

// A server without GLX cannot give the OpenGL screen: the run says why and
// ends by itself through its shutdown, without a window to close.
TEST(Leaving, AGraphicsModeThatCannotBeSetGivesItsMessageAndEnds)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    ASSERT_TRUE(prepare_sample_project());
    OwnDisplay own = start_own_display({"-extension", "GLX"});
    ASSERT_FALSE(own.name.empty()) << "Xvfb did not start";
    pid_t pid = start_arcade(true, own.name.c_str());
    ASSERT_GT(pid, 0);
    int status = wait_for_arcade(pid, HUNG_PROGRAM_SECONDS);
    stop_own_display(own);
    ASSERT_NE(-1, status) << "still running long after its start\n" << folder.read_file("logfile.txt");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(0, WEXITSTATUS(status));
    std::vector<std::string> lines = own_error_lines(folder.read_file("stderr.txt"));
    ASSERT_FALSE(lines.empty()) << "no message";
    EXPECT_EQ("Error setting OpenGL graphics mode:", lines[0]) << folder.read_file("stderr.txt");
    expect_log_lines_in_order(split_log_lines(folder.read_file("logfile.txt")),
                              {"Setting up AllegroGL graphics & screen mode...", "\tFAILED!",
                               "No screen: the run cannot go on.", "CLOSING DOWN...", "Destroying Scripts...", "\tOK!",
                               "Shutting down Allegro...", "\tOK!"});
}

TEST(Leaving, ASignalWhileLoadingSkipsTheRestOfTheLoadingAndShutsDown)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    ASSERT_TRUE(prepare_sample_project());
    // The run is stopped as soon as its log shows the input set up, which
    // is well before the loading ends, and the signal sent while it stands
    // still: it takes the signal before it loads anything more.
    for (int run = 0; run < 4; run++) {
        SCOPED_TRACE("run " + std::to_string(run));
        remove_file(folder, "logfile.txt");
        pid_t pid = start_arcade();
        ASSERT_GT(pid, 0);
        bool reached = wait_for_log_line(folder, pid, "Loading Config...", 1000);
        int status = -1;
        bool stopped =
            reached && kill(pid, SIGSTOP) == 0 && waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
        std::string log_when_stopped = folder.read_file("logfile.txt");
        kill(pid, SIGINT);
        kill(pid, SIGCONT);
        status = wait_for_arcade(pid, HUNG_PROGRAM_SECONDS);
        ASSERT_TRUE(stopped) << folder.read_file("stderr.txt");
        EXPECT_EQ(std::string::npos, log_when_stopped.find(LAST_LOADING_STEP)) << "stopped only after the loading";
        ASSERT_NE(-1, status) << "still running long after the signal";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status));
        std::string log = folder.read_file("logfile.txt");
        expect_log_lines_in_order(split_log_lines(log), {"CLOSING DOWN...", "Destroying Scripts...", "\tOK!",
                                                         "Shutting down Allegro...", "\tOK!"});
        EXPECT_NE(std::string::npos, log.find("Left while loading.")) << log;
        EXPECT_EQ(std::string::npos, log.find(LAST_LOADING_STEP)) << log;
    }
}

// A pipe at config.txt is named by the read and never opened for writing,
// where zentha's STARTUP rewrites the file: the game runs, and a quit
// request ends it through the normal shutdown. The pipe is left as it is.
TEST(Leaving, APipeAtConfigIsNotWrittenAndTheGameRuns)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    ASSERT_TRUE(prepare_sample_project());
    remove_file(folder, "zentha/config.txt");
    ASSERT_EQ(0, mkfifo((folder.path() + "/zentha/config.txt").c_str(), 0600));
    std::string polls = make_input_poll_file();
    ASSERT_FALSE(polls.empty());
    pid_t pid = start_arcade(true, nullptr, polls);
    ASSERT_GT(pid, 0);
    // Ten frames: STARTUP has run, the first of them only starts the game.
    int ended;
    if (!wait_for_input_polls(polls, pid, 10, &ended)) {
        if (ended != -1) pid = -1;  // reaped by the wait
        wait_for_arcade(pid, 0);
        FAIL() << "the game did not run, status " << ended << "\n"
               << folder.read_file("logfile.txt") << folder.read_file("stderr.txt");
    }
    kill(pid, SIGTERM);
    int status = wait_for_arcade(pid, HUNG_PROGRAM_SECONDS);
    unlink(polls.c_str());
    ASSERT_NE(-1, status) << "still running long after the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ((std::vector<std::string>{"'zentha/config.txt' cannot be read: is not a regular file.",
                                        "Trying to write to 'config.txt' before opening it.",
                                        "Trying to close 'config.txt' without opening it."}),
              own_error_lines(folder.read_file("stderr.txt")));
    struct stat st;
    EXPECT_TRUE(lstat((folder.path() + "/zentha/config.txt").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_NE(0, access((folder.path() + "/zentha/config.txt.new").c_str(), F_OK));
}

TEST(Leaving, NoDisplayGivesOneLineAndAFailure)
{
    TempFolder folder(true);
    pid_t pid = start_arcade(false);
    ASSERT_GT(pid, 0);
    int status = wait_for_arcade(pid, HUNG_PROGRAM_SECONDS);
    ASSERT_NE(-1, status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(0, WEXITSTATUS(status));
    std::vector<std::string> lines = own_error_lines(folder.read_file("stderr.txt"));
    ASSERT_EQ(1u, lines.size()) << folder.read_file("stderr.txt");
    EXPECT_NE(std::string::npos, lines[0].find("display"));
}

struct CannotStartCase {
    const char *name;
    void (*spoil)(const TempFolder &folder);
    const char *first_message;  // a part of the first message
    bool only_message;          // the only message of the run
};

// Every file and folder below the working folder but the run's own log and
// its standard error.
static std::string list_files(const TempFolder &folder)
{
    std::string command =
        "cd '" + folder.path() + "' && find . | grep -v -e '^./logfile.txt$' -e '^./stderr.txt$' | sort";
    std::string listing;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return listing;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) listing += buffer;
    pclose(pipe);
    return listing;
}

static void cut_file(const TempFolder &folder, const char *relative, size_t keep)
{
    std::string text = folder.read_file(relative);
    folder.write_file(relative, text.substr(0, keep < text.size() ? keep : text.size()));
}

static void remove_whole_folder(const TempFolder &folder, const char *relative)
{
    ASSERT_TRUE(tool_succeeds("rm -rf '" + folder.path() + "/" + relative + "'"));
}

static const CannotStartCase CANNOT_START_CASES[] = {
    {"missing script file", [](const TempFolder &f) { remove_file(f, "zentha/scriptfile.tsl"); },
     "'SCRIPTFILE.TSL' or 'SCRIPTS.TXT' not present!", false},
    {"empty script file", [](const TempFolder &f) { f.write_file("zentha/scriptfile.tsl", ""); }, "", false},
    {"damaged script file", [](const TempFolder &f) { cut_file(f, "zentha/scriptfile.tsl", 37); }, "", false},
    {"missing data.dat", [](const TempFolder &f) { remove_file(f, "zentha/data.dat"); }, "", false},
    {"cut gfx.dat and no program",
     [](const TempFolder &f) {
         cut_file(f, "zentha/gfx.dat", 3000);
         remove_file(f, "zentha/scriptfile.tsl");
     },
     "The datafile 'zentha/gfx.dat' is damaged or cut short", false},
    {"unknown project", [](const TempFolder &f) { remove_whole_folder(f, "zentha"); },
     "No project folder 'zentha' in the folder '", true},
    {"wrong working folder",
     [](const TempFolder &f) {
         remove_whole_folder(f, "zentha");
         remove_whole_folder(f, "orbit");
         remove_file(f, "zentha.prj");
         remove_file(f, "orbit.prj");
     },
     "Run the program from the game/ folder.", true},
};

TEST(Leaving, AStartThatCannotGoOnEndsByItselfWithItsMessages)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    for (const CannotStartCase &test : CANNOT_START_CASES) {
        SCOPED_TRACE(test.name);
        TempFolder folder(true);
        ASSERT_TRUE(prepare_sample_project());
        test.spoil(folder);
        std::string files_before = list_files(folder);
        pid_t pid = start_arcade();
        ASSERT_GT(pid, 0);
        int status = wait_for_arcade(pid, HUNG_PROGRAM_SECONDS);
        ASSERT_NE(-1, status) << "still running long after its start\n" << folder.read_file("logfile.txt");
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(0, WEXITSTATUS(status));
        std::vector<std::string> lines = own_error_lines(folder.read_file("stderr.txt"));
        ASSERT_FALSE(lines.empty()) << "no message";
        EXPECT_NE(std::string::npos, lines[0].find(test.first_message)) << lines[0];
        if (test.only_message) {
            EXPECT_EQ(1u, lines.size()) << folder.read_file("stderr.txt");
            // Nothing is made in a folder that is not the project's.
            EXPECT_EQ(files_before, list_files(folder));
        }
    }
}
