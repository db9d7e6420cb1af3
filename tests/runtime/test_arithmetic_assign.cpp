/*
 * Runs single script lines through the interpreter's command handlers and checks the variable they
 * write, above all for the assignment command. Each test builds its lines from argument words,
 * loads them as one program and then calls the handler of a chosen line directly, so no script
 * runs from line to line. The handler works on the slots of entity 0, which the tests fill
 * beforehand and read afterwards. Errors appear as recorded messages, so a case can check both the
 * stored result and whether a message was shown.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/log.h"
#include "core/maths.h"
#include "core/trig.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "tests/runtime/interp_fixture.h"

namespace {

const int DEST = 200;  // the destination variable
const int VAR = 201;   // a second variable the cases read

// Stands before the number it applies to: a limit in a line is this word followed by its value.
ProgramArgument limit(int mode) { return {LIST_LIMIT, mode, 0}; }
// Holds the place of "=" in an assignment, and of TO, AT and BY in the stepping lines further
// down.
ProgramArgument equals() { return {4, 0, 0}; }  // a filler word
ProgramArgument n(int value) { return number(value); }

// NOT_BELOW raises a result to the number after it and NOT_ABOVE lowers it. THEN_SET replaces the
// result only when the limit before it was hit: with NOT_ABOVE 10 and THEN_SET 0, 11 becomes 0 but
// 10 stays 10.
const int NOT_BELOW = 0, NOT_ABOVE = 1, THEN_SET = 2;

// One line of the program and its outcome; a case's index in the table is also its line number.
struct AssignCase {
    const char *name;
    std::vector<ProgramArgument> words;  // after "LET DEST ="
    int var_before;                      // VAR's value before the line
    int expected;                        // DEST after the line
    bool message;                        // a message is shown
};

// No case expects this value as a computed result, so finding it afterwards proves that the
// handler stored nothing. Division by zero differs: it shows a message and still stores 0.
const int KEEP = 0x5EED;  // DEST before every case: a case that writes nothing leaves it

class Assign : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        // A full turn is 36000 steps and 1.0 is 10000, so 9000 is a quarter turn. Results are cut
        // to whole numbers, which is why the cases expect 9999 for its sine and 8999 for a
        // straight-down angle.
        create_trig_tables(10000, 36000);
        init_command_table();
    }
    // Loads the lines as a program and runs line i's command for entity 0.
    void load(const std::vector<ProgramLineArguments> &lines)
    {
        // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
        ASSERT_TRUE(load_hand_program(lines));
        // Entity 0 is only marked active, not taken from the free list or linked, because run_line
        // hands it to the handler itself.
        reset_entities_for_new_game();
        entity_table[0].slots[STATE] = ENTITY_STATE_ACTIVE;
        clear_recorded_messages();
    }
    void run_line(int line)
    {
        // The braces zero every field that is not set below.
        ScriptCall call{};
        call.entity = 0;
        call.line = line;
        call.command_line = line;
        // The handler writes straight into the entity's own slots, which is where slot() reads the
        // result.
        call.slots = entity_table[0].slots;
        call.arguments = scr[line].arguments;
        call.argument_count = scr[line].argument_count;
        // The line's opcode picks the handler, so init_command_table must have run first, as SetUp
        // does.
        command_table[get_line_opcode(scr[line])](call);
    }
    // Returns a reference, so the same call sets a variable before a line and reads it after.
    int32_t &slot(int s, int e = 0) { return entity_table[e].slots[s]; }
};

TEST_F(Assign, EveryFormOperatorFunctionAndLimit)
{
    const int x = VAR;
    // The order of two limits matters. NOT_BELOW 0 then NOT_ABOVE 9 wraps by their distance, 9: -1
    // gives 8 and 10 gives 1. NOT_ABOVE 10 then NOT_BELOW -2 only clamps, so -3 gives -2.
    // Fractions count in 10000ths: the lerp from 100 to 300 by 2500 is 100 + 200 * 2500 / 10000 =
    // 150.
    const AssignCase cases[] = {
        {"value", {n(5)}, 0, 5, false},
        {"value of a variable", {own_variable(x)}, -9, -9, false},
        // Functions of one value.
        {"cos", {op(MATH_COS), n(9000)}, 0, 0, false},
        {"sin", {op(MATH_SIN), n(9000)}, 0, 9999, false},
        {"acos", {op(MATH_ACOS), n(-10000)}, 0, 17999, false},
        {"asin", {op(MATH_ASIN), n(10000)}, 0, -8999, false},
        {"sign", {op(MATH_SIGN), n(-7)}, 0, -1, false},
        {"abs", {op(MATH_ABS), own_variable(x)}, -7, 7, false},
        {"abs of the lowest value wraps", {op(MATH_ABS), own_variable(x)}, INT_MIN, INT_MIN, false},
        {"sqrt", {op(MATH_SQRT), n(17)}, 0, 4, false},
        {"sqrt of a negative", {op(MATH_SQRT), n(-4)}, 0, 0, false},
        {"random 0 to 0", {op(MATH_RANDOM), n(0)}, 0, 0, false},
        {"wrap angle", {op(MATH_WRAP_ANGLE), n(-1)}, 0, 35999, false},
        {"unknown function", {op(99), n(1)}, 0, KEEP, true},
        // Operators.
        {"scaled cos", {n(200), op(MATH_COS), n(0)}, 0, 200, false},
        {"scaled sin", {n(200), op(MATH_SIN), n(9000)}, 0, 199, false},
        {"plus wraps", {own_variable(x), op(MATH_ADD), n(1)}, INT_MAX, INT_MIN, false},
        {"minus wraps", {own_variable(x), op(MATH_SUBTRACT), n(1)}, INT_MIN, INT_MAX, false},
        {"times wraps", {n(65536), op(MATH_MULTIPLY), n(65536)}, 0, 0, false},
        {"divide truncates", {n(-7), op(MATH_DIVIDE), n(2)}, 0, -3, false},
        {"divide by zero", {n(7), op(MATH_DIVIDE), n(0)}, 0, 0, true},
        {"lowest value over -1", {own_variable(x), op(MATH_DIVIDE), n(-1)}, INT_MIN, INT_MIN, false},
        {"shift left", {n(3), op(MATH_SHIFT_LEFT), n(4)}, 0, 48, false},
        {"shift left into the sign", {n(1), op(MATH_SHIFT_LEFT), n(31)}, 0, INT_MIN, false},
        {"shift left by 33 is by 1", {n(1), op(MATH_SHIFT_LEFT), n(33)}, 0, 2, false},
        {"shift right keeps the sign", {n(-8), op(MATH_SHIFT_RIGHT), n(1)}, 0, -4, false},
        {"shift right by 32 is by 0", {n(-8), op(MATH_SHIFT_RIGHT), n(32)}, 0, -8, false},
        {"times the sign", {n(5), op(MATH_SIGN), n(-3)}, 0, -5, false},
        {"remainder has a's sign", {n(-7), op(MATH_REMAINDER), n(3)}, 0, -1, false},
        {"remainder by zero", {n(7), op(MATH_REMAINDER), n(0)}, 0, 0, true},
        {"remainder of the lowest by -1", {own_variable(x), op(MATH_REMAINDER), n(-1)}, INT_MIN, 0, false},
        {"and", {n(2), op(MATH_LOGICAL_AND), n(0)}, 0, 0, false},
        {"or", {n(0), op(MATH_LOGICAL_OR), n(-3)}, 0, 1, false},
        {"xor", {n(6), op(MATH_XOR), n(3)}, 0, 5, false},
        {"bitwise and", {n(6), op(MATH_AND), n(3)}, 0, 2, false},
        {"bitwise or", {n(6), op(MATH_OR), n(3)}, 0, 7, false},
        {"power", {n(2), op(MATH_POW), n(10)}, 0, 1024, false},
        {"power beyond 32 bits saturates", {n(2), op(MATH_POW), n(40)}, 0, INT_MAX, false},
        {"scale", {n(300), op(MATH_SCALE), n(5000)}, 0, 150, false},
        {"unknown operator", {n(1), op(7), n(1)}, 0, KEEP, true},
        // Functions of two and three values.
        {"angle", {op(MATH_ANGLE), n(0), n(1)}, 0, 8999, false},
        {"random a to b", {op(MATH_RANDOM), n(3), n(3)}, 0, 3, false},
        {"distance", {op(MATH_DISTANCE), n(3), n(4)}, 0, 5, false},
        {"angle difference", {op(MATH_ANGLE_DIFFERENCE), n(0), n(18000)}, 0, -18000, false},
        {"turn towards", {op(MATH_TURN_TOWARDS), n(0), n(18000), n(50)}, 0, 50, false},
        {"interpolate", {op(MATH_INTERPOLATE), n(0), n(200), n(5000)}, 0, 100, false},
        {"inverse interpolate", {op(MATH_INVERSE_INTERPOLATE), n(0), n(200), n(50)}, 0, 2500, false},
        {"lerp by a word valued 0", {n(100), op(MATH_LERP), n(300), n(2500)}, 0, 150, false},
        {"lerp with another code", {n(100), op(MATH_ADD), n(300), n(2500)}, 0, KEEP, true},
        // Limits.
        {"one limit lowers", {own_variable(x), op(MATH_ADD), n(1), limit(NOT_ABOVE), n(10)}, 10, 10, false},
        {"one limit raises", {n(-5), limit(NOT_BELOW), n(0)}, 0, 0, false},
        {"one limit not reached", {n(5), limit(NOT_ABOVE), n(10)}, 0, 5, false},
        {"hit then set", {n(11), limit(NOT_ABOVE), n(10), limit(THEN_SET), n(0)}, 0, 0, false},
        {"not hit, not set", {n(10), limit(NOT_ABOVE), n(10), limit(THEN_SET), n(0)}, 0, 10, false},
        {"wrap below", {n(-1), limit(NOT_BELOW), n(0), limit(NOT_ABOVE), n(9)}, 0, 8, false},
        {"wrap above", {n(10), limit(NOT_BELOW), n(0), limit(NOT_ABOVE), n(9)}, 0, 1, false},
        {"second limit raises", {n(-3), limit(NOT_ABOVE), n(10), limit(NOT_BELOW), n(-2)}, 0, -2, false},
        {"limits on a function", {op(MATH_ABS), n(-50), limit(NOT_ABOVE), n(20)}, 0, 20, false},
        {"too many words", {n(1), n(2), n(3), n(4), n(5)}, 0, KEEP, true},
    };
    std::vector<ProgramLineArguments> lines;
    for (const AssignCase &c : cases) {
        // The handler gets the whole line, so the case's words start at argument 3, after command,
        // destination and filler.
        ProgramLineArguments line = {command_word(OPCODE_ASSIGN), own_variable(DEST), equals()};
        line.insert(line.end(), c.words.begin(), c.words.end());
        lines.push_back(line);
    }
    load(lines);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const AssignCase &c = cases[i];
        // Messages and both variables are set afresh for each case, since all cases share entity 0
        // and an earlier message would count against a later case.
        clear_recorded_messages();
        slot(DEST) = KEEP;
        slot(VAR) = c.var_before;
        run_line((int)i);
        EXPECT_EQ(c.expected, slot(DEST)) << c.name;
        EXPECT_EQ(c.message, !get_recorded_messages().empty()) << c.name;
    }
}

TEST_F(Assign, FunctionsOfOtherEntitiesAndRandomSigns)
{
    load({{command_word(OPCODE_ASSIGN), own_variable(DEST), equals(), op(MATH_ANGLE_TO), own_variable(VAR)},
          {command_word(OPCODE_ASSIGN), own_variable(DEST), equals(), op(MATH_DISTANCE_SQUARED_TO), own_variable(VAR)},
          {command_word(OPCODE_ASSIGN), own_variable(DEST), equals(), op(MATH_RANDOM_SIGN), n(5)},
          {command_word(OPCODE_ASSIGN), own_variable(DEST), equals(), op(MATH_DISTANCE_SQUARED_TO), n(9999)}});
    slot(X) = 10;
    slot(Y) = 10;
    // Entity 7 is never made active here; the lines find it through the number in VAR and need
    // only its position.
    slot(X, 7) = 10;
    slot(Y, 7) = 30;
    slot(VAR) = 7;
    run_line(0);
    EXPECT_EQ(8999, slot(DEST));  // straight down
    run_line(1);
    EXPECT_EQ(400, slot(DEST));
    slot(X, 7) = 60000;
    slot(Y, 7) = 60000;
    slot(X) = -60000;
    slot(Y) = -60000;
    run_line(1);
    // Both differences are 120000, so the true sum is 28800000000, which leaves -1264771072 in 32
    // bits. The expected value is worked out in 64 bits unsigned to avoid signed overflow.
    EXPECT_EQ((int32_t)(uint32_t)(2ULL * 120000 * 120000), slot(DEST));  // wraps in 32 bits
    // A fixed seed keeps the 50 draws the same on each run, so the check that both signs turn up
    // cannot fail by chance.
    seed_random(3);
    bool plus = false, minus = false;
    for (int i = 0; i < 50; i++) {
        run_line(2);
        plus = plus || slot(DEST) == 5;
        minus = minus || slot(DEST) == -5;
        EXPECT_TRUE(slot(DEST) == 5 || slot(DEST) == -5);
    }
    EXPECT_TRUE(plus && minus);
    EXPECT_TRUE(get_recorded_messages().empty());
    run_line(3);  // no such entity
    EXPECT_EQ(1u, get_recorded_messages().size());
}

TEST_F(Assign, SmallArithmeticCommands)
{
    const ProgramArgument filler = equals();
    load({
        // STEP_WITH_RESET v TO reset AT limit BY step
        {command_word(OPCODE_STEP_WITH_RESET), own_variable(DEST), filler, n(0), filler, n(9), filler, n(1)},
        {command_word(OPCODE_STEP_WITH_RESET), own_variable(DEST), filler, n(5), filler, n(0), filler, n(-1)},
        {command_word(OPCODE_SET_TRUE), own_variable(DEST)},
        // LET v = CLAMP low high
        {command_word(OPCODE_ASSIGN), own_variable(DEST), filler, command_word(OPCODE_CLAMP), n(-2), n(4)},
        {command_word(OPCODE_STEP_TOWARD_ZERO), own_variable(DEST), n(5)},
        {command_word(OPCODE_CLEAR_PAIR), own_variable(DEST), own_variable(VAR)},
        {command_word(OPCODE_SEED_RANDOM), n(1)},
        {command_word(OPCODE_ASSIGN), own_variable(DEST), filler, op(MATH_RANDOM), n(999)},
        {command_word(OPCODE_STEP_TOWARD_ZERO), own_variable(DEST), own_variable(VAR)},
    });
    struct {
        int line, before, after;
    } cases[] = {{0, 9, 0},
                 {0, 8, 9},
                 {1, 0, 5},
                 {1, 3, 2},
                 {2, 0, 1},
                 {3, 9, 4},
                 {3, -9, -2},
                 {3, 1, 1},
                 {4, -3, 0},
                 {4, 7, 2},
                 {4, 0, 0},
                 {4, -8, -3},
                 {4, INT_MIN, INT_MIN + 5}};
    for (const auto &c : cases) {
        slot(DEST) = c.before;
        run_line(c.line);
        EXPECT_EQ(c.after, slot(DEST)) << "line " << c.line << " from " << c.before;
    }
    // Both start away from zero, so a command that cleared only one of the pair would be caught.
    slot(DEST) = 4;
    slot(VAR) = 5;
    run_line(5);
    EXPECT_EQ(0, slot(DEST));
    EXPECT_EQ(0, slot(VAR));
    // Seeding makes the random numbers repeat.
    run_line(6);
    run_line(7);
    int first = slot(DEST);
    run_line(6);
    run_line(7);
    EXPECT_EQ(first, slot(DEST));
    // Stepping by the lowest value wraps in 32 bits like every sum.
    slot(DEST) = 3;
    slot(VAR) = INT_MIN;
    run_line(8);
    // The lowest value has no positive counterpart in 32 bits, so the step stays negative and 3
    // becomes -2147483645. Unsigned arithmetic gives the expected value without signed overflow.
    EXPECT_EQ((int32_t)(3u - 0x80000000u), slot(DEST));
    EXPECT_TRUE(get_recorded_messages().empty());
}

}  // namespace
