// Shared by the whole-run tests: the lines of "logfile.txt" and an ordered
// check of the lines a run must have written.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> split_log_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every expected line appears in order; other subsystems may log their own
// steps in between.
inline void expect_log_lines_in_order(const std::vector<std::string> &log, const std::vector<std::string> &expected)
{
    size_t at = 0;
    for (size_t i = 0; i < expected.size(); i++) {
        while (at < log.size() && log[at] != expected[i]) at++;
        ASSERT_LT(at, log.size()) << "missing or out of order: \"" << expected[i] << "\" (expected line " << i << ")";
        at++;
    }
}

// A shutdown step's closing line: its data freed, or left to the process's
// end when the run was ended on another thread in the middle of a frame.
inline bool is_shutdown_step_end(const std::string &line)
{
    return line == "\tOK!" || line == "\tLeft to the process's end.";
}

// The step's line is followed by its closing line.
inline void expect_shutdown_step_ended(const std::vector<std::string> &log, const std::string &step)
{
    size_t at = 0;
    while (at < log.size() && log[at] != step) at++;
    ASSERT_LT(at + 1, log.size()) << "no \"" << step << "\" closed";
    EXPECT_TRUE(is_shutdown_step_end(log[at + 1])) << "\"" << step << "\" closed by \"" << log[at + 1] << "\"";
}

// The loading sequence of the packed configuration, as logged.
inline std::vector<std::string> packed_loading_log()
{
    std::vector<std::string> lines;
    auto step = [&](const char *text, bool blank = false) {
        lines.push_back(text);
        lines.push_back("\tOK!");
        if (blank) lines.push_back("");
    };
    step("Loading tokenised script file...");
    step("Loading compiled text files from datafile...");
    step("Loading graphics...");
    step("Setting up sound...");
    step("Loading sound effects...");
    step("Opening sound streams...");
    step("Blanking entity data tables...", true);
    step("Creating trigonometry tables...", true);
    step("Loading compiled prefabs...", true);
    step("Loading datatables...", true);
    step("Loading game descriptor file...");
    step("Loading editor settings file...");
    step("Loading tilesets from data files...");
    step("Loading tilemaps from data files...");
    step("Linking zone type indexes to names...");
    step("Linking waypoint indexes to names...");
    step("Linking spawn points together...");
    step("Loading paths...");
    step("Cross referencing resources...");
    step("Outputting report...");
    step("Setting up Simple GUI code...");
    step("Setting up zone shortcut lists...");
    step("Setting up localised zone lists...");
    step("Generating AI node lookup tables...");
    step("Outputting AI node lookup tables...");
    return lines;
}
