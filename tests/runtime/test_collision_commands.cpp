// The collision grid commands as compiled scripts run them: the world and
// area requests (by numbers, from the current map and from a zone), leaving
// the grid, and freeing it; then two scripted entities meet in the pass.
#include <gtest/gtest.h>

#include "core/log.h"
#include "core/run_flags.h"
#include "runtime/collision.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/runtime_state.h"
#include "runtime/script_loader.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/support/entity_slots.h"
#include "world/tilemaps.h"
#include "world/world_state.h"
#include "world/zones.h"

namespace {

class CollisionCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        reset_runtime_state();
        reset_world_state();
        compile_test_scripts(folder,

                             {{"STARTUP", "END_FRAME\n"},
                              {"WORLD", "SET_COLLISION_WORLD 5 640 480\n"
                                        "SET_COLLISION_AREA 10 20 300 200\n"
                                        "END_FRAME\n"},
                              {"FROM_MAP", "COLLISION_WORLD_FROM_TILEMAP 6\n"
                                           "COLLISION_AREA_FROM_ZONE 1\n"
                                           "END_FRAME\n"},
                              {"FREE", "FREE_COLLISION_GRID\nEND_FRAME\n"},
                              // Meets what it looks for and counts the hits;
                              // at its third it leaves the grid for the rest of
                              // the frame, and stays out by giving up its type.
                              {"BUMPER", "LET COLLISION_SHAPE = SHAPE_CIRCLE\n"
                                         "LET RADIUS = 10\n"
                                         "LET COLLISION_TYPE = 1\n"
                                         "LET COLLIDES_WITH = 1\n"
                                         "LET COUNTER = 0\n"
                                         "SET_COLLISION_LINE TO BUMPED\n"
                                         "SET_RESUME_LINE\n"
                                         "END_FRAME\n"
                                         ".BUMPED\n"
                                         "LET COUNTER = COUNTER + 1\n"
                                         "IF COUNTER >= 3 THEN\n"
                                         "    LEAVE_COLLISION_GRID\n"
                                         "    LET COLLISION_TYPE = 0\n"
                                         "END_IF\n"
                                         "END_FRAME\n"}});
        ASSERT_GT(program_line_count, 0);
        clear_recorded_messages();
    }
    void TearDown() override
    {
        reset_runtime_state();
        reset_world_state();
    }

    int run(const char *name)
    {
        int e = start_test_entity(script_number(name));
        run_entity_script(e, -1);
        return e;
    }
    TempFolder folder{true};
};

TEST_F(CollisionCommands, RequestsTakeEffectAtTheNextGridFrame)
{
    run("WORLD");
    EXPECT_EQ(collision_grid.grid_exists, 0) << "only requested so far";
    update_all_entities();
    EXPECT_EQ(collision_grid.grid_exists, 1);
    EXPECT_EQ(collision_grid.columns, 21);
    EXPECT_EQ(collision_grid.rows, 16);
    EXPECT_EQ(collision_grid.area_x, 10);
    EXPECT_EQ(collision_grid.area_height, 200);

    // A map of 30 x 20 cells of 16 pixels, its second zone cells (4, 2) to
    // (14, 7).
    int map = create_tilemap(true);
    ASSERT_TRUE(allocate_tilemap_planes(map, 1, 30, 20));
    add_zone(map, 0, 0, 1, 1, -1);
    add_zone(map, 4, 2, 10, 5, -1);
    compute_zone_pixel_rects();
    current_tilemap = map;
    run("FROM_MAP");
    EXPECT_EQ(collision_grid.requested_world_width, 480);
    EXPECT_EQ(collision_grid.requested_world_height, 320);
    EXPECT_EQ(collision_grid.requested_cell_shift, 6);
    EXPECT_EQ(collision_grid.requested_area_x, 64);
    EXPECT_EQ(collision_grid.requested_area_y, 32);
    EXPECT_EQ(collision_grid.requested_area_width, 160);
    EXPECT_EQ(collision_grid.requested_area_height, 80);

    run("FREE");
    EXPECT_EQ(collision_grid.grid_exists, 0);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
}

TEST_F(CollisionCommands, ScriptedEntitiesMeetUntilOneLeavesTheGrid)
{
    int a = run("WORLD");
    request_collision_area(0, 0, 640, 480);
    int b = create_child_entity(a, script_number("BUMPER"), 100, 100, INSERT_AT_TAIL, -1);
    int c = create_child_entity(a, script_number("BUMPER"), 110, 100, INSERT_AT_TAIL, -1);
    // The first frame runs their set-up; from the second they meet, once a
    // frame (one cell), the other's line first: c tests, b is met.
    for (int frame = 0; frame < 6; frame++) update_all_entities();
    EXPECT_EQ(slots(b)[variable_slot("COUNTER")], 3) << "stopped at its third";
    EXPECT_EQ(get_entity_collision_cell(b), -1);
    EXPECT_EQ(slots(b)[COLLISION_CELL], -1);
    EXPECT_EQ(slots(c)[variable_slot("COUNTER")], 3);
    EXPECT_EQ(slots(c)[LAST_COLLIDER], b);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
}

}  // namespace
