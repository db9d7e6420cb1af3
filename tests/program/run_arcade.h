// Runs the real program in the working folder and waits for its end, for
// the whole-run tests of leaving and of starts that cannot go on.
#pragma once
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Compiles and packs the sample project in the working folder.
inline bool prepare_sample_project()
{
    std::string command = std::string(ARCADE_BINARY_DIR) + "/arcade_prepare zentha >/dev/null 2>&1";
    return system(command.c_str()) == 0;
}

// Starts "arcade -debug" with messages on standard error (kept in
// "stderr.txt"). keep_display false starts it with DISPLAY unset.
inline pid_t start_arcade(bool keep_display = true)
{
    pid_t pid = fork();
    if (pid != 0) return pid;
    // A child of a shell's background job begins with SIGINT ignored.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    setenv("ARCADE_MESSAGES", "stderr", 1);
    if (!keep_display) unsetenv("DISPLAY");
    int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    execl(ARCADE_BINARY, ARCADE_BINARY, "-debug", (char *)nullptr);
    _exit(127);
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
