/*
 * Checks how the loader turns a text file into the global table of source lines and words, by
 * writing small files to a temporary folder, loading them and reading the table back. Both load
 * flags at 0 read a language file, whose words keep their punctuation; both at 1 read a script,
 * where punctuation is split off, defines are applied and labels go into the LABEL word list.
 * Every load starts the table anew, so a file's lines have to be checked before the next load.
 * Faults turn up as recorded messages while the reading goes on.
 */
#include <gtest/gtest.h>

#include "tests/compiler/front_fixture.h"

// A script is read after a language file that made the LABEL list.
static void load_script_text(const TempFolder &folder, const std::string &text)
{
    // LIST_ZERO takes index 0 so that LABEL gets index 1: labels added to list 0 by mistake would
    // then show up in LIST_ZERO.
    run_language_text(folder, "#CREATE_EMTPY_LIST LIST_ZERO 9\n#CREATE_EMTPY_LIST LABEL 1\n#INTERPRET_DIR\n");
    folder.write_file("proj/scripts/test.txt", text);
    // The messages about bad defines quote this name, not the path given to the loader, so it is
    // set before the load.
    set_current_script_name("SCRIPTS/TEST.TXT");
    load_script_source("proj/SCRIPTS/TEST.TXT", 1, 1);
}

TEST(ScriptSource, LanguageFileKeepsPunctuationAndDefineLines)
{
    TempFolder folder;
    reset_front_end();
    folder.write_file("lang.txt", "  #command_syntax_list  // starts the list\n"
                                  "\t(>I@Q) command:if variable(target)[V], compare_operation\n"
                                  "// only a comment\n"
                                  "\n"
                                  "#define SPEED 5\n");
    load_script_source("lang.txt", 0, 0);
    // Five lines of text leave three entries, as the comment line and the blank one take none.
    ASSERT_EQ(3, source_line_count);
    EXPECT_EQ("#COMMAND_SYNTAX_LIST", line_words(0));
    EXPECT_EQ("(>I@Q)|COMMAND:IF|VARIABLE(TARGET)[V],|COMPARE_OPERATION", line_words(1));
    EXPECT_EQ("#DEFINE|SPEED|5", line_words(2));
    // -1 marks a word that no define replaced.
    EXPECT_EQ(-1, source_lines[1].words[0].define_index_1);
}

TEST(ScriptSource, ScriptsSplitPunctuationCutCommentsAndCollectLabels)
{
    TempFolder folder;
    load_script_text(folder, ".TOP\n"
                             "if x > 3, y // tail\n"
                             "   // a comment line does not count\n"
                             "call(a,b)\n"
                             ".middle\n"
                             "end\n"
                             "#pragma anything\n"
                             ".bottom\n");
    // Labels, comment lines and unknown # lines take no entry of their own, which is why eight
    // lines of text leave three.
    ASSERT_EQ(3, source_line_count);
    EXPECT_EQ("IF|X|>|3|Y", line_words(0));
    EXPECT_EQ("CALL|A|B", line_words(1));
    EXPECT_EQ("END", line_words(2));
    // Each label holds the index of the line above it (0 above the first).
    EXPECT_EQ("TOP=0 MIDDLE=1 BOTTOM=2", words_of("LABEL"));
    EXPECT_TRUE(get_recorded_messages().empty());

    // The next file starts with an empty LABEL list and no defines; the list
    // before it is never touched.
    folder.write_file("proj/scripts/other.txt", "#define A B\n.ONLY\nA\n");
    // The #define line takes no entry either, so ONLY still stands above the first line and gets
    // 0.
    load_script_source("proj/scripts/other.txt", 1, 1);
    EXPECT_EQ("ONLY=0", words_of("LABEL"));
    EXPECT_EQ("", words_of("LIST_ZERO"));
    folder.write_file("proj/scripts/third.txt", "A\n");
    load_script_source("proj/scripts/third.txt", 1, 1);
    // A stays A here: the define from the file before would have made it B.
    EXPECT_EQ("A", line_words(0));
    EXPECT_EQ(0, define_count);
}

TEST(ScriptSource, DefinesSubstituteWordsAndHalvesOfDottedWords)
{
    TempFolder folder;
    load_script_text(folder, "SPEED -SPEED !SPEED\n"
                             "#define SPEED 5\n"
                             "#define A B\n"
                             "SPEED -SPEED !SPEED - A.A A.X.A -!SPEED\n"
                             "#DEFINE SPEED 7 extra words\n"
                             "SPEED 5.5\n");
    ASSERT_EQ(3, source_line_count);
    EXPECT_EQ("SPEED|-SPEED|!SPEED", line_words(0));
    // One leading - or ! is set aside while the rest is looked up, so -!SPEED finds nothing. A
    // dotted word is split at its first dot: A.X.A becomes the halves A and X.A, and just the
    // first is a define.
    EXPECT_EQ("5|-5|!5|-|B.B|B.X.A|-!SPEED", line_words(1));
    const SourceWord *w = source_lines[1].words;
    // The first index is for the whole word or the half before the dot, the second for the half
    // after it. SPEED is define 0 and A is define 1.
    EXPECT_EQ(0, w[1].define_index_1);
    EXPECT_EQ(-1, w[1].define_index_2);
    EXPECT_EQ(-1, w[3].define_index_1);
    EXPECT_EQ(1, w[4].define_index_1);
    EXPECT_EQ(1, w[4].define_index_2);
    EXPECT_EQ(1, w[5].define_index_1);
    EXPECT_EQ(-1, w[5].define_index_2);
    // A second define of the same name rules from its own line on.
    EXPECT_EQ("7|5.5", line_words(2));
    // The second SPEED is added as define 2 and the first one keeps its entry, so the words
    // already read still point at the right define.
    EXPECT_EQ(2, source_lines[2].words[0].define_index_1);
    EXPECT_STREQ("SPEED", get_define_name(2));
    EXPECT_STREQ("", get_define_name(3));
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST(ScriptSource, BadDefinesAndMissingFilesAreReportedAndReadingGoesOn)
{
    TempFolder folder;
    // 64 characters are one too many for a define's name; the define is refused whole, not cut,
    // and define_count stays 0.
    std::string too_long(64, 'N');
    load_script_text(folder, "#DEFINE\n#DEFINE LONELY\n#DEFINE " + too_long + " 1\nLONELY\n");
    EXPECT_EQ(0, define_count);
    EXPECT_EQ("LONELY", line_words(0));
    const auto &messages = get_recorded_messages();
    ASSERT_EQ(3u, messages.size());
    EXPECT_EQ("#DEFINE MISSING 2 ARGUMENTS IN SCRIPT 'SCRIPTS/TEST.TXT' ON LINE 1", messages[0]);
    EXPECT_EQ("#DEFINE MISSING 1 ARGUMENT AFTER '#DEFINE LONELY' IN SCRIPT 'SCRIPTS/TEST.TXT' ON LINE 2", messages[1]);
    EXPECT_TRUE(has_message_containing(too_long));

    clear_recorded_messages();
    load_script_source("proj/scripts/missing.txt", 1, 1);
    // A missing file leaves an empty table, not the lines of the script loaded before it.
    EXPECT_EQ(0, source_line_count);
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("ERROR! SCRIPT 'proj/scripts/missing.txt' NOT FOUND FOR LOADING! YOU FLIPPIN' MUPPET!",
              get_recorded_messages()[0]);
}

TEST(ScriptSource, DefineTableHoldsAtMost1024)
{
    TempFolder folder;
    std::string text;
    // D0 to D1025 are two more than the table takes: D1023 is the last one kept, while D1024 and
    // D1025 are refused. The first refusal is a message, the second a logged repeat.
    for (int i = 0; i < 1026; i++) text += "#DEFINE D" + std::to_string(i) + " " + std::to_string(i) + "\n";
    text += "D1023 D1024\n";
    load_script_text(folder, text);
    EXPECT_EQ(MAX_DEFINES, define_count);
    EXPECT_EQ("1023|D1024", line_words(0));
    EXPECT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ(1u, get_recorded_kind_repeats().size()) << "the second define of the same fault is logged";
    EXPECT_TRUE(has_message_containing("TOO MANY #DEFINES"));
}

TEST(ScriptSource, LabelsWithoutALabelListTouchNoList)
{
    TempFolder folder;
    // FIRST is list 0, the index an unset label list also has, so a label stored without checking
    // that LABEL exists would land in it.
    run_language_text(folder, "#AUTONUMBER FIRST 0\nKEEP\n#END\n#INTERPRET_DIR\n");
    folder.write_file("s.txt", ".HERE\nGO\n");
    load_script_source("s.txt", 1, 1);
    EXPECT_EQ("KEEP=0", words_of("FIRST"));
    EXPECT_EQ(1, source_line_count);
    EXPECT_TRUE(has_message_containing("LABEL 'HERE'"));
}

TEST(ScriptSource, OverlongLinesAreReadAsSeveralLines)
{
    TempFolder folder;
    std::string long_word(1500, 'W');
    load_script_text(folder, long_word + "\nNEXT\n");
    ASSERT_EQ(3, source_line_count);
    // A piece holds at most 1023 characters, so the 1500 are read as 1023 and 477, each as a line
    // of its own.
    EXPECT_EQ(std::string(1023, 'W'), line_words(0));
    EXPECT_EQ(std::string(477, 'W'), line_words(1));
    EXPECT_EQ("NEXT", line_words(2));
}
