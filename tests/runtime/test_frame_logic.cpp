// The logic frame: movement in fixed point, the script pass with kills and
// creations under way, window queuing and the order of the passes.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "compiler/program_argument.h"
#include "core/log.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/runtime_state.h"
#include "runtime/script_loader.h"
#include "runtime/windows.h"
#include "tests/runtime/frame_test_program.h"

namespace {

using namespace frame_test;

// Opcodes without a command of their own, borrowed by the tests as hooks.
const int OP_COUNT_RUN = 21;
const int OP_ACTIVATE_WINDOW_1 = 22;
const int OP_SCROLL_WINDOW_0 = 32;
static_assert(command_name(OP_COUNT_RUN) == nullptr && command_name(OP_ACTIVATE_WINDOW_1) == nullptr &&
                  command_name(OP_SCROLL_WINDOW_0) == nullptr,
              "the hooks borrow opcodes that have no command");

std::map<int, int> run_counts;

void count_run(ScriptCall &call) { run_counts[call.entity]++; }
void activate_window_1(ScriptCall &) { activate_window(1); }
void scroll_window_0(ScriptCall &) { request_window_scroll(0, 0, 1000); }

class LogicFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        reset_entities_for_new_game();
        init_command_table();
        set_command_handler(OP_COUNT_RUN, count_run);
        set_command_handler(OP_ACTIVATE_WINDOW_1, activate_window_1);
        set_command_handler(OP_SCROLL_WINDOW_0, scroll_window_0);
        run_counts.clear();

        counter = program.begin_script();
        program.line({cmd(OP_COUNT_RUN)});
        program.line({cmd(OPCODE_END_FRAME)});
        kill_held = program.begin_script();  // kills the entity in STORED_VALUE
        program.line({cmd(OP_COUNT_RUN)});
        program.line({cmd(OPCODE_KILL), var(STORED_VALUE)});
        program.line({cmd(OPCODE_END_FRAME)});
        kill_self = program.begin_script();
        program.line({cmd(OP_COUNT_RUN)});
        program.line({cmd(OPCODE_KILL), var(INDEX)});
        program.line({cmd(OP_COUNT_RUN)});  // never reached
        program.line({cmd(OPCODE_END_FRAME)});
        create_after = program.begin_script();
        program.line({cmd(OP_COUNT_RUN)});
        program.line({cmd(OPCODE_CREATE_CHILD), num(counter), num(0), num(0), num(INSERT_AFTER_CREATOR)});
        program.line({cmd(OPCODE_END_FRAME)});
        create_tail = program.begin_script();
        program.line({cmd(OP_COUNT_RUN)});
        program.line({cmd(OPCODE_CREATE_CHILD), num(counter), num(0), num(0), num(INSERT_AT_TAIL)});
        program.line({cmd(OPCODE_END_FRAME)});
        kill_group_5 = program.begin_script();
        program.line({cmd(OP_COUNT_RUN)});
        program.line({cmd(OPCODE_KILL_WHERE), num(1), num(5)});
        program.line({cmd(OPCODE_END_FRAME)});
        restarter = program.begin_script();
        program.line({cmd(OP_COUNT_RUN)});
        program.line({cmd(OPCODE_RESTART_GAME), num(counter)});
        program.line({cmd(OP_COUNT_RUN)});  // never reached
        program.line({cmd(OPCODE_END_FRAME)});
        activator = program.begin_script();
        program.line({cmd(OP_ACTIVATE_WINDOW_1)});
        program.line({cmd(OP_SCROLL_WINDOW_0)});
        program.line({cmd(OPCODE_END_FRAME)});
        ASSERT_TRUE(program.install());

        allocate_windows(2);
        set_up_window(0, 0, 0, 640, 480, 0, 2, 4);
        set_up_window(1, 0, 0, 640, 480, 0, 2, 4);
        activate_window(0);
        update_windows();
    }
    void TearDown() override
    {
        reset_runtime_state();
        init_command_table();
    }

    int make_entity(int script, int window = 0)
    {
        int e = make_active_entity();
        EXPECT_NE(e, -1);
        int32_t *s = entity_table[e].slots;
        s[SCRIPT] = script;
        s[RESUME_LINE] = get_script_first_line(script);
        s[WINDOW] = window;
        s[CULL_MODE] = CULL_NONE;
        s[DRAW_MODE] = 2;
        return e;
    }

    TestProgram program;
    int counter, kill_held, kill_self, create_after, create_tail, kill_group_5, restarter, activator;
};

TEST_F(LogicFrameTest, KillsAndCreationsDuringTheScriptPassRunEveryEntityOnce)
{
    int e0 = make_entity(kill_held);
    int e1 = make_entity(counter);
    int e2 = make_entity(create_after);
    int e3 = make_entity(kill_self);
    int e4 = make_entity(kill_held);
    int e5 = make_entity(kill_group_5);
    int e6 = make_entity(counter);
    int e7 = make_entity(counter);
    int e8 = make_entity(create_tail);
    int e9 = make_entity(counter);
    entity_table[e0].slots[STORED_VALUE] = e1;  // its successor, before its turn
    entity_table[e4].slots[STORED_VALUE] = e2;  // one that already ran and was queued
    entity_table[e6].slots[GROUP] = 5;
    entity_table[e7].slots[GROUP] = 5;

    EXPECT_EQ(update_all_entities(), 0);

    int after_child = entity_table[e2].slots[LAST_CHILD];
    int tail_child = entity_table[e8].slots[LAST_CHILD];
    ASSERT_TRUE(is_entity_index(after_child));
    ASSERT_TRUE(is_entity_index(tail_child));
    std::map<int, int> expected = {{e0, 1}, {e2, 1}, {after_child, 1}, {e3, 1}, {e4, 1}, {e5, 1}, {e8, 1}, {e9, 1}};
    EXPECT_EQ(run_counts, expected);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    // 10 made, 2 children; e1, e6 and e7 were killed before their turn.
    EXPECT_EQ(processed_entity_count, 9);
    EXPECT_EQ(scripted_entity_count, 8);
    EXPECT_EQ(entity_table[tail_child].slots[STATE], ENTITY_STATE_NEW);
    EXPECT_EQ(entity_table[e3].slots[STATE], -10);
    // e2 was queued before e4 killed it, so it is drawn this frame; e3
    // killed itself and is not; children have no draw mode.
    EXPECT_EQ(window_layer_list(0, 0), (std::vector<int>{e0, e2, e4, e5, e8, e9}));

    run_counts.clear();
    windows[0].layer_first[0] = windows[0].layer_last[0] = -1;
    update_all_entities();
    // The tail child runs from its second frame; the killed ones never again.
    EXPECT_EQ(run_counts[tail_child], 1);
    EXPECT_EQ(run_counts.count(e1) + run_counts.count(e3) + run_counts.count(e6) + run_counts.count(e7), 0u);
}

// However many entities loop without ending their frame, a frame runs
// little more than one call's budget of lines: the rest wait.
TEST_F(LogicFrameTest, AFrameStopsRunningScriptsOnceItHasRunACallsLineBudget)
{
    std::vector<int> made;
    for (int i = 0; i < 6; i++) made.push_back(make_entity(counter));
    script_line_budget = 5;  // the counter script runs 2 lines a call
    update_all_entities();
    update_all_entities();
    script_line_budget = SCRIPT_LINE_BUDGET;
    std::map<int, int> expected = {{made[0], 2}, {made[1], 2}, {made[2], 2}};
    EXPECT_EQ(run_counts, expected);
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("too many lines in one frame"));
}

TEST_F(LogicFrameTest, MovementInFixedPointWithThePreviousFramesVelocity)
{
    int mover = make_entity(counter);
    int speeder = make_entity(counter);
    int fresh = make_entity(counter);
    int paused = make_entity(counter);
    int32_t *m = entity_table[mover].slots, *s = entity_table[speeder].slots;
    int32_t *f = entity_table[fresh].slots, *p = entity_table[paused].slots;
    m[FIXED_SHIFT] = 8;
    m[VEL_X] = 256;
    m[VEL_Y] = -256;
    m[CONVEYOR_X] = 128;
    m[ROTATION_SPEED] = 300;
    s[FIXED_SHIFT] = 8;
    s[ACCEL_Y] = 256;
    // As if created in the last frame's script pass.
    f[STATE] = ENTITY_STATE_NEW;
    f[FIXED_SHIFT] = 8;
    f[VEL_X] = 1 << 16;
    p[STATE] = ENTITY_STATE_PAUSED;
    p[ROTATION_SPEED] = 50;
    p[VEL_X] = 1 << 16;

    update_all_entities();
    EXPECT_EQ(m[FIXED_X], 384);
    EXPECT_EQ(m[X], 1);
    EXPECT_EQ(m[Y], -1);  // arithmetic shift of -256
    EXPECT_EQ(m[ROTATION], 300);
    EXPECT_EQ(s[Y], 0);  // still at its start after the first frame
    EXPECT_EQ(s[VEL_Y], 256);
    EXPECT_EQ(f[X], 0);  // a new entity turns active without moving, then runs
    EXPECT_EQ(f[STATE], ENTITY_STATE_ACTIVE);
    EXPECT_EQ(run_counts[fresh], 1);
    EXPECT_EQ(run_counts.count(paused), 0u);
    EXPECT_EQ(p[X], 0);
    EXPECT_EQ(p[ROTATION], 0);
    EXPECT_EQ(window_layer_list(0, 0), (std::vector<int>{mover, speeder, fresh, paused}));  // paused is drawn

    windows[0].layer_first[0] = windows[0].layer_last[0] = -1;
    update_all_entities();
    EXPECT_EQ(m[X], 3);
    EXPECT_EQ(s[Y], 1);
    EXPECT_EQ(f[X], 256);

    for (int i = 0; i < 300; i++) update_all_entities();
    EXPECT_EQ(m[X], (384 * 302) >> 8);
    EXPECT_EQ(m[ROTATION], 300 * 302);  // not wrapped
    EXPECT_EQ(s[VEL_Y], 256 * 302);
}

TEST_F(LogicFrameTest, WindowRequestsOfTheScriptPassTakeEffectInOrder)
{
    int a = make_entity(activator);
    int b = make_entity(counter, 1);
    int32_t *sb = entity_table[b].slots;
    entity_table[a].slots[CULL_MODE] = CULL_INSIDE_RECT;
    entity_table[a].slots[Y] = 50;
    sb[Y] = 50;

    update_all_entities();
    // Culled with the rectangle of the frame's start, drawn with the new scroll.
    EXPECT_EQ(window_layer_list(0, 0), std::vector<int>{a});
    EXPECT_EQ(windows[0].scroll_y, 1000);
    // Window 1 was activated during the script pass: it takes nothing yet.
    EXPECT_EQ(windows[1].active, 0);
    EXPECT_TRUE(window_layer_list(1, 0).empty());

    windows[0].layer_first[0] = windows[0].layer_last[0] = -1;
    update_all_entities();
    EXPECT_TRUE(window_layer_list(0, 0).empty());  // y 50 is above the scrolled window
    EXPECT_EQ(window_layer_list(1, 0), std::vector<int>{b});

    deactivate_window(1);
    windows[1].layer_first[0] = windows[1].layer_last[0] = -1;
    update_all_entities();
    EXPECT_EQ(windows[1].active, 0);
    EXPECT_TRUE(window_layer_list(1, 0).empty());
    EXPECT_EQ(windows[1].row_first[0], -1);
}

TEST_F(LogicFrameTest, ARestartEndsThePassAndNothingResetIsDrawn)
{
    int queued = make_entity(counter);
    int restarting = make_entity(restarter);
    int after = make_entity(counter);
    update_all_entities();
    EXPECT_EQ(run_counts[queued], 1);
    EXPECT_EQ(run_counts[restarting], 1);
    EXPECT_EQ(run_counts.count(after), 0u);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    // Only the new boot entity is alive, and it has not run yet.
    ASSERT_NE(first_used_entity, -1);
    EXPECT_EQ(first_used_entity, last_used_entity);
    EXPECT_EQ(run_counts.count(first_used_entity), first_used_entity == queued ? 1u : 0u);
    EXPECT_TRUE(window_layer_list(0, 0).empty());
}

TEST_F(LogicFrameTest, ALimboEntityInTheUsedListIsReportedAndPassed)
{
    int a = make_entity(counter);
    int broken = make_entity(counter);
    int c = make_entity(counter);
    entity_table[broken].slots[STATE] = -3;
    update_all_entities();
    EXPECT_EQ(run_counts[a], 1);
    EXPECT_EQ(run_counts[c], 1);
    EXPECT_EQ(run_counts.count(broken), 0u);
    ASSERT_EQ(get_recorded_messages().size(), 1u);
    EXPECT_EQ(get_recorded_messages()[0], "LIMBOED ENTITY IN SCRIPT PROCESSING LOOP!");
    EXPECT_EQ(next_entity_in_pass, -1);
}

// The lists are the engine's: a script that writes a link slot changes
// what it reads back, not the order the passes walk.
TEST_F(LogicFrameTest, ScriptWrittenListLinkLeavesThePassAlone)
{
    int a = make_entity(counter);
    int b = make_entity(counter);
    entity_table[a].slots[LIST_NEXT] = 99999;
    entity_table[b].slots[LIST_PREV] = a + 1000;
    update_all_entities();
    EXPECT_EQ(run_counts[a], 1);
    EXPECT_EQ(run_counts[b], 1);
    EXPECT_TRUE(get_recorded_messages().empty());
}

}  // namespace

namespace {

// Faults a script repeats every frame: a child given a missing script and a
// window command without a window. Each shows its message once however
// many frames repeat it, and the child, which has no script, runs nothing
// and says nothing more.
TEST(RepeatedScriptFaults, AFaultOfEveryFrameShowsItsMessageOnce)
{
    set_message_box_mode(MESSAGE_BOX_RECORD);
    clear_recorded_messages();
    reset_entities_for_new_game();
    init_command_table();
    TestProgram program;
    int faulty = program.begin_script();
    program.line({cmd(OPCODE_CREATE_CHILD), num(99), num(0), num(0), num(INSERT_AT_TAIL)});
    program.line({cmd(OPCODE_REQUEST_WINDOW_SCROLL), num(0), num(0)});
    program.line({cmd(OPCODE_END_FRAME)});
    ASSERT_TRUE(program.install());
    int e = make_active_entity();
    entity_table[e].slots[SCRIPT] = faulty;
    entity_table[e].slots[RESUME_LINE] = get_script_first_line(faulty);
    entity_table[e].slots[WINDOW] = -1;
    for (int frame = 0; frame < 60; frame++) update_all_entities();
    EXPECT_EQ(get_recorded_messages(),
              (std::vector<std::string>{"A new entity was given script 99, which does not exist!",
                                        "Window number out of range!"}));
    EXPECT_TRUE(get_recorded_kind_repeats().empty());
}

}  // namespace
