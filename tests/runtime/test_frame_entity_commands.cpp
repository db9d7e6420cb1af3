// The entity commands as scripts run them: each line below goes through the
// interpreter's table at its opcode.
#include <gtest/gtest.h>

#include "core/log.h"
#include "render/render_commands.h"
#include "render/render_state.h"
#include "render/sprite_sets.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/runtime_state.h"
#include "tests/runtime/frame_test_program.h"

namespace {

using namespace frame_test;

// Runs entity commands as script lines and checks what they do to the entity table. run_lines()
// builds a script, points an entity at its first line and keeps the interpreter's result in
// executed; the tests then read slots and recorded messages.
class EntityCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        reset_entities_for_new_game();
        init_command_table();
        register_render_commands();
    }

    // Runs one script of the given lines (END_FRAME appended) for a new
    // active entity at the tail of the used list; returns the entity.
    int run_lines(std::vector<std::vector<ProgramArgument>> lines, int entity = -1)
    {
        int script = program.begin_script();
        for (auto &l : lines) program.line(l);
        program.line({cmd(OPCODE_END_FRAME)});
        EXPECT_TRUE(program.install());
        if (entity == -1) entity = make_entity();
        int32_t *s = entity_table[entity].slots;
        // Both slots are set on each run, so an entity that has already run a script starts at the
        // first line of the new one.
        s[SCRIPT] = script;
        s[RESUME_LINE] = get_script_first_line(script);
        // The result counts the lines run, END_FRAME included: one command followed by END_FRAME
        // gives 2.
        executed = run_entity_script(entity, -1);
        return entity;
    }

    int make_entity()
    {
        int e = make_active_entity();
        EXPECT_NE(e, -1);
        return e;
    }

    // A sprite set of one frame (its image is not needed for sizes).
    int make_frame_set(int width, int height, int handle_x, int handle_y)
    {
        int set = add_sprite_set("no_such_image_for_frame_sizes");
        allocate_sprite_frames(set, 1);
        set_sprite_frame(set, 0, "F", 0, 0, width, height, handle_x, handle_y);
        // This also drops messages recorded before the call, so a test has to make its frame set
        // before the step whose messages it checks.
        clear_recorded_messages();
        return set;
    }
    void TearDown() override
    {
        reset_runtime_state();
        reset_render_state();
    }

    TestProgram program;
    int executed = 0;
};

TEST_F(EntityCommandsTest, KillMovesThePassCursorOverItsTarget)
{
    int self = make_entity();
    int next = make_entity();
    int after = make_entity();
    // The cursor is set by hand, as if a pass were visiting self. The kill takes the named entity
    // out of the used list, so the cursor has to move on to after.
    next_entity_in_pass = next;
    run_lines({{cmd(OPCODE_KILL), num(next)}}, self);
    EXPECT_EQ(next_entity_in_pass, after);
    EXPECT_EQ(entity_table[next].slots[STATE], -10);
    EXPECT_EQ(executed, 2);

    // Killing oneself ends the frame after the kill line.
    run_lines({{cmd(OPCODE_KILL), var(INDEX)}, {cmd(OPCODE_STORE_VALUE), num(5)}}, after);
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(entity_table[after].slots[STORED_VALUE], 0);
    EXPECT_EQ(entity_table[after].slots[STATE], -10);
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(EntityCommandsTest, KillOfADeadOrOutOfRangeEntityLeavesThePassAlone)
{
    int self = make_entity();
    int dead = make_entity();
    int other = make_entity();
    kill_entity(dead);
    // -1 names the template, whose state is 0: it does not live.
    struct Case {
        int target;
        const char *message;
    } cases[] = {
        {dead, "You cannot kill what does not live!!!"},
        {-1, "You cannot kill what does not live!!!"},
        {4096, "KILL: entity index 4096 outside of range!"},
    };
    // -1 passes the range check of KILL and is refused for its state, while 4096 fails the range
    // check and gets the other message.
    for (const Case &c : cases) {
        clear_recorded_messages();
        next_entity_in_pass = other;
        run_lines({{cmd(OPCODE_KILL), num(c.target)}}, self);
        EXPECT_EQ(next_entity_in_pass, other) << c.target;
        EXPECT_EQ(entity_table[self].slots[STATE], ENTITY_STATE_ACTIVE);
        EXPECT_EQ(entity_template.slots[STATE], 0);
        EXPECT_EQ(get_recorded_messages(), std::vector<std::string>{c.message}) << c.target;
    }
}

TEST_F(EntityCommandsTest, KillAndPauseWhereStopWhenTheCallerIsGone)
{
    int self = make_entity();
    entity_table[self].slots[GROUP] = 4;
    // Criterion 1 (group) with value 4 matches the caller itself.
    run_lines({{cmd(OPCODE_PAUSE_WHERE), num(1), num(4)}, {cmd(OPCODE_STORE_VALUE), num(1)}}, self);
    EXPECT_EQ(entity_table[self].slots[STATE], ENTITY_STATE_PAUSED);
    EXPECT_EQ(entity_table[self].slots[STORED_VALUE], 1);  // paused, not gone
    entity_table[self].slots[STATE] = ENTITY_STATE_ACTIVE;
    make_entity();  // so the caller is not the last used entity
    run_lines({{cmd(OPCODE_KILL_WHERE), num(1), num(4)}, {cmd(OPCODE_STORE_VALUE), num(2)}}, self);
    // The caller died on the first line, so neither the store nor END_FRAME ran, and the slot
    // keeps the 1 from the earlier run.
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(entity_table[self].slots[STORED_VALUE], 1);
}

TEST_F(EntityCommandsTest, CreateChildWithParametersFillsTheChildsSlots)
{
    int self = make_entity();
    int32_t *s = entity_table[self].slots;
    s[X] = 100;
    s[Y] = 50;
    // The arguments are the script, the x and y offsets, the insert mode and then the child's
    // parameters. The child lands at 100 + 3 and 50 - 4; a third parameter is not given, so that
    // slot stays 0.
    run_lines({{cmd(OPCODE_CREATE_CHILD_WITH_PARAMS), num(0), num(3), num(-4), num(INSERT_AT_TAIL), num(11), num(22)}},
              self);
    int child = s[LAST_CHILD];
    ASSERT_TRUE(is_entity_index(child));
    const int32_t *c = entity_table[child].slots;
    EXPECT_EQ(c[X], 103);
    EXPECT_EQ(c[Y], 46);
    EXPECT_EQ(c[CHILD_PARAM_1], 11);
    EXPECT_EQ(c[CHILD_PARAM_2], 22);
    EXPECT_EQ(c[CHILD_PARAM_3], 0);

    // With no entity free, the parameters go nowhere: the older child keeps its values.
    while (allocate_entity())
        ;
    run_lines({{cmd(OPCODE_CREATE_CHILD_WITH_PARAMS), num(0), num(0), num(0), num(INSERT_AT_TAIL), num(99)}}, self);
    // LAST_CHILD still names the older child after the refused creation, so filling parameters
    // through it would replace 11 with 99.
    EXPECT_EQ(s[LAST_CHILD], child);
    EXPECT_EQ(c[CHILD_PARAM_1], 11);
}

TEST_F(EntityCommandsTest, FixedPointConversionsAndFamilyDetach)
{
    int self = make_entity();
    int32_t *s = entity_table[self].slots;
    s[FIXED_SHIFT] = 8;
    s[X] = 10;
    s[Y] = -2;
    s[PARENT] = 7;
    s[GROUP] = 3;
    run_lines({{cmd(OPCODE_PIXELS_TO_FIXED)}, {cmd(OPCODE_DETACH_FROM_FAMILY)}}, self);
    // A shift of 8 multiplies by 256, so 10 becomes 2560 and -2 becomes -512.
    EXPECT_EQ(s[FIXED_X], 2560);
    EXPECT_EQ(s[FIXED_Y], -512);
    EXPECT_EQ(s[PARENT], -1);
    EXPECT_EQ(s[GROUP], -1);
    // -1 shows the rounding: the conversion goes down to -1, where a division by 256 would give 0.
    s[FIXED_X] = -1;
    run_lines({{cmd(OPCODE_FIXED_TO_PIXELS)}}, self);
    EXPECT_EQ(s[X], -1);
    EXPECT_EQ(s[Y], -2);
}

TEST_F(EntityCommandsTest, LineLengthsChooseTheForms)
{
    int self = make_entity();
    int32_t *s = entity_table[self].slots;
    s[BOX_LEFT] = 99;
    s[SPRITE] = make_frame_set(16, 16, 8, 8);
    run_lines({{cmd(OPCODE_BOX_FROM_FRAME), num(1), num(2)}}, self);  // three arguments: nothing
    EXPECT_EQ(s[BOX_LEFT], 99);
    run_lines({{cmd(OPCODE_BOX_FROM_FRAME), num(3)}}, self);
    // The single number widens the box, measured from the handle: 8 + 3 = 11 on the left and 16 -
    // 8 - 1 + 3 = 10 at the bottom.
    EXPECT_EQ(s[BOX_LEFT], 11);
    EXPECT_EQ(s[BOX_BOTTOM], 10);

    // SET_COLLISION_LINE takes the label from argument 2, plus one.
    run_lines({{cmd(OPCODE_SET_COLLISION_LINE), num(0), num(41)}}, self);
    EXPECT_EQ(s[COLLISION_LINE], 42);
}

TEST_F(EntityCommandsTest, AnimateReadsTheEndDelayOnlyOnLongLines)
{
    int self = make_entity();
    int32_t *s = entity_table[self].slots;
    // mode 1 (hold last), 2 frames, 1 tick, counter 4: the hold of 3 keeps frame 1.
    run_lines({{cmd(OPCODE_ANIMATE), num(1), num(0), num(2), num(1), num(4), num(0), num(3)}}, self);
    // With the end delay a cycle lasts 2 * 1 + 3 = 5 ticks, and tick 4 falls in the hold on frame
    // 1. Without it a cycle lasts 2 ticks, and 4 % 2 = 0 gives frame 0.
    EXPECT_EQ(s[FRAME], 1);
    run_lines({{cmd(OPCODE_ANIMATE), num(1), num(0), num(2), num(1), num(4), num(0)}}, self);
    EXPECT_EQ(s[FRAME], 0);
}

TEST_F(EntityCommandsTest, DirectionToUsesTheFixedPositions)
{
    int self = make_entity();
    int other = make_entity();
    entity_table[other].slots[FIXED_X] = 0;
    entity_table[other].slots[FIXED_Y] = 1000;  // below
    run_lines({{cmd(OPCODE_DIRECTION_TO), var(STORED_VALUE), num(other)}}, self);
    EXPECT_EQ(entity_table[self].slots[STORED_VALUE], 4);
    run_lines({{cmd(OPCODE_DIRECTION_TO), var(STORED_VALUE), num(5000)}}, self);
    EXPECT_EQ(entity_table[self].slots[STORED_VALUE], 4);  // not written
    EXPECT_EQ(get_recorded_messages().size(), 1u);
}

TEST_F(EntityCommandsTest, PivotModesMoveTheEntityByTheChange)
{
    int set = make_frame_set(32, 17, 3, 5);
    int self = make_entity();
    int32_t *s = entity_table[self].slots;
    s[SPRITE] = set;
    s[FRAME] = 0;
    s[FIXED_SHIFT] = 8;
    s[X] = 100;
    s[Y] = 100;
    s[FIXED_X] = 100 << 8;
    run_lines({{cmd(OPCODE_SET_PIVOT), num(0)}}, self);
    // Half of 32 is 16, and half of 17 rounds down to 8. The pivot was at 0, 0, so the entity
    // moves by 16 and 8, and FIXED_X follows.
    EXPECT_EQ(s[PIVOT_X], 16);
    EXPECT_EQ(s[PIVOT_Y], 8);
    EXPECT_EQ(s[X], 116);
    EXPECT_EQ(s[Y], 108);
    EXPECT_EQ(s[FIXED_X], 116 << 8);

    // 31 and 16 are the last column and row of the 32 by 17 frame. Mode 9 takes the frame's handle
    // and has to stay last, because the checks after the loop expect a pivot of 3, 5.
    struct Case {
        int mode, px, py;
    } cases[] = {{1, 16, 0}, {2, 31, 0}, {3, 31, 8}, {4, 31, 16}, {5, 16, 16},
                 {6, 0, 16}, {7, 0, 5},  {8, 0, 0},  {9, 3, 5}};
    for (const Case &c : cases) {
        run_lines({{cmd(OPCODE_SET_PIVOT), num(c.mode)}}, self);
        EXPECT_EQ(s[PIVOT_X], c.px) << "mode " << c.mode;
        EXPECT_EQ(s[PIVOT_Y], c.py) << "mode " << c.mode;
    }
    // Each change moves the entity by the new pivot minus the old one, so X minus PIVOT_X stays
    // 100 through the whole loop.
    EXPECT_EQ(s[X], 100 + 3);

    run_lines({{cmd(OPCODE_SET_PIVOT), num(10)}}, self);
    EXPECT_EQ(s[PIVOT_X], 3);
    ASSERT_EQ(get_recorded_messages().size(), 1u);
    EXPECT_EQ(get_recorded_messages()[0], "Incorrect value used as constant when setting pivot position!");

    run_lines({{cmd(OPCODE_SET_PIVOT), num(-4), num(7)}}, self);  // explicit x, y
    // With two numbers the first is a coordinate and not a mode, so -4 is accepted and X becomes
    // 96.
    EXPECT_EQ(s[PIVOT_X], -4);
    EXPECT_EQ(s[X], 100 - 4);

    run_lines({{cmd(OPCODE_GET_FRAME_HANDLE), var(BOX_LEFT), var(BOX_TOP), num(0), num(0)}}, self);
    // The command reads the handle stored in the frame, not the entity's current pivot of -4, 7.
    EXPECT_EQ(s[BOX_LEFT], 3);
    EXPECT_EQ(s[BOX_TOP], 5);
}

}  // namespace
