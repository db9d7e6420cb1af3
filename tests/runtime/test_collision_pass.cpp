// The collision grid and pass on small fixed scenes: the order of the
// handlers, damage, type bits, the collision area, and handlers that kill
// or restart in the middle of the pass.
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include <tuple>
#include <vector>

#include "core/log.h"
#include "runtime/collision.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/runtime_state.h"
#include "tests/runtime/frame_test_program.h"
#include "tests/support/entity_slots.h"
#include "tests/support/hang_guard.h"

namespace {

using namespace frame_test;

// An opcode without a command of its own, borrowed as a hook that records
// each collision script run: the entity, its damage taken and last collider.
const int OP_RECORD = 21;
static_assert(command_name(OP_RECORD) == nullptr, "the hook borrows an opcode that has no command");
struct HandlerRun {
    int entity, damage_taken, last_collider;
    bool operator==(const HandlerRun &o) const
    {
        return std::tie(entity, damage_taken, last_collider) == std::tie(o.entity, o.damage_taken, o.last_collider);
    }
};
std::vector<HandlerRun> runs;
void record_run(ScriptCall &call)
{
    const int32_t *s = entity_table[call.entity].slots;
    runs.push_back({call.entity, s[DAMAGE_TAKEN], s[LAST_COLLIDER]});
}

// Ends the process when a frame hangs, so a hang fails the test (saying so)
// instead of stopping the whole run; a slow machine never reaches it.
void report_collision_hang(int)
{
    static const char said[] = "\nthe collision pass hung: the hang guard ended the test\n";
    if (write(2, said, sizeof said - 1) < 0) {}
    _exit(1);
}
struct TimeLimit {
    TimeLimit()
    {
        signal(SIGALRM, report_collision_hang);
        alarm(HANG_GUARD_SECONDS);
    }
    ~TimeLimit()
    {
        alarm(0);
        signal(SIGALRM, SIG_DFL);
    }
};

class CollisionPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        reset_runtime_state();  // the grid as at start: no size requested
        reset_entities_for_new_game();
        init_command_table();
        set_command_handler(OP_RECORD, record_run);
        runs.clear();

        idle = program.begin_script();
        program.line({cmd(OPCODE_END_FRAME)});  // 0
        program.line({cmd(OP_RECORD)});         // 1: the plain handler
        program.line({cmd(OPCODE_END_FRAME)});
        program.line({cmd(OP_RECORD)});  // 3: kills the entity in STORED_VALUE
        program.line({cmd(OPCODE_KILL), var(STORED_VALUE)});
        program.line({cmd(OPCODE_END_FRAME)});
        program.line({cmd(OP_RECORD)});  // 6: kills itself
        program.line({cmd(OPCODE_KILL), var(INDEX)});
        program.line({cmd(OPCODE_END_FRAME)});
        program.line({cmd(OP_RECORD)});  // 9: restarts the game
        program.line({cmd(OPCODE_RESTART_GAME), num(0)});
        program.line({cmd(OPCODE_END_FRAME)});
        ASSERT_TRUE(program.install());
    }
    void TearDown() override
    {
        reset_runtime_state();
        init_command_table();
    }

    enum { PLAIN_HANDLER = 1, KILL_HELD_HANDLER = 3, KILL_SELF_HANDLER = 6, RESTART_HANDLER = 9 };

    // A world of 256 pixels square in 32-pixel cells, all of it active.
    void make_world(int shift = 5)
    {
        request_collision_world_size(256, 256, shift);
        request_collision_area(0, 0, 256, 256);
    }

    // An active entity at the tail of the used list, idle in the script pass.
    int make(int shape, int x, int y, int type, int collides_with, int handler = PLAIN_HANDLER)
    {
        int e = make_active_entity();
        int32_t *s = entity_table[e].slots;
        s[SCRIPT] = idle;
        s[RESUME_LINE] = 0;
        s[COLLISION_SHAPE] = shape;
        s[X] = x;
        s[Y] = y;
        s[RADIUS] = 8;
        s[BOX_LEFT] = s[BOX_TOP] = s[BOX_RIGHT] = s[BOX_BOTTOM] = 10;
        s[COLLISION_TYPE] = type;
        s[COLLIDES_WITH] = collides_with;
        s[COLLISION_LINE] = handler;
        s[FIXED_SHIFT] = 0;
        s[FIXED_X] = x;
        s[FIXED_Y] = y;
        return e;
    }

    TestProgram program;
    int idle = -1;
};

TEST_F(CollisionPassTest, NoGridBeforeASizeIsRequested)
{
    int a = make(COLLISION_SHAPE_BOX, 40, 40, 1, 1);
    make(COLLISION_SHAPE_BOX, 45, 40, 1, 1);
    request_collision_area(0, 0, 256, 256);
    update_all_entities();
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(collision_count, 0);
    EXPECT_EQ(actual_collision_count, 0);
    EXPECT_EQ(collision_grid.grid_exists, 0);
    EXPECT_EQ(get_entity_collision_cell(a), -1);
}

// A and B share a cell, C is passive behind them, D is in the next column.
// The pass walks the cells column by column; each tester looks only at the
// entities queued before it in its own cell, and at all of them elsewhere;
// the other's script runs before the tester's.
TEST_F(CollisionPassTest, HandlersRunInCellOrderWithDamageBothWays)
{
    make_world();
    int a = make(COLLISION_SHAPE_BOX, 40, 40, 1, 2);
    slots(a)[BOX_RIGHT] = 30;  // reaches into D's column
    int b = make(COLLISION_SHAPE_CIRCLE, 50, 40, 2, 1);
    int c = make(COLLISION_SHAPE_POINT, 45, 45, 2, -1);
    int d = make(COLLISION_SHAPE_BOX, 70, 40, 2, 1);
    slots(a)[DAMAGE] = 5;
    slots(a)[DAMAGE_CATEGORY] = 1;
    slots(b)[DAMAGE] = 3;
    slots(b)[DAMAGE_CATEGORY] = 4;
    slots(b)[WEAK_TO] = 1;  // takes A's damage twice
    slots(c)[IMMUNE_TO] = 1;
    slots(d)[DAMAGE] = 7;
    slots(d)[DAMAGE_CATEGORY] = 8;
    slots(d)[WEAK_TO] = 1;
    slots(d)[IMMUNE_TO] = 1;  // weakness wins over immunity

    update_all_entities();
    std::vector<HandlerRun> expected = {
        {d, 10, a}, {a, 7, d},   // A's handler finds D in the next column
        {a, 3, b},  {b, 10, a},  // B finds A, queued before it in their cell
        {a, 7, d},  {d, 10, a},  // D finds A from its side
    };
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(collision_count, 4);
    // A meets nobody before it in its own cell, and D next door; B meets A
    // (D's cell holds no type B looks for); D meets A, B and C.
    EXPECT_EQ(actual_collision_count, 1 + 1 + 3);
    EXPECT_EQ(slots(c)[LAST_COLLIDER], 0) << "the passive C behind A was never met";
    EXPECT_EQ(get_entity_collision_cell(a), 1 + 1 * 9);
    EXPECT_EQ(get_entity_collision_cell(d), 2 + 1 * 9);
    EXPECT_EQ(slots(a)[COLLISION_CELL], 10);
    EXPECT_EQ(slots(a)[CELL_NEXT], b);
    EXPECT_EQ(slots(c)[CELL_PREV], b);
}

// The shared bits are taken as a signed value that must be above 0: bit 31
// never counts, alone or with others.
TEST_F(CollisionPassTest, TypeBitsMustShareABitAboveTheSign)
{
    make_world();
    int other = make(COLLISION_SHAPE_BOX, 42, 40, INT32_MIN, -1);
    int tester = make(COLLISION_SHAPE_BOX, 40, 40, 1, INT32_MIN);
    update_all_entities();
    EXPECT_TRUE(runs.empty()) << "bit 31 alone never matches";
    EXPECT_EQ(actual_collision_count, 1);

    slots(tester)[COLLIDES_WITH] = INT32_MIN | 4;
    slots(other)[COLLISION_TYPE] = 4 | 16;
    update_all_entities();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].entity, other);
}

TEST_F(CollisionPassTest, EntitiesOutsideTheAreaOrTheWorldTakeNoPart)
{
    make_world();
    request_collision_area(0, 0, 100, 100);  // cells 0 to 3 across and down
    int inside = make(COLLISION_SHAPE_BOX, 40, 40, 1, 1);
    int outside = make(COLLISION_SHAPE_BOX, 140, 40, 1, 1);
    int left_of_world = make(COLLISION_SHAPE_POINT, -5, -5, 1, 1);
    int far_below = make(COLLISION_SHAPE_POINT, 10, 100000, 1, 1);
    slots(outside)[BOX_LEFT] = 200;  // reaches over the inside one
    update_all_entities();
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(get_entity_collision_cell(inside), 1 + 9);
    EXPECT_EQ(get_entity_collision_cell(outside), -1);
    EXPECT_EQ(get_entity_collision_cell(left_of_world), -1);
    EXPECT_EQ(get_entity_collision_cell(far_below), -1);
    EXPECT_EQ(slots(outside)[COLLISION_CELL], -1);

    // An area far larger than the world activates exactly the grid's cells.
    request_collision_area(-100000, -100000, 1000000, 1000000);
    update_all_entities();
    EXPECT_EQ(runs.size(), 2u) << "inside and outside now meet";
    for (int i = 0; i < collision_grid.cell_count; i++) EXPECT_NE(collision_grid.cell_first[i], CELL_INACTIVE);
}

TEST_F(CollisionPassTest, CellsLargerThanTheSearchMarginStillFindTheirNeighbours)
{
    make_world(8);  // one 256-pixel cell, and one more each way
    make(COLLISION_SHAPE_BOX, 10, 10, 1, 1);
    make(COLLISION_SHAPE_BOX, 20, 10, 1, 1);
    update_all_entities();
    EXPECT_EQ(runs.size(), 2u);
}

TEST_F(CollisionPassTest, ARefusedWorldSizeMakesNoGridAndIsReportedOnce)
{
    make(COLLISION_SHAPE_BOX, 10, 10, 1, 1);
    for (auto size :
         {std::make_tuple(-1, 100, 5), std::make_tuple(100, 100, 40), std::make_tuple(2000000000, 2000000000, 0)}) {
        clear_recorded_messages();
        request_collision_world_size(std::get<0>(size), std::get<1>(size), std::get<2>(size));
        request_collision_area(0, 0, 100, 100);
        for (int frame = 0; frame < 3; frame++) update_all_entities();
        EXPECT_EQ(collision_grid.grid_exists, 0);
        EXPECT_EQ(get_recorded_messages().size(), 1u);
    }
}

TEST_F(CollisionPassTest, AHandlerThatKillsItsTesterEndsItsTestsAtOnce)
{
    TimeLimit limit;
    make_world();
    int first = make(COLLISION_SHAPE_BOX, 40, 40, 1, -1);
    int second = make(COLLISION_SHAPE_BOX, 42, 40, 1, -1);
    int tester = make(COLLISION_SHAPE_BOX, 44, 40, 1, 1, KILL_SELF_HANDLER);
    update_all_entities();
    // The first hit kills the tester: the second entity is never met.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].entity, first);
    EXPECT_EQ(runs[1].entity, tester);
    EXPECT_EQ(slots(second)[LAST_COLLIDER], 0);
    EXPECT_LT(slots(tester)[STATE], 0);
    EXPECT_EQ(get_entity_collision_cell(tester), -1);
}

TEST_F(CollisionPassTest, AnEntityKilledByAHandlerIsNotMetAndItsHandlerDoesNotRun)
{
    TimeLimit limit;
    make_world();
    int victim = make(COLLISION_SHAPE_BOX, 100, 40, 1, 1);  // a later column
    int killer = make(COLLISION_SHAPE_BOX, 40, 40, 1, -1, KILL_HELD_HANDLER);
    int tester = make(COLLISION_SHAPE_BOX, 44, 40, 1, 1);
    int partner = make(COLLISION_SHAPE_BOX, 106, 40, 1, -1);
    slots(killer)[STORED_VALUE] = victim;
    update_all_entities();
    // The tester meets the killer, whose script kills the victim: the victim's
    // own tests never run and nobody meets it afterwards.
    std::vector<HandlerRun> expected = {{killer, 0, tester}, {tester, 0, killer}};
    EXPECT_EQ(runs, expected);
    EXPECT_LT(slots(victim)[STATE], 0);
    EXPECT_EQ(slots(partner)[LAST_COLLIDER], 0);
    EXPECT_TRUE(get_recorded_messages().empty());

    // Every handler killing what it meets, on a crowd: the pass ends.
    for (int i = 0; i < 200; i++) {
        int e = make(COLLISION_SHAPE_CIRCLE, 20 + (i * 7) % 200, 20 + (i * 13) % 200, 1, 1, KILL_HELD_HANDLER);
        slots(e)[STORED_VALUE] = e - 1;
    }
    for (int frame = 0; frame < 12; frame++) update_all_entities();
    for (int e = first_used_entity; e != -1; e = next_listed_entity(e)) EXPECT_GT(slots(e)[STATE], 0);
}

TEST_F(CollisionPassTest, AHandlerThatRestartsTheGameEndsThePass)
{
    TimeLimit limit;
    make_world();
    // Entity 0 is in the grid: after the restart the template's CELL_NEXT of
    // 0 would make a walk through the slots loop on it.
    ASSERT_TRUE(take_free_entity(0));
    link_used_entity(0, INSERT_AT_TAIL, -1, -1);
    slots(0)[STATE] = ENTITY_STATE_ACTIVE;
    slots(0)[SCRIPT] = idle;
    slots(0)[COLLISION_SHAPE] = COLLISION_SHAPE_BOX;
    slots(0)[X] = slots(0)[Y] = slots(0)[FIXED_X] = slots(0)[FIXED_Y] = 40;
    slots(0)[BOX_LEFT] = slots(0)[BOX_RIGHT] = slots(0)[BOX_TOP] = slots(0)[BOX_BOTTOM] = 10;
    slots(0)[COLLISION_TYPE] = 1;
    slots(0)[COLLIDES_WITH] = -1;
    slots(0)[COLLISION_LINE] = RESTART_HANDLER;
    int tester = make(COLLISION_SHAPE_BOX, 44, 40, 1, 1);
    for (int i = 0; i < 5; i++) make(COLLISION_SHAPE_BOX, 46 + i, 40, 1, 1);
    update_all_entities();
    ASSERT_EQ(runs.size(), 1u) << "nothing runs after the restart";
    EXPECT_EQ(runs[0].entity, 0);
    EXPECT_EQ(first_used_entity, last_used_entity);
    EXPECT_EQ(slots(first_used_entity)[SCRIPT], 0);
    EXPECT_EQ(slots(first_used_entity)[COLLISION_TYPE], 0) << "a new boot entity";
    EXPECT_EQ(slots(tester - 1)[STATE], ENTITY_STATE_FREE);
    // The game goes on: the new boot entity idles, the grid is refilled.
    for (int frame = 0; frame < 3; frame++) update_all_entities();
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(collision_grid.grid_exists, 1);
}

TEST_F(CollisionPassTest, FreeingTheGridFromAHandlerEndsThePass)
{
    TimeLimit limit;
    make_world();
    make(COLLISION_SHAPE_BOX, 40, 40, 1, -1);
    make(COLLISION_SHAPE_BOX, 44, 40, 1, 1);
    make(COLLISION_SHAPE_BOX, 48, 40, 1, 1);
    // The hook of the first handler frees the grid under the pass.
    set_command_handler(OP_RECORD, [](ScriptCall &call) {
        record_run(call);
        free_collision_grid();
    });
    update_all_entities();
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(collision_grid.grid_exists, 0);
    update_all_entities();  // the same size: no grid until it changes
    EXPECT_EQ(collision_grid.grid_exists, 0);
}

TEST_F(CollisionPassTest, RemovalRelinksTheCellAndTheSlotsScriptsWriteChangeNoList)
{
    make_world();
    int a = make(COLLISION_SHAPE_POINT, 40, 40, 1, -1);
    int b = make(COLLISION_SHAPE_POINT, 41, 40, 1, -1);
    int c = make(COLLISION_SHAPE_POINT, 42, 40, 1, -1);
    update_all_entities();
    int cell = get_entity_collision_cell(b);
    remove_entity_collision_grid(b);
    EXPECT_EQ(get_next_in_collision_cell(a), c);
    EXPECT_EQ(slots(c)[CELL_PREV], a);
    EXPECT_EQ(slots(b)[COLLISION_CELL], -1);
    EXPECT_EQ(collision_grid.cell_first[cell], a);
    EXPECT_EQ(collision_grid.cell_last[cell], c);
    remove_entity_collision_grid(b);  // twice: nothing
    slots(a)[CELL_NEXT] = a;          // what a script may write
    slots(c)[COLLISION_CELL] = 123456;
    remove_entity_collision_grid(c);
    EXPECT_EQ(collision_grid.cell_last[cell], a);
    EXPECT_EQ(get_next_in_collision_cell(a), -1);
}

}  // namespace
