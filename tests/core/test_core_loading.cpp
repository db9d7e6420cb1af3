#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/sound.h"
#include "program/loading.h"
#include "program/startup.h"
#include "tests/core/run_log_check.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"

namespace {

// The source configuration's sequence differs from the packed one in the
// texts, the editor icons, the prefabs and the world files.
std::vector<std::string> source_loading_log()
{
    std::vector<std::string> lines = packed_loading_log();
    auto replace = [&](const char *packed, const char *source) {
        for (std::string &line : lines)
            if (line == packed) line = source;
    };
    replace("Loading compiled text files from datafile...", "Loading text files...");
    replace("Loading compiled prefabs...", "Loading prefabs...");
    replace("Loading tilesets from data files...", "Loading tilesets from verbose files...");
    replace("Loading tilemaps from data files...", "Loading tilemaps from verbose files...");
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i] == "Blanking entity data tables...") {
            lines.insert(lines.begin() + i, {"Loading editor icons...", "\tOK!", ""});
            break;
        }
    return lines;
}

TEST(LoadingSequence, LoggedStepsOfBothConfigurations)
{
    struct Case {
        unsigned char parse, packed;
        std::vector<std::string> expected;
    } cases[] = {{1, 0, source_loading_log()}, {0, 1, packed_loading_log()}};
    // The source configuration reads the editor's icon sheets, which needs
    // the platform up, as the program has it before it loads.
    open_gl_test_screen();
    for (const Case &c : cases) {
        TempFolder folder(true);
        parse_scripts = c.parse;
        load_from_datfiles = c.packed;
        debug_mode = 1;
        start_log();
        load_resources();
        debug_mode = 0;
        std::vector<std::string> log = split_log_lines(folder.read_file("logfile.txt"));
        expect_log_lines_in_order(log, c.expected);
        bool icons = false;
        for (const std::string &line : log) icons = icons || line == "Loading editor icons...";
        EXPECT_EQ(c.parse == 1, icons);
        // No script file in the project: the sequence says so and goes on.
        bool reported = false;
        for (const std::string &m : get_recorded_messages())
            reported = reported || m.find("'SCRIPTFILE.TSL' or 'SCRIPTS.TXT' not present!") == 0;
        EXPECT_TRUE(reported);
        // What was loaded goes as a game run's shutdown frees it, and the
        // sound output stops as the run's end stops it, so that a later test
        // (or the next case) starts from nothing loaded.
        editor_chosen = 0;
        shut_down(0);
        shutdown_sound();
    }
    parse_scripts = 1;
    load_from_datfiles = 0;
}

}  // namespace
