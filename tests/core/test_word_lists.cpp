/*
 * Writes small word-list files into a temporary project, loads them and checks the resulting table
 * through both its lookup functions and its global arrays. The lists lie back to back in one entry
 * table, so a list is a start and a size, and an edit to one list has to shift the starts of those
 * behind it. The fixture resets the shared global state around each test. Within a test the order
 * of steps matters, because later checks build on earlier loads, inserts, deletes and renames.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/core_state.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "tests/support/temp_folder.h"

// Three lists as the compiler writes them: one with an extension, an empty
// one, and one whose last entry is the table's last.
static const char *SAMPLE_LISTS = "#PARAMETER LIST NAME = SPRITES\n"
                                  "#PARAMETER LIST EXTENSION = .BMP\n"
                                  "#PARAMETER LIST SIZE = 3\n"
                                  "FONT = 0\n"
                                  "PLAYER[ARB] = 1\n"
                                  "UNSET = 2\n"
                                  "\n"
                                  "#PARAMETER LIST NAME = EMPTY\n"
                                  "#PARAMETER LIST SIZE = 0\n"
                                  "\n"
                                  "#parameter list name = constant\n"
                                  "#PARAMETER LIST SIZE = 2\n"
                                  "true = 1\n"
                                  "NONE=-1\n"
                                  "\n"
                                  "#END_OF_PARAMETER_LIST\n"
                                  "#PARAMETER LIST NAME = AFTER_END\n"
                                  "#PARAMETER LIST SIZE = 0\n";

class WordLists : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        reset_core_state();
        strcpy(project_name, "proj");
    }
    void TearDown() override { reset_core_state(); }

    // The size file holds the number of entries over all lists, not the number of lists; the
    // default of 5 is the 3 + 0 + 2 of SAMPLE_LISTS. A second call in the same test replaces the
    // table of the first.
    void load(const std::string &lists, const std::string &size = "5\n")
    {
        folder.write_file("proj/gpl_list_size.txt", size);
        folder.write_file("proj/global_parameter_list.txt", lists);
        load_parameter_lists();
    }
};

TEST_F(WordLists, ReadsListsAsWritten)
{
    load(SAMPLE_LISTS);
    EXPECT_TRUE(get_recorded_messages().empty());
    ASSERT_EQ(3, get_parameter_list_count());
    EXPECT_EQ(5, parameter_entry_count);
    EXPECT_STREQ("CONSTANT", get_parameter_list_name(2));  // upper-cased on reading
    EXPECT_STREQ(".BMP", get_parameter_list_extension("SPRITES"));
    EXPECT_STREQ("", get_parameter_list_extension("EMPTY"));
    EXPECT_EQ(nullptr, get_parameter_list_extension("AFTER_END"));  // behind the end line

    int first, end;
    // The end is exclusive: SPRITES fills entries 0 to 2, so EMPTY gets 3 and 3, while an unknown
    // list gets -1 and -1 and can be told apart from an empty one.
    get_parameter_list_range("EMPTY", &first, &end);
    EXPECT_EQ(3, first);  // an empty list starts where the next one does
    EXPECT_EQ(3, end);
    EXPECT_EQ(3, parameter_list_starts[2]);
    get_parameter_list_range("MISSING", &first, &end);
    EXPECT_EQ(-1, first);
    EXPECT_EQ(-1, end);
    // This index counts within the list, whereas get_parameter_entry_name takes one into the whole
    // table: 4 there is CONSTANT's start 3 plus 1.
    EXPECT_STREQ("PLAYER[ARB]", get_parameter_entry_name_at("SPRITES", 1));
    EXPECT_STREQ("NONE", get_parameter_entry_name(4));
    EXPECT_EQ(-1, get_parameter_entry_value(4));

    // Freed last at shutdown: the tables and counts stay, entries are gone.
    free_parameter_lists();
    EXPECT_EQ(3, get_parameter_list_count());
    EXPECT_EQ(5, parameter_entry_count);
    // Lookups have to cope with counts that outlive their entries, so they answer as for an
    // unknown name.
    EXPECT_EQ(-1, get_parameter_value("CONSTANT", "TRUE"));
    EXPECT_STREQ("", get_parameter_entry_name_at("SPRITES", 0));
}

TEST_F(WordLists, Lookups)
{
    load(SAMPLE_LISTS);
    // found is the index in the whole table, so NONE gives 3 + 1 = 4. checked is 1 for a valid
    // entry, -2 when the list exists without it and -3 when the list is unknown. A value of -1
    // alone is ambiguous, as NONE really holds -1.
    struct Case {
        const char *list, *entry;
        int value, found, checked;
    } cases[] = {
        {"SPRITES", "PLAYER[ARB]", 1, 1, 1}, {"CONSTANT", "NONE", -1, 4, 1},    // the last entry of the last list
        {"CONSTANT", "TRUE", 1, 3, 1},       {"CONSTANT", "true", -1, -1, -2},  // names are compared exactly
        {"constant", "TRUE", -1, -1, -3},    {"SPRITES", "UNSET", -1, -1, 1},   // UNSET means none even when listed
        {"EMPTY", "A", -1, -1, -2},          {"MISSING", "A", -1, -1, -3},
        {"NUMBER", "-5", -5, -5, 1},         {"NUMBER", "UNSET", 0, 0, 1},  // read as a number first
        {"NUMBER", "12ABC", 12, 12, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " / " + c.entry);
        EXPECT_EQ(c.value, get_parameter_value(c.list, c.entry));
        EXPECT_EQ(c.found, find_parameter_entry(c.list, c.entry));
        EXPECT_EQ(c.checked, check_parameter_value(c.list, c.entry));
    }
    // The search within one list gives UNSET no special meaning and returns its place, unlike
    // find_parameter_entry above.
    EXPECT_EQ(2, find_parameter_entry_in_list("SPRITES", "UNSET"));
    EXPECT_EQ(-3, check_parameter_entry("NUMBER", "1"));  // only the value check knows the pseudo-list
    EXPECT_EQ(0, get_parameter_list_size("MISSING"));
    // Entry 3 of the whole table is CONSTANT's TRUE; an index past the end of SPRITES must not run
    // on into the next list.
    EXPECT_STREQ("", get_parameter_entry_name_at("SPRITES", 3));
    EXPECT_STREQ("", get_parameter_entry_name_at("MISSING", 0));
}

TEST_F(WordLists, SortedInsertDeleteAndSort)
{
    load("#PARAMETER LIST NAME = TILEMAPS\n#PARAMETER LIST SIZE = 3\nA = 0\nC = 1\nC = 2\n"
         "#PARAMETER LIST NAME = EMPTY\n#PARAMETER LIST SIZE = 0\n"
         "#PARAMETER LIST NAME = LAST\n#PARAMETER LIST SIZE = 1\nZ = 9\n#END_OF_PARAMETER_LIST\n",
         "4\n");
    // The table goes from A0 C1 C2 to A0 B7 C1 C2 and then to A0 B7 C8 C1 C2.
    insert_parameter_entry_sorted("TILEMAPS", "B", 7);
    insert_parameter_entry_sorted("TILEMAPS", "C", 8);  // in front of the equal names
    const char *names[] = {"A", "B", "C", "C", "C"};
    int values[] = {0, 7, 8, 1, 2};
    for (int i = 0; i < 5; i++) {
        EXPECT_STREQ(names[i], get_parameter_entry_name(i));
        EXPECT_EQ(values[i], get_parameter_entry_value(i));
    }
    // Both lists behind TILEMAPS move by the two inserts, from 3 to 5.
    EXPECT_EQ(5, parameter_list_starts[1]);
    EXPECT_EQ(5, parameter_list_starts[2]);
    EXPECT_EQ(9, get_parameter_value("LAST", "Z"));

    // EMPTY and LAST share start 5 here, so the insert must push LAST to 6 while EMPTY stays where
    // it is.
    insert_parameter_entry_sorted("EMPTY", "Q", 3);
    EXPECT_EQ(5, find_parameter_entry_in_list("EMPTY", "Q"));
    EXPECT_EQ(6, parameter_list_starts[2]);
    EXPECT_EQ(7, parameter_entry_count);

    // The C at index 4 with value 2 goes; C8 and C1 remain, and a lookup by name finds the first
    // of them.
    delete_parameter_entry("TILEMAPS", "C");  // the last of that name
    EXPECT_EQ(8, get_parameter_value("TILEMAPS", "C"));
    EXPECT_EQ(1, get_parameter_entry_value(3));
    EXPECT_EQ(4, get_parameter_list_size("TILEMAPS"));
    EXPECT_EQ(9, get_parameter_value("LAST", "Z"));
    EXPECT_EQ(5, parameter_list_starts[2]);

    rename_parameter_entry("TILEMAPS", "A", "D");
    // The values stay in place as 0, 7, 8, 1 while the names are reordered, so B moves to index 0
    // and now reads 0 instead of 7.
    sort_parameter_list("TILEMAPS");
    const char *sorted[] = {"B", "C", "C", "D"};
    for (int i = 0; i < 4; i++) EXPECT_STREQ(sorted[i], get_parameter_entry_name_at("TILEMAPS", i));
    EXPECT_EQ(0, get_parameter_value("TILEMAPS", "B"));  // only the names move
    // The last argument is the name sought and the middle one the entry to leave out: D is in the
    // list besides B, D does not count against itself, and A is gone since the rename.
    EXPECT_TRUE(is_other_entry_in_list("TILEMAPS", "B", "D"));
    EXPECT_FALSE(is_other_entry_in_list("TILEMAPS", "D", "D"));
    EXPECT_FALSE(is_other_entry_in_list("TILEMAPS", "B", "A"));
}

TEST_F(WordLists, MissingFilesAreReported)
{
    load_parameter_lists();
    ASSERT_EQ(2u, get_recorded_messages().size());
    EXPECT_EQ("Global Parameter List Size Not Found!", get_recorded_messages()[0]);
    EXPECT_EQ("Global Parameter List Not Found!", get_recorded_messages()[1]);
    EXPECT_EQ(0, get_parameter_list_count());
    EXPECT_EQ(-1, get_parameter_value("SPRITES", "FONT"));

    // Without the size file the lists are still read in full.
    clear_recorded_messages();
    folder.write_file("proj/global_parameter_list.txt", SAMPLE_LISTS);
    load_parameter_lists();
    EXPECT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ(-1, get_parameter_value("CONSTANT", "NONE"));
    // The total comes from the lists themselves, so the size file is not needed to get it right.
    EXPECT_EQ(5, parameter_entry_count);
}

// Bad files give a message and a table that still keeps its invariant.
static void expect_consistent_table()
{
    // Each start must equal the sum of the sizes before it, and the final sum the entry count;
    // SAMPLE_LISTS gives starts 0, 3, 3 and a total of 5.
    int total = 0;
    for (int i = 0; i < parameter_list_count; i++) {
        EXPECT_EQ(total, parameter_list_starts[i]);
        EXPECT_GE(parameter_list_sizes[i], 0);
        total += parameter_list_sizes[i];
        EXPECT_LT(strlen(parameter_list_names[i]), (size_t)PARAMETER_NAME_SIZE);
    }
    EXPECT_EQ(total, parameter_entry_count);
    for (int i = 0; i < parameter_entry_count; i++)
        EXPECT_LT(strlen(parameter_entry_names[i]), (size_t)PARAMETER_NAME_SIZE);
}

TEST_F(WordLists, BadInputGivesMessageAndConsistentTable)
{
    std::string long_name(80, 'N');
    std::string many_lists;
    // Each list announces one entry, and that entry looks like a size line. Taking it for one
    // would change the list's size to 5.
    for (int i = 0; i < 70; i++)
        many_lists +=
            "#PARAMETER LIST NAME = L" + std::to_string(i) + "\n#PARAMETER LIST SIZE = 1\n#PARAMETER LIST SIZE = 5\n";
    // The last two fields are what survives the load: a negative list size counts as 0, a list cut
    // off by the end of the file shrinks from 9 to the 1 entry read, and the tail of an over-long
    // line must not open the list BAD.
    struct Case {
        const char *what;
        std::string size, lists;
        int lists_read, entries_read;
    } cases[] = {
        {"size file too small", "1\n", SAMPLE_LISTS, 3, 5},
        {"negative size file", "-7\n", SAMPLE_LISTS, 3, 5},
        {"negative list size", "5\n", "#PARAMETER LIST NAME = A\n#PARAMETER LIST SIZE = -3\nX = 1\n", 1, 0},
        {"long list and entry names", "1\n",
         "#PARAMETER LIST NAME = " + long_name + "\n#PARAMETER LIST SIZE = 1\n" + long_name + " = 4\n", 1, 1},
        {"over-long line", "2\n",
         "#PARAMETER LIST NAME = A\n#PARAMETER LIST SIZE = 2\nB = 1 " + std::string(300, 'x') +
             "#PARAMETER LIST NAME = BAD\nC = 2\n",
         1, 2},
        {"file ends inside a list", "9\n", "#PARAMETER LIST NAME = A\n#PARAMETER LIST SIZE = 9\nB = 1\n", 1, 1},
        {"more than 64 lists", "70\n", many_lists, 64, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Messages left from the previous case would satisfy the check for a message below.
        clear_recorded_messages();
        load(c.lists, c.size);
        EXPECT_FALSE(get_recorded_messages().empty());
        EXPECT_EQ(c.lists_read, parameter_list_count);
        EXPECT_EQ(c.entries_read, parameter_entry_count);
        expect_consistent_table();
    }
    // The entries of a list keyed like list lines are entries, not keys.
    load(many_lists, "70\n");
    // L63 is the last of the 64 lists kept. The entry's name ends at the first blank, and 0 rather
    // than -1 shows that it was found.
    EXPECT_EQ(0, get_parameter_value("L63", "#PARAMETER"));
    // The number in front of the cut survives, and reading resumes at the next real line.
    load("#PARAMETER LIST NAME = A\n#PARAMETER LIST SIZE = 2\nB = 1 " + std::string(300, 'x') + "\nC = 2\n", "2\n");
    EXPECT_EQ(1, get_parameter_value("A", "B"));
    EXPECT_EQ(2, get_parameter_value("A", "C"));
    load("#PARAMETER LIST NAME = " + long_name + "\n#PARAMETER LIST SIZE = 1\nNOVALUE\n", "1\n");
    // The list name of 80 characters is kept as its first 63, and an entry line without a value
    // reads as 0.
    EXPECT_EQ(0, get_parameter_value(std::string(63, 'N').c_str(), "NOVALUE"));
}
