// Per-entity arrays: storage order, bounds, text, their save-game form, and
// their end with the entity.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/text_table.h"
#include "runtime/entities.h"
#include "runtime/entity_arrays.h"
#include "runtime/entity_creation.h"
#include "runtime/runtime_state.h"
#include "tests/runtime/interp_fixture.h"

namespace {

// Fixture for arrays owned by entities and looked up by entity number and uid, plus a second table
// whose arrays are addressed by position. Tests call the create, read, write, text and save
// functions directly, then check both the returned value and the raw elements in entity_arrays.
// Refused calls are checked through recorded messages, so SetUp turns recording on and empties the
// record before it resets the entities. TearDown resets the runtime state, so arrays do not carry
// over into the next test.
class EntityArrays : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        reset_entities_for_new_game();
    }
    void TearDown() override { reset_runtime_state(); }

    // The boxes, then the texts logged as of a kind already boxed.
    std::vector<std::string> messages()
    {
        // Works on a copy, so the recorder's own list stays as it was. The result is grouped by
        // list rather than strictly by time: a repeat logged early still comes after every box.
        std::vector<std::string> all = get_recorded_messages();
        for (const std::string &m : get_recorded_kind_repeats()) all.push_back(m);
        return all;
    }
};

// A text table of the given texts, without reading any file.
void set_texts(const std::vector<std::string> &texts)
{
    // The old table goes first, because the pointer to it is overwritten on the next line.
    free_text_table();
    text_table = new TextEntry[texts.size()];
    text_count = (int)texts.size();
    for (size_t i = 0; i < texts.size(); i++) {
        text_table[i].tag[0] = 0;
        text_table[i].length = (int)texts[i].size();
        // Each text is a strdup copy owned by the table, which is why drop_texts releases it with
        // free and the table itself with delete[].
        text_table[i].text = strdup(texts[i].c_str());
    }
}

void drop_texts()
{
    for (int i = 0; i < text_count; i++) free(text_table[i].text);
    delete[] text_table;
    text_table = nullptr;
    // With a null table and a count of 0, code that checks the count sees no texts instead of
    // freed ones.
    text_count = 0;
}

// Returns what write_entity_arrays writes for one entity, passed through a temporary file that
// disappears when it is closed.
std::string saved_form(int entity)
{
    FILE *file = tmpfile();
    write_entity_arrays(file, entity);
    // The writer leaves the position at the end of its output, so ftell gives the length. It has
    // to be taken before rewind; for an entity without arrays it is 0 and the result is an empty
    // string.
    std::string text(ftell(file), 0);
    rewind(file);
    size_t read = fread(&text[0], 1, text.size(), file);
    text.resize(read);
    fclose(file);
    return text;
}

}  // namespace

TEST_F(EntityArrays, ElementsAreStoredRowWithinPlaneAndFoundByTheFirstUid)
{
    // The element number is i + j * width + k * width * height. In this 3x2x1 array (2,1,0) is 2 +
    // 1 * 3 = 5, and in the 2x2x2 array below (1,1,1) is 1 + 2 + 4 = 7.
    ASSERT_EQ(0, create_entity_array(7, 40, 3, 2, 1));
    write_entity_array(7, 40, 99, 2, 1, 0);
    EXPECT_EQ(99, entity_arrays[7].arrays[0].elements[5]);
    EXPECT_EQ(99, read_entity_array(7, 40, 2, 1, 0));
    EXPECT_EQ(0, read_entity_array(7, 40, 1, 1, 0)) << "zero-filled";

    // Creation returns the array's position within the entity and accepts a uid already in use.
    // Lookup stops at the first match, so the write that follows lands in array 0.
    ASSERT_EQ(1, create_entity_array(7, 40, 2, 2, 2));  // the same uid again
    write_entity_array(7, 40, 5, 0, 0, 0);
    EXPECT_EQ(5, entity_arrays[7].arrays[0].elements[0]);
    EXPECT_EQ(0, entity_arrays[7].arrays[1].elements[0]) << "the second array of a uid is never found";

    create_entity_array(7, 41, 2, 2, 2);
    write_entity_array(7, 41, 8, 1, 1, 1);
    EXPECT_EQ(8, entity_arrays[7].arrays[2].elements[7]);
    // Clearing zeroes the elements of one uid only; array 41 keeps its 8.
    clear_entity_array(7, 40);
    EXPECT_EQ(0, read_entity_array(7, 40, 2, 1, 0));
    EXPECT_EQ(8, read_entity_array(7, 41, 1, 1, 1));
    EXPECT_TRUE(messages().empty());
}

// Out of range on either side reads -1 with the message and writes nothing.
TEST_F(EntityArrays, IndexesOutsideTheArrayAreReportedAndTouchNothing)
{
    create_entity_array(3, 1, 3, 2, 1);
    struct {
        int i, j, k;
        const char *read_message;
    } cases[] = {
        {3, 0, 0, "Reading (3x0x0) outside of array which is (3x2x1)!"},
        {0, 2, 0, "Reading (0x2x0) outside of array which is (3x2x1)!"},
        {0, 0, 1, "Reading (0x0x1) outside of array which is (3x2x1)!"},
        {-1, 1, 0, "Reading (-1x1x0) outside of array which is (3x2x1)!"},
        {0, -1, 0, "Reading (0x-1x0) outside of array which is (3x2x1)!"},
    };
    // Each case makes one read and one write with the same indexes, so exactly two messages are
    // due, the read's first. They differ only in the first word, and "Reading" and "Writing" are
    // both seven letters long, hence the replace of 7 characters.
    for (const auto &c : cases) {
        clear_recorded_messages();
        EXPECT_EQ(-1, read_entity_array(3, 1, c.i, c.j, c.k));
        write_entity_array(3, 1, 77, c.i, c.j, c.k);
        ASSERT_EQ(2u, messages().size());
        EXPECT_EQ(c.read_message, messages()[0]);
        std::string write_message = c.read_message;
        write_message.replace(0, 7, "Writing");
        EXPECT_EQ(write_message, messages()[1]);
    }
    // All 3 * 2 * 1 elements are still 0, so none of the refused writes of 77 landed in a
    // neighbouring element.
    for (int n = 0; n < 6; n++) EXPECT_EQ(0, entity_arrays[3].arrays[0].elements[n]);

    clear_recorded_messages();
    EXPECT_EQ(-1, read_entity_array(4, 1, 0, 0, 0));
    EXPECT_EQ(-1, read_entity_array(3, 2, 0, 0, 0));
    EXPECT_EQ(-1, read_entity_array(-1, 1, 0, 0, 0));
    EXPECT_EQ(-1, read_entity_array(MAX_ENTITIES, 1, 0, 0, 0));
    // Four reads fail but only two texts are expected: entity numbers outside the table, -1 and
    // MAX_ENTITIES, return -1 without adding one.
    EXPECT_EQ((std::vector<std::string>{"This entity has no arrays!", "Array id not found!"}), messages());
}

// Sizes are multiplied in 64 bits: a product that wraps to a small number
// in 32 bits must not give a small array that the indexes then run past.
TEST_F(EntityArrays, SizesThatCannotBeMadeAreRefused)
{
    // 65536 * 65536 is 2 to the power 32, which becomes 0 in 32 bits. The last row multiplies to
    // 8388608 although each of its sizes is modest, so the limit has to be applied to the product
    // and not to single sizes.
    const int sizes[][3] = {
        {65536, 65536, 1}, {-1, 4, 1}, {4, 4, -2}, {MAX_ENTITY_ARRAY_ELEMENTS + 1, 1, 1}, {1 << 11, 1 << 11, 2}};
    for (const auto &s : sizes) EXPECT_EQ(-1, create_entity_array(0, 1, s[0], s[1], s[2]));
    EXPECT_EQ(0, entity_arrays[0].count);
    EXPECT_EQ(5u, messages().size());
    // The limit itself is allowed. The returned position 0 also shows that the five refusals left
    // no entry behind.
    EXPECT_EQ(0, create_entity_array(0, 1, MAX_ENTITY_ARRAY_ELEMENTS, 1, 1));
    EXPECT_EQ(0, create_entity_array(1, 1, 0, 5, 5)) << "an empty array is an array";
    EXPECT_EQ(-1, read_entity_array(1, 1, 0, 0, 0));
}

TEST_F(EntityArrays, TextGoesInOneCharacterAnElementAndComesBack)
{
    set_texts({"AB", "HELLO"});
    create_entity_array(2, 9, 4, 1, 1);
    // The last argument asks for a space after the text. The return value is the position of the
    // closing zero: "AB" and the space fill elements 0 to 2, the zero goes into 3, and 3 is
    // returned.
    EXPECT_EQ(3, write_text_to_array(2, 9, 0, 0, true));
    const int expected[] = {'A', 'B', 32, 0};
    for (int n = 0; n < 4; n++) EXPECT_EQ(expected[n], entity_arrays[2].arrays[0].elements[n]);
    // A length of -1 reads up to the closing zero; a length of 2 stops after two characters and so
    // leaves out the space.
    EXPECT_STREQ("AB ", get_entity_array_text(2, 9, -1));
    EXPECT_STREQ("AB", get_entity_array_text(2, 9, 2));
    EXPECT_EQ(2, write_text_to_array(2, 9, 0, 0, false));
    EXPECT_TRUE(messages().empty());

    create_entity_array(2, 10, 3, 1, 1);
    long shown = count_shown_messages();
    // "AB", the space and the closing zero need four elements and the array has three. The zero
    // counts towards the size, and the check comes before any writing, as the untouched first
    // element shows below.
    EXPECT_EQ(-1, write_text_to_array(2, 10, 0, 0, true));
    EXPECT_EQ(-1, write_text_to_array(2, 9, 1, 0, false)) << "six elements needed";
    EXPECT_EQ(-1, write_text_to_array(2, 9, 0, -1, false));
    // Counted as a difference, because the counter may already hold messages from before this
    // point.
    EXPECT_EQ(3, count_shown_messages() - shown);
    EXPECT_EQ("Text to be added to array will overflow - increase array size and retry!", messages()[0]);
    EXPECT_EQ(0, entity_arrays[2].arrays[1].elements[0]);

    // Texts chain: each write returns where the next begins.
    create_entity_array(2, 11, 32, 1, 1);
    // "HELLO" and its space end at 6, so "AB" starts on the closing zero of the first text and the
    // two read as one.
    int next = write_text_to_array(2, 11, 1, 0, true);
    next = write_text_to_array(2, 11, 0, next, false);
    EXPECT_STREQ("HELLO AB", get_entity_array_text(2, 11, -1));
    // An index outside the text table writes its invalid-index text.
    write_text_to_array(2, 11, 57, 0, false);
    EXPECT_STREQ("INVALID INDEX!", get_entity_array_text(2, 11, -1));

    // The text buffer holds 511 characters whatever the array's size.
    create_entity_array(2, 12, 2000, 1, 1);
    // Every element is non-zero with 'Z' as its low byte, so no closing zero ends the text early
    // and only the buffer's limit can.
    for (int n = 0; n < 2000; n++) write_entity_array(2, 12, 'Z' + 256 * n, n, 0, 0);
    EXPECT_EQ(511u, strlen(get_entity_array_text(2, 12, -1)));
    EXPECT_EQ(511u, strlen(get_entity_array_text(2, 12, 1500)));
    EXPECT_EQ('Z', get_entity_array_text(2, 12, 1)[0]) << "the low byte of each element";
    drop_texts();
}

TEST_F(EntityArrays, KillRestartAndNewGameFreeTheArrays)
{
    // A program of one script that just ends its frame is enough for the boot entity to be
    // created.
    ASSERT_TRUE(load_hand_program({{command_word(OPCODE_END_FRAME)}}));
    int boot = create_boot_entity_for_script(0, 0, 0, 0, 0, 0);
    ASSERT_NE(-1, boot);
    int child = create_child_entity(boot, 0, 0, 0, 3, -1);
    create_entity_array(child, 1, 8, 1, 1);
    create_entity_array(boot, 1, 8, 1, 1);
    // The arrays go at the kill itself, with no frame run in between, and those of the parent
    // stay.
    kill_entity(child);
    EXPECT_EQ(0, entity_arrays[child].count);
    EXPECT_EQ(nullptr, entity_arrays[child].arrays);
    EXPECT_EQ(1, entity_arrays[boot].count);

    restart_game(boot, 0);
    for (int e = 0; e < MAX_ENTITIES; e++) ASSERT_EQ(0, entity_arrays[e].count);

    // Entity 5 gets an array without having been created here, so the reset must reach arrays by
    // table position and not just those of entities in play.
    create_entity_array(5, 1, 8, 1, 1);
    reset_entities_for_new_game();
    EXPECT_EQ(0, entity_arrays[5].count);
}

TEST_F(EntityArrays, SaveFormWrapsDataLinesPastTheirLimit)
{
    EXPECT_EQ("", saved_form(0)) << "nothing for an entity without arrays";
    create_entity_array(0, 12, 3, 1, 1);
    write_entity_array(0, 12, -4, 1, 0, 0);
    create_entity_array(0, 13, 200, 1, 1);
    for (int n = 0; n < 200; n++) write_entity_array(0, 13, 1000 + n, n, 0, 0);
    std::string text = saved_form(0);

    // The small array pins the exact layout: values separated by commas, the sign kept, and no
    // comma after the last one.
    std::string head = "\t#ARRAY_COUNT = 2\n\n"
                       "\t\t#ARRAY_START\n\t\t\t#ARRAY_SIZE = 3 * 1 * 1\n\t\t\t#ARRAY_UID = 12\n"
                       "\t\t\t#ARRAY_DATA = 0,-4,0\n\t\t#END_OF_THIS_ARRAY\n"
                       "\t\t#ARRAY_START\n\t\t\t#ARRAY_SIZE = 200 * 1 * 1\n\t\t\t#ARRAY_UID = 13\n";
    ASSERT_EQ(head, text.substr(0, head.size()));
    std::string tail = "\t\t#END_OF_THIS_ARRAY\n\t#ARRAY_DATA_END\n";
    ASSERT_EQ(tail, text.substr(text.size() - tail.size()));

    // Every line ends after the value that took it past 502 characters, and
    // the values read back in storage order.
    std::string data = text.substr(head.size(), text.size() - head.size() - tail.size());
    // What lies between head and tail is only the data lines of array 13. A line starts with 17
    // characters and each value with its comma takes 5, so 97 values make exactly 502 and the 98th
    // passes it. The 200 values therefore fall into lines of 98, 98 and 4.
    std::vector<int> values;
    size_t at = 0;
    int lines = 0;
    while (at < data.size()) {
        size_t end = data.find('\n', at);
        std::string line = data.substr(at, end - at);
        ASSERT_EQ(0u, line.find("\t\t\t#ARRAY_DATA = "));
        ASSERT_NE(',', line.back());
        // The last line ends because the values run out, so the length checks do not apply to it.
        bool last = end + 1 == data.size();
        std::string without_last = line.substr(0, line.rfind(','));
        if (!last) {
            EXPECT_GT(line.size() + 1, 502u) << "a line longer than 502 with its comma";
            // Without its last value the line, comma included, must still be within 502, which
            // proves that the break came at the first value past the limit and not later.
            EXPECT_LE(without_last.size() + 1, 502u) << "written as soon as it passed 502";
        }
        // Parsing starts at 17, the length of the three tabs and "#ARRAY_DATA = ".
        for (size_t p = 17; p < line.size();) {
            size_t comma = line.find(',', p);
            values.push_back(std::stoi(line.substr(p, comma - p)));
            p = comma == std::string::npos ? line.size() : comma + 1;
        }
        at = end + 1;
        lines++;
    }
    EXPECT_GT(lines, 1);
    ASSERT_EQ(200u, values.size());
    for (int n = 0; n < 200; n++) EXPECT_EQ(1000 + n, values[n]);
}

namespace {

// The second table of arrays: adding counts the entity's arrays, and
// elements outside an array read -1 and are never written.
TEST_F(EntityArrays, TheSecondTableAddsReadsAndWritesItsOwnArrays)
{
    // Adding returns the entity's number of arrays, while reads and writes take a position counted
    // from 0: uid 77 returns 1 and is then addressed as 0. Only sizes with a non-zero x raise the
    // count, so position 2 reads -1 further down.
    blank_second_array_table();
    EXPECT_EQ(1, add_second_table_array(9, 77, 3, 2, 2));
    EXPECT_EQ(2, add_second_table_array(9, 78, 1, 1, 1));
    EXPECT_EQ(9, add_second_table_array(9, 79, 0, 5, 5)) << "x of 0 adds nothing";
    write_second_table_element(9, 0, 42, 2, 1, 1);
    write_second_table_element(9, 0, 43, 0, 0, 0);
    EXPECT_EQ(42, read_second_table_element(9, 0, 2, 1, 1));
    EXPECT_EQ(43, read_second_table_element(9, 0, 0, 0, 0));
    EXPECT_EQ(0, read_second_table_element(9, 0, 1, 1, 1));
    EXPECT_EQ(0, read_second_table_element(9, 1, 0, 0, 0));
    // On a 3x2x2 array x runs from 0 to 2, so x of 3 is refused even though a flat offset of 3
    // would still lie inside the storage.
    write_second_table_element(9, 0, 5, 3, 0, 0);
    EXPECT_EQ(-1, read_second_table_element(9, 0, 3, 0, 0));
    EXPECT_EQ(-1, read_second_table_element(9, 0, 0, 2, 0));
    EXPECT_EQ(-1, read_second_table_element(9, 2, 0, 0, 0));
    free_second_table_arrays(9);
    EXPECT_EQ(-1, read_second_table_element(9, 0, 2, 1, 1));
    // The count starts again at 1 after freeing, so nothing of the earlier two arrays is kept.
    EXPECT_EQ(1, add_second_table_array(9, 77, 1, 1, 1));
    free_second_table_arrays(9);
}

}  // namespace
