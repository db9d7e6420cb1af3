// The array, datatable and text commands of scripts, compiled with the
// sample language file, and the letter entities they make.
#include <gtest/gtest.h>

#include <string>

#include "compiler/datatables.h"
#include "core/files.h"
#include "core/log.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "runtime/datatables.h"
#include "runtime/entities.h"
#include "runtime/entity_arrays.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/runtime_state.h"
#include "runtime/text_entities.h"
#include "tests/runtime/interp_fixture.h"

namespace {

// Runs small compiled scripts on the entity table and checks the slots, arrays, letter chains,
// text blocks and messages they leave. The fixture writes the text and table sources, compiles the
// scripts, loads the results and resets the entities; a test then calls start() to make the boot
// entity and, where its script matters, frame() for each logic step. value() reads a variable of
// that entity, while letters() and frames() walk its children. The tables and the message record
// are global state, so the tests depend on SetUp and TearDown to begin afresh.
const char *ARRAY_SCRIPT = "CREATE_ARRAY 5 3\n"
                           "CREATE_ARRAY 6 3 2\n"
                           "CREATE_ARRAY 7 2 2 2\n"
                           "WRITE_ARRAY 11 INDEX 5 2\n"
                           "WRITE_ARRAY 12 INDEX 6 2 1\n"
                           "WRITE_ARRAY 13 INDEX 7 1 1 1\n"
                           "LET TEMP_A = READ_ARRAY INDEX 5 2\n"
                           "LET TEMP_B = READ_ARRAY INDEX 6 2 1\n"
                           "LET TEMP_C = READ_ARRAY INDEX 7 1 1 1\n"
                           "LET TEMP_D = READ_ARRAY INDEX 6 3 0\n"
                           "LET RESULT = WRITE_TEXT_TO_ARRAY INDEX 8 GREETING 0 TRUE\n"
                           "CREATE_ARRAY 8 16\n"
                           "LET RESULT = WRITE_TEXT_TO_ARRAY INDEX 8 GREETING 0 TRUE\n"
                           "LET COUNTER = WRITE_TEXT_TO_ARRAY INDEX 8 GREETING RESULT FALSE\n"
                           "CLEAR_ARRAY INDEX 7\n"
                           "LET SPEED = READ_ARRAY INDEX 7 1 1 1\n"
                           "END_FRAME\n";

// The arguments are the table, the row and the column. WAVES has rows 0 and 1 and columns 0 to 2,
// so row 2, column 3, table 9 and row -1 each leave the table on a different side; the second
// GET_DATATABLE_ROWS asks for a table that does not exist.
const char *DATATABLE_SCRIPT = "LET TEMP_A = READ_DATATABLE WAVES 1 2\n"
                               "LET TEMP_B = READ_DATATABLE WAVES 2 0\n"
                               "LET TEMP_C = READ_DATATABLE WAVES 0 3\n"
                               "LET TEMP_D = READ_DATATABLE 9 0 0\n"
                               "LET RESULT = GET_DATATABLE_ROWS WAVES\n"
                               "LET COUNTER = GET_DATATABLE_WIDTH WAVES\n"
                               "LET SPEED = GET_DATATABLE_ROWS 1\n"
                               "LET HEALTH = READ_DATATABLE WAVES -1 0\n"
                               "END_FRAME\n";

// Letters of "A B" without blanks, the greeting centred, a number, and the
// chain of the number given new values.
const char *TEXT_SCRIPT = "SHOW_TEXT FALSE 4 LETTER SHORT INSERT_AT_TAIL 0 10 20 8 0\n"
                          "SET_RESUME_LINE\n"
                          "END_FRAME\n";

// The two numbers after the steps choose a part of the text, first its start and then its length:
// 6 3 takes WOR out of HELLO WORLD, and 40 lies beyond its eleven characters. The 1 after
// INSERT_AT_TAIL in the first line asks for centring in x.
const char *CENTRE_SCRIPT = "SHOW_TEXT TRUE 1 LETTER GREETING INSERT_AT_TAIL 1 100 50 8 0\n"
                            "SHOW_TEXT TRUE 2 LETTER GREETING INSERT_AT_TAIL 0 0 0 8 0 6 3\n"
                            "SHOW_TEXT TRUE 3 LETTER GREETING INSERT_AT_TAIL 0 0 0 8 0 40 3\n"
                            "END_FRAME\n";

// The lines above SET_RESUME_LINE run in the first frame only. Later frames go on from there, and
// TIMER, raised at the end of each frame, picks one update for each. TEMP_B keeps the number of
// the first letter, the place in the chain where each update begins.
const char *UPDATE_SCRIPT = "CREATE_ARRAY 1 8\n"
                            "LET TEMP_A = WRITE_TEXT_TO_ARRAY INDEX 1 SHORT 0 FALSE\n"
                            "SHOW_ARRAY_TEXT TRUE 7 LETTER 1 INSERT_AT_TAIL 0 0 0 8 0\n"
                            "LET TEMP_B = FIRST_CHILD\n"
                            "SET_TEXT TRUE TEMP_B GREETING\n"
                            "SET_RESUME_LINE\n"
                            "IF TIMER = 1 THEN\n"
                            "    SET_TEXT TRUE TEMP_B GREETING 6 2\n"
                            "END_IF\n"
                            "IF TIMER = 2 THEN\n"
                            "    SET_TEXT_PADDED_NUMBER TRUE TEMP_B 42 3 TRUE\n"
                            "END_IF\n"
                            "IF TIMER = 3 THEN\n"
                            "    SET_TEXT_PADDED_NUMBER TRUE TEMP_B 7 3 FALSE\n"
                            "END_IF\n"
                            "IF TIMER = 4 THEN\n"
                            "    SET_TEXT_FROM_ARRAY TRUE TEMP_B 1 INDEX\n"
                            "END_IF\n"
                            "LET TIMER = TIMER + 1\n"
                            "END_FRAME\n";

class DataCommands : public ::testing::Test {
protected:
    TempFolder folder;
    // Stays -1 until start() has made the boot entity; the helpers below index the entity table
    // with it, so they need start() first.
    int entity = -1;
    void SetUp() override
    {
        // The sources have to be in the folder before the compile, because the scripts refer to
        // GREETING, SHORT and WAVES by name.
        folder.write_file("interp/textfiles/GAME.TXT", "GREETING HELLO WORLD\n"
                                                       "SHORT A B\n");
        folder.write_file("interp/datatables/WAVES.TXT", "#SIZE 3\n#DATA 1, 2, 3\n#DATA 4, 5, 6\n");
        compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
                                      {"ARRAYS", ARRAY_SCRIPT},
                                      {"TABLES", DATATABLE_SCRIPT},
                                      {"TEXTS", TEXT_SCRIPT},
                                      {"CENTRED", CENTRE_SCRIPT},
                                      {"UPDATES", UPDATE_SCRIPT},
                                      {"LETTER", "SET_RESUME_LINE\nEND_FRAME\n"}});
        // Loading follows the compile, which makes interp/DATATABLE.DAT from the table source
        // written above.
        load_text_files();
        read_datatables();
        init_command_table();
        reset_entities_for_new_game();
        // As a game's boot prefab does: letters chained through NEXT_SIBLING
        // end at -1, not at the template's 0.
        for (int link : {PARENT, FIRST_CHILD, LAST_CHILD, PREV_SIBLING, NEXT_SIBLING}) entity_template.slots[link] = -1;
        // Cleared last, so a test that compares the whole message list sees only what its own
        // steps caused.
        clear_recorded_messages();
    }
    void TearDown() override
    {
        reset_runtime_state();
        free_text_table();
    }
    // The place 30, 40 is not zero on purpose of the checks: an expected letter position is this
    // place plus the text's offset, so a lost parent position would show.
    void start(const char *script) { entity = create_boot_entity(script, 30, 40, 0, 0, 0); }
    // Runs this one entity's script and not those of its letters, so the letters' slots are still
    // as the text commands wrote them.
    void frame() { run_entity_script(entity, -1); }
    int32_t value(const char *name) { return entity_table[entity].slots[get_parameter_value("VARIABLE", name)]; }
    std::vector<int> letters()
    {
        // The walk ends at -1. The limit of 100 ends it too if the links ever form a ring, so a
        // broken chain fails a check instead of hanging the test.
        std::vector<int> chain;
        for (int e = entity_table[entity].slots[FIRST_CHILD]; e != -1 && chain.size() < 100;
             e = entity_table[e].slots[NEXT_SIBLING])
            chain.push_back(e);
        return chain;
    }
    std::string frames()
    {
        // FRAME holds the character code less 32, so 'A' is 65 - 32 = 33 and a blank is 0. A blank
        // that was skipped has no entity and is missing from this string.
        std::string text;
        for (int e : letters()) text += (char)(entity_table[e].slots[FRAME] + 32);
        return text;
    }
};

}  // namespace

// The line's length chooses the form: one, two or three sizes and indexes.
TEST_F(DataCommands, ArrayCommandsByLineLength)
{
    start("ARRAYS");
    ASSERT_NE(-1, entity);
    frame();
    const EntityArrayList &list = entity_arrays[entity];
    ASSERT_EQ(4, list.count);
    EXPECT_EQ(3, list.arrays[0].size_x);
    EXPECT_EQ(1, list.arrays[0].size_y);
    EXPECT_EQ(1, list.arrays[0].size_z);
    EXPECT_EQ(6, list.arrays[1].element_count);
    EXPECT_EQ(8, list.arrays[2].element_count);
    EXPECT_EQ(11, list.arrays[0].elements[2]);
    // Elements run along x first: index 2 1 in the array of 3 by 2 is 2 + 1 * 3 = 5.
    EXPECT_EQ(12, list.arrays[1].elements[5]);
    EXPECT_EQ(11, value("TEMP_A"));
    EXPECT_EQ(12, value("TEMP_B")) << "eight arguments read (A6, A7, 0)";
    EXPECT_EQ(13, value("TEMP_C"));
    // Array 6 has x from 0 to 2, so x = 3 is one too far; the read gives -1 and logs the first
    // message expected below.
    EXPECT_EQ(-1, value("TEMP_D"));
    EXPECT_EQ(0, value("SPEED")) << "cleared";
    EXPECT_EQ(12, value("RESULT")) << "\"HELLO WORLD\" and a blank: the 0 at 12";
    // This write starts at RESULT, 12, and eleven more letters would run to 23 in an array of 16.
    // Nothing of it is written: the text read back next is still the first greeting with its
    // blank.
    EXPECT_EQ(-1, value("COUNTER")) << "the second greeting does not fit";
    EXPECT_STREQ("HELLO WORLD ", get_entity_array_text(entity, 8, -1));
    // The messages stand in script order: the read at x = 3, the text written before array 8
    // exists, then the greeting that does not fit.
    const std::vector<std::string> expected = {
        "Reading (3x0x0) outside of array which is (3x2x1)!", "Array id not found!",
        "Text to be added to array will overflow - increase array size and retry!"};
    EXPECT_EQ(expected, get_recorded_messages());
}

TEST_F(DataCommands, DatatableValuesAndSizesAndMinusOneOutside)
{
    start("TABLES");
    frame();
    EXPECT_EQ(6, value("TEMP_A")) << "row 1, column 2: the sixth value";
    EXPECT_EQ(-1, value("TEMP_B")) << "row equal to the row count";
    EXPECT_EQ(-1, value("TEMP_C"));
    EXPECT_EQ(-1, value("TEMP_D"));
    EXPECT_EQ(2, value("RESULT"));
    EXPECT_EQ(3, value("COUNTER"));
    EXPECT_EQ(-1, value("SPEED"));
    EXPECT_EQ(-1, value("HEALTH"));
    EXPECT_TRUE(get_recorded_messages().empty());

    // A table as an array of the entity: width by rows, row after row.
    copy_datatable_to_array(entity, 3, 0);
    // The array takes the column as x and the row as y, the reverse of READ_DATATABLE: element 2,
    // 1 is row 1, column 2.
    EXPECT_EQ(6, read_entity_array(entity, 3, 2, 1, 0));
    EXPECT_EQ(2, read_entity_array(entity, 3, 1, 0, 0));
    // There is no table 1. The script reads above gave -1 silently for such a table, but the copy
    // logs a message.
    copy_datatable_to_array(entity, 4, 1);
    EXPECT_EQ(1u, get_recorded_messages().size());

    // Without the file there are no tables.
    free_datatables();
    // The loaded tables were freed first; otherwise old values could still answer after the file
    // is gone.
    remove_file("interp/DATATABLE.DAT");
    read_datatables();
    EXPECT_EQ(-1, get_datatable_rows(0));
    EXPECT_EQ(-1, get_datatable_width(0));
    EXPECT_EQ(-1, get_datatable_value(0, 0, 0));
}

TEST_F(DataCommands, BlanksAreSkippedButStillTakeTheirStep)
{
    start("TEXTS");
    frame();
    std::vector<int> chain = letters();
    ASSERT_EQ(2u, chain.size());
    const int32_t *a = entity_table[chain[0]].slots, *b = entity_table[chain[1]].slots;
    EXPECT_EQ('A' - 32, a[FRAME]);
    EXPECT_EQ('B' - 32, b[FRAME]);
    // The blank at index 1 gets no entity but still counts: B keeps index 2 in the text, and the
    // length stays 3.
    EXPECT_EQ(0, a[CHILD_PARAM_1]);
    EXPECT_EQ(2, b[CHILD_PARAM_1]);
    EXPECT_EQ(3, a[CHILD_PARAM_3]);
    EXPECT_EQ(4, b[CHILD_PARAM_2]);
    EXPECT_EQ(30 + 10, a[X]);
    EXPECT_EQ(30 + 10 + 16, b[X]) << "two steps from the first";
    EXPECT_EQ(40 + 20, b[Y]);
    EXPECT_EQ(script_number("LETTER"), b[SCRIPT]);
    EXPECT_EQ(entity, b[PARENT]);
    EXPECT_EQ(chain[1], entity_table[entity].slots[LAST_CHILD]);
}

TEST_F(DataCommands, CentringAndPartsOfTexts)
{
    start("CENTRED");
    frame();
    std::vector<int> chain = letters();
    ASSERT_EQ(11u + 3u, chain.size()) << "a part starting past the end shows nothing";
    // "HELLO WORLD" centred in x: 100 - 8 * 11 / 2.
    EXPECT_EQ(30 + 100 - 44, entity_table[chain[0]].slots[X]);
    EXPECT_EQ(40 + 50, entity_table[chain[0]].slots[Y]);
    EXPECT_EQ("HELLO WORLDWOR", frames());
    const int32_t *w = entity_table[chain[11]].slots;
    // The index counts from the start of the part shown, so W is 0 here although it is character 6
    // of the greeting.
    EXPECT_EQ(0, w[CHILD_PARAM_1]);
    EXPECT_EQ(3, w[CHILD_PARAM_3]) << "the length of the part shown";
    EXPECT_EQ(2, w[CHILD_PARAM_2]);
    EXPECT_EQ(30, w[X]);

    int x = 0, y = 0;
    // Half the length of all steps is taken off the offset, 8 * 5 / 2 = 20 in x and 4 * 5 / 2 = 10
    // in y. The offsets are changed in place, so the second call takes x from -20 to -40.
    EXPECT_EQ(5, centre_text_offsets("ABCDE", CENTRE_TEXT_X, &x, &y, 8, 4));
    EXPECT_EQ(-20, x);
    EXPECT_EQ(0, y);
    centre_text_offsets("ABCDE", CENTRE_TEXT_X | CENTRE_TEXT_Y, &x, &y, 8, 4);
    EXPECT_EQ(-40, x);
    EXPECT_EQ(-10, y);
}

// A chain keeps its letters: a longer text changes only those that exist,
// a shorter one only the first ones.
TEST_F(DataCommands, UpdatesChangeOnlyTheLettersThatExist)
{
    start("UPDATES");
    frame();
    // The blank of "A B" has its own entity here because the command's first argument is TRUE; the
    // chain is therefore three long, and HELLO WORLD is cut to HEL.
    ASSERT_EQ(3u, letters().size());
    EXPECT_EQ(7, entity_table[letters()[0]].slots[CHILD_PARAM_2]);
    EXPECT_EQ("HEL", frames());
    frame();
    // The part 6 2 of the greeting is WO, so the third letter keeps the L of HEL.
    EXPECT_EQ("WOL", frames());
    frame();
    EXPECT_EQ("042", frames());
    frame();
    EXPECT_EQ("  7", frames());
    frame();
    EXPECT_EQ("A B", frames());
    EXPECT_TRUE(get_recorded_messages().empty());

    update_text_entities(letters()[0], "Z");
    EXPECT_EQ("Z B", frames());
    // Both numbers lie just outside the entity table; the test asks only that the calls return.
    update_text_entities(-1, "Q");
    update_text_entities(MAX_ENTITIES, "Q");
}

// With no free entity left the letters made so far remain and the result
// says so.
TEST_F(DataCommands, SpawningStopsWhenNoEntityIsFree)
{
    start("STARTUP");
    // Two entities left free: the boot entity holds one, the rest are taken.
    for (int n = 0; n < MAX_ENTITIES - 3; n++) ASSERT_TRUE(allocate_entity());
    // A and B take the last two places and C finds none.
    EXPECT_EQ(-1, spawn_text_entities(true, 0, "ABC", entity, 0, INSERT_AT_TAIL, 0, 0, 8, 0, 0, -1));
    EXPECT_EQ("AB", frames());
    EXPECT_TRUE(get_recorded_messages().empty()) << "a full table shows nothing";
}

// Text blocks wrap at blanks and bars and place lines by alignment; the
// entity's kill frees its block.
TEST_F(DataCommands, TextBlocksWrapAlignAndDieWithTheirEntity)
{
    start("STARTUP");
    // Glyphs 8 wide, no spacing: 40 pixels hold five characters.
    ASSERT_TRUE(create_text_block(entity, "AB CD EFGHIJ|K", 0, 8, 8, 40, 4, 0, 2));
    const TextBlock &b = *text_blocks[entity];
    ASSERT_EQ(4, b.line_count);
    EXPECT_EQ(5, b.line_length[0]) << "\"AB CD\"";
    EXPECT_EQ(5, b.line_length[1]) << "the overlong word cut at the limit";
    EXPECT_EQ(1, b.line_length[2]);
    EXPECT_EQ(1, b.line_length[3]) << "after the bar";
    EXPECT_EQ(24, b.glyph_x[3]) << "full line: no free width to share";
    // Glyphs are indexed by their place in the text, blanks included: 6 is the E that starts the
    // second line, one glyph height of 8 and a gap of 2 further down.
    EXPECT_EQ(10, b.glyph_y[6]);

    // The entity already has a block, and this one takes its place. The line is 3 * 8 = 24 wide,
    // which leaves 40 - 24 = 16 pixels to its left.
    ASSERT_TRUE(create_text_block(entity, "A B", 0, 8, 8, 40, 3, 0, 0));
    EXPECT_EQ(16, text_blocks[entity]->glyph_x[0]) << "right-aligned";
    ASSERT_TRUE(create_text_block(entity, "A B|C", 0, 8, 8, 40, 4, 0, 0));
    // The 16 free pixels all go to the only gap, so B moves from 16 to 32. The bar counts as glyph
    // 3, which makes C glyph 4; its line has no gap to widen and starts at 0.
    EXPECT_EQ(32, text_blocks[entity]->glyph_x[2]) << "justified: the gap takes the free width";
    EXPECT_EQ(0, text_blocks[entity]->glyph_x[4]);

    kill_entity(entity);
    EXPECT_EQ(nullptr, text_blocks[entity]);
}

namespace {

// A number as letters: padded to its width, centred on the offset.
TEST_F(DataCommands, NumbersSpawnAsPaddedCentredLetters)
{
    start("STARTUP");
    const int letter = script_number("LETTER");
    EXPECT_EQ(5,
              spawn_number_letters(true, 0, entity, letter, INSERT_AT_TAIL, CENTRE_TEXT_X, 100, 0, 8, 0, 42, 5, true));
    EXPECT_EQ("00042", frames());
    EXPECT_EQ(30 + 100 - 20, entity_table[letters()[0]].slots[X]);
    EXPECT_EQ(letter, entity_table[letters()[0]].slots[SCRIPT]);
    // Padded with blanks that are left out, each still taking its step.
    kill_entity(entity);
    start("STARTUP");
    // The result counts the characters of the padded number, 4, although only the 7 gets an
    // entity. Three blanks of 8 pixels put it at 24.
    EXPECT_EQ(4, spawn_number_letters(false, 0, entity, letter, INSERT_AT_TAIL, 0, 0, 0, 8, 0, 7, 4, false));
    EXPECT_EQ("7", frames());
    EXPECT_EQ(30 + 24, entity_table[letters()[0]].slots[X]);
}

// The row a table's label stands at; nothing in the game asks for it.
TEST_F(DataCommands, ALabelGivesItsRow)
{
    // One table 2 wide, 3 rows, labels at rows 0 and 2.
    const int32_t ints[] = {12, 1, 2, 3, 2, 0, 2, 1, 2, 3, 4, 5, 6};
    unsigned char bytes[sizeof ints];
    // The image is built byte by byte with the lowest byte first, whatever the order of the
    // machine running the test: 12 becomes 12, 0, 0, 0.
    for (size_t i = 0; i < sizeof ints / 4; i++)
        for (int b = 0; b < 4; b++) bytes[i * 4 + b] = (unsigned char)((uint32_t)ints[i] >> (8 * b));
    ASSERT_TRUE(load_datatable_image(bytes, sizeof bytes));
    EXPECT_EQ(0, get_datatable_label_row(0, 0));
    EXPECT_EQ(2, get_datatable_label_row(0, 1));
    // The two labels are 0 and 1, so label 2, label -1 and table 1 are all answered with -1.
    EXPECT_EQ(-1, get_datatable_label_row(0, 2));
    EXPECT_EQ(-1, get_datatable_label_row(0, -1));
    EXPECT_EQ(-1, get_datatable_label_row(1, 0));
}

}  // namespace
