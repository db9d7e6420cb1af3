// Tests that run a tool (arcade_prepare, dat, convert, a shell script, git)
// keep everything it printed, so that a failure says why the tool failed
// and not only that it did.
#pragma once
#include <gtest/gtest.h>

#include <string>

struct ToolRun {
    std::string command;
    int status = -1;     // the exit status; -1 when a signal ended it
    std::string output;  // standard output and standard error, as written
};

// Runs the shell command in the working folder, its standard output and
// error kept together.
ToolRun run_tool(const std::string &command);
// The command, how it ended and what it printed, for a failure message.
std::string describe_tool_run(const ToolRun &run);
// Success when the command exits 0; a failure holds describe_tool_run. The
// output, also of a success, in *output when given.
::testing::AssertionResult tool_succeeds(const std::string &command, std::string *output = nullptr);
