// The sample game's own language file and scripts compile cleanly, and the
// program loads back with a command on every line.
#include <gtest/gtest.h>

#include "core/files.h"
#include "tests/compiler/back_fixture.h"

TEST(CompilerBackSampleGame, ZenthaCompilesWithoutAMessageAndLoads)
{
    TempFolder folder(true);
    reset_back_end();
    strcpy(project_name, "zentha");
    debug_mode = 1;  // the debug-only outputs run too
    compile_scripts("scriptlanguage.txt");
    debug_mode = 0;
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();

    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    int scripts = word_lists[find_word_list("SCRIPTS")].count;
    EXPECT_GT(scripts, 0);
    EXPECT_EQ(scripts, program_script_count);
    EXPECT_GT(program_line_count, 0);
    EXPECT_EQ(program_line_count, script_listing_count);
    for (int l = 0; l < program_line_count; l++) {
        ASSERT_GE(scr[l].command_index, 0) << "line " << l;
        int opcode = get_line_opcode(scr[l]);
        EXPECT_TRUE(opcode >= 0 && opcode < OPCODE_COUNT) << "line " << l;
    }
    EXPECT_TRUE(file_exists("zentha/DATATABLE.DAT"));
    free_script_data();
}

// A define replaces its name wherever the word stands, also where it names
// a script: the child runs the script whose number HEALTH holds, and the
// compile says nothing of it.
TEST(CompilerBackSampleGame, ADefineReplacesAScriptsNameWithoutAMessage)
{
    TempFolder folder(true);
    reset_back_end();
    strcpy(project_name, "zentha");
    folder.write_file("zentha/scripts/HUD.TXT", "END_FRAME\n");
    folder.write_file("zentha/scripts/MAKES_HUD.TXT",
                      "#DEFINE HUD HEALTH\nCREATE_CHILD_WITH_PARAMS HUD 0 0 INSERT_AT_TAIL 5\nEND_FRAME\n");
    compile_scripts("scriptlanguage.txt");
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    const std::string listing = folder.read_file("zentha/processed_scripts_test.txt");
    EXPECT_NE(std::string::npos, listing.find("CREATE_CHILD_WITH_PARAMS [HEALTH]HUD 0 0 INSERT_AT_TAIL 5  //"))
        << listing;
    free_script_data();
}
