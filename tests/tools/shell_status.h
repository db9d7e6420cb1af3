// The tools' tests run the shell commands a user runs.
#pragma once
#include <cstdlib>
#include <string>
#include <sys/wait.h>

// The command's exit status; -1 when it did not exit by itself.
inline int run_shell(const std::string &command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
