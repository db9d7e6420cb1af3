// The flow commands, run on scripts compiled with the sample game's language
// file.
#include <gtest/gtest.h>

#include <string>

#include "tests/runtime/interp_fixture.h"
#include "tests/runtime/script_variables.h"

namespace {

class Flow : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        init_command_table();
    }
    // Compiles one script (plus the given others) and readies entity 0 to run it.
    void compile(const std::string &source, std::vector<std::pair<std::string, std::string>> others = {})
    {
        others.push_back({"FLOWTEST", source});
        compile_test_scripts(folder, others);
        ASSERT_GT(program_line_count, 0);
        ASSERT_GE(script_number("FLOWTEST"), 0);
        restart();
        ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    }
    void restart()
    {
        e = start_test_entity(script_number("FLOWTEST"));
        clear_recorded_messages();
    }
    int frame() { return run_entity_script(e, -1); }
    int32_t &slot(int s) { return entity_table[e].slots[s]; }
    std::vector<std::string> messages() { return get_recorded_messages(); }

    TempFolder folder;
    int e = 0;
};

TEST_F(Flow, ResumeLineRepeatsTheWorkOnceAFrame)
{
    compile("LET COUNTER = 100\n"
            "SET_RESUME_LINE\n"
            "LET COUNTER = COUNTER + 1\n"
            "END_FRAME\n"
            "LET COUNTER = 0\n");
    EXPECT_EQ(4, frame());
    EXPECT_EQ(101, slot(COUNTER));
    EXPECT_EQ(3, frame());
    EXPECT_EQ(3, frame());
    EXPECT_EQ(103, slot(COUNTER));
}

TEST_F(Flow, WaitFramesSkipsAllButTheLastWaitedFrame)
{
    compile("LET COUNTER = 1\n"
            "WAIT_FRAMES TEMP_A\n"
            "LET COUNTER = 2\n"
            "SET_RESUME_LINE\n"
            "END_FRAME\n");
    struct Case {
        int frames;
        int resumes_in;  // the frame (1 = the waiting one) that reaches COUNTER = 2
    } cases[] = {{0, 1}, {1, 2}, {3, 4}};
    for (const Case &c : cases) {
        restart();
        slot(TEMP_A) = c.frames;
        for (int f = 1; f <= 5; f++) {
            frame();
            EXPECT_EQ(f >= c.resumes_in ? 2 : 1, slot(COUNTER)) << c.frames << " frames, frame " << f;
        }
    }
    // A collision handler's call runs at once and leaves the wait pending.
    restart();
    slot(TEMP_A) = 3;
    frame();
    EXPECT_EQ(3, slot(WAIT));
    EXPECT_GT(run_entity_script(e, scr_lookup[script_number("FLOWTEST")] + 3), 0);
    EXPECT_EQ(3, slot(WAIT));
}

TEST_F(Flow, IfElseIfElseTakeExactlyOneBranch)
{
    compile("SET_RESUME_LINE\n"
            "LET RESULT = 0\n"
            "LET TEMP_C = 0\n"
            "IF TEMP_B = 1 THEN\n"
            "  IF TEMP_A = 1 THEN\n"
            "    LET RESULT = 10\n"
            "  ELSE_IF TEMP_A = 2 THEN\n"
            "    LET RESULT = 20\n"
            "  ELSE_IF TEMP_A > 0 THEN\n"
            "    LET RESULT = 30\n"
            "  ELSE\n"
            "    LET RESULT = 40\n"
            "  END_IF\n"
            "ELSE\n"
            "  LET TEMP_C = 1\n"
            "END_IF\n"
            "LET TEMP_D = TEMP_D + 1\n"
            "END_FRAME\n");
    struct Case {
        int outer, inner, result, outer_else;
    } cases[] = {
        {1, 1, 10, 0},  // true IF: both ELSE_IFs (one of them also true) and the ELSE are passed over
        {1, 2, 20, 0}, {1, 3, 30, 0},
        {1, 0, 40, 0},  // the inner END_IF must pop, or the outer ELSE would take the inner's 0
        {0, 1, 0, 1},
    };
    for (const Case &c : cases) {
        restart();
        slot(TEMP_B) = c.outer;
        slot(TEMP_A) = c.inner;
        frame();
        EXPECT_EQ(c.result, slot(RESULT)) << c.outer << "/" << c.inner;
        EXPECT_EQ(c.outer_else, slot(TEMP_C)) << c.outer << "/" << c.inner;
        EXPECT_EQ(1, slot(TEMP_D)) << c.outer << "/" << c.inner;
    }
}

TEST_F(Flow, ForRunsUpToButNotIncludingTheEndAndDownToIt)
{
    compile("SET_RESUME_LINE\n"
            "LET RESULT = 0\n"
            "IF TEMP_D = 0 THEN\n"
            "  FOR LOOP_I = TEMP_A TO TEMP_B\n"
            "    LET TEMP_C = LOOP_I + 1\n"
            "    LET RESULT = RESULT * 10\n"
            "    LET RESULT = RESULT + TEMP_C\n"
            "  NEXT\n"
            "ELSE\n"
            "  FOR LOOP_I = TEMP_A TO TEMP_B STEP TEMP_D\n"
            "    LET TEMP_C = LOOP_I + 1\n"
            "    LET RESULT = RESULT * 10\n"
            "    LET RESULT = RESULT + TEMP_C\n"
            "  NEXT\n"
            "END_IF\n"
            "END_FRAME\n");
    // RESULT lists the loop values + 1 as digits.
    struct Case {
        int start, end, step, digits;
    } cases[] = {
        {0, 3, 0, 123},        // 0, 1, 2
        {3, 0, 0, 4321},       // 3, 2, 1, 0
        {2, 2, 0, 3},          // the body always runs once
        {0, 7, 2, 1357},       // 0, 2, 4, 6
        {6, 0, -3, 741},       // 6, 3, 0
        {0, INT32_MIN, 1, 1},  // nothing lies below the lowest end: the body runs once
    };
    for (const Case &c : cases) {
        restart();
        slot(TEMP_A) = c.start;
        slot(TEMP_B) = c.end;
        slot(TEMP_D) = c.step;
        frame();
        EXPECT_EQ(c.digits, slot(RESULT)) << c.start << " to " << c.end << " step " << c.step;
    }
    EXPECT_TRUE(messages().empty());
}

// The start is written before the end and the step are read, so a loop
// whose end or step is its own variable sees the start there.
TEST_F(Flow, ForWritesItsStartBeforeReadingEndAndStep)
{
    compile("FOR TEMP_A = 0 TO TEMP_A STEP 1\n"
            "  LET RESULT = RESULT + 1\n"
            "NEXT\n"
            "FOR TEMP_B = 2 TO 10 STEP TEMP_B\n"
            "  LET TEMP_C = TEMP_C + 1\n"
            "NEXT\n"
            "END_FRAME\n");
    slot(TEMP_A) = 3;
    slot(TEMP_B) = 5;
    frame();
    EXPECT_EQ(1, slot(RESULT));  // the end is 0: the body runs once
    EXPECT_EQ(5, slot(TEMP_C));  // the step is 2: 2, 4, 6, 8 and 10 (tested before the step)
    EXPECT_TRUE(messages().empty());
}

// A step that would carry the variable past the 32-bit range ends the loop
// there, in either direction: NEXT pops it and goes on after it, the
// variable keeping its last value (the guard of 40 passes stops a loop that
// wraps round instead).
TEST_F(Flow, ForEndsWhereItsStepWouldLeaveThe32BitRange)
{
    compile("SET_RESUME_LINE\n"
            "LET COUNTER = 0\n"
            "LET RESULT = 0\n"
            "FOR LOOP_I = TEMP_A TO TEMP_B STEP TEMP_D\n"
            "  LET COUNTER = COUNTER + 1\n"
            "  IF COUNTER >= 40 THEN\n"
            "    END_FRAME\n"
            "  END_IF\n"
            "NEXT\n"
            "LET RESULT = 1\n"
            "END_FRAME\n");
    struct Case {
        int32_t start, end, step;
        int passes;
        int32_t last;
    } cases[] = {
        // The next value would be 2147483650, -2147483650 and -2147483649.
        {2147483640, INT32_MAX, 5, 2, 2147483645},
        {-2147483640, INT32_MIN, -5, 2, -2147483645},
        {INT32_MAX, INT32_MIN, INT32_MIN, 2, -1},
        // A step that lands on the range's own end still counts.
        {2147483640, INT32_MAX, 7, 2, INT32_MAX},
        {-2147483640, INT32_MIN, -8, 2, INT32_MIN},
        // A rising loop to the lowest end runs its body once.
        {INT32_MIN, INT32_MIN, 1, 1, INT32_MIN},
    };
    for (const Case &c : cases) {
        restart();
        slot(TEMP_A) = c.start;
        slot(TEMP_B) = c.end;
        slot(TEMP_D) = c.step;
        frame();
        EXPECT_EQ(c.passes, slot(COUNTER)) << c.start << " to " << c.end << " step " << c.step;
        EXPECT_EQ(c.last, slot(variable_slot("LOOP_I"))) << c.start << " to " << c.end << " step " << c.step;
        EXPECT_EQ(1, slot(RESULT)) << c.start << " to " << c.end << " step " << c.step;  // went on after NEXT
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(Flow, NestedForLoopsKeepTheirOwnEntries)
{
    compile("LET COUNTER = 0\n"
            "FOR TEMP_A = 0 TO 3\n"
            "  FOR TEMP_B = 0 TO 4\n"
            "    LET COUNTER = COUNTER + 1\n"
            "  NEXT\n"
            "NEXT\n"
            "SET_RESUME_LINE\n"
            "END_FRAME\n");
    frame();
    EXPECT_EQ(12, slot(COUNTER));
}

TEST_F(Flow, GotoResetAbandonsTheOpenLoopAndIf)
{
    // Were the loop still open, the NEXT under the label would run it on to 9.
    compile("FOR LOOP_I = 0 TO 10\n"
            "  IF LOOP_I = 2 THEN\n"
            "    GOTO_RESET OUT\n"
            "  END_IF\n"
            "NEXT\n"
            "LET TEMP_A = 1\n"
            ".OUT\n"
            "NEXT\n"
            "LET RESULT = LOOP_I\n"
            "SET_RESUME_LINE\n"
            "END_FRAME\n");
    frame();
    EXPECT_EQ(2, slot(RESULT));
    EXPECT_EQ(0, slot(TEMP_A));
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ("NEXT WITHOUT FOR!", messages()[0]);
}

TEST_F(Flow, SwitchAndCaseFallThroughToTheNextCaseTest)
{
    compile("SET_RESUME_LINE\n"
            "LET RESULT = 0\n"
            "SWITCH TEMP_A\n"
            "CASE 1\n"
            "  LET RESULT = RESULT + 1\n"
            "END_CASE\n"
            "CASE 2\n"
            "  LET RESULT = RESULT + 10\n"
            "END_CASE\n"
            "CASE TEMP_B\n"
            "  LET RESULT = RESULT + 100\n"
            "END_CASE\n"
            "END_SWITCH\n"
            "LET COUNTER = COUNTER + 1\n"
            "END_FRAME\n");
    struct Case {
        int value, other, result;
    } cases[] = {{1, 7, 1}, {2, 7, 10}, {7, 7, 100}, {2, 2, 110}, {5, 7, 0}};
    for (const Case &c : cases) {
        restart();
        slot(TEMP_A) = c.value;
        slot(TEMP_B) = c.other;
        frame();
        EXPECT_EQ(c.result, slot(RESULT)) << c.value;
        EXPECT_EQ(1, slot(COUNTER));
    }
}

// Case 1 adds 1 to RESULT, case 2 adds 100.
const char *const TWO_PERSISTENT_CASES = "LET SWITCH_LINE = NONE\n"
                                         "SET_RESUME_LINE\n"
                                         "PERSISTENT_SWITCH TEMP_A\n"
                                         "PERSISTENT_CASE 1\n"
                                         "  LET RESULT = RESULT + 1\n"
                                         "END_CASE\n"
                                         "PERSISTENT_CASE 2\n"
                                         "  LET RESULT = RESULT + 100\n"
                                         "END_CASE\n"
                                         "END_SWITCH\n"
                                         "END_FRAME\n";

TEST_F(Flow, PersistentCaseIsResumedInLaterFramesUntilCleared)
{
    compile(TWO_PERSISTENT_CASES);
    slot(TEMP_A) = 2;
    frame();
    EXPECT_EQ(100, slot(RESULT));
    slot(TEMP_A) = 1;  // the remembered case still runs
    frame();
    EXPECT_EQ(200, slot(RESULT));
    slot(SWITCH_LINE) = -1;
    frame();
    EXPECT_EQ(201, slot(RESULT));
    frame();
    EXPECT_EQ(202, slot(RESULT));
}

// The remembered case is resumed, but the case lines after it still compare
// against the switch's value: a later persistent case that matches runs too,
// and is the one remembered from then on.
TEST_F(Flow, ALaterMatchingPersistentCaseTakesOverTheRememberedOne)
{
    compile(TWO_PERSISTENT_CASES);
    const int first_line = scr_lookup[script_number("FLOWTEST")];
    slot(TEMP_A) = 1;
    frame();
    EXPECT_EQ(1, slot(RESULT));
    EXPECT_EQ(first_line + 3, slot(SWITCH_LINE));
    slot(TEMP_A) = 2;  // case 1 is resumed, then case 2 matches and takes over
    frame();
    EXPECT_EQ(1 + 1 + 100, slot(RESULT));
    EXPECT_EQ(first_line + 6, slot(SWITCH_LINE));
    slot(TEMP_A) = 1;  // case 2 is resumed now; case 1 lies above it
    frame();
    EXPECT_EQ(102 + 100, slot(RESULT));
    EXPECT_EQ(first_line + 6, slot(SWITCH_LINE));
    EXPECT_TRUE(messages().empty());
}

// A new entity's SWITCH_LINE is the template's 0, which is no line a
// persistent case ever stored: the switch must not jump to just after line 0.
TEST_F(Flow, PersistentSwitchOfAFreshEntityHasNoStoredLine)
{
    compile("SET_RESUME_LINE\n"
            "PERSISTENT_SWITCH TEMP_A\n"
            "PERSISTENT_CASE 1\n"
            "  LET RESULT = RESULT + 1\n"
            "END_CASE\n"
            "END_SWITCH\n"
            "END_FRAME\n");
    ASSERT_EQ(0, slot(SWITCH_LINE));
    slot(TEMP_A) = 1;
    EXPECT_LT(frame(), 20);
    EXPECT_EQ(1, slot(RESULT));
    EXPECT_EQ(scr_lookup[script_number("FLOWTEST")] + 2, slot(SWITCH_LINE));
    slot(TEMP_A) = 5;  // the stored case runs all the same
    EXPECT_LT(frame(), 20);
    EXPECT_EQ(2, slot(RESULT));
    EXPECT_TRUE(messages().empty());
}

const char *const RUNAWAY_LOOP = "SET_RESUME_LINE\n"
                                 "WHILE\n"
                                 "  LET COUNTER = COUNTER + 1\n"
                                 "LOOP\n"
                                 "END_FRAME\n";

// The runaway message for FLOWTEST stopped with its line given next.
std::string runaway_message(int budget, int line)
{
    const int program_line = scr_lookup[script_number("FLOWTEST")] + line;
    return "Script 'FLOWTEST' ran " + std::to_string(budget) +
           " lines without ending its frame! It is left out from now on, stopped at its line " + std::to_string(line) +
           " (program line " + std::to_string(program_line) + ").";
}

// A loop that never ends its frame stops at the line budget, with one
// message naming the script and the line it would have run next, however
// many frames it repeats. The shipped budget runs out after the LOOP line,
// and the line named is the WHILE it jumped back to.
TEST_F(Flow, AFrameThatNeverEndsStopsAtTheLineBudget)
{
    compile(RUNAWAY_LOOP);
    EXPECT_EQ(SCRIPT_LINE_BUDGET, frame());
    EXPECT_EQ(SCRIPT_LINE_BUDGET, frame());
    EXPECT_GT(slot(COUNTER), SCRIPT_LINE_BUDGET / 2);
    ASSERT_EQ(1u, messages().size());
    static_assert(SCRIPT_LINE_BUDGET % 3 == 1, "the budget runs out after the LOOP line");
    EXPECT_EQ(runaway_message(SCRIPT_LINE_BUDGET, 1), messages()[0]);
}

// Wherever in the loop the budget runs out, the line named is inside it: the
// line the call would have run next.
TEST_F(Flow, TheRunawayMessageNamesTheLineThatWouldHaveRunNext)
{
    compile(RUNAWAY_LOOP);
    struct Case {
        int budget;
        int named;  // the script's line
    } cases[] = {
        {7, 1},  // line 0, then 1 2 3 twice: the LOOP ran last and jumped back to the WHILE
        {8, 2},  // the WHILE ran last
        {9, 3},  // the LET ran last
    };
    for (const Case &c : cases) {
        restart();
        script_line_budget = c.budget;
        const int executed = frame();
        script_line_budget = SCRIPT_LINE_BUDGET;
        EXPECT_EQ(c.budget, executed);
        ASSERT_EQ(1u, messages().size()) << c.budget;
        EXPECT_EQ(runaway_message(c.budget, c.named), messages()[0]);
    }
}

TEST_F(Flow, WhileAndLoopForms)
{
    compile("LET COUNTER = 0\n"
            "WHILE\n"  // two arguments: an endless head
            "  LET COUNTER = COUNTER + 1\n"
            "  IF COUNTER >= 5 THEN\n"
            "    GOTO DONE\n"
            "  END_IF\n"
            "LOOP\n"
            ".DONE\n"
            "WHILE TEMP_A < 3\n"
            "  LET TEMP_A = TEMP_A + 1\n"
            "LOOP\n"
            "WHILE TEMP_B > 0\n"
            "  LET TEMP_D = 99\n"
            "LOOP\n"
            "WHILE\n"
            "  LET TEMP_C = TEMP_C + 1\n"
            "LOOP TEMP_C < 4\n"
            "SET_RESUME_LINE\n"
            "END_FRAME\n");
    frame();
    EXPECT_EQ(5, slot(COUNTER));
    EXPECT_EQ(3, slot(TEMP_A));
    EXPECT_EQ(0, slot(TEMP_D));  // a false WHILE skips its body
    EXPECT_EQ(4, slot(TEMP_C));  // LOOP with a condition repeats the body while it holds
}

std::string nested_gosubs(int depth)
{
    std::string text = "LET COUNTER = 0\nGOSUB S1\nLET RESULT = COUNTER\nSET_RESUME_LINE\nEND_FRAME\n";
    for (int i = 1; i <= depth; i++) {
        text += ".S" + std::to_string(i) + "\nLET COUNTER = COUNTER + 1\n";
        if (i < depth) text += "GOSUB S" + std::to_string(i + 1) + "\nLET TEMP_A = TEMP_A + 1\n";
        text += "RETURN\n";
    }
    return text;
}

TEST_F(Flow, TenGosubsNestAndTheEleventhOverflowsOnce)
{
    compile(nested_gosubs(11));
    frame();
    // S1 to S10 ran; S10's GOSUB was the eleventh and became a plain line.
    EXPECT_EQ(10, slot(COUNTER));
    EXPECT_EQ(10, slot(RESULT));
    EXPECT_EQ(9 + 1, slot(TEMP_A));
    ASSERT_EQ(1u, messages().size());
    EXPECT_EQ("GOSUB STACK OVERFLOW!", messages()[0]);

    compile(nested_gosubs(10));
    frame();
    EXPECT_EQ(10, slot(RESULT));
    EXPECT_TRUE(messages().empty());
}

TEST_F(Flow, ScriptJumpsStartAtTheScriptsFirstLine)
{
    compile("GOSUB_SCRIPT SUBTEST\n"
            "LET TEMP_A = RESULT\n"
            "GOTO_SCRIPT TEMP_B\n"
            "LET TEMP_C = 1\n"
            "END_FRAME\n",
            {{"SUBTEST", "LET RESULT = 5\nRETURN\n"}, {"ZLAST", "LET TEMP_D = 7\nLET COUNTER = 1\n"}});
    slot(TEMP_B) = script_number("ZLAST");
    int executed = frame();
    EXPECT_EQ(5, slot(TEMP_A));
    EXPECT_EQ(0, slot(TEMP_C));
    EXPECT_EQ(7, slot(TEMP_D));
    // The last script has no END_FRAME: running off the program ends the call.
    EXPECT_EQ(1, slot(COUNTER));
    EXPECT_EQ(7, executed);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
