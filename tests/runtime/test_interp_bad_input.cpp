// Scripts and program files are outside input: whatever they hold, the
// interpreter stays inside the program and its own stacks.
#include <gtest/gtest.h>

#include <string>

#include "tests/runtime/interp_fixture.h"
#include "tests/runtime/script_variables.h"

namespace {

class BadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        init_command_table();
    }
    void compile(const std::string &source)
    {
        compile_test_scripts(folder, {{"FLOWTEST", source}});
        ASSERT_GT(program_line_count, 0);
        e = start_test_entity(script_number("FLOWTEST"));
        ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    }
    int32_t &slot(int s) { return entity_table[e].slots[s]; }
    std::vector<std::string> messages() { return get_recorded_messages(); }

    TempFolder folder;
    int e = 0;
};

// The line just past the program's end is where a call ends (an entity
// made with no script starts there): it runs nothing, in silence.
TEST_F(BadInput, StartLinesOutsideTheProgramRunNothing)
{
    compile("LET COUNTER = 1\nEND_FRAME\n");
    for (int line : {program_line_count, program_line_count + 1, 99999, -5, INT32_MIN}) {
        size_t told = line == program_line_count ? 0u : 1u;
        clear_recorded_messages();
        slot(RESUME_LINE) = line;
        EXPECT_EQ(0, run_entity_script(e, -1)) << line;
        EXPECT_EQ(told, messages().size()) << line;
        clear_recorded_messages();
        EXPECT_EQ(0, run_entity_script(e, line)) << line;  // a collision line
        EXPECT_EQ(told, messages().size()) << line;
    }
    EXPECT_EQ(0, slot(COUNTER));
    slot(RESUME_LINE) = 0;
    slot(WAIT) = 1;
    slot(WAIT_RESUME_LINE) = -3;
    EXPECT_EQ(0, run_entity_script(e, -1));
    EXPECT_EQ(0, slot(COUNTER));
    EXPECT_EQ(0, run_entity_script(MAX_ENTITIES, -1));
    EXPECT_EQ(0, run_entity_script(-1, -1));
}

TEST_F(BadInput, ScriptJumpsToMissingScriptsAreRefused)
{
    compile("GOSUB_SCRIPT TEMP_A\n"
            "LET COUNTER = 1\n"
            "GOTO_SCRIPT TEMP_A\n"
            "LET COUNTER = 2\n"
            "END_FRAME\n");
    slot(TEMP_A) = 7;  // one script only
    run_entity_script(e, -1);
    EXPECT_EQ(1, slot(COUNTER));       // the gosub went on, the goto ended the call
    ASSERT_EQ(1u, messages().size());  // the same text, shown once
    EXPECT_EQ("Script 7 is outside of the program!", messages()[0]);
}

TEST_F(BadInput, UnbalancedBlockEndsTouchNoStack)
{
    compile("RETURN\n"
            "NEXT\n"
            "END_IF\n"
            "END_SWITCH\n"
            "ELSE\n"
            "LET TEMP_A = 1\n"
            "END_IF\n"
            "CASE 0\n"
            "  LET TEMP_B = 1\n"
            "END_CASE\n"
            "LET COUNTER = 1\n"
            "END_FRAME\n");
    run_entity_script(e, -1);
    EXPECT_EQ(1, slot(COUNTER));
    EXPECT_EQ(1, slot(TEMP_A));  // an else with no if open goes into its part
    EXPECT_EQ(0, slot(TEMP_B));  // a case with no switch open matches nothing
    ASSERT_EQ(2u, messages().size());
    EXPECT_EQ("RETURN WITHOUT GOSUB!", messages()[0]);
    EXPECT_EQ("NEXT WITHOUT FOR!", messages()[1]);
    // Each later run of the stray lines says so again, into the log.
    const long shown = count_shown_messages();
    run_entity_script(e, 0);
    EXPECT_EQ(shown + 2, count_shown_messages());
    EXPECT_EQ(2u, messages().size());
}

// Blocks left by a jump leave their entries behind; sixty of each overflow
// every stack, and the blocks opened afterwards still work.
TEST_F(BadInput, LeakedBlocksNeverOverflowTheStacks)
{
    compile("LET COUNTER = 0\n"
            ".AGAIN\n"
            "LET COUNTER = COUNTER + 1\n"
            "IF COUNTER < 60 THEN\n"
            "  SWITCH COUNTER\n"
            "  FOR TEMP_C = 0 TO 5\n"
            "    GOTO AGAIN\n"
            "  NEXT\n"
            "  END_SWITCH\n"
            "END_IF\n"
            "IF COUNTER = 1 THEN\n"
            "  LET RESULT = 1\n"
            "ELSE\n"
            "  LET RESULT = 2\n"
            "END_IF\n"
            "SWITCH 4\n"
            "CASE 4\n"
            "  LET TEMP_A = 4\n"
            "END_CASE\n"
            "END_SWITCH\n"
            "FOR TEMP_B = 0 TO 3\n"
            "  LET TEMP_C = TEMP_C + 1\n"
            "NEXT\n"
            "END_FRAME\n");
    int32_t canary_before = entity_table[e + 1].slots[0];
    run_entity_script(e, -1);
    EXPECT_EQ(60, slot(COUNTER));
    EXPECT_EQ(2, slot(RESULT));
    EXPECT_EQ(4, slot(TEMP_A));
    EXPECT_EQ(3, slot(TEMP_C));
    EXPECT_EQ(canary_before, entity_table[e + 1].slots[0]);
    EXPECT_TRUE(messages().empty());
}

TEST_F(BadInput, OpcodesWithoutACommandDoNothing)
{
    ASSERT_TRUE(load_hand_program({
        {command_word(21)},
        {command_word(262)},
        {command_word(-7)},
        {number(3)},  // a line with no command word
        {command_word(242), number(1)},
        {command_word(OPCODE_END_FRAME)},
    }));
    e = 0;
    reset_entities_for_new_game();
    entity_table[e].slots[STATE] = ENTITY_STATE_ACTIVE;
    EXPECT_EQ(6, run_entity_script(e, -1));
    EXPECT_TRUE(messages().empty());
}

}  // namespace
