#include "tests/support/whole_run.h"
#include "tests/support/tool_runs.h"
#include "core/sound.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

::testing::AssertionResult prepare_sample_project()
{
    std::string command =
        "ARCADE_MESSAGES=stderr " + std::string(ARCADE_BINARY_DIR) + "/arcade_prepare zentha >prepare.txt 2>&1";
    int status = system(command.c_str());
    if (status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "arcade_prepare zentha failed (" << status << "):\n"
                                         << read_whole_file("prepare.txt");
}

extern char **environ;

// The environment of the child, made before the fork: the test process has
// threads (the GL driver's, the sound mixer's), and a child that changed its
// environment or searched PATH with malloc after the fork could wait for ever
// on a lock one of them held at that moment.
static std::vector<std::string> child_environment(const ProgramStart &start)
{
    std::vector<std::string> settings;
    auto replaced = [&](const std::string &entry) {
        for (const char *name : {"ARCADE_MESSAGES=", "DISPLAY=", "ARCADE_INPUT_FRAME_FILE="})
            if (entry.compare(0, strlen(name), name) == 0) return true;
        return false;
    };
    for (char **entry = environ; *entry; entry++) {
        std::string text = *entry;
        if (replaced(text)) {
            if (text.compare(0, 8, "DISPLAY=") == 0 && !start.no_display && start.display.empty())
                settings.push_back(text);
            else if (text.compare(0, 24, "ARCADE_INPUT_FRAME_FILE=") == 0 && start.poll_file.empty())
                settings.push_back(text);
            continue;
        }
        settings.push_back(text);
    }
    if (start.messages) settings.push_back(std::string("ARCADE_MESSAGES=") + start.messages);
    if (!start.display.empty()) settings.push_back("DISPLAY=" + start.display);
    if (!start.poll_file.empty()) settings.push_back("ARCADE_INPUT_FRAME_FILE=" + start.poll_file);
    return settings;
}

// The program's path as execvp would find it, looked up before the fork.
static std::string find_program(const std::string &name)
{
    if (name.find('/') != std::string::npos) return name;
    const char *path = getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t from = 0;
    while (from <= folders.size()) {
        size_t to = folders.find(':', from);
        if (to == std::string::npos) to = folders.size();
        std::string candidate = (to > from ? folders.substr(from, to - from) : ".") + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        from = to + 1;
    }
    return name;
}

pid_t start_program(const ProgramStart &start)
{
    std::vector<std::string> words = start.command;
    if (words.empty()) words = {ARCADE_BINARY, "-debug"};
    if (!start.poll_file.empty()) {
        int emptied = open(start.poll_file.c_str(), O_WRONLY | O_TRUNC);
        if (emptied >= 0) close(emptied);
    }
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    std::vector<std::string> settings = child_environment(start);
    std::vector<char *> envp;
    for (std::string &entry : settings) envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    const std::string program = find_program(words[0]);
    pid_t pid = fork();
    // A group of its own, linked to the test alone: the drivers stop the
    // program (SIGSTOP) for each step, and a stopped member of a group that
    // loses its last link to the session (the job that started the tests
    // ending) is sent SIGHUP, which the program takes as a request to quit.
    // Set on both sides, so that it holds before either goes on.
    if (pid > 0) setpgid(pid, pid);
    if (pid != 0) return pid < 0 ? -1 : pid;
    // Only async-signal-safe calls from here to the exec.
    setpgid(0, 0);
    // A child of a shell's background job begins with SIGINT ignored.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

pid_t start_arcade(bool keep_display, const char *display, const std::string &poll_file, const char *messages)
{
    ProgramStart start;
    start.no_display = !keep_display;
    if (display) start.display = display;
    start.poll_file = poll_file;
    start.messages = messages;
    return start_program(start);
}

bool has_ended(pid_t pid)
{
    if (pid <= 0) return true;
    siginfo_t info = {};
    if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
    return info.si_pid == pid;
}

int wait_for_exit(pid_t *pid, int seconds, int *status_out)
{
    if (*pid <= 0) return -1;
    int status = -1;
    double give_up = seconds_now() + seconds;
    for (;;) {
        pid_t reaped = waitpid(*pid, &status, WNOHANG);
        if (reaped == *pid || reaped < 0) {
            *pid = -1;
            if (status_out) *status_out = status;
            return reaped < 0 ? -1 : status;
        }
        if (seconds_now() > give_up) break;
        usleep(5000);
    }
    // Still ours and not reaped: it is ended by force.
    kill(*pid, SIGKILL);
    waitpid(*pid, &status, 0);
    *pid = -1;
    if (status_out) *status_out = status;
    return -1;
}

bool wait_for_log_text(pid_t pid, const std::string &text, int every_us)
{
    double give_up = seconds_now() + HUNG_PROGRAM_SECONDS;
    while (seconds_now() < give_up) {
        if (read_whole_file("logfile.txt").find(text) != std::string::npos) return true;
        if (has_ended(pid)) return read_whole_file("logfile.txt").find(text) != std::string::npos;
        usleep(every_us);
    }
    return false;
}

std::vector<std::string> own_error_lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line != NO_SOUND_DEVICE_TEXT) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

OwnDisplay start_own_display(const std::vector<std::string> &extra)
{
    OwnDisplay own;
    int fds[2];
    if (pipe(fds) != 0) return own;
    std::vector<std::string> words = {"Xvfb",    "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset",
                                      "-screen", "0",          "1024x768x24"};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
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

void stop_own_display(OwnDisplay &own)
{
    if (own.pid <= 0) return;
    pid_t pid = own.pid;
    own.pid = -1;
    // A server has been seen to live on after its SIGTERM, waiting for
    // clients that never came, and the test waited on it for ever: the
    // signal is sent again, and a server that still lives then is ended by
    // force.
    for (int tries = 0; tries < 3 && !has_ended(pid); tries++) {
        kill(pid, SIGTERM);
        for (int n = 0; n < 200 && !has_ended(pid); n++) usleep(10000);
    }
    wait_for_exit(&pid, 5, nullptr);
}

bool run_xdotool(const std::string &display, const std::string &arguments)
{
    // A failed xdotool says why in the test's output, beside the failure.
    ToolRun run = run_tool("DISPLAY=" + display + " xdotool " + arguments);
    if (run.status != 0) fprintf(stderr, "%s\n", describe_tool_run(run).c_str());
    return run.status == 0;
}

bool has_xvfb_and_xdotool() { return system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") == 0; }
