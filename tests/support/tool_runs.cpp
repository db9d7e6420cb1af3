/*
 * Runs a shell command and turns its end and its output into a test result. run_tool reads the
 * pipe until it closes and only then collects the status, so long output cannot block the command;
 * tool_succeeds builds on it and words failures through describe_tool_run.
 */
#include "tests/support/tool_runs.h"

#include <cstdio>
#include <sys/wait.h>

ToolRun run_tool(const std::string &command)
{
    ToolRun run;
    run.command = command;
    // A group, so that the redirection takes in every command of a list.
    FILE *pipe = popen(("{ " + command + "\n} 2>&1").c_str(), "r");
    if (!pipe) {
        run.output = "(the shell could not be started)";
        return run;
    }
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    // This is the shell's own status: a command killed by a signal inside a surviving shell
    // usually shows as an exit status above 128.
    int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (status != -1 && WIFSIGNALED(status))
        run.output += "\n(ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return run;
}

std::string describe_tool_run(const ToolRun &run)
{
    std::string text = "command: " + run.command + "\n";
    text += run.status >= 0 ? "exit status " + std::to_string(run.status) : std::string("did not exit");
    if (run.output.empty()) return text + ", printing nothing\n";
    text += "; it printed:\n" + run.output;
    if (text.back() != '\n') text += "\n";
    return text;
}

::testing::AssertionResult tool_succeeds(const std::string &command, std::string *output)
{
    ToolRun run = run_tool(command);
    if (output) *output = run.output;
    if (run.status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe_tool_run(run);
}
