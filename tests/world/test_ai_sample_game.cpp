// The sample game's start-up writes "waypoint_lookup_tables.txt" with a
// section for every map it loaded, whatever nodes they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/compiler_driver.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/word_lists.h"
#include "program/loading.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"
#include "world/report.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

namespace {

TEST(SampleGameAiNodes, StartUpWritesTheLookupTables)
{
    TempFolder folder(true);
    open_gl_test_screen();
    // These globals are set before anything loads: the project folder name matches the "zentha/"
    // path used below, and scripts are parsed from text with datfile loading switched off.
    std::strcpy(project_name, "zentha");
    parse_scripts = 1;
    load_from_datfiles = 0;
    debug_mode = 0;
    clear_recorded_messages();
    compile_scripts("scriptlanguage.txt");
    clear_parameter_lists();
    load_parameter_lists();
    reset_settings();
    load_project_settings();
    // An old file is left in place so that the check for the title at position 0 passes only if
    // loading replaces the contents rather than appending to them.
    folder.write_file("zentha/waypoint_lookup_tables.txt", "from an earlier run");
    load_resources();
    // The list was cleared before compiling, so a message from any step since then stops the test.
    // Element 0 is read only when the list isn't empty.
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    std::string text = folder.read_file("zentha/waypoint_lookup_tables.txt");
    ASSERT_EQ(0u, text.find("Waypoint Lookup Tables\n\n")) << text;
    size_t at = 0;
    for (int t = 0; t < tilemap_count; t++) {
        int families = tilemaps[t].ai_node_family_count;
        std::string head = "Tilemap " + std::to_string(t) + " : " + std::to_string(families) +
                           (families == 1 ? " Family...\n\n" : " Families..\n\n");
        // The search resumes after the previous heading, so the sections must appear in tilemap
        // order.
        size_t found = text.find(head, at);
        ASSERT_NE(std::string::npos, found) << head << text;
        at = found + head.size();
    }

    free_report_lines();
    destroy_all_tilemaps();
    destroy_all_tilesets();
    clear_parameter_lists();
}

}  // namespace
