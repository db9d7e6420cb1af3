/*
 * Checks the language-file directives that build word lists: words written inline, read from a
 * file, taken from a folder's file names, or gathered from the files that another list names. Each
 * test writes its project files first, then runs a language text, whose directives are carried out
 * in order, and reads the global word_lists table back. A directive that names an existing list
 * extends it, so the order of directives decides both the words and their values. Faulty input is
 * reported through recorded messages, and the directives after it still run. The last test calls
 * the lookups directly with indexes that name no list.
 */
#include <gtest/gtest.h>

#include "compiler/datatables.h"
#include "tests/compiler/front_fixture.h"

TEST(CompilerWordLists, InlineDirectivesNumberAndExtendLists)
{
    TempFolder folder;
    run_language_text(folder, "#AUTONUMBER COLOURS 7\nRED\nGREEN  ignored words\n#END\n"
                              "#NUMBERED COMMAND -4\n10 GOTO\n-3 BACK\n5\n#END\n"
                              "#BOOLEAN_AUTONUMBERED BITS 3\nA\nB\n#END\n"
                              "#AUTONUMBER COLOURS 99\nBLUE\n#END\n"
                              "#CREATE_EMTPY_LIST EMPTY 5.5\n"
                              "#INTERPRET_DIR\n");
    // An extended list numbers its new words from 0 again and keeps its number.
    EXPECT_EQ("RED=0 GREEN=1 BLUE=0", words_of("COLOURS"));
    // The number stays 7 although the second #AUTONUMBER COLOURS gives 99.
    EXPECT_EQ(7, word_lists[find_word_list("COLOURS")].number);
    EXPECT_EQ("GOTO=10 BACK=-3", words_of("COMMAND"));
    EXPECT_EQ(-4, word_lists[find_word_list("COMMAND")].number);
    // The doubling counter starts at 0, so every word is 0.
    EXPECT_EQ("A=0 B=0", words_of("BITS"));
    EXPECT_EQ("", words_of("EMPTY"));
    // Just the whole part of 5.5 is read, as the number ends at the first character that is not a
    // digit.
    EXPECT_EQ(5, word_lists[find_word_list("EMPTY")].number);
    // COLOURS, COMMAND, BITS and EMPTY; extending COLOURS makes no fifth list.
    EXPECT_EQ(4, word_list_count);
    // A list not made from a folder has the extension UNSET, which a later #LIST_DIR on the same
    // list will use.
    EXPECT_STREQ("UNSET", word_lists[0].extension);
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("NUMBERED LINE '5' HAS NO WORD FOR LIST 'COMMAND' IN SCRIPT 'LANGUAGE FILE' ON LINE 8",
              get_recorded_messages()[0]);
}

TEST(CompilerWordLists, DecimalValues)
{
    // Leading blanks and one sign are taken, then digits up to the first other character; text
    // without digits gives 0. Values outside 32 bits stop at the nearest limit instead of
    // wrapping. The lowest limit is written as a subtraction because 2147483648 by itself does not
    // fit an int.
    const struct {
        const char *text;
        int value;
    } cases[] = {{"12", 12},
                 {"  -7x", -7},
                 {"+3", 3},
                 {"5.5", 5},
                 {"abc", 0},
                 {"", 0},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1}};
    for (const auto &c : cases) EXPECT_EQ(c.value, read_decimal_value(c.text)) << c.text;
}

TEST(CompilerWordLists, SpecialListsAreRegisteredWhenCreated)
{
    TempFolder folder;
    reset_front_end();
    // 0 is also the index of a real list, so it cannot tell whether a list was made; for LABEL
    // that is what label_list_exists is for.
    EXPECT_EQ(0, variable_list_index);
    EXPECT_FALSE(label_list_exists);
    run_language_text(folder, "#CREATE_EMTPY_LIST OTHER 0\n#CREATE_EMTPY_LIST NUMBER 2\n#CREATE_EMTPY_LIST LABEL 1\n"
                              "#AUTONUMBER VARIABLE -12\nX\n#END\n#AUTONUMBER VARIABLE -12\nY\n#END\n"
                              "#NUMBERED MATH_OPERATION -96\n1 +\n#END\n#INTERPRET_DIR\n");
    // Indexes follow the order of creation: OTHER is 0, NUMBER 1, LABEL 2, VARIABLE 3 and
    // MATH_OPERATION 4. The second VARIABLE block extends list 3 and leaves its index alone.
    EXPECT_EQ(1, number_list_index);
    EXPECT_EQ(2, label_list_index);
    EXPECT_TRUE(label_list_exists);
    EXPECT_EQ(3, variable_list_index);
    EXPECT_EQ(4, math_operation_list_index);
    // No SCRIPTS list was made, so its index is still 0, although list 0 is OTHER.
    EXPECT_EQ(0, scripts_list_index);
    EXPECT_EQ("X=0 Y=0", words_of("VARIABLE"));
}

TEST(CompilerWordLists, TextFilesSkipCommentsAndReadValueWordPairs)
{
    TempFolder folder;
    // One slash is enough to leave a line out: A/B and /x are skipped like the comment. Skipped
    // and blank lines use up no number, so BETA gets 1.
    folder.write_file("proj/words.txt", "alpha extra\n// comment\nA/B\n/x\n\n   \nbeta\n");
    folder.write_file("proj/PAIRS.TXT", "3 three\n-1 minus\n7\n");
    run_language_text(folder,
                      "#LIST_FILE WORDS 1\n#LIST_NUMBERED_FILE PAIRS 2\n#LIST_FILE MISSING 3\n#INTERPRET_DIR\n");
    EXPECT_EQ("ALPHA=0 BETA=1", words_of("WORDS"));
    EXPECT_EQ("THREE=3 MINUS=-1", words_of("PAIRS"));
    EXPECT_EQ("", words_of("MISSING"));
    EXPECT_TRUE(has_message_containing("NUMBERED LINE '7' HAS NO WORD FOR LIST 'PAIRS'"));
    EXPECT_TRUE(has_message_containing("ERROR! FILE 'MISSING.TXT' NOT FOUND FOR LISTING!"));
}

// A word-list file's lines are whatever they say: only a line cut short
// (longer than the reader takes, or by a NUL byte) and, in a numbered file,
// a value that does not read whole name the file damaged, once, with its
// line; the words are read as far as they go. An empty file, comments,
// blank lines and two-byte line ends stay silent.
TEST(CompilerWordLists, DamagedWordListFiles)
{
    // Texts with a NUL byte are built with an explicit length, because a string made from the
    // literal alone would end at that byte.
    struct Case {
        const char *what;
        const char *directive;
        std::string text;
        // nullptr leaves the words unchecked, as for the over-long line.
        const char *words;  // of the list WORDS
        const char *says;   // nullptr for silence
    } cases[] = {
        {"a NUL byte", "#LIST_FILE", std::string("ALPHA\nBE\0TA\nGAMMA\n", 17), "ALPHA=0 BE=1 GAMMA=2",
         "Word-list file 'WORDS.TXT' is damaged: a line holds a NUL byte, and what follows the byte was not read: "
         "remove the byte, and mend what the line lost (its line 2: 'BE'). It was read as far as it goes, and its "
         "file is left as it is."},
        {"an over-long line", "#LIST_FILE", "ALPHA\n" + std::string(70000, 'B') + "\nGAMMA\n", nullptr,
         "Word-list file 'WORDS.TXT' is damaged: a line is longer than 65535 characters, and its end was not read: "
         "shorten the line to what it should hold (its line 2: 'BBBB"},
        {"a value that does not read whole", "#LIST_NUMBERED_FILE", "3 THREE\n4x FOUR\n", "THREE=3 FOUR=4",
         "Word-list file 'WORDS.TXT' is damaged: its word's value '4X' is not a number from -2147483648 to "
         "2147483647: write the value as its field holds it (its line 2: '4X FOUR')"},
        {"a value beyond 32 bits", "#LIST_NUMBERED_FILE", "99999999999 BIG\n", "BIG=2147483647",
         "its word's value '99999999999' is not a number"},
        {"an empty file", "#LIST_FILE", "", "", nullptr},
        {"comments, blanks and line ends of two bytes", "#LIST_NUMBERED_FILE",
         "// pairs\r\n\r\n  \t\r\n1 ONE extra words\r\n-2\tTWO\r\nA/B\r\n", "ONE=1 TWO=-2", nullptr},
        {"any words at all", "#LIST_FILE", "#END OF FILE = ?\n!!\n", "#END=0 !!=1", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so that no file of the case before is left to be read.
        TempFolder folder;
        folder.write_file("proj/WORDS.TXT", c.text);
        run_language_text(folder, std::string(c.directive) + " WORDS 1\n#INTERPRET_DIR\n");
        if (c.words) {
            EXPECT_EQ(c.words, words_of("WORDS"));
        }
        if (!c.says) {
            EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
            continue;
        }
        // Exactly one message: a damaged file is named once, and its words are still added. For 4x
        // FOUR the digits before the x count, so FOUR gets 4.
        ASSERT_EQ(1u, get_recorded_messages().size());
        EXPECT_NE(std::string::npos, get_recorded_messages()[0].find(c.says)) << get_recorded_messages()[0];
    }
    // The files of another list are judged alike, each once however often
    // it is listed; the datatable sources an index list reads are judged by
    // the datatable reader.
    TempFolder folder;
    // The byte stands after the first word, so TITLE is read whole and the file is still reported.
    folder.write_file("proj/textfiles/A.TXT", std::string("TITLE Zen\0tha\n", 14));
    folder.write_file("proj/datatables/T.TXT", std::string(".LABEL\0X\n", 9));
    run_language_text(folder, "#LIST_DIR TEXTFILES 6 .TXT\n#LIST_DIR TEXTFILES 6 .TXT\n#LIST_DIR DATATABLES 8 .TXT\n"
                              "#LIST_LIST TEXT 7 TEXTFILES\n#LIST_INDEX_LIST LABELS 9 DATATABLES\n#INTERPRET_DIR\n");
    // Listing the folder twice puts A into TEXTFILES twice, so its file is read twice and TITLE is
    // numbered 0 and then 1, yet the damage is reported once. T.TXT adds no word-list message.
    EXPECT_EQ("TITLE=0 TITLE=1", words_of("TEXT"));
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ(0u, get_recorded_messages()[0].find("Word-list file 'TEXTFILES/A.TXT' is damaged: a line holds a NUL"))
        << get_recorded_messages()[0];
}

TEST(CompilerWordLists, FolderListingIsSortedCaseInsensitiveAndCutAtTheFirstDot)
{
    TempFolder folder;
    // Each name tries one rule: Player.Ship.BMP is cut to PLAYER, .hidden.bmp has nothing before
    // its first dot and is left out, and notes.txt has another extension.
    for (const char *name : {"zeta.bmp", "Player.Ship.BMP", "alpha.BMP", "notes.txt", ".hidden.bmp"})
        folder.write_file(std::string("proj/sprites/") + name, "x");
    // A file in a subfolder is not listed: BETA does not appear in the result.
    folder.write_file("proj/sprites/more/beta.bmp", "x");
    run_language_text(folder, "#LIST_DIR SPRITES 4 .BMP\n"
                              "#LIST_DIR SPRITES 4 .TXT\n"
                              "#AUTONUMBER PLAIN 5\nONE\n#END\n"
                              "#LIST_DIR PLAIN 5 .TXT\n#INTERPRET_DIR\n");
    // The second #LIST_DIR extends the list with its own extension, .BMP.
    EXPECT_EQ("ALPHA=0 PLAYER=1 ZETA=2 ALPHA=0 PLAYER=1 ZETA=2", words_of("SPRITES"));
    const WordList &sprites = word_lists[find_word_list("SPRITES")];
    EXPECT_STREQ(".BMP", sprites.extension);
    EXPECT_EQ(1, sprites.is_directory);
    // A list made otherwise looks for its extension "UNSET", in its own folder.
    EXPECT_EQ("ONE=0", words_of("PLAIN"));
    EXPECT_TRUE(get_recorded_messages().empty());
}

// Two files of a folder that give one word would be one resource: a
// lookup finds the first, and either file may be the one opened.
TEST(CompilerWordLists, FilesThatBecomeOneWordAreAnErrorNamingBoth)
{
    TempFolder folder;
    for (const char *name : {"EXPLOSION.TXT", "explosion.TXT", "Boom.TXT", "BOOM.OLD.TXT", "ZAP.TXT"})
        folder.write_file(std::string("proj/scripts/") + name, "END_FRAME\n");
    run_language_text(folder, "// the scripts\n#LIST_DIR SCRIPTS 8 .TXT\n#INTERPRET_DIR\n");
    // The words stay as listed, the repeat with them.
    EXPECT_EQ("BOOM=0 BOOM=1 EXPLOSION=2 EXPLOSION=3 ZAP=4", words_of("SCRIPTS"));
    // The second clash is a repeat of the same kind of fault and is recorded apart from the first,
    // so the two records are joined to see both.
    std::vector<std::string> said = get_recorded_messages();
    said.insert(said.end(), get_recorded_kind_repeats().begin(), get_recorded_kind_repeats().end());
    const std::vector<std::string> expected = {
        "FILES 'SCRIPTS/BOOM.OLD.TXT' AND 'SCRIPTS/Boom.TXT' BOTH BECOME THE WORD 'BOOM' OF LIST 'SCRIPTS' IN SCRIPT 'LANGUAGE FILE' ON LINE 2",
        "FILES 'SCRIPTS/EXPLOSION.TXT' AND 'SCRIPTS/explosion.TXT' BOTH BECOME THE WORD 'EXPLOSION' OF LIST 'SCRIPTS' IN SCRIPT 'LANGUAGE FILE' ON LINE 2",
    };
    EXPECT_EQ(expected, said);
}

TEST(CompilerWordLists, ListOfFilesNumbersAcrossFiles)
{
    TempFolder folder;
    folder.write_file("proj/textfiles/intro.txt", "hello some text\nbye\n");
    folder.write_file("proj/textfiles/outro.txt", "end\n");
    // GONE is added by hand to a list made from a folder, so it is looked for in that folder with
    // that extension, as TEXTFILES/GONE.TXT. INTRO and OUTRO come before it and are read as usual.
    run_language_text(folder, "#LIST_DIR TEXTFILES 6 .TXT\n#AUTONUMBER TEXTFILES 6\nGONE\n#END\n"
                              "#LIST_LIST TEXT 7 TEXTFILES\n#LIST_LIST MORE 8 NOWHERE\n#INTERPRET_DIR\n");
    // The first word of each line is taken and numbering runs on from file to file: INTRO gives 0
    // and 1, so END of OUTRO gets 2.
    EXPECT_EQ("HELLO=0 BYE=1 END=2", words_of("TEXT"));
    EXPECT_EQ("", words_of("MORE"));
    EXPECT_TRUE(has_message_containing("ERROR! FILE 'TEXTFILES/GONE.TXT' NOT FOUND FOR LISTING!"));
    EXPECT_TRUE(has_message_containing("ERROR! WORD LIST 'NOWHERE' NOT FOUND FOR INDEX/FILE LISTING!"));
}

// A word its source list holds several times is read as often: each repeat
// adds its file's words again, numbered on, and a missing one is said.
TEST(CompilerWordLists, ListOfFilesReadsARepeatedWordEachTime)
{
    TempFolder folder;
    folder.write_file("proj/textfiles/intro.txt", "hello\nbye\n");
    std::string language = "";
    for (int i = 0; i < 3; i++) language += "#LIST_DIR TEXTFILES 6 .TXT\n";
    language += "#AUTONUMBER TEXTFILES 6\nGONE\nGONE\n#END\n#LIST_LIST TEXT 7 TEXTFILES\n"
                "#LIST_LIST TEXT 7 TEXTFILES\n#INTERPRET_DIR\n";
    run_language_text(folder, language);
    // Each #LIST_DIR numbers from 0 again, which gives INTRO=0 three times, while the two GONE
    // lines belong to one block and get 0 and 1.
    EXPECT_EQ("INTRO=0 INTRO=0 INTRO=0 GONE=0 GONE=1", words_of("TEXTFILES"));
    // Two words read three times give the values 0 to 5. The second #LIST_LIST adds the same six
    // again, starting from 0.
    std::string once = "HELLO=0 BYE=1 HELLO=2 BYE=3 HELLO=4 BYE=5";
    EXPECT_EQ(once + " " + once, words_of("TEXT"));
    EXPECT_TRUE(has_message_containing("ERROR! FILE 'TEXTFILES/GONE.TXT' NOT FOUND FOR LISTING!"));
}

TEST(CompilerWordLists, IndexListTakesLabelsAndCountsRowsPerFile)
{
    TempFolder folder;
    folder.write_file("proj/datatables/enemies.txt", "#SIZE 2\n.FIRST\n#DATA 1, 2\n.SECOND\n.THIRD\n#DATA 3 4\n");
    folder.write_file("proj/datatables/waves.txt", "#SIZE 1\n// .NOT_A_LABEL\n.START\n#DATA 5\n#DATA 6\n#DATA 7\n");
    run_language_text(folder, "#LIST_DIR DATATABLES 9 .TXT\n#LIST_INDEX_LIST DATATABLE_LABELS 10 DATATABLES\n"
                              "#INTERPRET_DIR\n");
    // A label's value is its place among the labels of its file, not the row it stands above:
    // SECOND and THIRD both stand before the second #DATA line but get 1 and 2. Each file starts
    // again at 0, and the commented-out label is not counted.
    EXPECT_EQ("FIRST=0 SECOND=1 THIRD=2 START=0", words_of("DATATABLE_LABELS"));
    ASSERT_EQ(2, datatable_count);
    // Rows are the #DATA lines of a file, two in enemies.txt and three in waves.txt.
    EXPECT_EQ(2, datatables[0].rows);
    EXPECT_EQ(3, datatables[0].label_count);
    EXPECT_EQ(3, datatables[1].rows);
    EXPECT_EQ(1, datatables[1].label_count);
    // Listing counts rows and labels without filling in the row width, so it is still -1 although
    // the file says #SIZE 1.
    EXPECT_EQ(-1, datatables[1].values_per_row);
    // Labels of two files valued 0: the first such word is found.
    EXPECT_EQ(0, find_exact_word(find_word_list("DATATABLE_LABELS"), "FIRST"));
    free_datatable_records();
}

TEST(CompilerWordLists, AlphabetiseWithAndWithoutSwappedValues)
{
    TempFolder folder;
    // KEEP and SWAP hold the same words in the same order, so that their results differ by the
    // SWAP_VALUES_YES option alone. A one-word list and an empty one go through the sort as well.
    run_language_text(folder,
                      "#NUMBERED KEEP 1\n0 PEAR\n1 APPLE\n2 APPLES\n3 APP\n#END\n"
                      "#NUMBERED SWAP 2\n10 PEAR\n20 APPLE\n30 APPLES\n40 APP\n#END\n"
                      "#AUTONUMBER ONE 3\nONLY\n#END\n#CREATE_EMTPY_LIST NONE 4\n"
                      "#ALPHABETISE KEEP\n#ALPHABETISE SWAP SWAP_VALUES_YES\n#ALPHABETISE ONE\n#ALPHABETISE NONE\n"
                      "#ALPHABETISE UNKNOWN\n#INTERPRET_DIR\n");
    // Without the option just the words move and the values stay in their places: APP comes first
    // and takes 0, which was PEAR's. A word that begins a longer one sorts before it.
    EXPECT_EQ("APP=0 APPLE=1 APPLES=2 PEAR=3", words_of("KEEP"));
    // With the option each value moves along with its word, so APP keeps 40.
    EXPECT_EQ("APP=40 APPLE=20 APPLES=30 PEAR=10", words_of("SWAP"));
    EXPECT_EQ("ONLY=0", words_of("ONE"));
    EXPECT_EQ("", words_of("NONE"));
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_TRUE(has_message_containing("'UNKNOWN'"));
}

TEST(CompilerWordLists, OverlongNamesAreCutWithAMessage)
{
    TempFolder folder;
    std::string name(70, 'L');
    run_language_text(folder, "#CREATE_EMTPY_LIST " + name + " 1\n#INTERPRET_DIR\n");
    // A list name is cut to its first 63 characters, and the message quotes the full 70 so that
    // the line can be found.
    EXPECT_EQ(std::string(63, 'L'), word_lists[0].name);
    EXPECT_TRUE(has_message_containing("WORD LIST NAME '" + name + "'"));
}

TEST(CompilerWordLists, LookupsOutOfRangeFindNothing)
{
    TempFolder folder;
    run_language_text(folder, "#AUTONUMBER A 1\nX\n#END\n#INTERPRET_DIR\n");
    EXPECT_EQ(0, find_exact_word(0, "X"));
    // The match is exact in case. Words read from a language file are stored in capitals, so a
    // lookup in small letters finds nothing.
    EXPECT_EQ(-1, find_exact_word(0, "x"));
    EXPECT_EQ(-1, find_exact_word(-1, "X"));
    // With a single list, index 1 is the first one past the end.
    EXPECT_EQ(-1, find_exact_word(1, "X"));
    // Adding to a list that does not exist, or clearing one, does nothing: neither makes a list,
    // and the count stays 1.
    add_word_to_list(5, "Y", 1);
    clear_word_list(-1);
    EXPECT_EQ(1, word_list_count);
}
