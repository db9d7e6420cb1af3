// Hiscore tables: ordering on insert, the texts read back, the files with
// their check codes, and the commands of compiled scripts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/hiscores.h"
#include "runtime/interpreter.h"
#include "runtime/runtime_state.h"
#include "tests/runtime/interp_fixture.h"

namespace {

// Returns the scores in rank order, one for each entry, so blank entries show up as trailing
// zeros. The id must belong to an existing table, because the result of the lookup is used
// directly as an index.
std::vector<int> scores_of(int id)
{
    std::vector<int> scores;
    HiscoreTable &table = hiscore_tables[find_hiscore_table(id)];
    for (int i = 0; i < table.entry_count; i++) scores.push_back(table.entries[i].score);
    return scores;
}

// Compares whole texts, so a message with another entry number or id does not match. Searching,
// rather than taking a fixed place in the record, keeps the tests free of the order in which
// messages came.
bool message_recorded(const std::string &text)
{
    for (const std::string &m : get_recorded_messages())
        if (m == text) return true;
    return false;
}

// Each test gets its own temporary folder, with "interp" as the project, so a table saved by one
// test is not there for the next. Tables, texts and recorded messages are global, which is why
// they are cleared around every test.
class Hiscores : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        std::strcpy(project_name, "interp");
        folder.write_file("interp/textfiles/GAME.TXT", "");
        clear_recorded_messages();
        // A text already shown is not recorded a second time. Without this call, a message raised
        // by an earlier test would be missing here and the counts of messages would be wrong.
        forget_shown_messages();
    }
    void TearDown() override
    {
        reset_runtime_state();
        free_text_table();
    }
    // A text table of the given texts, as if read from the sources.
    void use_texts(const std::vector<std::string> &texts)
    {
        // The old table goes first, since the pointer to it is overwritten on the next line.
        free_text_table();
        // A text's number is its index in the vector: after use_texts({"scores.txt"}), saving or
        // loading with text 0 means that file. calloc leaves the fields not set here at zero.
        text_table = (TextEntry *)calloc(texts.size(), sizeof(TextEntry));
        text_count = (int)texts.size();
        for (size_t i = 0; i < texts.size(); i++) {
            text_table[i].text = strdup(texts[i].c_str());
            // The length leaves out the terminating NUL: 10 for "scores.txt".
            text_table[i].length = (int32_t)texts[i].size();
        }
    }
    // The table has exactly as many entries as there are scores, so it is full afterwards and a
    // further insertion that succeeds pushes the last entry out.
    void make_table(int id, std::vector<int> scores, int name_size = 8, int score_size = 6)
    {
        create_hiscore_table(id, 3, (int)scores.size(), name_size, score_size);
        for (int s : scores) insert_hiscore_entry(id, "AAA", s);
    }
};

// The position returned is the number of entries with a strictly greater score. In 500, 300, 300,
// 100 a new 300 has one above it and lands at 1, while 50 has four above it and gets 4, the entry
// count, which means it was not inserted. A new 100 replaces the old 100, so the scores look
// unchanged and the name alone shows that the insertion happened.
TEST_F(Hiscores, InsertKeepsDescendingOrderWithTiesGoingAbove)
{
    struct Case {
        std::vector<int> before;
        int score;
        int position;
        std::vector<int> after;
    } cases[] = {
        {{500, 300, 300, 100}, 300, 1, {500, 300, 300, 300}},  // tie goes above, 100 drops out
        {{500, 300, 300, 100}, 900, 0, {900, 500, 300, 300}}, {{500, 300, 300, 100}, 200, 3, {500, 300, 300, 200}},
        {{500, 300, 300, 100}, 50, 4, {500, 300, 300, 100}},  // below them all: not inserted
        {{500, 300, 300, 100}, 100, 3, {500, 300, 300, 100}},
    };
    for (const Case &c : cases) {
        // Creating a table under an id in use keeps the old one, so without this the later cases
        // would start from the result of the case before.
        destroy_hiscore_tables();
        make_table(7, c.before);
        EXPECT_EQ(insert_hiscore_entry(7, "NEW", c.score), c.position) << c.score;
        EXPECT_EQ(scores_of(7), c.after) << c.score;
        // Position 4 lies past the last entry, so there is no name to read back.
        if (c.position < 4) {
            EXPECT_STREQ(get_hiscore_name(7, c.position), "NEW");
        }
    }
}

// The table holds three entries, names of 4 characters and scores of 5 digits. ROBERTA is inserted
// first but AL's higher score pushes it down to entry 1, and entry 2 stays blank.
TEST_F(Hiscores, TextsReadBackPaddedAndNeverCut)
{
    create_hiscore_table(1, 0, 3, 4, 5);
    insert_hiscore_entry(1, "ROBERTA", 42);
    insert_hiscore_entry(1, "AL", 1234567);
    EXPECT_STREQ(get_hiscore_name(1, 0), "AL");
    EXPECT_STREQ(get_hiscore_name(1, 1), "ROBE");  // cut to the name size
    // The score is filled up to the score size, here with three zeros and in the next check with
    // three blanks. The size is a minimum width: the seven digits of 1234567 come back whole.
    EXPECT_STREQ(get_hiscore_score_text(1, 1, true), "00042");
    EXPECT_STREQ(get_hiscore_score_text(1, 1, false), "   42");
    EXPECT_STREQ(get_hiscore_score_text(1, 0, true), "1234567");
    // The last three arguments are zero fill, name first and the gap in blanks. This gives "ROBE",
    // two blanks and "00042"; with both flags off and a gap of 1 it gives "   42", one blank and
    // "ROBE".
    EXPECT_STREQ(get_hiscore_line(1, 1, true, true, 2), "ROBE  00042");
    EXPECT_STREQ(get_hiscore_line(1, 1, false, false, 1), "   42 ROBE");
    // Entry -1 is answered with a score of 0, unlike entry 3, one past the end, which gives -1 for
    // the score and a null pointer for the name.
    EXPECT_EQ(get_hiscore_score(1, -1), 0);
    EXPECT_EQ(get_hiscore_score(1, 0), 1234567);
    EXPECT_EQ(get_hiscore_score(1, 3), -1);
    EXPECT_EQ(get_hiscore_name(1, 3), nullptr);
    EXPECT_TRUE(message_recorded("Entry 3 wrong, table 1 has 3 entries!"));
    EXPECT_EQ(get_hiscore_score_text(9, 0, true), nullptr);
    EXPECT_EQ(insert_hiscore_entry(9, "X", 5), -1);
    EXPECT_TRUE(message_recorded("Invalid unique id 9 for hiscore table!"));
}

// Each call has one value out of range: no entries, a negative name size, a huge score size, a
// huge entry count. Four refusals make one recorded message and three repeats of the same kind.
TEST_F(Hiscores, SizesOutOfRangeAreRefused)
{
    create_hiscore_table(1, 0, 0, 4, 5);
    create_hiscore_table(2, 0, 3, -1, 5);
    create_hiscore_table(3, 0, 3, 4, 100000);
    create_hiscore_table(4, 0, 2000000000, 4, 5);
    EXPECT_EQ(hiscore_table_count, 0);
    EXPECT_EQ(get_recorded_messages().size(), 1u) << "one kind of message: one box";
    EXPECT_EQ(get_recorded_kind_repeats().size(), 3u);
}

// Brackets also delimit the fields of an entry, so the reader must not end a name at the first
// closing bracket it meets. The scores fall from 900 to 400 in the order of the names, so entry i
// holds names[i], and a name size of 10 cuts none of them.
TEST_F(Hiscores, FileRoundTripKeepsEveryNameAsTypedBracketsIncluded)
{
    use_texts({"scores.txt"});
    create_hiscore_table(5, 2, 6, 10, 6);
    const char *names[] = {"[BOB]", "A\\B]C", "X][Y", "TAB\tBED", "", "]["};
    for (int i = 0; i < 6; i++) insert_hiscore_entry(5, names[i], 900 - 100 * i);
    save_hiscore_table(5, 0);
    std::string text = folder.read_file("interp/scores.txt");
    // rfind with position 0 matches at the start of the text only, so this checks that the file
    // begins with the header.
    EXPECT_EQ(text.rfind("#HI-SCORE TABLE SIZE = 6\n#HI-SCORE NAME SIZE = 10\n#HI-SCORE SCORE SIZE = 6\n"
                         "#HI-SCORE TABLE TYPE = 2\n#HI-SCORE UNIQUE ID = 5\n\n#ENTRIES\n\t[",
                         0),
              0u);
    // Names are written as they are: the brackets of [BOB] are doubled by the field's own, and in
    // the next check the backslash stays single.
    EXPECT_NE(text.find("\n\t[[BOB]][900]["), std::string::npos) << text;
    EXPECT_NE(text.find("\n\t[A\\B]C][800]["), std::string::npos) << text;
    EXPECT_NE(text.find("\n#END OF FILE\n"), std::string::npos);
    // With the table gone from memory, what is read back below can come from the file alone.
    destroy_hiscore_tables();
    ASSERT_TRUE(load_hiscore_table(0));
    EXPECT_EQ(scores_of(5), (std::vector<int>{900, 800, 700, 600, 500, 400}));
    for (int i = 0; i < 6; i++) EXPECT_STREQ(get_hiscore_name(5, i), names[i]) << i;
    EXPECT_EQ(hiscore_tables[0].table_type, 2);
    EXPECT_TRUE(get_recorded_messages().empty());
}

// The file has one entry to a line, so a line end inside a name would break its entry in two.
// Insertion and renaming both refuse such a name and leave the table as it was.
TEST_F(Hiscores, ANameWithALineEndIsRefusedSoTheFileKeepsEveryEntry)
{
    use_texts({"scores.txt"});
    create_hiscore_table(5, 0, 3, 8, 6);
    insert_hiscore_entry(5, "ANN", 300);
    // The scores 500 and 400 would both have entered above or below ANN's 300 in a table with
    // blank entries, so the unchanged 300, 0, 0 further down shows that nothing was inserted.
    EXPECT_EQ(insert_hiscore_entry(5, "BO\nB", 500), -1);
    EXPECT_EQ(insert_hiscore_entry(5, "CAL\r", 400), -1);
    EXPECT_EQ(get_recorded_messages().size(), 1u) << "one text, shown once";
    set_hiscore_name(5, 0, "X\nY");
    EXPECT_STREQ(get_hiscore_name(5, 0), "ANN");
    EXPECT_EQ(scores_of(5), (std::vector<int>{300, 0, 0}));
    save_hiscore_table(5, 0);
    destroy_hiscore_tables();
    ASSERT_TRUE(load_hiscore_table(0));
    EXPECT_EQ(scores_of(5), (std::vector<int>{300, 0, 0}));
    EXPECT_STREQ(get_hiscore_name(5, 0), "ANN");
}

// Entry 1 is still blank when it is named, so a name can be set without an insertion. Renaming
// does not move an entry or touch its score. Entry 2 equals the entry count and is the first
// number out of range.
TEST_F(Hiscores, SetNameCopiesANameCutToTheNameSize)
{
    create_hiscore_table(2, 0, 2, 4, 6);
    insert_hiscore_entry(2, "AL", 50);
    set_hiscore_name(2, 1, "ROBERTA");
    EXPECT_STREQ(get_hiscore_name(2, 1), "ROBE");
    set_hiscore_name(2, 0, "");
    EXPECT_STREQ(get_hiscore_name(2, 0), "");
    EXPECT_EQ(get_hiscore_score(2, 0), 50) << "the score stays";
    set_hiscore_name(2, 2, "X");
    EXPECT_TRUE(message_recorded("Entry 2 wrong, table 2 has 2 entries!"));
    set_hiscore_name(3, 0, "X");
    EXPECT_TRUE(message_recorded("Invalid unique id 3 for hiscore table!"));
}

// zentha's boot script creates its table and then loads the saved one.
TEST_F(Hiscores, CreateUnderAnIdInUseKeepsTheTableAndALoadReplacesItWithTheFilesTable)
{
    use_texts({"scores.txt"});
    folder.write_file("interp/scores.txt", "");
    create_hiscore_table(1, 0, 5, 4, 3);
    insert_hiscore_entry(1, "SAVE", 70);
    insert_hiscore_entry(1, "D", 40);
    save_hiscore_table(1, 0);
    // The exact bytes are kept to compare with a later save of the loaded table.
    const std::string saved = folder.read_file("interp/scores.txt");
    destroy_hiscore_tables();

    // The sizes differ from those in the file, so the checks can tell which table is in memory.
    create_hiscore_table(1, 0, 8, 8, 6);
    insert_hiscore_entry(1, "RUN", 99);
    create_hiscore_table(1, 4, 2, 2, 2);  // as a script's every round start
    EXPECT_EQ(hiscore_table_count, 1);
    EXPECT_EQ(scores_of(1), (std::vector<int>{99, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_STREQ(get_hiscore_name(1, 0), "RUN");
    // The first load replaces a table made by a create, the second one that was itself loaded. In
    // both cases the count stays 1 and RUN's 99 is gone: the file's entries replace the old ones
    // and are not merged with them.
    for (int load = 0; load < 2; load++) {
        ASSERT_TRUE(load_hiscore_table(0));
        EXPECT_EQ(hiscore_table_count, 1);
        EXPECT_EQ(scores_of(1), (std::vector<int>{70, 40, 0, 0, 0})) << "load " << load;
        EXPECT_EQ(hiscore_tables[0].name_size, 4);
        EXPECT_EQ(hiscore_tables[0].score_size, 3);
    }
    // This create is ignored as well, so the save writes the loaded table with its five entries
    // and gives the same file byte for byte.
    create_hiscore_table(1, 0, 8, 8, 6);
    save_hiscore_table(1, 0);
    EXPECT_EQ(folder.read_file("interp/scores.txt"), saved);

    // A file whose sizes are refused leaves the table in memory alone.
    folder.write_file("interp/scores.txt", "#HI-SCORE TABLE SIZE = 0\n#HI-SCORE NAME SIZE = 4\n"
                                           "#HI-SCORE SCORE SIZE = 3\n#HI-SCORE TABLE TYPE = 0\n"
                                           "#HI-SCORE UNIQUE ID = 1\n#ENTRIES\n\t[AB][5][x]\n");
    EXPECT_FALSE(load_hiscore_table(0));
    EXPECT_EQ(scores_of(1), (std::vector<int>{70, 40, 0, 0, 0}));
    // The one message comes from the refused file; the creates under an id in use reported
    // nothing.
    EXPECT_EQ(get_recorded_messages().size(), 1u);
}

TEST_F(Hiscores, OlderEscapedNamesAndOverLongLinesLoad)
{
    use_texts({"scores.txt"});
    // One character more than the code's size leaves room for the terminating NUL, as both are
    // used as C strings below.
    char code_ace[HISCORE_CHECK_CODE_SIZE + 1], code_ann[HISCORE_CHECK_CODE_SIZE + 1];
    compute_hiscore_check_code(4, "[ACE]\\", 300, code_ace);
    compute_hiscore_check_code(4, "ANN", 200, code_ann);
    folder.write_file("interp/scores.txt", "#HI-SCORE TABLE SIZE = 3\n#HI-SCORE NAME SIZE = 8\n"
                                           "#HI-SCORE SCORE SIZE = 6\n#HI-SCORE TABLE TYPE = 0\n"
                                           "#HI-SCORE UNIQUE ID = 4\n\n#ENTRIES\n"
                                           "\t[\\(ACE\\)\\\\][300][" +
                                               std::string(code_ace) +
                                               "]\n"
                                               "\t[LONG" +
                                               std::string(3000, 'G') +
                                               "][100][x]\n"
                                               "\t[ANN][200][" +
                                               code_ann + "]\n#END OF FILE\n");
    ASSERT_TRUE(load_hiscore_table(0));
    EXPECT_EQ(scores_of(4), (std::vector<int>{300, 200, 0}));
    EXPECT_STREQ(get_hiscore_name(4, 0), "[ACE]\\");
    EXPECT_STREQ(get_hiscore_name(4, 1), "ANN");
    EXPECT_STREQ(get_hiscore_name(4, 2), "LONGGGGG") << "one entry, scored 0";
}

// Only the score in the file is changed, so the check code still belongs to 200 and no longer
// fits. BEN is kept with a score of 0 and sinks below CAL's 100 instead of rising to the top with
// 999.
TEST_F(Hiscores, AnEditedScoreLoadsAsZeroAndIsPlacedByInsertion)
{
    use_texts({"scores.txt"});
    create_hiscore_table(5, 0, 3, 8, 6);
    insert_hiscore_entry(5, "ANN", 300);
    insert_hiscore_entry(5, "BEN", 200);
    insert_hiscore_entry(5, "CAL", 100);
    save_hiscore_table(5, 0);
    std::string text = folder.read_file("interp/scores.txt");
    size_t at = text.find("[BEN][200]");
    ASSERT_NE(at, std::string::npos);
    // Both texts are 10 characters long, so the check code that follows is left intact.
    text.replace(at, 10, "[BEN][999]");
    folder.write_file("interp/scores.txt", text);
    destroy_hiscore_tables();
    ASSERT_TRUE(load_hiscore_table(0));
    EXPECT_EQ(scores_of(5), (std::vector<int>{300, 100, 0}));
    EXPECT_STREQ(get_hiscore_name(5, 2), "BEN");
}

// Equal scores keep the order they were saved in, round after round; a
// score of 0 read from the file stays above the blank entries.
TEST_F(Hiscores, SavedAndLoadedTablesKeepTheirOrderThroughEveryRound)
{
    use_texts({"scores.txt"});
    create_hiscore_table(5, 0, 6, 8, 6);
    // Equal scores go above on insertion, so the three names at 500 are inserted in reverse to end
    // as FIRST, SECOND, THIRD. ZERO likewise goes above the blank entries, which also score 0.
    for (const char *name : {"ZERO", "THIRD", "SECOND", "FIRST", "TOP"})
        insert_hiscore_entry(5, name, strcmp(name, "TOP") == 0 ? 900 : strcmp(name, "ZERO") == 0 ? 0 : 500);
    const std::vector<std::string> order = {"TOP", "FIRST", "SECOND", "THIRD", "ZERO", ""};
    // If loading used the scripts' insertion rule, each round would turn the three equal entries
    // round and put ZERO below the blanks. Checking after every round catches this even though two
    // reversals would cancel out.
    for (int round = 0; round < 3; round++) {
        save_hiscore_table(5, 0);
        destroy_hiscore_tables();
        ASSERT_TRUE(load_hiscore_table(0));
        EXPECT_EQ(scores_of(5), (std::vector<int>{900, 500, 500, 500, 0, 0})) << round;
        for (int i = 0; i < 6; i++) EXPECT_EQ(order[(size_t)i], get_hiscore_name(5, i)) << round << " " << i;
    }
    // Scripts' insertion keeps its rule: an equal score goes above.
    EXPECT_EQ(1, insert_hiscore_entry(5, "NEW", 500));
}

// A NUL byte in a line ends that line only: the entry after it, and the
// header line after a damaged one, are read whole.
TEST_F(Hiscores, ANulByteInALineLosesNothingAfterIt)
{
    use_texts({"scores.txt"});
    create_hiscore_table(8, 0, 3, 4, 3);
    for (int score : {900, 800, 700})
        insert_hiscore_entry(8, score == 900 ? "AAA" : score == 800 ? "BBB" : "CCC", score);
    save_hiscore_table(8, 0);
    std::string text = folder.read_file("interp/scores.txt");
    // Both positions are line ends: that of BBB's entry and that of the first header line.
    size_t entry = text.find("\n", text.find("[BBB]"));
    size_t header = text.find("\n", text.find("TABLE SIZE"));
    ASSERT_NE(std::string::npos, entry);
    // The length is given because a string built from the literal alone would stop at the NUL. The
    // entry is changed before the header: the header lies earlier in the text, and inserting there
    // first would shift the position found for the entry.
    text.insert(entry, std::string("\0junk", 5));
    text.insert(header, std::string("\0", 1));
    folder.write_file("interp/scores.txt", text);
    destroy_hiscore_tables();
    ASSERT_TRUE(load_hiscore_table(0));
    // BBB keeps its 800, so its check code was read whole and the junk after the NUL was left out
    // of it.
    EXPECT_EQ(scores_of(8), (std::vector<int>{900, 800, 700}));
    EXPECT_STREQ(get_hiscore_name(8, 2), "CCC");
}

TEST_F(Hiscores, IncompleteOrDamagedFilesLoadNothing)
{
    use_texts({"scores.txt", "missing.txt"});
    const std::string full = "#HI-SCORE TABLE SIZE = 2\n#HI-SCORE NAME SIZE = 4\n#HI-SCORE SCORE SIZE = 3\n"
                             "#HI-SCORE TABLE TYPE = 0\n#HI-SCORE UNIQUE ID = 8\n\n#ENTRIES\n\t[AB][5][x]\n";
    std::string no_type = full;
    // The 25 characters are the whole line "#HI-SCORE TABLE TYPE = 0" with its line end, so the
    // rest of the header stays well formed.
    no_type.erase(no_type.find("#HI-SCORE TABLE TYPE"), 25);
    folder.write_file("interp/scores.txt", no_type);
    EXPECT_FALSE(load_hiscore_table(0));
    // Text 1 names a file that was not written, so a missing file also gives false.
    EXPECT_FALSE(load_hiscore_table(1));
    EXPECT_EQ(hiscore_table_count, 0);
    // Every cut of a whole file: never a crash, and a table only once the
    // header is complete.
    for (size_t length = 0; length <= full.size(); length++) {
        folder.write_file("interp/scores.txt", full.substr(0, length));
        bool loaded = load_hiscore_table(0);
        // The 8 is the length of "#ENTRIES". The table is made as soon as that marker is whole,
        // even without its line end, and entries cut off after it do not make the load fail.
        EXPECT_EQ(loaded, length >= full.find("#ENTRIES") + 8) << length;
        // A table left from one cut would still be in memory when the next is tried.
        destroy_hiscore_tables();
    }
    folder.write_file("interp/scores.txt", "#HI-SCORE TABLE SIZE = -5\n#HI-SCORE NAME SIZE = 99999\n"
                                           "#HI-SCORE SCORE SIZE = 3\n#HI-SCORE TABLE TYPE = 0\n"
                                           "#HI-SCORE UNIQUE ID = 8\n#ENTRIES\n\t[AB][5][x]\n");
    EXPECT_FALSE(load_hiscore_table(0));
    EXPECT_EQ(hiscore_table_count, 0);
}

TEST_F(Hiscores, FileNamesStayInTheProjectFolderAndAFailedSaveKeepsTheOldFile)
{
    use_texts({"../escaped.txt", "sub/x.txt", "", "kept.txt"});
    make_table(1, {30, 20});
    for (int text = 0; text < 3; text++) save_hiscore_table(1, text);
    // Each of the three saves is reported once. Messages and repeats are added up because refusals
    // of the same kind are recorded as repeats.
    EXPECT_EQ(get_recorded_messages().size() + get_recorded_kind_repeats().size(), 3u);
    struct stat info;
    // From the project folder, "../escaped.txt" would lead to this place, so a stat that fails
    // shows that nothing was written there.
    EXPECT_NE(stat("escaped.txt", &info), 0);
    EXPECT_FALSE(load_hiscore_table(0));

    save_hiscore_table(1, 3);
    std::string before = folder.read_file("interp/kept.txt");
    // The table now differs from the saved file, so a save that wrote anything would show in the
    // comparison at the end.
    insert_hiscore_entry(1, "ZED", 99);
    // A folder where the temporary file must go makes the write fail, even
    // for a user whom permissions do not stop.
    mkdir("interp/kept.txt.new", 0755);
    // Drops the messages of the refused names above, so that the count covers the failing save
    // alone.
    clear_recorded_messages();
    save_hiscore_table(1, 3);
    EXPECT_EQ(get_recorded_messages().size(), 1u);
    EXPECT_EQ(folder.read_file("interp/kept.txt"), before);
}

// Codes are appended: 1234 is logged first and must stand before 99. Each line ends with the
// closing bracket round its code.
TEST_F(Hiscores, UploadCodesAreLoggedUnderTheirHeader)
{
    make_table(1, {30});
    log_hiscore_upload_code(1, 1234);
    log_hiscore_upload_code(1, 99);
    std::string text = folder.read_file("interp/hiscore_upload_codes.txt");
    EXPECT_EQ(text.rfind("Hiscore Upload Code List\n------------------------\n\n"
                         "This contains a chronological list of all the hiscores you've ever achieved,\n"
                         "so the newest ones will always be at the bottom.\n\n"
                         "To use a code, simply copy everything between the []'s from the appropriate\n"
                         "line and then paste it into the box on our webpage (",
                         0),
              0u);
    size_t first = text.find("Hi-score 1234 scored on ");
    size_t second = text.find("Hi-score 99 scored on ");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    std::string line = text.substr(first, text.find('\n', first) - first);
    EXPECT_EQ(line.back(), ']');
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // A code changes with the score and the time, and holds only its
    // alphabet.
    std::string a = build_hiscore_upload_code(100, 1000);
    std::string b = build_hiscore_upload_code(101, 1000);
    std::string c = build_hiscore_upload_code(100, 1001);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
}

// The 900 is inserted after the save, so it is lost on loading and the top score goes back to 500.
// TEMP_C first takes the position of that insertion and is then overwritten by the score read
// after the second create.
TEST(HiscoreCommands, ScriptsCreateFillSaveAndLoadTables)
{
    TempFolder folder;
    folder.write_file("interp/textfiles/GAME.TXT", "HISCORE_FILE script_scores.txt\n"
                                                   "PLAYER_NAME ZOE\n");
    // The script command takes the id, entry count, name size, score size and type in that order,
    // whereas create_hiscore_table takes the type straight after the id. "7 3 8 6 1" is thus table
    // 7 with three entries and type 1.
    compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
                                  {"SCORES", "CREATE_HISCORE_TABLE 7 3 8 6 1\n"
                                             "LET TEMP_A = INSERT_HISCORE_TEXT 7 300 PLAYER_NAME\n"
                                             "LET TEMP_B = INSERT_HISCORE_TEXT 7 500 PLAYER_NAME\n"
                                             "SAVE_HISCORES 7 HISCORE_FILE\n"
                                             "LET TEMP_C = INSERT_HISCORE_TEXT 7 900 PLAYER_NAME\n"
                                             "CREATE_HISCORE_TABLE 7 3 8 6 1\n"
                                             "LET TEMP_C = GET_HISCORE 7 0\n"
                                             "LET TEMP_D = LOAD_HISCORES HISCORE_FILE\n"
                                             "LET COUNTER = GET_HISCORE 7 0\n"
                                             "LET SPEED = GET_HISCORE 7 -1\n"
                                             "LOG_HISCORE_UPLOAD_CODE 7 500\n"
                                             "END_FRAME\n"}});
    // The script names its file and its player through texts, so these must be loaded before it
    // runs.
    load_text_files();
    init_command_table();
    reset_entities_for_new_game();
    clear_recorded_messages();
    int e = create_boot_entity("SCORES", 0, 0, 1, 2, 0);
    run_entity_script(e, -1);
    // Looks up the variable's slot by name and reads it at the time of the call, so the values are
    // those left when the script ended.
    auto value = [&](const char *name) { return entity_table[e].slots[get_parameter_value("VARIABLE", name)]; };
    EXPECT_EQ(value("TEMP_A"), 0);
    EXPECT_EQ(value("TEMP_B"), 0);
    EXPECT_EQ(value("TEMP_C"), 900) << "a second create leaves the table as it is";
    // LOAD_HISCORES hands the script 1 when the table was loaded.
    EXPECT_EQ(value("TEMP_D"), 1);
    EXPECT_EQ(value("COUNTER"), 500);
    EXPECT_EQ(value("SPEED"), 0);
    EXPECT_NE(folder.read_file("interp/script_scores.txt").find("\t[ZOE][300]["), std::string::npos);
    EXPECT_NE(folder.read_file("interp/hiscore_upload_codes.txt").find("Hi-score 500 scored on "), std::string::npos);
    EXPECT_TRUE(get_recorded_messages().empty());
    // This test does not use the fixture, so it has to free the global tables and texts itself, or
    // table 7 would still exist for a test run after it.
    destroy_hiscore_tables();
    free_text_table();
}

}  // namespace
