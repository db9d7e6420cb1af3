// Datatable sources compiled into "DATATABLE.DAT" and read back; damaged
// sources and damaged table files.
#include <gtest/gtest.h>

#include "core/files.h"
#include "runtime/datatables.h"
#include "tests/compiler/back_fixture.h"

namespace {

// #AUTONUMBER gives GRUNT 0 and BOSS 1, so a cell "ENEMIES:BOSS" reads as 1 and "-ENEMIES:BOSS" as
// -1. The text has nine lines with #INTERPRET_DIR on the ninth; a test below relies on that
// position when it expects a line number.
const char *DATATABLE_LANGUAGE = "#AUTONUMBER ENEMIES 12\nGRUNT\nBOSS\n#END\n"
                                 "#LIST_DIR SCRIPTS 8 .TXT\n"
                                 "#LIST_DIR DATATABLES 10 .TXT\n"
                                 "#LIST_INDEX_LIST DATATABLE_LABELS 11 DATATABLES\n"
                                 "#INTERPRET_DATATABLES DATATABLES\n"
                                 "#INTERPRET_DIR\n";

// Writes the sources (name, text) into proj/DATATABLES and compiles.
void compile_datatables(const TempFolder &folder, const std::vector<std::pair<std::string, std::string>> &sources)
{
    for (const auto &source : sources)
        folder.write_file(std::string(BACK_PROJECT) + "/DATATABLES/" + source.first + ".TXT", source.second);
    compile_back_project(folder, {}, DATATABLE_LANGUAGE);
}

// Hands the whole compiled file to the loader and returns its verdict. After true the tables sit
// in the globals datatables and datatable_count, so a test must take what it needs before it calls
// free_datatable_records.
bool load_table_file(const TempFolder &folder)
{
    std::string bytes = folder.read_file("proj/DATATABLE.DAT");
    return load_datatable_image((const unsigned char *)bytes.data(), (long)bytes.size());
}

// Copies the values row after row: with three values per row, row 1 starts at index 3. A table
// without rows gives an empty vector.
std::vector<int32_t> values_of(const Datatable &table)
{
    return std::vector<int32_t>(table.values, table.values + table.rows * table.values_per_row);
}

// A label is stored as the index of the row that follows it, so several labels may share a row,
// and one after the last row equals the row count.
std::vector<int32_t> labels_of(const Datatable &table)
{
    return std::vector<int32_t>(table.label_rows, table.label_rows + table.label_count);
}

}  // namespace

// Checks the file's bytes as well as the loaded records: a writer and a reader changed in the same
// way would still agree with each other, but not with the fixed bytes.
TEST(CompilerDatatables, SourcesCompileToTheFileAndReadBackEqual)
{
    TempFolder folder;
    compile_datatables(folder, {{"ALPHA", "// waves\n"
                                          "#SIZE 3\n"
                                          ".START\n"
                                          "#DATA 1, -2, enemies:boss\n"
                                          "#DATA 4\n"
                                          ".MIDDLE\n"
                                          ".ALSO\n"
                                          "#DATA -ENEMIES:BOSS 7\t8\n"
                                          ".END\n"},
                                {"BETA", "#SIZE 2\n#DATA 5 6\n"}});
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    // M, the table count, then per table its three counts, labels and values.
    const std::vector<int32_t> expected = {22, 2, 3, 3, 4, 0, 2, 2, 3, 1, -2, 1, 4, -1, -1, -1, 7, 8, 2, 1, 0, 5, 6};
    // The leading 22 counts the ints after itself. ALPHA's three counts are width 3, rows 3 and
    // labels 4; BETA's are 2, 1 and 0, so its 5 and 6 follow at once. ALPHA's short row "#DATA 4"
    // is filled up with -1.
    EXPECT_EQ(le32_bytes(expected), folder.read_file("proj/DATATABLE.DAT"));
    EXPECT_EQ(nullptr, datatables);  // the compiler frees its tables once written

    ASSERT_TRUE(load_table_file(folder)) << recorded_messages_text();
    ASSERT_EQ(2, datatable_count);
    EXPECT_EQ(3, datatables[0].values_per_row);
    EXPECT_EQ(3, datatables[0].rows);
    EXPECT_EQ((std::vector<int32_t>{0, 2, 2, 3}), labels_of(datatables[0]));
    EXPECT_EQ((std::vector<int32_t>{1, -2, 1, 4, -1, -1, -1, 7, 8}), values_of(datatables[0]));
    EXPECT_EQ(2, datatables[1].values_per_row);
    EXPECT_EQ((std::vector<int32_t>{5, 6}), values_of(datatables[1]));
    EXPECT_EQ(0, datatables[1].label_count);
    free_datatable_records();
}

// The row count written is the number of "#DATA" lines the label pass
// counted, also when this pass took fewer of them as rows (one before the
// "#SIZE" line); the rows not read hold 0.
TEST(CompilerDatatables, TheRowCountIsTheCountedDataLines)
{
    TempFolder folder;
    // The first line is counted but gives no row, so label .L still stands at row 0 and "3 4"
    // becomes the first row.
    compile_datatables(folder, {{"EARLY", "#DATA 1 2\n#SIZE 2\n.L\n#DATA 3 4\n"}});
    EXPECT_TRUE(has_message_containing("Attempting to read datatable data before line size has been set!"))
        << recorded_messages_text();
    // M is 9: the table count, three counts, one label and 2 * 2 values. The row that was never
    // read stays 0 0, unlike the cells missing from a row that was read, which become -1.
    const std::vector<int32_t> expected = {1 + 3 + 1 + 4, 1, 2, 2, 1, 0, 3, 4, 0, 0};
    EXPECT_EQ(le32_bytes(expected), folder.read_file("proj/DATATABLE.DAT"));
}

TEST(CompilerDatatables, NoSourcesWriteAnEmptyTableFile)
{
    TempFolder folder;
    // Makes the DATATABLES folder exist while giving the .TXT listing nothing to find.
    folder.write_file("proj/DATATABLES/README.MD", "no tables yet");
    compile_datatables(folder, {});
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    // With no tables, M counts only the table count that follows it.
    EXPECT_EQ(le32_bytes({1, 0}), folder.read_file("proj/DATATABLE.DAT"));
}

TEST(CompilerDatatables, DamagedSourcesGiveMessagesAndStayInBounds)
{
    TempFolder folder;
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"A_NOSIZE", ".EARLY\n#DATA 1 2\n"},
        // "#DATA," is not counted as a row by the label pass but is one
        // here: the extra row must not be written.
        {"B_EXTRA", "#SIZE 1\n#DATA,5\n#DATA 6\n"},
        {"C_TOKENS", "#SIZE 3\n#DATA FOO NOLIST:X ENEMIES:NOBODY\n"},
        {"D_HUGE", "#SIZE 2000000000\n#DATA 1\n"},
        {"E_TWICE", "#SIZE 1\n#SIZE 2\n#DATA 1\n"}};
    // Written here and not through compile_datatables, because this test compiles with a changed
    // language text. The letters A to E at the front of the names fix the order of the tables,
    // which the indices 0 to 4 below depend on.
    for (const auto &source : sources)
        folder.write_file(std::string(BACK_PROJECT) + "/DATATABLES/" + source.first + ".TXT", source.second);
    // A directive after the tables is named in the language file again.
    std::string language = DATATABLE_LANGUAGE;
    language.insert(language.find("#INTERPRET_DIR"), "#ALPHABETISE NOSUCH\n");
    compile_back_project(folder, {}, language);
    const std::string all = recorded_messages_text();
    // Each names its line in the datatable's file.
    EXPECT_TRUE(has_message_containing(
        "Attempting to read datatable data before line size has been set! IN SCRIPT 'DATATABLES/A_NOSIZE.TXT' ON LINE 1"))
        << all;
    EXPECT_TRUE(has_message_containing("DATATABLES/A_NOSIZE.TXT' has no #SIZE line")) << all;
    EXPECT_TRUE(has_message_containing(
        "Datatable has more rows than were counted; line '#DATA 6' is left out. IN SCRIPT 'DATATABLES/B_EXTRA.TXT' ON LINE 3"))
        << all;
    EXPECT_TRUE(has_message_containing(
        "Datatable sets its #SIZE twice; the first holds. IN SCRIPT 'DATATABLES/E_TWICE.TXT' ON LINE 2"))
        << all;
    EXPECT_TRUE(has_message_containing(
        "ERROR! WORD LIST 'NOSUCH' NOT FOUND FOR ALPHABETISING! IN SCRIPT 'LANGUAGE FILE' ON LINE 9"))
        << all;
    // One line with three different faults: a word that is no number, an unknown list, and an
    // unknown entry of a known list. Each has its own message, and each cell becomes 0.
    const std::string c_line =
        "in line '#DATA FOO NOLIST:X ENEMIES:NOBODY' IN SCRIPT 'DATATABLES/C_TOKENS.TXT' ON LINE 2";
    EXPECT_TRUE(has_message_containing("Unrecognised data entry 'FOO' " + c_line)) << all;
    EXPECT_TRUE(has_message_containing("Unrecognised data list name 'NOLIST' " + c_line)) << all;
    EXPECT_TRUE(has_message_containing("Unrecognised data list entry 'NOBODY' " + c_line)) << all;
    EXPECT_TRUE(
        has_message_containing("Datatable has an impossible #SIZE. IN SCRIPT 'DATATABLES/D_HUGE.TXT' ON LINE 1"))
        << all;

    // Damaged sources still give a loadable file with one table per source, so the later tables
    // keep their indices.
    ASSERT_TRUE(load_table_file(folder)) << recorded_messages_text();
    ASSERT_EQ(5, datatable_count);
    EXPECT_EQ(0, datatables[0].rows);  // no size: an empty table
    // The label stood before any size was set and is not kept.
    EXPECT_EQ(0, datatables[0].label_count);
    EXPECT_EQ((std::vector<int32_t>{5}), values_of(datatables[1]));
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0}), values_of(datatables[2]));
    EXPECT_EQ(0, datatables[3].rows);
    free_datatable_records();
}

// Each kind of damage a source can hold names it, with its line, and the
// values read as the reading takes them; the readings the format allows
// (first words other than its keywords, short rows, comments, two-byte line
// ends, a byte order mark) stay silent.
TEST(CompilerDatatables, DamagedSourcesAreNamedAndTheReadingsTheFormatAllowsAreNot)
{
    using namespace std::string_literals;
    // The text is a std::string with the "s" suffix where it holds a NUL byte; built from a plain
    // literal pointer it would end at that byte. A number too large is held at INT32_MAX, "1.5"
    // and "3!" keep their leading digits, and a lone "-" reads as 0.
    const struct {
        std::string text;
        std::vector<int32_t> values;
        const char *says;  // after "Datatable 'DATATABLES/CASE.TXT' is damaged: "; "" for silence
    } cases[] = {
        {"#SIZE 2\n#DATA 1 99999999999999999999\n",
         {1, INT32_MAX},
         "its '#DATA' value '99999999999999999999' is not a number from -2147483648 to 2147483647: write the value "
         "as its field holds it (its line 2: '#DATA 1 99999999999999999999')."},
        {"#SIZE 3\n#DATA 1.5 - 3!\n", {1, 0, 3}, "its '#DATA' value '1.5' is not a number"},
        {"#SIZE 2X\n#DATA 1 2\n", {1, 2}, "its '#SIZE' value '2X' is not a count from 0 to 2147483647"},
        {"#SIZE 2\n#DATA 1\0 2\n#DATA 3 4\n"s,
         {1, -1, 3, 4},
         "a line holds a NUL byte, and what follows the byte was not read: remove the byte, and mend what the line "
         "lost (its line 2: '#DATA 1')."},
        {"#SIZE 2\n#DATA 1 " + std::string(1100, ' ') + "2\n",
         {1, -1},
         "a line is longer than 1023 characters, and its end was not read"},
        {"// waves\r\n#SIZE 2\r\nWAVE 7 8\r\n#DATA 5\r\n", {5, -1}, ""},
        {"\xEF\xBB\xBF#SIZE 1\n#DATA -ENEMIES:BOSS\n", {-1}, ""},
    };
    for (const auto &c : cases) {
        // Only the first 40 characters, since one case is over 1100 long.
        SCOPED_TRACE(c.text.substr(0, 40));
        TempFolder folder;
        compile_datatables(folder, {{"CASE", c.text}});
        if (!*c.says) {
            EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
        } else {
            // Exactly one message, even for the row with several malformed values: the first of
            // them is the one named.
            ASSERT_EQ(1u, get_recorded_messages().size()) << recorded_messages_text();
            const std::string &message = get_recorded_messages()[0];
            // Position 0 means the message must begin with this text, so a case may give just the
            // start of a long message.
            EXPECT_EQ(0u, message.find(std::string("Datatable 'DATATABLES/CASE.TXT' is damaged: ") + c.says))
                << message;
        }
        ASSERT_TRUE(load_table_file(folder)) << recorded_messages_text();
        ASSERT_EQ(1, datatable_count);
        EXPECT_EQ(c.values, values_of(datatables[0]));
        free_datatable_records();
    }
}

TEST(CompilerDatatables, DamagedTableFilesAreRefused)
{
    // One 2-wide table of 1 row and one label.
    const std::vector<int32_t> good = {7, 1, 2, 1, 1, 0, 5, 6};
    struct Damage {
        const char *what;
        std::vector<int32_t> image;
        // Bytes taken off the end after encoding; 4 removes the last int while M still counts it.
        int cut_bytes;
    };
    // In the last image M is 8 and agrees with the nine ints, but the table takes up only seven of
    // the eight, and the one left over is reason enough to refuse it.
    const Damage damages[] = {
        {"cut short", good, 4},
        {"no table count", {1}, 0},
        {"M beyond the size", {70, 1, 2, 1, 1, 0, 5, 6}, 0},
        {"more tables than fit", {7, 3, 2, 1, 1, 0, 5, 6}, 0},
        {"a negative width", {7, 1, -2, 1, 1, 0, 5, 6}, 0},
        {"rows beyond the size", {7, 1, 2, 100000, 1, 0, 5, 6}, 0},
        {"a label row outside the table", {7, 1, 2, 1, 1, 9, 5, 6}, 0},
        {"M smaller than its tables", {8, 1, 2, 1, 1, 0, 5, 6, 0}, 0},
    };
    reset_back_end();
    std::string good_bytes = le32_bytes(good);
    // The good tables are left loaded on purpose: the first refused image must then clear them,
    // not merely fail to add its own.
    ASSERT_TRUE(load_datatable_image((const unsigned char *)good_bytes.data(), (long)good_bytes.size()));
    EXPECT_EQ((std::vector<int32_t>{5, 6}), values_of(datatables[0]));
    for (const Damage &damage : damages) {
        // Without this, the message of an earlier image would satisfy the check for the next one.
        clear_recorded_messages();
        std::string bytes = le32_bytes(damage.image);
        bytes.resize(bytes.size() - damage.cut_bytes);
        EXPECT_FALSE(load_datatable_image((const unsigned char *)bytes.data(), (long)bytes.size())) << damage.what;
        EXPECT_TRUE(has_message_containing("'DATATABLE.DAT' is damaged")) << damage.what;
        EXPECT_EQ(0, datatable_count) << damage.what;
        EXPECT_EQ(nullptr, datatables) << damage.what;
    }
}

TEST(CompilerDatatables, TheLoadingStepReadsTheCompiledFileOrNothing)
{
    TempFolder folder;
    compile_datatables(folder, {{"ONLY", "#SIZE 2\n.L\n#DATA 3 4\n"}});
    ASSERT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    read_datatables();
    ASSERT_EQ(1, datatable_count);
    EXPECT_EQ((std::vector<int32_t>{3, 4}), values_of(datatables[0]));
    EXPECT_EQ((std::vector<int32_t>{0}), labels_of(datatables[0]));

    // A damaged file: a message and no tables; a missing one: silently none.
    std::string bytes = folder.read_file("proj/DATATABLE.DAT");
    // Drops the last int, the value 4. The tables of the first read are still loaded, so the count
    // of 0 shows that a failed read also drops them.
    folder.write_file("proj/DATATABLE.DAT", bytes.substr(0, bytes.size() - 4));
    read_datatables();
    EXPECT_TRUE(has_message_containing("'DATATABLE.DAT' is damaged"));
    EXPECT_EQ(0, datatable_count);
    // Empties the record so that the last check speaks only of the missing file.
    clear_recorded_messages();
    remove_file("proj/DATATABLE.DAT");
    read_datatables();
    EXPECT_EQ(0, datatable_count);
    EXPECT_TRUE(get_recorded_messages().empty());
    free_datatables();
}
