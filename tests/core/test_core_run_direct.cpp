// A whole run in this process with the direct start: the log from the trace
// file's step on, appended to the log of an earlier run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/files.h"
#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "program/startup.h"
#include "runtime/debug_outputs.h"
#include "tests/core/run_log_check.h"
#include "tests/support/display.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

namespace {

void end_game_after_a_few_frames(RawInput *)
{
    if (program_mode == PROGRAM_MODE_GAME && frame_counter >= 5) program_mode = PROGRAM_MODE_QUIT;
}

TEST(WholeRun, DirectStartLogsFromTheTraceStepOnAndShutsDownInOrder)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    end_test_allegro();  // the run installs the platform itself
    TempFolder folder(true);
    // Without its compiled program the run would end at once.
    ASSERT_TRUE(tool_succeeds("ARCADE_MESSAGES=stderr " + std::string(ARCADE_BINARY_DIR) + "/arcade_prepare zentha"));
    folder.write_file("logfile.txt", "EARLIER RUN\n");
    folder.write_file("watch_list.txt", "#WATCH = PLAYER LIVES\n");
    // A fresh process's flags, which the direct start keeps or reads: tests
    // before may have named another project or chosen the editor.
    std::snprintf(project_name, PROJECT_NAME_SIZE, "%s", "zentha");
    editor_chosen = 0;
    direct_start = 1;
    debug_mode = 0;
    frame_counter = 0;  // the game ends by it, and a run before left it high
    set_input_feed_function(end_game_after_a_few_frames);
    char name[] = "arcade";
    char *argv[] = {name};
    EXPECT_EQ(0, run_program(1, argv));
    set_input_feed_function(nullptr);

    EXPECT_STREQ("zentha", project_name);
    EXPECT_EQ(1, load_from_datfiles);
    EXPECT_EQ(0, parse_scripts);
    EXPECT_TRUE(file_exists("the_last_thing_i_did.txt"));
    // The watch list the run read (its report shows it was in use) is freed
    // with the rest of its data.
    EXPECT_NE(std::string::npos, folder.read_file("watched_variable_report.txt").find("The variable LIVES"));
    EXPECT_EQ(0, watch_count);
    EXPECT_EQ(nullptr, watch_scripts);
    EXPECT_EQ(nullptr, watch_slots);

    std::vector<std::string> log = split_log_lines(folder.read_file("logfile.txt"));
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ("EARLIER RUN", log[0]);  // appended, not begun afresh
    EXPECT_EQ("Loading Project Settings...", log[1]);
    std::vector<std::string> expected = {
        "Loading Project Settings...",
        "\tOK!",
        "Installing timer...",
        "\tOK!",
        "Loading global parameter lists from packfile...",
        "\tOK!",
        "Loading Config...",
        "\tOK!",
        "Setting up frame counter...",
        "\tOK!",
    };
    for (const std::string &line : packed_loading_log()) expected.push_back(line);
    const char *closing[] = {
        "CLOSING DOWN...",
        "",
        "Destroying textfiles...",
        "\tOK!",
        "Destroying tilemaps...",
        "\tOK!",
        "Destroying tilesets...",
        "\tOK!",
        "Destroying paths...",
        "\tOK!",
        "Destroying prefabs...",
        "\tOK!",
        "Destroying trig tables...",
        "\tOK!",
        "Destroying hiscore tables...",
        "\tOK!",
        "Destroying datatables...",
        "\tOK!",
        "Saving interaction table...",
        "\tOK!",
        "Saving interaction table...",
        "\tOK!",
        "Destroying Scripts...",
        "\tOK!",
        "Destroying All Entity's Arrays...",
        "\tOK!",
        "Destroying Global Parameter Lists...",
        "\tOK!",
        "Destroying Tracer Script...",
        "\tOK!",
        "Removing frame counter...",
        "\tOK!",
        "Setting graphics mode to text...",
        "\tOK!",
        "Shutting down Allegro...",
        "\tOK!",
    };
    for (const char *line : closing) expected.push_back(line);
    expect_log_lines_in_order(log, expected);
    EXPECT_EQ("Shutting down Allegro...", log[log.size() - 2]);
    for (const std::string &line : log) {
        EXPECT_NE("Saving tilemaps...", line);  // nothing is saved in the packed configuration
        EXPECT_NE("Parsing scripts...", line);
        EXPECT_NE("Initialised Allegro...", line);
    }
    // The source configuration again, as the tests after this one expect.
    parse_scripts = 1;
    load_from_datfiles = 0;
    debug_mode = 0;
}

}  // namespace
