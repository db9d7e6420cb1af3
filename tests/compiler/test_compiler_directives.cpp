/*
 * Runs small script language texts in a temporary folder and compares the word lists, recorded
 * messages and output files they leave. Some tests run only the directives, through
 * run_language_text or load_language_file, while others call compile_scripts for the whole path to
 * proj/scriptfile.tsl and its listing. The parameter-list files written by a compile are also
 * loaded again through the run-time functions and compared with the word lists. Word lists,
 * messages, project_name, debug_mode and prepare_run are global, so tests that drive the compiler
 * directly begin with reset_front_end, and a test that sets a mode puts it back to 0.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "compiler/gpl_files.h"
#include "core/files.h"
#include "core/word_lists.h"
#include "tests/compiler/front_fixture.h"

// words_of shows a list as WORD=number pairs and a list that does not exist as "(none)". The
// keyword "#CREATE_EMTPY_LIST" is spelled this way wherever it is used; a text with another
// spelling would be an unknown line and be passed over without a message.
TEST(LanguageDirectives, ConsumptionRuleAndPassedOverLines)
{
    TempFolder folder;
    folder.write_file("proj/FIRST.TXT", "one\n");
    run_language_text(folder, "#LIST_FILE FIRST 1\n"
                              "#AUTONUMBER SECOND 2\nA\n#END\n"
                              "#AUTONUMBER THIRD 3\nB\n#END\n"
                              "#END\n"
                              "#UNKNOWN_DIRECTIVE X 1\n"
                              "NOT_A_DIRECTIVE\n"
                              "#CREATE_EMTPY_LIST FOURTH 4\n"
                              "#INTERPRET_DIR\n"
                              "#CREATE_EMTPY_LIST AFTER 5\n");
    // A directive right after a file list and right after an inline "#END"
    // both run; a stray "#END" and unknown lines are passed over.
    EXPECT_EQ("ONE=0", words_of("FIRST"));
    EXPECT_EQ("A=0", words_of("SECOND"));
    EXPECT_EQ("B=0", words_of("THIRD"));
    // This list has no words to show, so its number is what proves that the directive ran after
    // the unknown lines.
    EXPECT_EQ(4, word_lists[find_word_list("FOURTH")].number);
    // AFTER stands below #INTERPRET_DIR, which ends the directives, so the list is never made.
    EXPECT_EQ("(none)", words_of("AFTER"));
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST(LanguageDirectives, MissingEndsStopAtTheLastLine)
{
    TempFolder folder;
    run_language_text(folder, "#CREATE_EMTPY_LIST FIRST 1\n#AUTONUMBER OPEN 2\nA\n#INTERPRET_DIR\n");
    // The block runs to the last line, which is also where #INTERPRET_DIR is.
    EXPECT_EQ("A=0 #INTERPRET_DIR=1", words_of("OPEN"));
    // The block has swallowed #INTERPRET_DIR as its word 1, and the missing end is reported by the
    // name of the list.
    EXPECT_TRUE(has_message_containing("LIST 'OPEN' HAS NO #END"));

    run_language_text(folder, "#CREATE_EMTPY_LIST ONLY 1\n#COMMAND_SYNTAX_LIST\n() ONLY\n");
    // The last line still counts as a syntax entry although no #END follows it.
    EXPECT_EQ(1, command_syntax_count);
    EXPECT_TRUE(has_message_containing("#INTERPRET_DIR MISSING"));
}

// A directive that reads other lines (its block, a list file, a datatable
// source) names its own line for what it says of itself, and not the last
// line it read; a line is counted in the file, comments included.
TEST(LanguageDirectives, ADirectiveNamesItsOwnLineAfterTheLinesItRead)
{
    const struct {
        const char *language;
        std::vector<std::string> messages;
    } cases[] = {
        {"#LIST_NUMBERED_FILE PAIRS 2\n// a comment is a line of the file\n#LIST_FILE MISSING 3\n#INTERPRET_DIR\n",
         {"NUMBERED LINE '7' HAS NO WORD FOR LIST 'PAIRS' IN SCRIPT 'LANGUAGE FILE' ON LINE 1",
          "ERROR! FILE 'MISSING.TXT' NOT FOUND FOR LISTING! IN SCRIPT 'LANGUAGE FILE' ON LINE 3"}},
        {"#NUMBERED OPEN 2\n1 A\n\n2\n",
         {"NUMBERED LINE '2' HAS NO WORD FOR LIST 'OPEN' IN SCRIPT 'LANGUAGE FILE' ON LINE 4",
          "LIST 'OPEN' HAS NO #END IN SCRIPT 'LANGUAGE FILE' ON LINE 1",
          "#INTERPRET_DIR MISSING: DIRECTIVES END AT THE LAST LINE IN SCRIPT 'LANGUAGE FILE' ON LINE 4"}},
        {"#CREATE_EMTPY_LIST ONLY 1\n#COMMAND_SYNTAX_LIST\n() ONLY\n() ONLY ONLY\n",
         {"COMMAND SYNTAX LIST HAS NO #END IN SCRIPT 'LANGUAGE FILE' ON LINE 2",
          "#INTERPRET_DIR MISSING: DIRECTIVES END AT THE LAST LINE IN SCRIPT 'LANGUAGE FILE' ON LINE 4"}},
        // The datatable source A is read between the two directives' messages
        // of the one it lacks.
        {"#LIST_DIR DATATABLES 10 .TXT\n#AUTONUMBER DATATABLES 10\nGONE\n#END\n"
         "#LIST_INDEX_LIST DATATABLE_LABELS 11 DATATABLES\n\n#INTERPRET_DATATABLES DATATABLES\n#INTERPRET_DIR\n",
         {"ERROR! FILE 'DATATABLES/GONE.TXT' NOT FOUND FOR LISTING! IN SCRIPT 'LANGUAGE FILE' ON LINE 5",
          "ERROR! FILE 'DATATABLES/GONE.TXT' NOT FOUND FOR LISTING! IN SCRIPT 'LANGUAGE FILE' ON LINE 7"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        TempFolder folder;
        // The entry 7 has no word and gives the first case its message; the entry 3 is well formed
        // and stays silent.
        folder.write_file("proj/PAIRS.TXT", "3 three\n7\n");
        // Four lines long, so a line number left over from reading it would be 4 and not the 5 or
        // 7 that the last case expects.
        folder.write_file("proj/DATATABLES/A.TXT", "#SIZE 1\n#DATA 1\n#DATA 2\n#DATA 3\n");
        run_language_text(folder, c.language);
        // Joins both recorded lists, the messages first and the repeats after them. An expected
        // list must therefore hold everything recorded, in that order, and one message too many
        // fails the test.
        std::vector<std::string> said = get_recorded_messages();
        for (const std::string &repeat : get_recorded_kind_repeats()) said.push_back(repeat);
        EXPECT_EQ(c.messages, said);
    }
}

TEST(LanguageDirectives, DebugOnlyDirectivesDoNothingOutsideDebugMode)
{
    TempFolder folder;
    const std::string text =
        "#AUTONUMBER ITEMS 1\nA\nB\n#END\n#START_C_DEFINE_FILE\n#OUTPUT_ENUMS ITEMS P_\n#OUTPUT_CASES ITEMS NONE\n"
        "#COMMAND_SYNTAX_LIST\n() ITEMS\n#END\n#OUTPUT_COMMAND_SYNTAX_LIST syntax_out.txt\n"
        "#OUTPUT_UNUSED_COMMANDS_LIST\n#INTERPRET_DIR\n";
    // The old content shows whether #START_C_DEFINE_FILE touched the file; with debug_mode 0 it
    // must survive.
    folder.write_file("scripting_enums.h", "old");
    debug_mode = 0;
    run_language_text(folder, text);
    EXPECT_EQ("old", folder.read_file("scripting_enums.h"));
    EXPECT_FALSE(file_exists("scripting_cases.h"));
    EXPECT_FALSE(file_exists("SYNTAX_OUT.TXT"));

    // The same text in the same folder now writes all three files, so the mode alone makes the
    // difference. The name syntax_out.txt comes out in capitals on disk.
    debug_mode = 1;
    run_language_text(folder, text);
    // Put back before the checks, so that no later test inherits debug mode.
    debug_mode = 0;
    EXPECT_NE(std::string::npos, folder.read_file("scripting_enums.h").find("P_A = 0"));
    EXPECT_TRUE(file_exists("scripting_cases.h"));
    EXPECT_TRUE(file_exists("SYNTAX_OUT.TXT"));
}

TEST(GlobalParameterLists, FilesAreWrittenExactly)
{
    TempFolder folder;
    folder.write_file("proj/sprites/ship.bmp", "x");
    // Must be gone from the result: #START_GLOBAL_PARAMETER_LIST begins the file anew.
    folder.write_file("proj/global_parameter_list.txt", "stale\n");
    run_language_text(folder,
                      "#AUTONUMBER SCRIPTS 8\nA\nB\n#END\n#LIST_DIR SPRITES 4 .BMP\n#CREATE_EMTPY_LIST EMPTY 3\n"
                      "#START_GLOBAL_PARAMETER_LIST\n#ADD_TO_GLOBAL_PARAMETER_LIST SCRIPTS\n"
                      "#ADD_TO_GLOBAL_PARAMETER_LIST SPRITES\n#ADD_TO_GLOBAL_PARAMETER_LIST EMPTY\n"
                      "#ADD_TO_GLOBAL_PARAMETER_LIST NOWHERE\n#ADD_TO_GLOBAL_PARAMETER_LIST SCRIPTS\n"
                      "#END_GLOBAL_PARAMETER_LIST\n#INTERPRET_DIR\n");
    // Only the list made by #LIST_DIR has an EXTENSION line. An empty list still gets its block, a
    // list named twice is written twice, and the unknown NOWHERE leaves no trace here, only a
    // message.
    EXPECT_EQ("#PARAMETER LIST NAME = SCRIPTS\n#PARAMETER LIST SIZE = 2\nA = 0\nB = 1\n\n"
              "#PARAMETER LIST NAME = SPRITES\n#PARAMETER LIST EXTENSION = .BMP\n#PARAMETER LIST SIZE = 1\n"
              "SHIP = 0\n\n"
              "#PARAMETER LIST NAME = EMPTY\n#PARAMETER LIST SIZE = 0\n\n"
              "#PARAMETER LIST NAME = SCRIPTS\n#PARAMETER LIST SIZE = 2\nA = 0\nB = 1\n\n"
              "#END_OF_PARAMETER_LIST\n",
              folder.read_file("proj/global_parameter_list.txt"));
    // The total counts entries, not lists: 2 for SCRIPTS, 1 for SPRITES, 0 for EMPTY and 2 for
    // SCRIPTS again.
    EXPECT_EQ("5\n", folder.read_file("proj/gpl_list_size.txt"));
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_TRUE(has_message_containing("'NOWHERE'"));

    // Read back by the run time, equal.
    clear_parameter_lists();
    load_parameter_lists();
    // The loader keeps the repeated SCRIPTS block as a list of its own, hence 4 and not 3.
    EXPECT_EQ(4, get_parameter_list_count());
    EXPECT_STREQ(".BMP", get_parameter_list_extension("SPRITES"));
    EXPECT_EQ(1, get_parameter_list_size("SPRITES"));
    EXPECT_STREQ("SHIP", get_parameter_entry_name_at("SPRITES", 0));
    EXPECT_EQ(1, get_parameter_entry_value(find_parameter_entry_in_list("SCRIPTS", "B")));
    EXPECT_EQ(0, get_parameter_list_size("EMPTY"));
    clear_parameter_lists();

    // Without a start, blocks go after those of the earlier run and the total
    // starts from 0.
    run_language_text(folder, "#AUTONUMBER MORE 1\nC\n#END\n#ADD_TO_GLOBAL_PARAMETER_LIST MORE\n"
                              "#END_GLOBAL_PARAMETER_LIST\n#INTERPRET_DIR\n");
    // The earlier end line stays in the file with the new block straight after it, so the file now
    // holds two end lines.
    std::string text = folder.read_file("proj/global_parameter_list.txt");
    EXPECT_NE(std::string::npos,
              text.find("#END_OF_PARAMETER_LIST\n#PARAMETER LIST NAME = MORE\n#PARAMETER LIST SIZE = 1\nC = 0\n\n"
                        "#END_OF_PARAMETER_LIST\n"));
    // Only the one entry of MORE; the 5 of the earlier run are not carried over, although their
    // blocks are still in the file.
    EXPECT_EQ("1\n", folder.read_file("proj/gpl_list_size.txt"));
}

// A prepare's compile writes the word-list files only from its own block:
// one that lacks the block, or its start or its end line, is named and
// leaves the earlier files as they were (never grown, never ended again).
TEST(GlobalParameterLists, AStrictCompileWritesOnlyAWholeBlock)
{
    const std::string lists = "#AUTONUMBER L 1\nA\n#END\n";
    // Size 0 marks this as the earlier file, since a compile of the list L would write size 1.
    const std::string old_list = "#PARAMETER LIST NAME = L\n#PARAMETER LIST SIZE = 0\n\n#END_OF_PARAMETER_LIST\n";
    const struct {
        const char *block;
        const char *message;  // "" for silence
    } cases[] = {
        {"", "THE LANGUAGE FILE 'scriptlanguage.txt' HAS NO #START_GLOBAL_PARAMETER_LIST ... "
             "#END_GLOBAL_PARAMETER_LIST BLOCK: IT WRITES NO WORD LISTS FOR THE GAME"},
        {"#ADD_TO_GLOBAL_PARAMETER_LIST L\n#ADD_TO_GLOBAL_PARAMETER_LIST L\n#END_GLOBAL_PARAMETER_LIST\n",
         "THE LANGUAGE FILE 'scriptlanguage.txt' HAS NO #START_GLOBAL_PARAMETER_LIST BEFORE THIS LINE: ITS WORD "
         "LISTS WOULD GO ON AN EARLIER RUN'S FILE IN SCRIPT 'LANGUAGE FILE' ON LINE 4"},
        {"#START_GLOBAL_PARAMETER_LIST\n#ADD_TO_GLOBAL_PARAMETER_LIST L\n",
         "THE LANGUAGE FILE 'scriptlanguage.txt' HAS NO #END_GLOBAL_PARAMETER_LIST AFTER THIS LINE: ITS WORD "
         "LISTS HAVE NO END AND NO SIZE IN SCRIPT 'LANGUAGE FILE' ON LINE 4"},
        {"#START_GLOBAL_PARAMETER_LIST\n#END_GLOBAL_PARAMETER_LIST\n#ADD_TO_GLOBAL_PARAMETER_LIST L\n",
         "THE LANGUAGE FILE 'scriptlanguage.txt' HAS NO #START_GLOBAL_PARAMETER_LIST BEFORE THIS LINE: ITS WORD "
         "LISTS WOULD GO ON AN EARLIER RUN'S FILE IN SCRIPT 'LANGUAGE FILE' ON LINE 6"},
        {"#START_GLOBAL_PARAMETER_LIST\n#ADD_TO_GLOBAL_PARAMETER_LIST L\n#END_GLOBAL_PARAMETER_LIST\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.block);
        TempFolder folder;
        folder.write_file("proj/global_parameter_list.txt", old_list);
        folder.write_file("proj/gpl_list_size.txt", "0\n");
        reset_front_end();
        folder.write_file("scriptlanguage.txt", lists + c.block + "#INTERPRET_DIR\n");
        // Switches on the strict rules for this one load. It is cleared right after, before any
        // check can leave the test.
        prepare_run = 1;
        load_language_file("scriptlanguage.txt");
        prepare_run = 0;
        // The whole block is the only silent case, and its size file holds 1 for the single word
        // A.
        if (c.message[0] == '\0') {
            EXPECT_TRUE(get_recorded_messages().empty());
            EXPECT_EQ("1\n", folder.read_file("proj/gpl_list_size.txt"));
            continue;
        }
        // One message is enough: the second case has two lines that add a list and an end line,
        // all without a start, and only the first is named.
        ASSERT_EQ(1u, get_recorded_messages().size());
        EXPECT_EQ(c.message, get_recorded_messages()[0]);
        // Only a block without its end was started: its start removed them.
        if (strstr(c.block, "#START") == c.block) continue;
        // Reached by the empty block and by the one that opens with a line adding a list; cases
        // opening with #START have already moved on to the next.
        EXPECT_EQ(old_list, folder.read_file("proj/global_parameter_list.txt"));
        EXPECT_EQ("0\n", folder.read_file("proj/gpl_list_size.txt"));
    }
}

TEST(GlobalParameterLists, UnwritableFilesAreReported)
{
    TempFolder folder;
    // A folder in place of each file makes both unwritable.
    mkdir("proj", 0755);
    mkdir("proj/global_parameter_list.txt", 0755);
    mkdir("proj/gpl_list_size.txt", 0755);
    run_language_text(folder, "#AUTONUMBER L 1\nA\n#END\n#ADD_TO_GLOBAL_PARAMETER_LIST L\n"
                              "#END_GLOBAL_PARAMETER_LIST\n#INTERPRET_DIR\n");
    const auto &messages = get_recorded_messages();
    // Each failed step reports for itself and the next still runs: the list's block, the end line,
    // then the size.
    ASSERT_EQ(3u, messages.size());
    EXPECT_EQ("Could not append to Global Parameter List!", messages[0]);
    EXPECT_EQ("Could not append an end to Global Parameter List.", messages[1]);
    EXPECT_EQ("Could not output GPL list size.", messages[2]);
    // The word is counted even though its block could not be written.
    EXPECT_EQ(1, global_parameter_list_total);
}

TEST(CompileScripts, MissingLanguageFileOnlyDeletesTheListing)
{
    TempFolder folder;
    reset_front_end();
    folder.write_file("proj/processed_scripts_test.txt", "old");
    folder.write_file("proj/scriptfile.tsl", "keep");
    // False does not mean failure: the compiles below that succeed return it as well. What tells
    // the cases apart is the files and messages.
    EXPECT_FALSE(compile_scripts("scriptlanguage.txt"));
    // The old listing is deleted even though there is nothing to compile, while scriptfile.tsl is
    // left as it was.
    EXPECT_FALSE(file_exists("proj/processed_scripts_test.txt"));
    EXPECT_EQ("keep", folder.read_file("proj/scriptfile.tsl"));
    EXPECT_TRUE(get_recorded_messages().empty());
}

// Describes two commands: WAIT, number 0, without arguments, and SET, number 1, with a variable
// and a number. The syntax lines refer to COMMAND, VARIABLE and NUMBER, so those lists come first.
static const char *SMALL_LANGUAGE =
    "#CREATE_EMTPY_LIST LABEL 1\n#CREATE_EMTPY_LIST NUMBER 2\n#CREATE_EMTPY_LIST OFFSET 3\n"
    "#NUMBERED COMMAND -4\n0 WAIT\n1 SET\n#END\n"
    "#AUTONUMBER VARIABLE -12\nX\nY\n#END\n"
    "#LIST_DIR SCRIPTS 8 .TXT\n"
    "#COMMAND_SYNTAX_LIST\n() COMMAND:WAIT\n() COMMAND:SET VARIABLE NUMBER\n#END\n"
    "#INTERPRET_DIR\n";

// Reads little-endian ints whatever the host's byte order. Each byte goes through uint8_t because
// char may be signed, and the top one through uint32_t so that shifting a byte of 128 or more by
// 24 does not overflow an int. The bytes FE FF FF FF give -2; one to three bytes left at the end
// are ignored.
static std::vector<int32_t> read_ints(const std::string &bytes)
{
    std::vector<int32_t> values(bytes.size() / 4);
    for (size_t i = 0; i < values.size(); i++)
        values[i] = (int32_t)((uint8_t)bytes[4 * i] | (uint8_t)bytes[4 * i + 1] << 8 | (uint8_t)bytes[4 * i + 2] << 16 |
                              (uint32_t)(uint8_t)bytes[4 * i + 3] << 24);
    return values;
}

TEST(CompileScripts, CompilesEveryScriptInListOrder)
{
    TempFolder folder;
    reset_front_end();
    folder.write_file("scriptlanguage.txt", SMALL_LANGUAGE);
    // Three compiled lines, since #DEFINE only gives N its value and makes no line of its own.
    folder.write_file("proj/scripts/startup.txt", "#DEFINE N 7\nSET X N\nWAIT\nSET Y 2\n");
    folder.write_file("proj/scripts/Enemy.txt", "WAIT\nWAIT\n");
    EXPECT_FALSE(compile_scripts("scriptlanguage.txt"));
    EXPECT_TRUE(get_recorded_messages().empty());
    // ENEMY sorts before STARTUP: script 0 starts at line 0, script 1 at 2.
    std::vector<int32_t> file = read_ints(folder.read_file("proj/scriptfile.tsl"));
    // Stops the test before the indexing below could read past a short file.
    ASSERT_GE(file.size(), 6u);
    // Two scripts, then five lines in all: two of ENEMY and three of STARTUP. The lines where the
    // scripts start follow from index 4 on.
    EXPECT_EQ(2, file[1]);
    EXPECT_EQ(5, file[2]);
    EXPECT_EQ(0, file[4]);
    EXPECT_EQ(2, file[5]);
    std::string listing = folder.read_file("proj/processed_scripts_test.txt");
    EXPECT_EQ(0u, listing.find("ENEMY\n\n"));
    EXPECT_NE(std::string::npos, listing.find("STARTUP\n\n"));
}

TEST(CompileScripts, MissingScriptFilesAndMissingScriptsListAreReported)
{
    TempFolder folder;
    reset_front_end();
    // Nothing is written into proj beforehand in this test, so the folder has to be made for the
    // output.
    mkdir("proj", 0755);
    folder.write_file("scriptlanguage.txt", "#AUTONUMBER SCRIPTS 8\nSTARTUP\n#END\n#INTERPRET_DIR\n");
    compile_scripts("scriptlanguage.txt");
    // A list made by another directive has the extension "UNSET".
    EXPECT_TRUE(has_message_containing("ERROR! SCRIPT 'proj/SCRIPTS/STARTUPUNSET' NOT FOUND FOR LOADING!"));

    clear_recorded_messages();
    // OTHER has the same number 8 that SCRIPTS had, which shows that the list is looked up by its
    // name and not by its number.
    folder.write_file("scriptlanguage.txt", "#AUTONUMBER OTHER 8\nSTARTUP\n#END\n#INTERPRET_DIR\n");
    compile_scripts("scriptlanguage.txt");
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_TRUE(has_message_containing("NO 'SCRIPTS' WORD LIST"));
    // Without scripts the file is still written, as four ints and nothing more; the first script's
    // start would be the fifth.
    EXPECT_EQ(16u, folder.read_file("proj/scriptfile.tsl").size());
}

TEST(CompileScripts, SampleGameCompilesCleanlyAndItsListsReadBackEqual)
{
    TempFolder folder(true);
    reset_front_end();
    // Set after reset_front_end; the output is then expected under zentha/ and not under proj/.
    strcpy(project_name, "zentha");
    EXPECT_FALSE(compile_scripts(LANGUAGE_FILE_NAME));
    // Fails once per message, so that a broken compile shows all of them and not just a count.
    for (const std::string &message : get_recorded_messages()) ADD_FAILURE() << message;
    EXPECT_TRUE(file_exists("zentha/scriptfile.tsl"));

    clear_parameter_lists();
    load_parameter_lists();
    // Without this, an empty load would skip the loop below and pass.
    ASSERT_GT(get_parameter_list_count(), 0);
    for (int l = 0; l < get_parameter_list_count(); l++) {
        const char *name = get_parameter_list_name(l);
        int index = find_word_list(name);
        ASSERT_GE(index, 0) << name;
        const WordList &list = word_lists[index];
        // Has to stop the test on a mismatch, since the loop below indexes the loaded entries by
        // the word list's count.
        ASSERT_EQ(list.count, get_parameter_list_size(name)) << name;
        // Lists not made from a folder are written without an EXTENSION line and must read back
        // with an empty one.
        EXPECT_STREQ(list.is_directory ? list.extension : "", get_parameter_list_extension(name)) << name;
        int first = 0, end = 0;
        // The entries of all lists share one index space: entry i of this list is first + i, not
        // i.
        get_parameter_list_range(name, &first, &end);
        for (int i = 0; i < list.count; i++) {
            EXPECT_STREQ(list.words[i].text, get_parameter_entry_name(first + i)) << name;
            EXPECT_EQ(list.values[i], get_parameter_entry_value(first + i)) << name;
        }
    }
    clear_parameter_lists();
}
