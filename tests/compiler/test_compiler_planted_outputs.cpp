// The compile's outputs with something planted where they go, as a project
// unpacked from someone else's archive may hold: a pipe at an output read
// back before it is appended to (in a prepare, whose output set leaves
// such a name where it is), a link at an appended header or at a whole
// output's temporary name. Each output gives its own message or is
// written whole, nothing waits, and no link's target is written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/files.h"
#include "tests/compiler/back_fixture.h"
#include "tests/support/hang_guard.h"

namespace {

const char COMPILE_VICTIM[] = "outside/victim.txt";
const char COMPILE_VICTIM_TEXT[] = "not the compile's to write\n";

TEST(CompilerPlantedOutputs, EachOutputGivesItsAnswerAndNoneWaitsOrWritesThroughALink)
{
    TempFolder folder;
    folder.write_file(COMPILE_VICTIM, COMPILE_VICTIM_TEXT);
    folder.write_file(std::string(BACK_PROJECT) + "/keep.txt", "");
    std::string victim = folder.path() + "/" + COMPILE_VICTIM;
    ASSERT_EQ(0, mkfifo(BACK_PROJECT "/processed_scripts_test.txt", 0600));
    ASSERT_EQ(0, mkfifo(BACK_PROJECT "/global_parameter_list.txt", 0600));
    ASSERT_EQ(0, symlink(victim.c_str(), "scripting_enums.h"));
    ASSERT_EQ(0, symlink(victim.c_str(), "scripting_cases.h"));
    ASSERT_EQ(0, symlink(victim.c_str(), "SYNTAX_OUT.TXT.new"));
    std::string language = back_language_text();
    language.insert(language.find("#INTERPRET_DIR"), "#OUTPUT_ENUMS SPRITES P_\n"
                                                     "#OUTPUT_CASES SPRITES NONE\n"
                                                     "#ADD_TO_GLOBAL_PARAMETER_LIST SPRITES\n"
                                                     "#END_GLOBAL_PARAMETER_LIST\n"
                                                     "#OUTPUT_COMMAND_SYNTAX_LIST syntax_out.txt\n");
    HangAlarm guard("a pipe planted at an output");
    reset_back_end();
    debug_mode = 1;
    // As a prepare compiles: every output of the project folder staged.
    open_output_set(BACK_PROJECT);
    folder.write_file("scriptlanguage.txt", language);
    folder.write_file(std::string(BACK_PROJECT) + "/SCRIPTS/MAIN.TXT", "END_FRAME\n");
    compile_scripts("scriptlanguage.txt");
    drop_output_set();
    debug_mode = 0;

    for (const char *message : {"TO PROCESSED SCRIPT FILE", "Could not append to Global Parameter List!",
                                "CANNOT OUTPUT ENUMS! AS BLOODY USUAL...", "CANNOT OUTPUT CASES!"})
        EXPECT_TRUE(has_message_containing(message)) << message << "\n" << recorded_messages_text();
    EXPECT_EQ(COMPILE_VICTIM_TEXT, folder.read_file(COMPILE_VICTIM));
    struct stat st;
    EXPECT_TRUE(lstat("SYNTAX_OUT.TXT", &st) == 0 && S_ISREG(st.st_mode));
    EXPECT_NE(std::string::npos, folder.read_file("SYNTAX_OUT.TXT").find("COMMAND:END_FRAME"));
    EXPECT_FALSE(entry_exists("SYNTAX_OUT.TXT.new"));
}

}  // namespace
