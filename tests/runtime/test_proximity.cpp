// The proximity grid: its per-frame upkeep does nothing while it is off (as
// it always is in a game); switched on, its cells, regions, area queries
// and the depth projection work and stay inside the grid.
#include <gtest/gtest.h>

#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "runtime/collision.h"
#include "runtime/entities.h"
#include "runtime/logic_frame.h"
#include "runtime/proximity.h"
#include "runtime/runtime_state.h"
#include "runtime/script_loader.h"
#include "tests/runtime/frame_test_program.h"
#include "tests/support/entity_slots.h"

namespace {

using namespace frame_test;

class ProximityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        // The entities run script 0 in each update: a program a test before
        // loaded would make them act.
        reset_runtime_state();
        // The grid takes its entries as older than itself by the frame count,
        // which a test before may have left high.
        frame_counter = 0;
        reset_entities_for_new_game();
    }
    void TearDown() override { reset_runtime_state(); }

    int make_at(int x, int y)
    {
        int e = make_active_entity();
        slots(e)[X] = slots(e)[FIXED_X] = x;
        slots(e)[Y] = slots(e)[FIXED_Y] = y;
        return e;
    }
    // A collision world of 256 x 128 pixels: proximity cells 5 across, 3 down.
    void enable()
    {
        request_collision_world_size(256, 128, 5);
        update_collision_grid_size();
        enable_proximity_grid();
    }
};

TEST_F(ProximityTest, TheUpkeepDoesNothingWhileTheGridIsOff)
{
    int e = make_at(10, 10);
    slots(e)[PROXIMITY_CELL] = 77;
    slots(e)[PROXIMITY_NEXT] = 55;
    update_all_entities();
    insert_entity_proximity_grid(e);
    EXPECT_EQ(slots(e)[PROXIMITY_CELL], 77);
    EXPECT_EQ(slots(e)[PROXIMITY_NEXT], 55);
    EXPECT_EQ(get_proximity_cell(0, 0), -1);
    EXPECT_EQ(proximity_enabled, 0);
}

TEST_F(ProximityTest, CellsHoldEntitiesInsideTheGridAndRegionsFreezeAndWake)
{
    enable();
    ASSERT_EQ(proximity_columns, 5);
    ASSERT_EQ(proximity_rows, 3);
    frame_counter = 40;
    int a = make_at(10, 10), b = make_at(20, 20), far = make_at(100000, -5000), mid = make_at(130, 70);
    for (int e : {a, b, far, mid}) insert_entity_proximity_grid(e);
    EXPECT_EQ(get_proximity_cell(0, 0), a);
    EXPECT_EQ(get_next_in_proximity_cell(a), b);
    EXPECT_EQ(get_proximity_cell(4, 0), far) << "held to the last column, not past it";
    EXPECT_EQ(slots(far)[PROXIMITY_CELL], 4);
    EXPECT_EQ(slots(mid)[PROXIMITY_FRAME], 40);
    EXPECT_EQ(get_proximity_cell(5, 0), -1);
    EXPECT_EQ(get_proximity_cell(-1, 0), -1);

    // Re-entered each frame, remove then insert, the lists stay whole.
    update_all_entities();
    update_all_entities();
    EXPECT_EQ(get_proximity_cell(0, 0), a);
    EXPECT_EQ(get_next_in_proximity_cell(b), -1);

    freeze_inside(0, 0, 15, 15);
    EXPECT_EQ(slots(a)[STATE], ENTITY_STATE_PAUSED);
    EXPECT_EQ(slots(b)[STATE], ENTITY_STATE_ACTIVE) << "in the cell, outside the rectangle";
    freeze_outside(0, 0, 15, 15);
    EXPECT_EQ(slots(b)[STATE], ENTITY_STATE_PAUSED);
    wake_inside(0, 0, 15, 15);
    EXPECT_EQ(slots(a)[STATE], ENTITY_STATE_NEW);
    wake_outside(0, 0, 15, 15);
    EXPECT_EQ(slots(b)[STATE], ENTITY_STATE_NEW);
    freeze_band(2, 64);  // the rows from 64 down
    EXPECT_EQ(slots(mid)[STATE], ENTITY_STATE_PAUSED);
    EXPECT_NE(slots(a)[STATE], ENTITY_STATE_PAUSED);
    wake_band(2, 64);
    EXPECT_EQ(slots(mid)[STATE], ENTITY_STATE_NEW);
    freeze_band(9, 0);  // no such band
    EXPECT_NE(slots(mid)[STATE], ENTITY_STATE_PAUSED);
}

TEST_F(ProximityTest, AreaQueriesCollectByDistanceAndTest)
{
    enable();
    int me = make_at(100, 60);
    int near1 = make_at(110, 60), near2 = make_at(100, 75), away = make_at(200, 60);
    slots(near1)[FLAGS] = 1;
    slots(near2)[FLAGS] = 3;
    for (int e : {me, near1, near2, away}) insert_entity_proximity_grid(e);
    EXPECT_EQ(collect_entities_near(me, QUERY_SLOT_ANY_BIT, FLAGS, 1, 20), 2);
    EXPECT_EQ(slots(near1)[QUERY_DISTANCE], 100);
    EXPECT_EQ(slots(near2)[QUERY_DISTANCE], 225);
    EXPECT_EQ(filter_collected_entities(QUERY_DISTANCE_AT_MOST, 0, 200), 1);
    EXPECT_EQ(query_result_first, near1);
    EXPECT_EQ(slots(near1)[QUERY_NEXT], -1);
    EXPECT_EQ(collect_entities_near(me, QUERY_SLOT_EQUAL, 999, 0, 20), 0) << "a slot out of range passes nothing";
}

TEST_F(ProximityTest, TheProjectionPlacesAChainAndSpreadsItsLayers)
{
    int a = make_at(0, 0), b = make_at(0, 0), c = make_at(0, 0);
    slots(a)[NEXT_SIBLING] = b;
    slots(b)[NEXT_SIBLING] = c;
    slots(c)[NEXT_SIBLING] = a;  // a loop: the walk is bounded
    int depth[] = {-50, 0, 50};
    int i = 0;
    for (int e : {a, b, c}) {
        slots(e)[DEPTH_X] = 10 * (i + 1);
        slots(e)[DEPTH_Y] = 5;
        slots(e)[DEPTH_Z] = depth[i++];
    }
    project_entity_chain(a, 0, 0, 0, 320, 240, 1, 4, -1);
    EXPECT_EQ(slots(a)[X], 330);
    EXPECT_EQ(slots(c)[Y], 245);
    EXPECT_EQ(slots(a)[LAYER], 1);
    EXPECT_EQ(slots(b)[LAYER], 3);
    EXPECT_EQ(slots(c)[LAYER], 5);
    // With perspective, the far entity is drawn nearer the centre.
    project_entity_chain(a, 0, 0, 0, 320, 240, 0, 2, 100);
    EXPECT_EQ(slots(c)[X], 320 + 30 * 100 / 150);
    EXPECT_EQ(slots(a)[X], 320 + 10 * 100 / 50);
    // A quarter turn about z takes (10, 5) to (-5, 10); a half turn about
    // x turns the depths over, and the layers with them.
    project_entity_chain(a, 0, 0, 9000, 320, 240, 1, 4, -1);
    EXPECT_NEAR(slots(a)[X], 320 - 5, 1);
    EXPECT_NEAR(slots(a)[Y], 240 + 10, 1);
    project_entity_chain(a, 18000, 0, 0, 320, 240, 1, 4, -1);
    EXPECT_NEAR(slots(a)[Y], 240 - 5, 1);
    EXPECT_EQ(slots(a)[LAYER], 5);
    EXPECT_EQ(slots(c)[LAYER], 1);
}

// A quarter turn about y takes depth into x and x into the depth; with a
// turn about x or z as well, every product of the y terms shows in a place
// of its own.
TEST_F(ProximityTest, TheProjectionTurnsAboutYAloneAndWithTheOtherAxes)
{
    struct Case {
        int angle_x, angle_y, angle_z;
        int x, y;  // where (10, 5, -50) lands from (320, 240)
    } cases[] = {
        {0, 9000, 0, 320 - 50, 240 + 5},                                          // x = depth, depth = -x
        {9000, 9000, 0, 320 + 5, 240 + 50},                                       // x = y, y = -depth
        {0, 9000, 9000, 320 - 5, 240 - 50},                                       // x = -y, y = depth
        {9000, 9000, 9000, 320 - 50, 240 + 5}, {0, -9000, 0, 320 + 50, 240 + 5},  // the other way: depth = x
    };
    int a = make_at(0, 0), b = make_at(0, 0);
    slots(a)[NEXT_SIBLING] = b;
    slots(b)[NEXT_SIBLING] = -1;
    slots(a)[DEPTH_X] = 10, slots(a)[DEPTH_Y] = 5, slots(a)[DEPTH_Z] = -50;
    slots(b)[DEPTH_X] = 30, slots(b)[DEPTH_Y] = 5, slots(b)[DEPTH_Z] = 50;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "turned " << c.angle_x << ", " << c.angle_y << ", " << c.angle_z);
        project_entity_chain(a, c.angle_x, c.angle_y, c.angle_z, 320, 240, 1, 4, -1);
        EXPECT_NEAR(slots(a)[X], c.x, 1);
        EXPECT_NEAR(slots(a)[Y], c.y, 1);
        // The depth is -x (x for the turn the other way), and the layers
        // follow it.
        bool a_deeper = c.angle_y > 0;
        EXPECT_EQ(slots(a)[LAYER], a_deeper ? 5 : 1);
        EXPECT_EQ(slots(b)[LAYER], a_deeper ? 1 : 5);
    }
}

}  // namespace
