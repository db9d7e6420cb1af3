// Runs the real program in the working folder and waits for its end, for
// the whole-run tests of leaving and of starts that cannot go on.
#pragma once
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "tests/support/input_polls.h"
#include "tests/support/tool_runs.h"

// Compiles and packs the sample project in the working folder; a failure
// holds what the tool said.
inline ::testing::AssertionResult prepare_sample_project()
{
    return tool_succeeds("ARCADE_MESSAGES=stderr " + std::string(ARCADE_BINARY_DIR) + "/arcade_prepare zentha");
}

// Starts "arcade -debug" with messages on standard error (kept in
// "stderr.txt"). keep_display false starts it with DISPLAY unset; a display
// name starts it on that display; a poll file is where it tells its input
// polls (tests/support/input_polls.h), emptied first.
inline pid_t start_arcade(bool keep_display = true, const char *display = nullptr,
                          const std::string &poll_file = "")
{
    if (!poll_file.empty()) truncate(poll_file.c_str(), 0);
    pid_t pid = fork();
    if (pid != 0) return pid;
    // A child of a shell's background job begins with SIGINT ignored.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    setenv("ARCADE_MESSAGES", "stderr", 1);
    if (!keep_display) unsetenv("DISPLAY");
    if (display) setenv("DISPLAY", display, 1);
    if (!poll_file.empty()) setenv("ARCADE_INPUT_FRAME_FILE", poll_file.c_str(), 1);
    int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    execl(ARCADE_BINARY, ARCADE_BINARY, "-debug", (char *)nullptr);
    _exit(127);
}

// Starts "arcade -debug" on the display with its input polls counted into
// poll_file; messages nullptr shows its messages in real boxes.
inline pid_t start_arcade_counting_polls(const char *display, const std::string &poll_file, const char *messages)
{
    pid_t pid = fork();
    if (pid != 0) return pid;
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    if (messages)
        setenv("ARCADE_MESSAGES", messages, 1);
    else
        unsetenv("ARCADE_MESSAGES");
    setenv("DISPLAY", display, 1);
    setenv("ARCADE_INPUT_FRAME_FILE", poll_file.c_str(), 1);
    int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    execl(ARCADE_BINARY, ARCADE_BINARY, "-debug", (char *)nullptr);
    _exit(127);
}

// True once the program has ended; it is left to be waited for.
inline bool has_ended(pid_t pid)
{
    siginfo_t info = {};
    if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
    return info.si_pid == pid;
}

// The wait status, or -1 when the program has not ended within the time
// (it is then killed).
inline int wait_for_arcade(pid_t pid, int seconds)
{
    int status;
    for (int i = 0; i < seconds * 20; i++) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        usleep(50000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// The lines of standard error that are ours (the sound library of the test
// machine adds its own).
inline std::vector<std::string> own_error_lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.compare(0, 9, "ALSA lib ") != 0) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// An X server of the test's own: Xvfb on a display it picks free. The
// tests share one display otherwise, where another test's run makes
// windows of the same name at the same time.
struct OwnDisplay {
    pid_t pid = -1;
    std::string name;  // ":N"; empty when the server did not start
};

// The extra arguments go to Xvfb (such as "-extension", "GLX").
inline OwnDisplay start_own_display(const std::vector<std::string> &extra = {})
{
    OwnDisplay own;
    int fds[2];
    if (pipe(fds) != 0) return own;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        std::vector<std::string> words = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                                          "-noreset", "-screen", "0", "1024x768x24"};
        words.insert(words.end(), extra.begin(), extra.end());
        std::vector<char *> argv;
        for (std::string &w : words) argv.push_back(&w[0]);
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return own;
    }
    own.pid = pid;
    // The server writes its display number and a line end once it listens.
    std::string number;
    struct pollfd wait_for = {fds[0], POLLIN, 0};
    while (poll(&wait_for, 1, HUNG_PROGRAM_SECONDS * 1000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (!number.empty()) own.name = ":" + number;
    return own;
}

inline void stop_own_display(OwnDisplay &own)
{
    if (own.pid <= 0) return;
    kill(own.pid, SIGTERM);
    int status;
    waitpid(own.pid, &status, 0);
    own.pid = -1;
}
