/*
 * Checks text parsing, padding, searching, replacing, upper-casing, CSV and folder-listing
 * routines, mostly through small tables of inputs and exact results. The CSV and listing calls
 * keep their position between calls, so the order matters: reset before a CSV pass, and ask for a
 * first file before the next ones. The tests that need files work inside a temporary folder.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/text_helpers.h"
#include "tests/support/temp_folder.h"

// Empty text counts as a number, and '.' or '!' may follow a digit, but a lone sign, a lone point
// or a leading space is refused.
TEST(TextHelpers, NumberTexts)
{
    struct Case {
        const char *text;
        bool number;
    } cases[] = {
        {"", true},   {"7", true},  {"-5", true},   {"1.2!", true}, {"123", true},
        {"-", false}, {"x", false}, {"12a", false}, {".", false},   {" 1", false},
    };
    for (const Case &c : cases) EXPECT_EQ(c.number, is_number_text(c.text)) << '"' << c.text << '"';
}

// Width is a minimum, so 12345 at width 3 keeps its five digits. Zeros go in front of the sign: -7
// at width 4 gives "00-7".
TEST(TextHelpers, PaddedIntsShareOneBuffer)
{
    struct Case {
        int value, width;
        bool zeros;
        const char *expected;
    } cases[] = {
        {7, 3, true, "007"}, {7, 3, false, "  7"}, {12345, 3, true, "12345"}, {-7, 4, true, "00-7"}, {0, 0, false, "0"},
    };
    for (const Case &c : cases) EXPECT_STREQ(c.expected, format_padded_int(c.value, c.width, c.zeros));
    // The second call overwrites the text the first one returned, so a caller must copy a result
    // it wants to keep.
    const char *first = format_padded_int(1, 2, true);
    format_padded_int(2, 2, true);
    EXPECT_STREQ("02", first);
    EXPECT_LT(strlen(format_padded_int(5, 100000, true)), (size_t)PADDED_INT_SIZE);  // never overruns
}

TEST(TextHelpers, KeysLinesAndSearches)
{
    EXPECT_STREQ("20", find_after("#LOADING_BAR_WIDTH = 20", " = "));
    EXPECT_EQ(nullptr, find_after("#LOADING_BAR_WIDTH 20", " = "));
    // Trimming and cutting edit the text in place, hence writable arrays instead of literals.
    char line[] = "  \tvalue here \r\n";
    trim_whitespace(line);
    EXPECT_STREQ("value here", line);
    char blanks[] = " \t \n ";
    trim_whitespace(blanks);
    EXPECT_STREQ("", blanks);
    char cut[] = "first\r\nsecond";
    cut_at_line_end(cut);
    EXPECT_STREQ("first", cut);
    EXPECT_EQ(4, find_char_from("a,b,c", 'c', 2));
    EXPECT_EQ(-1, find_char_from("a,b,c", 'a', 1));
    // The search starts at the given index, so the 'a' at 0 is not seen, but the answer still
    // counts from the start of the text.
    EXPECT_EQ(3, find_text_from("abcabc", "abc", 1));
    // An empty pattern matches where the search starts; a start past the end finds nothing.
    EXPECT_EQ(2, find_text_from("abc", "", 2));
    EXPECT_EQ(-1, find_text_from("abc", "a", 10));
    // The second text's length decides how much is compared, so "abc" equals the prefix "ab".
    EXPECT_EQ(0, compare_text_prefix("abc", "ab"));
    EXPECT_EQ(1, compare_text_prefix("abd", "abc"));
    EXPECT_EQ(-1, compare_text_prefix("abb", "abc"));
    EXPECT_EQ(3, count_words("  one two   three "));
    EXPECT_EQ(2, count_char("a\\b\\", '\\'));
}

TEST(TextHelpers, ReplaceAllStaysInsideItsLimit)
{
    char text[REPLACE_TEXT_LIMIT] = "a\\b\\c";
    replace_all_in_place(text, "\\", "/");
    EXPECT_STREQ("a/b/c", text);
    replace_all_in_place(text, "/", "[slash]");
    EXPECT_STREQ("a[slash]b[slash]c", text);
    // A replacement that holds the pattern would never end; one that grows
    // the text past the limit stops before overrunning it.
    replace_all_in_place(text, "a", "aa");
    EXPECT_STREQ("a[slash]b[slash]c", text);
    // Doubling 300 letters would need 600 characters and a terminator. The starting text itself
    // must fit the limit, or the copy below would overrun the array.
    std::string many(300, 'x');
    strcpy(text, many.c_str());
    replace_all_in_place(text, "x", "yy");
    EXPECT_LT(strlen(text), (size_t)REPLACE_TEXT_LIMIT);
}

// Every reader that upper-cases names or lines shares this rule, and the
// files they read were written for toupper in the C locale: the two agree on
// every byte, letters past ASCII included (they stay as they are).
TEST(TextHelpers, UpperCaseIsTheCLocalesOnEveryByte)
{
    // Byte 0 is left out because it would end the text early; byte c therefore sits at index c -
    // 1.
    std::string every;
    for (int c = 1; c < 256; c++) every += (char)c;
    std::string expected = every;
    // The cast matters: toupper is undefined for negative values other than EOF, which a signed
    // char gives for bytes past 127.
    for (char &c : expected) c = (char)toupper((unsigned char)c);
    for (int c = 1; c < 256; c++) EXPECT_EQ(expected[c - 1], upper_char((char)c)) << "byte " << c;
    EXPECT_EQ(expected, upper_text(every));
    std::vector<char> in_place(every.begin(), every.end());
    in_place.push_back('\0');
    upper_text_in_place(in_place.data());
    EXPECT_EQ(expected, std::string(in_place.data()));
}

TEST(TextHelpers, CsvWriterAndReaderRoundTrip)
{
    TempFolder folder;
    reset_csv_writer();
    reset_csv_reader();
    FILE *file = open_file("plane.txt", "w");
    // The last argument ends the row when it is 1, which gives "1,2,3" and a line break.
    write_csv_int(file, 1, 0);
    write_csv_int(file, 2, 0);
    write_csv_int(file, 3, 1);
    // Each value takes seven characters and a comma, about 8000 in all, so lines under 1024
    // characters need several breaks.
    for (int i = 0; i < 1000; i++) write_csv_int(file, -100000 - i, 0);  // a long row
    end_csv_line(file);
    write_csv_float(file, 0.5f, 1);
    end_csv_line(file);  // an empty line
    fclose(file);

    std::string text = folder.read_file("plane.txt");
    EXPECT_EQ(0u, text.find("1,2,3\n"));
    size_t start = 0;
    int lines = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        EXPECT_LT(end - start, 1024u) << "line " << lines;
        start = end + 1;
        lines++;
    }
    EXPECT_GT(lines, 4);  // the long row was broken over several lines
    EXPECT_NE(std::string::npos, text.find("0.500000\n\n"));

    file = open_file("plane.txt", "r");
    EXPECT_EQ(1, read_csv_int(file));
    EXPECT_EQ(2, read_csv_int(file));
    EXPECT_EQ(3, read_csv_int(file));
    // The reader crosses the breaks inside the long row unnoticed, so the values come back as one
    // sequence.
    for (int i = 0; i < 1000; i++) ASSERT_EQ(-100000 - i, read_csv_int(file)) << i;
    EXPECT_FLOAT_EQ(0.5f, read_csv_float(file));
    EXPECT_EQ(0, read_csv_int(file));  // past the end: nothing left to read
    fclose(file);
}

// The flag of the next-file call selects upper-cased names (true) or names as stored (false).
// Sorting by upper case puts '_' (95) after 'Z' (90); lower case would put it before 'a' (97).
TEST(TextHelpers, ListingIsSortedByUpperCasedNameAndIgnoresCase)
{
    TempFolder folder;
    for (const char *name : {"b.prj", "A.PRJ", "c.Prj", "_x.prj", "notes.txt", "zentha"})
        folder.write_file(name, "x\n");
    folder.write_file("Sub/one.TXT", "1");
    folder.write_file("Sub/Two.txt", "2");
    std::vector<std::string> names;
    for (const char *name = find_first_file("", ".prj"); name; name = find_next_file(false)) names.push_back(name);
    // The first name comes upper-cased; '_' sorts after the letters.
    EXPECT_EQ((std::vector<std::string>{"A.PRJ", "b.prj", "c.Prj", "_x.prj"}), names);
    names.clear();
    for (const char *name = find_first_file("sub", ".txt"); name; name = find_next_file(true)) names.push_back(name);
    EXPECT_EQ((std::vector<std::string>{"ONE.TXT", "TWO.TXT"}), names);
    EXPECT_EQ(nullptr, find_first_file("missing", ".txt"));
    // After a failed first search there is no listing left to continue.
    EXPECT_EQ(nullptr, find_next_file(true));
}
