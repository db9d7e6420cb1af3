// A text file that begins with the UTF-8 byte order mark reads as the same
// file without it, in every reader of the engine core; file text quoted in
// a message shows its unshowable bytes escaped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/text_helpers.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "tests/support/temp_folder.h"

namespace {

// Three entries in all, MENU in one list and TITLE and QUIT in the other, which matches the "3"
// written to gpl_list_size.txt. MENU with the extension .TXT gives the file name used by the text
// file case, and TITLE and QUIT are the tags inside that file.
const char *LISTS = "#PARAMETER LIST NAME = TEXTFILES\n#PARAMETER LIST EXTENSION = .TXT\n#PARAMETER LIST SIZE = 1\n"
                    "MENU = 0\n\n#PARAMETER LIST NAME = TEXT\n#PARAMETER LIST SIZE = 2\nTITLE = 0\nQUIT = 1\n\n"
                    "#END_OF_PARAMETER_LIST\n";

// Puts the count in front of the names, so a wrong count and a damaged name both show in the
// compared string.
std::string read_word_lists()
{
    load_parameter_lists();
    std::string out = std::to_string(parameter_entry_count);
    for (int i = 0; i < parameter_entry_count; i++) out += std::string(" ") + get_parameter_entry_name(i);
    return out;
}

// The parameter lists have to be in place first: they hold the file's name and the tags that its
// lines begin with.
std::string read_texts()
{
    load_parameter_lists();
    load_text_files();
    std::string out;
    for (int i = 0; i < text_count; i++) out += std::string(text_table[i].tag) + "=" + get_text(i) + " ";
    return out;
}

// In the case's file the first number is the count of texts and each later number is the length of
// the text below it: 6 for "Arcade", 3 for "Bye".
std::string read_compiled_text_file()
{
    read_compiled_texts();
    std::string out = std::to_string(text_count);
    for (int i = 0; i < text_count; i++) out += std::string(" ") + get_text(i);
    return out;
}

// Joins values from both settings files, so one function serves both cases: the first two come
// from config.txt, the last two from project_settings.txt.
std::string read_settings()
{
    load_config();
    load_project_settings();
    return std::to_string(windowed) + " " + std::to_string(colour_depth) + " " + system_font_name + " " +
           std::to_string(loading_frame);
}

}  // namespace

TEST(ByteOrderMark, EveryCoreTextFileReadsAsWithoutIt)
{
    const struct {
        const char *file;  // the one that gets the mark
        const char *text;
        std::function<std::string()> read;
    } cases[] = {
        // Its first line is a number.
        {"proj/gpl_list_size.txt", "3\n", read_word_lists},
        {"proj/global_parameter_list.txt", LISTS, read_word_lists},
        // Its first word is a tag.
        {"proj/textfiles/MENU.TXT", "TITLE Arcade\nQUIT Bye\n", read_texts},
        {"proj/cptf.txt", "2\n6\nArcade\n3\nBye\n", read_compiled_text_file},
        {"proj/config.txt", "#COLOUR DEPTH = 32\n#WINDOWED = FALSE\n", read_settings},
        {"proj/project_settings.txt", "#LOADING_FRAME = 3\n#SYSTEM_FONT = FONT\n#END OF FILE\n", read_settings},
    };
    for (const auto &c : cases) {
        // The unmarked result goes in read[0] and the marked one in read[1]. They are compared
        // with each other, not with a fixed text.
        std::string read[2];
        for (int marked = 0; marked < 2; marked++) {
            TempFolder folder;
            // The readers fill globals. Without a reset, values left by the unmarked pass could
            // make the marked pass look right.
            reset_core_state();
            strcpy(project_name, "proj");
            folder.write_file("proj/gpl_list_size.txt", "3\n");
            folder.write_file("proj/global_parameter_list.txt", LISTS);
            folder.write_file("proj/project_settings.txt", "#END OF FILE\n");
            // Written last, so that it replaces the default of the same name when the case is
            // about one of the three files above.
            folder.write_file(c.file, (marked ? BYTE_ORDER_MARK : "") + std::string(c.text));
            read[marked] = c.read();
            // The streamed part is evaluated only when the check fails, so element 0 is not
            // touched while the list is empty.
            EXPECT_TRUE(get_recorded_messages().empty())
                << c.file << " " << marked << ": " << get_recorded_messages()[0];
            free_text_table();
            reset_core_state();
        }
        EXPECT_EQ(read[0], read[1]) << c.file;
    }
}

// Only a whole mark at the very start is read away: any other start, and a
// second mark, are the file's own bytes.
TEST(ByteOrderMark, OnlyAWholeMarkAtTheStartIsSkipped)
{
    // A cut mark must come back whole: after EF BB 41 the two bytes already matched still belong
    // to the rest.
    const struct {
        std::string text;
        std::string rest;
    } cases[] = {
        {BYTE_ORDER_MARK "A\n", "A\n"},
        {BYTE_ORDER_MARK BYTE_ORDER_MARK "A", BYTE_ORDER_MARK "A"},
        {BYTE_ORDER_MARK, ""},
        {"\xEF\xBB\x41", "\xEF\xBB\x41"},
        {"\xEF", "\xEF"},
        {"A" BYTE_ORDER_MARK, "A" BYTE_ORDER_MARK},
        {"", ""},
    };
    TempFolder folder;
    for (const auto &c : cases) {
        folder.write_file("t.txt", c.text);
        FILE *file = open_file("t.txt", "r");
        ASSERT_NE(nullptr, file);
        skip_byte_order_mark(file);
        // Reading goes on from where the skip left the file, so the rest shows exactly how many
        // bytes were taken.
        std::string rest;
        EXPECT_TRUE(read_rest_of_file(file, &rest));
        fclose(file);
        EXPECT_EQ(c.rest, rest) << escape_line_text(c.text.c_str());
    }
}

TEST(ByteOrderMark, QuotedFileTextShowsUnshowableBytesEscaped)
{
    // Space to '~' stay as they are; other bytes except TAB become \x and two capital hex digits,
    // line ends included.
    const struct {
        const char *text;
        const char *shown;
    } cases[] = {
        {BYTE_ORDER_MARK "LET", "\\xEF\\xBB\\xBFLET"},
        {"A\tB", "A\tB"},  // a TAB shows as one
        {"\x01\x1F \x7F\x80\xFF~", "\\x01\\x1F \\x7F\\x80\\xFF~"},
        {"line\r\n", "line\\x0D\\x0A"},
        {"", ""},
    };
    for (const auto &c : cases) EXPECT_EQ(c.shown, escape_line_text(c.text)) << c.shown;
}
