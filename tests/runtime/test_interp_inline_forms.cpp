// The lines the interpreter runs itself (plain assignments, IF, FOR, NEXT):
// the same results and messages as their commands, at the edges of 32-bit
// arithmetic, and the command table still decides what an opcode runs.
#include <gtest/gtest.h>

#include <climits>

#include "tests/runtime/interp_fixture.h"

namespace {

const int A = 154, B = 155, R = 156, LOOP = 158;
// Fills the argument places between the operands: index 2 of an assignment, and the place before
// each number of a FOR line.
const ProgramArgument FILLER = {4, 0, 0};

// Builds the line `dest = a op b`: the destination at index 1, the operands at 3 and 5 and the
// operator between them at 4.
ProgramLineArguments let(int dest, ProgramArgument a, int code, ProgramArgument b)
{
    return {command_word(OPCODE_ASSIGN), own_variable(dest), FILLER, a, op(code), b};
}

class InlineForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages are recorded, so a test can count them. What was shown before is forgotten too,
        // or a message already given by an earlier test might not count as new.
        set_message_box_mode(MESSAGE_BOX_RECORD);
        forget_shown_messages();
        clear_recorded_messages();
        init_command_table();
    }
    // One test puts its own handler in the table; filling it again keeps that handler from the
    // tests that follow.
    void TearDown() override { init_command_table(); }
    // One frame of `R = a op b` with both operands in slots.
    int32_t compute(int32_t a, int code, int32_t b)
    {
        EXPECT_TRUE(
            load_hand_program({let(R, own_variable(A), code, own_variable(B)), {command_word(OPCODE_END_FRAME)}}));
        int e = start_test_entity(0);
        entity_table[e].slots[A] = a;
        entity_table[e].slots[B] = b;
        // A mark that no operator case yields: finding it afterwards means that nothing wrote the
        // result.
        entity_table[e].slots[R] = 12345;
        run_entity_script(e, -1);
        return entity_table[e].slots[R];
    }
};

TEST_F(InlineForms, OperatorsWrapAndMaskAsTheAssignmentDoes)
{
    // Results keep the low 32 bits: 65536 * 65536 is 2^32, which leaves 0. A shift count keeps its
    // low five bits, so 33 shifts by 1 and gives 2. Division truncates towards zero (-7 / 2 is -3)
    // and the remainder takes the sign of the dividend. INT_MIN / -1 would trap on some
    // processors, yet has to wrap to INT_MIN. The logical operators give 0 or 1, not an operand.
    struct Case {
        int32_t a;
        int code;
        int32_t b, result;
    } cases[] = {
        {INT_MAX, MATH_ADD, 1, INT_MIN},
        {INT_MIN, MATH_SUBTRACT, 1, INT_MAX},
        {65536, MATH_MULTIPLY, 65536, 0},
        {-7, MATH_DIVIDE, 2, -3},
        {INT_MIN, MATH_DIVIDE, -1, INT_MIN},
        {1, MATH_SHIFT_LEFT, 33, 2},
        {-8, MATH_SHIFT_RIGHT, 1, -4},
        {-7, MATH_REMAINDER, 3, -1},
        {INT_MIN, MATH_REMAINDER, -1, 0},
        {2, MATH_LOGICAL_AND, 0, 0},
        {0, MATH_LOGICAL_OR, -3, 1},
        {6, MATH_XOR, 3, 5},
        {6, MATH_AND, 3, 2},
        {6, MATH_OR, 3, 7},
    };
    for (const Case &c : cases) EXPECT_EQ(c.result, compute(c.a, c.code, c.b)) << c.a << " op " << c.code << " " << c.b;
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(InlineForms, ADivisionByZeroIsStillReported)
{
    EXPECT_EQ(0, compute(9, MATH_DIVIDE, 0));
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Division by zero in an assignment! The result is 0.", get_recorded_messages()[0]);
}

int replaced_runs = 0;
void replaced_assignment(ScriptCall &) { replaced_runs++; }

TEST_F(InlineForms, AHandlerPutInTheTableLaterIsTheOneThatRuns)
{
    replaced_runs = 0;
    set_command_handler(OPCODE_ASSIGN, replaced_assignment);
    // The replacement writes nothing, so the mark set by compute() survives; 3 here would mean the
    // interpreter had run the line itself past the table.
    EXPECT_EQ(12345, compute(1, MATH_ADD, 2));
    EXPECT_EQ(1, replaced_runs);
}

TEST_F(InlineForms, ALoopRunsItsBodyAsTheForCommandCounts)
{
    // FOR LOOP = 0 TO 3 counts 0, 1, 2; a step of -2 from 6 TO 0 counts 6, 4, 2, 0.
    ASSERT_TRUE(load_hand_program({
        {command_word(OPCODE_FOR), own_variable(LOOP), FILLER, number(0), FILLER, number(3)},
        let(R, own_variable(R), MATH_ADD, own_variable(LOOP)),
        {command_word(OPCODE_NEXT)},
        {command_word(OPCODE_FOR), own_variable(LOOP), FILLER, number(6), FILLER, number(0), FILLER, number(-2)},
        let(A, own_variable(A), MATH_ADD, number(1)),
        {command_word(OPCODE_NEXT)},
        {command_word(OPCODE_END_FRAME)},
    }));
    int e = start_test_entity(0);
    // Both loops add to what the slots hold, so the sums need a known start.
    entity_table[e].slots[R] = 0;
    entity_table[e].slots[A] = 0;
    // The return value counts the lines run: each FOR once, a body line and a NEXT for each round,
    // and the end of the frame, 1 + 6 + 1 + 8 + 1 = 17.
    EXPECT_EQ(1 + 3 * 2 + 1 + 4 * 2 + 1, run_entity_script(e, -1));
    EXPECT_EQ(0 + 1 + 2, entity_table[e].slots[R]);
    EXPECT_EQ(4, entity_table[e].slots[A]);
    EXPECT_TRUE(get_recorded_messages().empty());
}

}  // namespace
