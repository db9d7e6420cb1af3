// The AI zone editor driven through the input seam, checked on the map's
// gates, remote connections and recomputed zones, and on its saved file.
#include "editor/ai_zone_mode.h"
#include "tests/editor/path_mode_fixture.h"
#include "world/ai_zones.h"

namespace {

const int ZONE_VIEW_WIDTH = 640 - AI_ZONE_PANEL_WIDTH;
const int SOLID = 1;

// The mode runs on a map of 10 by 6 cells with two layers, all open until a test sets tiles. At
// the default cell size the map covers x 8 to 88 and y 8 to 56 on the screen, with a border one
// cell wide around it.
class AiZoneMode : public PathModeTest {
protected:
    void SetUp() override
    {
        // The base fixture creates the map, so it comes first; planes and tileset are in place
        // before the mode is opened on them.
        PathModeTest::SetUp();
        int set = create_tileset(true);
        set_tile_count(set, 3);
        tilesets[set].tiles[SOLID].solid_sides = 15;
        allocate_tilemap_planes(map, 2, 10, 6);
        tilemaps[map].tileset = set;
        open_mode(run_ai_zone_mode);
    }
    Tilemap &m() { return tilemaps[map]; }
    void solid_column(int x, int layer = 0)
    {
        for (int y = 0; y < m().height; y++) set_tile(map, layer, x, y, SOLID);
    }
    // Screen positions at the default cell size of 8: a grid point and
    // the middle of a cell.
    static int point(int g) { return 8 * (g + 1); }
    // The added 1 skips the border: grid point 3 is at pixel 32, the middle of cell 3 at 36.
    static int cell(int c) { return 8 * (c + 1) + 4; }
    // Counts zones as the highest id plus one, which relies on ids running from 0 without gaps.
    // With no rectangles the result is 0.
    int zones()
    {
        int highest = -1;
        for (int k = 0; k < m().ai_zone_rect_count; k++)
            if (m().ai_zone_rects[k].zone_id > highest) highest = m().ai_zone_rects[k].zone_id;
        return highest + 1;
    }
    void take_tool(int tool) { click(ZONE_VIEW_WIDTH + (tool == AI_ZONE_TOOL_REMOTES ? 80 : 176) + 5, 37); }
};

TEST_F(AiZoneMode, EnteringComputesTheZonesAndADraggedGateSplitsThem)
{
    // The mouse at 300, 300 is well off the map, so such a frame lets the mode compute and draw
    // without editing anything.
    frame(300, 300);
    ASSERT_EQ(1, m().ai_zone_rect_count);
    EXPECT_EQ(10, m().ai_zone_rects[0].width);
    EXPECT_EQ(6, m().ai_zone_rects[0].height);
    // The release at pixel 34, 59 is off the grid and must snap to point 3, 6. Six rows have seven
    // grid points, so 6 is the bottom edge and the gate cuts the map through.
    drag(point(3), point(0), point(3) + 2, point(6) + 3);
    ASSERT_EQ(1, m().ai_zone_gate_count);
    const AiZoneGate &gate = m().ai_zone_gates[0];
    EXPECT_EQ(3, gate.start_x);
    EXPECT_EQ(0, gate.start_y);
    EXPECT_EQ(3, gate.end_x);
    EXPECT_EQ(6, gate.end_y);
    frame(300, 300);
    EXPECT_EQ(2, zones());
    EXPECT_EQ(0, m().ai_zone_gates[0].zone_a);
    EXPECT_EQ(1, m().ai_zone_gates[0].zone_b);
    EXPECT_EQ(0, m().ai_zone_gates[0].inside_one_zone);
    save_screen_png("ai_zone_mode_gate.png");
    // The right button deletes the gate nearest to the mouse, and the zones
    // join again.
    click(point(3), point(3), MOUSE_RIGHT);
    frame(300, 300);
    EXPECT_EQ(0, m().ai_zone_gate_count);
    EXPECT_EQ(1, zones());
}

TEST_F(AiZoneMode, GatesTakeTheLineOfTheLargerMovementAndAClickMakesOneOfLengthZero)
{
    struct Case {
        int to_x, to_y;
        int end_x, end_y;
    } cases[] = {{5, 1, 5, 0}, {4, 2, 3, 2}, {3, 0, 3, 0}};
    // From point 3, 0 a drag to 5, 1 moves two across and one down, so the gate is horizontal and
    // ends at 5, 0. A drag to 4, 2 is vertical and ends at 3, 2.
    for (const Case &c : cases) {
        drag(point(3), point(0), point(c.to_x), point(c.to_y));
        const AiZoneGate &gate = m().ai_zone_gates[m().ai_zone_gate_count - 1];
        EXPECT_EQ(3, gate.start_x);
        EXPECT_EQ(0, gate.start_y);
        EXPECT_EQ(c.end_x, gate.end_x) << c.to_x << "," << c.to_y;
        EXPECT_EQ(c.end_y, gate.end_y) << c.to_x << "," << c.to_y;
    }
    // Dragged up and left, the ends are put in order.
    drag(point(6), point(5), point(6), point(2));
    // The loop left gates 0 to 2, so this one is at index 3.
    const AiZoneGate &gate = m().ai_zone_gates[3];
    EXPECT_EQ(2, gate.start_y);
    EXPECT_EQ(5, gate.end_y);
    // Each gate leaves a way round: the one from 3, 0 to 3, 2 blocks only rows 0 and 1, and the
    // one at x 6 blocks only rows 2 to 4.
    frame(300, 300);
    EXPECT_EQ(1, zones());  // none of them closes a region
}

TEST_F(AiZoneMode, ARemoteConnectionJoinsTwoRegionsUntilItIsDeleted)
{
    // The column is set after the mode was entered, yet the first frame already finds two zones,
    // so tiles have to be in place before that frame.
    solid_column(4);
    frame(300, 300);
    EXPECT_EQ(2, zones());
    take_tool(AI_ZONE_TOOL_REMOTES);
    EXPECT_EQ(AI_ZONE_TOOL_REMOTES, ai_zone_tool);
    drag(cell(1), cell(1), cell(2), cell(1), 2);
    ASSERT_EQ(1, m().ai_zone_remote_count);
    EXPECT_EQ(AI_ZONE_DIRECTION_RIGHT, m().ai_zone_remotes[0].direction);
    // The drag gives the start cell and the direction. The connection is already in the list,
    // while step 2 waits for the click that sets its end.
    EXPECT_EQ(2, ai_zone_remote_step);
    click(cell(8), cell(1));
    EXPECT_EQ(8, m().ai_zone_remotes[0].end_x);
    EXPECT_EQ(1, m().ai_zone_remotes[0].end_y);
    frame(300, 300);
    EXPECT_EQ(1, zones());
    // This is the corner of the end cell, 4 pixels from its middle each way, so the press need not
    // be exact.
    click(point(8), point(1), MOUSE_RIGHT);
    frame(300, 300);
    EXPECT_EQ(0, m().ai_zone_remote_count);
    EXPECT_EQ(2, zones());
}

TEST_F(AiZoneMode, ARightPressWithNothingThereDeletesNothing)
{
    frame(300, 300);
    for (int tool : {AI_ZONE_TOOL_GATES, AI_ZONE_TOOL_REMOTES}) {
        take_tool(tool);
        click(cell(2), cell(2), MOUSE_RIGHT);
        // With both lists empty there is nothing nearest to pick, so no recomputation may be left
        // pending.
        EXPECT_EQ(0, ai_zone_recompute);
        EXPECT_EQ(0, m().ai_zone_gate_count);
        EXPECT_EQ(0, m().ai_zone_remote_count);
    }
    EXPECT_EQ(1, m().ai_zone_rect_count);
}

TEST_F(AiZoneMode, PlacementIgnoresTheShellsScroll)
{
    // If the scroll were added in cells, the gate below would start at 8, 2 instead of 3, 0.
    scroll_x = 5, scroll_y = 2;
    drag(point(3), point(0), point(3), point(6));
    ASSERT_EQ(1, m().ai_zone_gate_count);
    EXPECT_EQ(3, m().ai_zone_gates[0].start_x);
    EXPECT_EQ(0, m().ai_zone_gates[0].start_y);
}

TEST_F(AiZoneMode, WrapXJoinsTheSidesAndOutlinesTheSideBorders)
{
    solid_column(4);
    frame(300, 300);
    EXPECT_EQ(2, zones());
    // Inside the left border square of row 0: filled while the map ends.
    EXPECT_GT(read_screen_pixel(3, 11).b, 100);
    click(ZONE_VIEW_WIDTH + 60, 140);
    EXPECT_EQ(1, ai_zone_wrap_x);
    frame(300, 300);
    // Column 4 still separates cells 0 to 3 from 5 to 9, but cell 9 now borders cell 0, which
    // joins them.
    EXPECT_EQ(1, zones());
    // The border square spans pixels 0 to 7, so x 3 is its inside and x 0 its edge.
    EXPECT_EQ(0, read_screen_pixel(3, 11).b);
    EXPECT_GT(read_screen_pixel(0, 11).b, 100);  // the outline
    EXPECT_GT(read_screen_pixel(3, 3).b, 100);   // a corner stays filled
    // Leaving and entering again keeps the wraps and the layer.
    handler(MODE_MSG_LEAVE, 0, nullptr, -1, -1, -1, -1, -1, -1.0f, -1);
    handler(MODE_MSG_ENTER, 0, nullptr, -1, -1, -1, -1, -1, -1.0f, -1);
    frame(300, 300);
    EXPECT_EQ(1, ai_zone_wrap_x);
    EXPECT_EQ(1, zones());
}

TEST_F(AiZoneMode, TheLayerSpinnersRecomputeAndStopAtTheLastLayer)
{
    // The wall is on layer 1 only, so layer 0 still gives a single zone.
    solid_column(4, 1);
    frame(300, 300);
    EXPECT_EQ(1, zones());
    click(ZONE_VIEW_WIDTH + 208 + 5, 69);
    EXPECT_EQ(1, ai_zone_layer);
    frame(300, 300);
    EXPECT_EQ(2, zones());
    frame(ZONE_VIEW_WIDTH + 208 + 5, 69, MOUSE_LEFT);
    // During the press the layer is one past the last, as the map has layers 0 and 1; the next
    // frame corrects it.
    EXPECT_EQ(2, ai_zone_layer);
    frame(ZONE_VIEW_WIDTH + 208 + 5, 69);  // brought back to the last layer
    EXPECT_EQ(1, ai_zone_layer);
    click(ZONE_VIEW_WIDTH + 48 + 5, 69);
    frame(300, 300);
    EXPECT_EQ(0, ai_zone_layer);
    EXPECT_EQ(1, zones());
}

TEST_F(AiZoneMode, TheWheelSetsTheCellSizeWithinItsRange)
{
    // Each wheel unit changes the size by one pixel, from 8 to 11 here. The later values of 100
    // and -100 overshoot both limits.
    feed.mouse_z = 3;
    frame(300, 300);
    EXPECT_EQ(11, ai_zone_cell_size);
    feed.mouse_z = 100;
    frame(300, 300);
    EXPECT_EQ(AI_ZONE_CELL_SIZE_MAX, ai_zone_cell_size);
    feed.mouse_z = -100;
    frame(300, 300);
    EXPECT_EQ(AI_ZONE_CELL_SIZE_MIN, ai_zone_cell_size);
}

TEST_F(AiZoneMode, GatesAndRemoteConnectionsSurviveASaveAndReload)
{
    drag(point(3), point(0), point(3), point(6));
    take_tool(AI_ZONE_TOOL_REMOTES);
    drag(cell(1), cell(1), cell(1), cell(3), 2);
    // The end has to be placed before saving, since its cell is among the values compared.
    click(cell(7), cell(5));
    ASSERT_EQ(1, m().ai_zone_remote_count);
    int again = reload_map();
    // A failed save returns -1, which must not be used as an index below.
    ASSERT_GE(again, 0);
    const Tilemap &r = tilemaps[again];
    ASSERT_EQ(1, r.ai_zone_gate_count);
    EXPECT_EQ(3, r.ai_zone_gates[0].start_x);
    EXPECT_EQ(6, r.ai_zone_gates[0].end_y);
    ASSERT_EQ(1, r.ai_zone_remote_count);
    EXPECT_EQ(1, r.ai_zone_remotes[0].start_x);
    EXPECT_EQ(7, r.ai_zone_remotes[0].end_x);
    EXPECT_EQ(5, r.ai_zone_remotes[0].end_y);
    EXPECT_EQ(AI_ZONE_DIRECTION_DOWN, r.ai_zone_remotes[0].direction);
}

}  // namespace
