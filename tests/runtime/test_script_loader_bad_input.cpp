// The script loader on a tokenised script file that is missing, damaged or
// made by hand: a damaged one is refused with a message and leaves no
// program; a good one gives each line its command argument.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "tests/compiler/back_fixture.h"

namespace {

// Two scripts: an IF line whose target is program line 2, then END_IF, then
// a GOTO_SCRIPT line to script 1 and a GOTO to line 0.
std::vector<int32_t> good_image()
{
    std::vector<int32_t> starts = {0, 2};
    std::vector<int32_t> counts = {6, 1, 2, 2};
    std::vector<int32_t> triples = {-4, 5,  0,  -12, 0,  0, 6, 2, 0, 2, 1,  0,  4, 1, 0, 3, 2,
                                    0,  -4, 27, 0,   -4, 7, 0, 8, 1, 0, -4, 33, 0, 1, 0, 0};
    std::vector<int32_t> image = {(int32_t)(starts.size() + counts.size() + triples.size()), 2, 4, 11};
    image.insert(image.end(), starts.begin(), starts.end());
    image.insert(image.end(), counts.begin(), counts.end());
    image.insert(image.end(), triples.begin(), triples.end());
    return image;
}

bool load_image(const std::string &bytes)
{
    return load_script_image((const unsigned char *)bytes.data(), (long)bytes.size());
}

void expect_no_program()
{
    EXPECT_EQ(0, program_line_count);
    EXPECT_EQ(0, program_script_count);
    ASSERT_NE(nullptr, scr_lookup);
    EXPECT_EQ(0, scr_lookup[0]);
}

}  // namespace

TEST(ScriptLoaderBadInput, GoodImageGivesLinesLookupAndCommandIndexes)
{
    reset_back_end();
    ASSERT_TRUE(load_image(le32_bytes(good_image())));
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    ASSERT_EQ(4, program_line_count);
    EXPECT_EQ(2, program_script_count);
    EXPECT_EQ(0, scr_lookup[0]);
    EXPECT_EQ(2, scr_lookup[1]);
    EXPECT_EQ(4, scr_lookup[2]);
    EXPECT_EQ(6, scr[0].argument_count);
    EXPECT_EQ(5, get_line_opcode(scr[0]));
    EXPECT_EQ(27, get_line_opcode(scr[1]));
    EXPECT_EQ(8, scr[2].arguments[1].T);

    // A line holding two command arguments takes the second as its command.
    std::vector<int32_t> twice = {8, 1, 1, 2, 0, 2, -4, 1, 0, -4, 27, 0};
    ASSERT_TRUE(load_image(le32_bytes(twice)));
    EXPECT_EQ(1, scr[0].command_index);
    EXPECT_EQ(27, get_line_opcode(scr[0]));
    free_script_data();
}

TEST(ScriptLoaderBadInput, DamagedImagesAreRefused)
{
    struct Damage {
        const char *what;
        std::function<void(std::vector<int32_t> &)> apply;
        int cut_bytes;  // bytes taken off the end after the change
    };
    const Damage damages[] = {
        {"cut short", [](std::vector<int32_t> &) {}, 4},
        {"cut inside an integer", [](std::vector<int32_t> &) {}, 1},
        {"only part of a header", [](std::vector<int32_t> &i) { i.resize(3); }, 0},
        {"N disagrees with S + L + 3A",
         [](std::vector<int32_t> &i) {
             i[0] += 3;
             i.insert(i.end(), {0, 0, 0});
         },
         0},
        {"counts far beyond the size",
         [](std::vector<int32_t> &i) {
             i[2] = 0x10000000;
             i[0] = 2 + i[2] + 3 * i[3];
         },
         0},
        {"a negative line count",
         [](std::vector<int32_t> &i) {
             i[2] = -4;
             i[0] = 2 - 4 + 33;
         },
         0},
        {"argument counts that do not add up", [](std::vector<int32_t> &i) { i[6] = 5; }, 0},
        {"a negative argument count",
         [](std::vector<int32_t> &i) {
             i[6] = 8;
             i[7] = -1;
         },
         0},
        {"a script start beyond the program", [](std::vector<int32_t> &i) { i[5] = 5; }, 0},
        {"script starts out of order", [](std::vector<int32_t> &i) { i[4] = 3; }, 0},
    };
    for (const Damage &damage : damages) {
        reset_back_end();
        ASSERT_TRUE(load_image(le32_bytes(good_image())));
        std::vector<int32_t> image = good_image();
        damage.apply(image);
        std::string bytes = le32_bytes(image);
        bytes.resize(bytes.size() - damage.cut_bytes);
        EXPECT_FALSE(load_image(bytes)) << damage.what;
        ASSERT_EQ(1u, get_recorded_messages().size()) << damage.what;
        EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("'SCRIPTFILE.TSL' is damaged")) << damage.what;
        expect_no_program();
    }
}

// A bad constant in one line is no damage to the file: the program loads, and
// the interpreter refuses the line when it runs, with a message and without
// running anywhere else.
TEST(ScriptLoaderBadInput, LineFaultsLoadAndAreLeftToTheInterpreter)
{
    struct Fault {
        const char *what;
        std::function<void(std::vector<int32_t> &)> apply;
        int line;             // where the entity starts
        const char *message;  // part of the run-time message
    } faults[] = {
        {"a negative jump target", [](std::vector<int32_t> &i) { i[10 + 16] = -1; }, 0, "outside of the program"},
        {"a label beyond the program",
         [](std::vector<int32_t> &i) {
             i.back() = 0;
             i[i.size() - 2] = 9;
         },
         3, "outside of the program"},
        {"a script jump to a missing script", [](std::vector<int32_t> &i) { i[10 + 25] = 2; }, 2,
         "Script 2 is outside of the program!"},
        {"an IF without its target argument",
         [](std::vector<int32_t> &i) {
             // Line 0 loses its last two arguments (the filler and the target).
             i.erase(i.begin() + 10 + 12, i.begin() + 10 + 18);
             i[6] = 4;
             i[3] = 9;
             i[0] = 2 + 4 + 27;
         },
         0, "Missing argument 5 on line 0!"},
    };
    init_command_table();
    for (const Fault &fault : faults) {
        reset_back_end();
        std::vector<int32_t> image = good_image();
        fault.apply(image);
        ASSERT_TRUE(load_image(le32_bytes(image))) << fault.what << "\n" << recorded_messages_text();
        EXPECT_TRUE(get_recorded_messages().empty()) << fault.what << "\n" << recorded_messages_text();
        ASSERT_EQ(4, program_line_count) << fault.what;
        reset_entities_for_new_game();
        entity_table[0].slots[RESUME_LINE] = fault.line;
        // Slot 0 holds 0, so the IF's condition (slot 0 = 1) is false: it jumps.
        EXPECT_LT(run_entity_script(0, -1), 10) << fault.what;
        EXPECT_TRUE(has_message_containing(fault.message)) << fault.what << "\n" << recorded_messages_text();
    }
    free_script_data();
}

TEST(ScriptLoaderBadInput, TargetsMayEndTheProgramAndVariableOperandsAreLeftToRunTime)
{
    reset_back_end();
    std::vector<int32_t> image = good_image();
    image[10 + 16] = 4;              // IF to the line count: the end of the program
    image[10 + 24] = LIST_VARIABLE;  // GOTO_SCRIPT through a variable
    image[10 + 25] = 200;
    EXPECT_TRUE(load_image(le32_bytes(image))) << recorded_messages_text();
    EXPECT_EQ(4, program_line_count);
    free_script_data();
}

TEST(ScriptLoaderBadInput, MissingAndDamagedFiles)
{
    TempFolder folder;
    reset_back_end();
    folder.write_file("proj/keep.txt", "");
    // Missing: result true, nothing loaded, the caller gives the message.
    EXPECT_TRUE(load_script_file("SCRIPTFILE.TSL"));
    EXPECT_TRUE(get_recorded_messages().empty());
    expect_no_program();

    std::string bytes = le32_bytes(good_image());
    folder.write_file("proj/SCRIPTFILE.TSL", bytes.substr(0, bytes.size() - 8));
    EXPECT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    EXPECT_TRUE(has_message_containing("'SCRIPTFILE.TSL' is damaged"));
    expect_no_program();

    clear_recorded_messages();
    folder.write_file("proj/SCRIPTFILE.TSL", bytes);
    EXPECT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    EXPECT_TRUE(get_recorded_messages().empty());
    EXPECT_EQ(4, program_line_count);
    free_script_data();
    expect_no_program();
}
