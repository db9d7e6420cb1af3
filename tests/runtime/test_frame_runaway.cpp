// A script that never ends its frame: its entity spends one call's line
// budget, once, and is left out from then on, while every other entity runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/collision.h"
#include "runtime/logic_frame.h"
#include "runtime/runtime_state.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/runtime/script_variables.h"
#include "tests/runtime/tile_fixture.h"

namespace {

const int BUDGET = 300;
const int PROBE_LINES = 3;  // the probe's lines a frame

// Each loop kind runs for ever (the nested FORs for far longer than any
// budget); the probe counts its frames. HANDLER is a collision line.
const std::vector<std::pair<std::string, std::string>> SCRIPTS = {
    {"PROBE", "SET_RESUME_LINE\n"
              "LET COUNTER = COUNTER + 1\n"
              "END_FRAME\n"},
    {"RUN_WHILE", "SET_RESUME_LINE\n"
                  "WHILE TEMP_A < 1\n"
                  "  LET COUNTER = COUNTER + 1\n"
                  "LOOP\n"
                  "END_FRAME\n"},
    {"RUN_BARE", "SET_RESUME_LINE\n"
                 "WHILE\n"
                 "  LET COUNTER = COUNTER + 1\n"
                 "LOOP\n"
                 "END_FRAME\n"},
    {"RUN_FOR_BACK", "SET_RESUME_LINE\n"
                     ".AGAIN\n"
                     "FOR LOOP_I = 0 TO 3\n"
                     "  LET COUNTER = COUNTER + 1\n"
                     "  GOTO AGAIN\n"
                     "NEXT\n"
                     "END_FRAME\n"},
    {"RUN_NESTED", "SET_RESUME_LINE\n"
                   "FOR LOOP_I = 0 TO 2000000000\n"
                   "  FOR LOOP_J = 0 TO 2000000000\n"
                   "    LET COUNTER = COUNTER + 1\n"
                   "  NEXT\n"
                   "NEXT\n"
                   "END_FRAME\n"},
    {"HANDLER", "SET_COLLISION_LINE TO HIT\n"
                "SET_RESUME_LINE\n"
                "LET COUNTER = COUNTER + 1\n"
                "END_FRAME\n"
                ".HIT\n"
                "WHILE\n"
                "  LET TEMP_A = TEMP_A + 1\n"
                "LOOP\n"},
    {"TILE_HANDLER", "SET_TILE_COLLISION_LINE TO BUMP\n"
                     "SET_RESUME_LINE\n"
                     "LET COUNTER = COUNTER + 1\n"
                     "END_FRAME\n"
                     ".BUMP\n"
                     "WHILE\n"
                     "  LET TEMP_A = TEMP_A + 1\n"
                     "LOOP\n"},
};

class RunawayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        init_command_table();
        compile_test_scripts(folder, SCRIPTS);
        ASSERT_GT(program_line_count, 0);
        new_game();
    }
    void TearDown() override { reset_runtime_state(); }

    void new_game()
    {
        reset_entities_for_new_game();
        script_line_budget = BUDGET;
        clear_recorded_messages();
    }
    // A new active entity at the tail of the used list running the script.
    int add_entity(const char *script)
    {
        EXPECT_TRUE(allocate_entity());
        int e = new_entity;
        link_used_entity(e, INSERT_AT_TAIL, -1, -1);
        int32_t *s = entity_table[e].slots;
        s[STATE] = ENTITY_STATE_ACTIVE;
        s[SCRIPT] = script_number(script);
        s[RESUME_LINE] = scr_lookup[s[SCRIPT]];
        return e;
    }
    int32_t counter(int e) { return entity_table[e].slots[COUNTER]; }
    std::string messages()
    {
        std::string all;
        for (const std::string &m : get_recorded_messages()) all += m + "\n";
        return all;
    }

    TempFolder folder;
};

TEST_F(RunawayTest, ARunawaySpendsOneBudgetAndTheEntitiesAfterItRunEveryLaterFrame)
{
    const char *kinds[] = {"RUN_WHILE", "RUN_BARE", "RUN_FOR_BACK", "RUN_NESTED"};
    for (const char *kind : kinds) {
        new_game();
        int runaway = add_entity(kind);
        int probe = add_entity("PROBE");
        update_all_entities();
        // The frame's budget is spent: the probe waits for the next.
        EXPECT_EQ(BUDGET, executed_line_count) << kind;
        EXPECT_EQ(0, counter(probe)) << kind;
        const int32_t ran = counter(runaway);
        EXPECT_GT(ran, 0) << kind;
        for (int frame = 1; frame <= 5; frame++) {
            update_all_entities();
            EXPECT_EQ(PROBE_LINES, executed_line_count) << kind << " frame " << frame;
            EXPECT_EQ(frame, counter(probe)) << kind;
        }
        EXPECT_EQ(ran, counter(runaway)) << kind;
        EXPECT_EQ(ENTITY_STATE_ACTIVE, entity_table[runaway].slots[STATE]) << kind;
        const std::string told = "Script '" + std::string(kind) + "' ran " + std::to_string(BUDGET) +
                                 " lines without ending its frame! It is left out from now on";
        EXPECT_NE(std::string::npos, messages().find(told)) << messages();
    }

    // Each of N runaways costs one budget, in the frames one after another;
    // then only the probe runs.
    new_game();
    for (const char *kind : kinds) add_entity(kind);
    int probe = add_entity("PROBE");
    for (int frame = 0; frame < 4; frame++) {
        update_all_entities();
        EXPECT_EQ(BUDGET, executed_line_count) << "frame " << frame;
    }
    EXPECT_EQ(0, counter(probe));
    update_all_entities();
    EXPECT_EQ(PROBE_LINES, executed_line_count);
    EXPECT_EQ(1, counter(probe));
}

// A collision handler's call that runs away marks its entity too; freeing
// the entity and a new game clear the mark.
TEST_F(RunawayTest, TheMarkComesFromAnyCallAndGoesWithTheEntity)
{
    int hit = add_entity("HANDLER");
    int other = add_entity("PROBE");
    update_all_entities();
    EXPECT_EQ(1, counter(hit));
    resolve_collision(other, hit);
    const int32_t looped = entity_table[hit].slots[TEMP_A];
    EXPECT_GT(looped, 0);
    EXPECT_EQ(1, entity_ran_away[hit]);
    update_all_entities();
    EXPECT_EQ(1, counter(hit));  // left out of the script pass
    EXPECT_EQ(2, counter(other));
    resolve_collision(other, hit);  // and its handler runs no more
    EXPECT_EQ(looped, entity_table[hit].slots[TEMP_A]);
    EXPECT_EQ(1u, get_recorded_messages().size()) << messages();

    kill_entity(hit);
    for (int frame = 0; frame < ENTITY_LIMBO_FRAMES && entity_list_of[hit] != ENTITY_LIST_FREE; frame++)
        update_all_entities();
    ASSERT_EQ(ENTITY_LIST_FREE, entity_list_of[hit]);
    EXPECT_EQ(0, entity_ran_away[hit]);

    int runaway = add_entity("RUN_BARE");
    update_all_entities();
    ASSERT_EQ(1, entity_ran_away[runaway]);
    reset_entities_for_new_game();
    EXPECT_EQ(0, entity_ran_away[runaway]);
}

// The tile-collision mover's call of a handler that runs away marks the
// entity as any call does: the mover runs its handler no more, its frames
// are left out, and the others run on.
class TileRunawayTest : public TileMapTest {
protected:
    void SetUp() override
    {
        TileMapTest::SetUp();
        init_command_table();
        compile_test_scripts(folder, SCRIPTS);
        ASSERT_GT(program_line_count, 0);
        script_line_budget = BUDGET;
    }

    TempFolder folder;
};

TEST_F(TileRunawayTest, ARunawayTileCollisionHandlerMarksItsEntityAndTheOthersRunOn)
{
    make_map({"....#", "....#"});
    // Its right edge against the wall.
    const int mover = place_entity(59, 8, 4, 4, 4, 4, 0);
    int32_t *m = entity_table[mover].slots;
    m[SCRIPT] = script_number("TILE_HANDLER");
    m[RESUME_LINE] = scr_lookup[m[SCRIPT]];
    ASSERT_TRUE(allocate_entity());
    const int probe = new_entity;
    link_used_entity(probe, INSERT_AT_TAIL, -1, -1);
    int32_t *p = entity_table[probe].slots;
    p[STATE] = ENTITY_STATE_ACTIVE;
    p[SCRIPT] = script_number("PROBE");
    p[RESUME_LINE] = scr_lookup[p[SCRIPT]];

    update_all_entities();  // the mover's script sets its handler line
    ASSERT_EQ(1, m[COUNTER]);
    m[TILE_COLLISION_FLAGS] = TILE_COLLISION_CALL_SCRIPT;
    m[VEL_X] = 4 << 8;
    update_all_entities();
    const int32_t looped = m[TEMP_A];
    EXPECT_GT(looped, 0);
    EXPECT_EQ(1, entity_ran_away[mover]);
    for (int frame = 3; frame <= 5; frame++) update_all_entities();
    EXPECT_EQ(looped, m[TEMP_A]);  // pressed against the wall, without its handler
    EXPECT_EQ(59, m[X]);
    EXPECT_EQ(1, m[COUNTER]);
    EXPECT_EQ(5, p[COUNTER]);
    EXPECT_EQ(ENTITY_STATE_ACTIVE, m[STATE]);
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("Script 'TILE_HANDLER' ran 300 lines"))
        << get_recorded_messages()[0];
}

// A child made right after its creator runs its first line in the same
// frame, where the creator put it. Made by a runaway, it waits with the
// others and is moved first: X and Y come from its FIXED_X and FIXED_Y,
// which nobody set, so it starts at 0, 0.
TEST_F(RunawayTest, AChildOfTheRunawayIsMovedBeforeItsFirstLine)
{
    const char *child = "CREATE_CHILD PLACED 40 30 INSERT_AFTER_CREATOR\n";
    compile_test_scripts(folder, {{"CALM", std::string(child) + "SET_RESUME_LINE\nEND_FRAME\n"},
                                  {"WILD", std::string(child) + "WHILE\n  LET COUNTER = COUNTER + 1\nLOOP\n"},
                                  {"PLACED", "LET TEMP_A = X\nLET TEMP_B = Y\nSET_RESUME_LINE\nEND_FRAME\n"}});
    for (const char *maker : {"CALM", "WILD"}) {
        new_game();
        int creator = add_entity(maker);  // at 0, 0
        update_all_entities();
        update_all_entities();
        const int made = entity_table[creator].slots[LAST_CHILD];
        ASSERT_TRUE(is_entity_index(made)) << maker;
        const bool wild = std::string(maker) == "WILD";
        EXPECT_EQ(wild ? 0 : 40, entity_table[made].slots[TEMP_A]) << maker;
        EXPECT_EQ(wild ? 0 : 30, entity_table[made].slots[TEMP_B]) << maker;
    }
}

}  // namespace
