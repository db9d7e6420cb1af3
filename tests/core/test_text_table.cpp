// The text table read from tagged sources, written as "cptf.txt", packed by
// the real dat tool into "data.dat" and read back.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiler_driver.h"
#include "compiler/listing.h"
#include "core/core_state.h"
#include "core/datafiles.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "tests/support/display.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_file.h"

namespace {

class TextTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { install_test_allegro(SYSTEM_NONE); }
    TempFolder folder;
    void SetUp() override
    {
        reset_core_state();
        strcpy(project_name, "proj");
    }
    void TearDown() override { reset_core_state(); }

    // The word lists the compiler would write: TEXTFILES naming the files and
    // a TEXT list of text_entries tags.
    void lists(const std::vector<std::string> &files, int text_entries)
    {
        std::string text = "#PARAMETER LIST NAME = TEXTFILES\n#PARAMETER LIST EXTENSION = .TXT\n";
        text += "#PARAMETER LIST SIZE = " + std::to_string(files.size()) + "\n";
        for (size_t i = 0; i < files.size(); i++) text += files[i] + " = " + std::to_string(i) + "\n";
        text += "#PARAMETER LIST NAME = TEXT\n#PARAMETER LIST SIZE = " + std::to_string(text_entries) + "\n";
        for (int i = 0; i < text_entries; i++) text += "T" + std::to_string(i) + " = " + std::to_string(i) + "\n";
        text += "#END_OF_PARAMETER_LIST\n";
        folder.write_file("proj/gpl_list_size.txt", std::to_string(files.size() + text_entries) + "\n");
        folder.write_file("proj/global_parameter_list.txt", text);
        load_parameter_lists();
    }
    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (int i = 0; i < text_count; i++) out.push_back(get_text(i));
        return out;
    }
};

TEST_F(TextTable, SourceLinesInListOrderCommentsTakeNoIndex)
{
    folder.write_file("proj/textfiles/FIRST.TXT", "// a comment\n"
                                                  "Title   Zentha\r\n"
                                                  " /blank then slash: a comment too\n"
                                                  "\n"
                                                  "   \t\n"
                                                  "ONLY_TAG\n"
                                                  "\tindented \t  leading blanks and tabs go, trailing stay  \n");
    folder.write_file("proj/textfiles/second.txt", "last\tline of the second file\n");
    lists({"FIRST", "SECOND"}, 4);
    load_text_files();
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    ASSERT_EQ(4, text_count);
    EXPECT_EQ((std::vector<std::string>{"Zentha", "EMPTY LINE!", "leading blanks and tabs go, trailing stay  ",
                                        "line of the second file"}),
              texts());
    EXPECT_STREQ("TITLE", text_table[0].tag);
    EXPECT_STREQ("INDENTED", text_table[2].tag);
    EXPECT_EQ(11, text_table[1].length);
    EXPECT_EQ(5, get_text_length_minus_one(0));

    // Outside the table, -1 or not, there is one answer.
    for (int index : {-1, 4, 1000000, -7}) {
        EXPECT_STREQ("INVALID INDEX!", get_text(index));
        EXPECT_EQ(-1, get_text_length_minus_one(index));
    }
    char tag[] = "last";
    EXPECT_EQ(3, find_text_by_tag(tag));
    EXPECT_STREQ("LAST", tag);
    char missing[] = "nothing";
    EXPECT_STREQ("TAG 'NOTHING' CANNOT BE FOUND!", get_text_by_tag(missing));
    EXPECT_EQ(0, get_text_length_by_tag(missing));
}

// A missing source is named and skipped; a line longer than the buffer is
// cut once and counts as one text; lines past the TEXT list are dropped and
// entries no line reached hold "".
TEST_F(TextTable, MissingSourceLongLineAndCountMismatch)
{
    std::string long_text(TEXT_SOURCE_LINE_SIZE + 100, 'x');
    folder.write_file("proj/textfiles/B.TXT", "LONG " + long_text + "\nNEXT after the long one\n");
    lists({"A", "B"}, 4);
    load_text_files();
    ASSERT_EQ(2u, get_recorded_messages().size());
    EXPECT_EQ("ERROR! TEXTFILE 'TEXTFILES/A.TXT' NOT FOUND FOR LOADING FOR DESCRIPTIVE TEXT FILES!",
              get_recorded_messages()[0]);
    EXPECT_NE(std::string::npos, get_recorded_messages()[1].find("longer than 65535"));
    ASSERT_EQ(4, text_count);
    EXPECT_EQ(TEXT_SOURCE_LINE_SIZE - 1 - 5, text_table[0].length);
    EXPECT_STREQ("after the long one", get_text(1));
    EXPECT_STREQ("", get_text(2));
    EXPECT_STREQ("", get_text(3));

    clear_recorded_messages();
    folder.write_file("proj/textfiles/A.TXT", "A1 one\nA2 two\nA3 three\n");
    lists({"A"}, 2);
    load_text_files();
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("more lines than the TEXT list"));
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), texts());
}

// A text source line is a tag and a text, whatever they say; only a line
// cut short (longer than the reader takes, or by a NUL byte) is damage,
// named once with its line (and its file as it is spelt on disk), the
// texts read as far as they go. The shipped sources, with two-byte line
// ends and a byte order mark, read in silence.
TEST_F(TextTable, OnlyALineCutShortIsDamage)
{
    const std::string zentha = read_whole_file(committed_game_path("zentha/textfiles/ZENTHA.TXT"));
    const std::string status = read_whole_file(committed_game_path("zentha/textfiles/STATUS.TXT"));
    ASSERT_FALSE(zentha.empty());
    std::string crlf;
    for (char c : zentha) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Case {
        const char *what;
        std::string text;
        const char *first;  // the first text read
        const char *says;   // nullptr for silence
    } cases[] = {
        {"a NUL byte", std::string("TITLE Zen\0tha\nNEXT one\n", 23), "Zen",
         "Text file 'textfiles/A.TXT' is damaged: a line holds a NUL byte, and what follows the byte was not read: "
         "remove the byte, and mend what the line lost (its line 1: 'TITLE Zen'). It was read as far as it goes, and "
         "its file is left as it is."},
        {"an over-long line", "// first\nLONG " + std::string(TEXT_SOURCE_LINE_SIZE, 'x') + "\nNEXT one\n", nullptr,
         "Text file 'textfiles/A.TXT' is damaged: a line is longer than 65535 characters, and its end was not read: "
         "shorten the line to what it should hold (its line 2: 'LONG xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...')"},
        {"junk, a lone tag, a trailing NUL and no line end",
         std::string("#JUNK = ? ! \x01\nTAG\nZ last", 24) + std::string(1, '\0'), "= ? ! \x01", nullptr},
        {"zentha's texts", zentha, nullptr, nullptr},
        {"zentha's status texts", status, "SCORE", nullptr},
        {"with line ends of two bytes", crlf, nullptr, nullptr},
        {"with a byte order mark", "\xEF\xBB\xBF" + zentha, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear_recorded_messages();
        folder.write_file("proj/textfiles/A.TXT", c.text);
        lists({"A"}, 400);  // room for every line
        load_text_files();
        ASSERT_EQ(400, text_count);
        if (c.first) {
            EXPECT_STREQ(c.first, get_text(0));
        }
        if (!c.says) {
            EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
            continue;
        }
        ASSERT_EQ(1u, get_recorded_messages().size());
        EXPECT_EQ(0u, get_recorded_messages()[0].find(c.says)) << get_recorded_messages()[0];
        EXPECT_STREQ("one", get_text(1));
    }
}

TEST_F(TextTable, CompiledFileRoundTripsWithoutTags)
{
    folder.write_file("proj/textfiles/A.TXT", "A one\nB  two with blanks  \nC\nD x\n");
    lists({"A"}, 4);
    load_text_files();
    std::vector<std::string> source = texts();
    write_compiled_texts();
    EXPECT_EQ("4\n3\none\n17\ntwo with blanks  \n11\nEMPTY LINE!\n1\nx\n", folder.read_file("proj/cptf.txt"));
    free_text_table();
    read_compiled_texts();
    ASSERT_TRUE(get_recorded_messages().empty());
    EXPECT_EQ(source, texts());
    for (int i = 0; i < text_count; i++) {
        EXPECT_STREQ("", text_table[i].tag);
        EXPECT_EQ((int)source[i].size(), text_table[i].length);
    }
}

// Whatever "cptf.txt" holds, the reader stops at its end: a message and a
// table of the texts it could read, each with a text.
TEST_F(TextTable, DamagedCompiledFileGivesAMessageAndAConsistentTable)
{
    struct Case {
        const char *content;
        int texts;
    } cases[] = {
        {"3\n2\nab\n", 1},          // the count runs past the end
        {"2000000000\n1\na\n", 1},  // a count no file could hold
        {"1\n99999\nshort\n", 0},   // a length past its line
        {"2\n-4\nab\n1\nb\n", 0},   // a negative length
        {"-1\n", 0},                // a negative count
        {"", 0},                    // nothing at all
        {"2\n1\na\n1\n", 1},        // the last text line missing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        clear_recorded_messages();
        folder.write_file("proj/cptf.txt", c.content);
        read_compiled_texts();
        EXPECT_EQ(1u, get_recorded_messages().size());
        ASSERT_EQ(c.texts, text_count);
        for (int i = 0; i < text_count; i++) EXPECT_NE(nullptr, text_table[i].text);
        EXPECT_STREQ("INVALID INDEX!", get_text(c.texts));
    }
    clear_recorded_messages();
    remove(("proj/cptf.txt"));
    read_compiled_texts();
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Cannot read 'cptf.txt'!", get_recorded_messages()[0]);
    EXPECT_EQ(0, text_count);
    read_compiled_texts_packed();  // no "data.dat" either
    EXPECT_EQ("Cannot read 'cptf.txt'!", get_recorded_messages().back());
}

// The sample game as a packed build makes it: scripts compiled, the texts
// read from its sources and written, everything packed by the data-compile
// batch; the texts read back from "data.dat" are the sources' texts.
TEST(TextTablePacked, SampleGameTextsReadBackFromDataDatEqualTheSources)
{
    install_test_allegro(SYSTEM_NONE);
    TempFolder folder(true);
    strcpy(project_name, "zentha");
    clear_recorded_messages();
    compile_scripts(LANGUAGE_FILE_NAME);
    load_parameter_lists();
    load_text_files();
    ASSERT_GT(text_count, 5);
    std::vector<std::string> tags, source;
    for (int i = 0; i < text_count; i++) {
        tags.push_back(text_table[i].tag);
        source.push_back(get_text(i));
    }
    // The TEXT list and the table agree entry by entry.
    for (int i = 0; i < text_count; i++) EXPECT_EQ(i, get_parameter_value("TEXT", tags[i].c_str())) << tags[i];
    EXPECT_EQ("ZENTHA", source[get_parameter_value("TEXT", "TITLE")]);
    write_compiled_texts();
    clear_recorded_messages();
    ASSERT_EQ(1, write_data_compile_batch());
    for (const std::string &message : get_recorded_messages())
        EXPECT_EQ(std::string::npos, message.find("cptf.txt")) << message;
    free_text_table();

    read_compiled_texts_packed();
    ASSERT_EQ((int)source.size(), text_count);
    for (int i = 0; i < text_count; i++) {
        EXPECT_EQ(source[i], get_text(i));
        EXPECT_EQ((int)source[i].size(), text_table[i].length);
    }
    free_text_table();
    free_parameter_lists();
    free_script_listing();
}

}  // namespace
