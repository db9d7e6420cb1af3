// The block grouping mode: fast drags mark and connect whole groups, the
// right button deletes them, precise edits add and remove single links
// (never mixing them with marks), and the groups are drawn and saved.
#include "tests/editor/panel_mode_fixture.h"

#include "editor/block_group_drawing.h"
#include "editor/block_grouping_mode.h"
#include "world/block_groups.h"

namespace {

const int GROUPING_VIEW_HEIGHT = 480 - 96;

class BlockGroupingMode : public PanelModeTest {
protected:
    void SetUp() override
    {
        PanelModeTest::SetUp();
        open_mode(MAP_MODE_BLOCK_GROUPING);
    }
    int group(int x, int y, int layer = 1) const { return get_block_group(map, layer, x, y); }
    void toggle_precise() { click(640 - 160 + 20, GROUPING_VIEW_HEIGHT + 24); }
};

TEST_F(BlockGroupingMode, AFastDragLinksItsCellsOnReleaseAndTheRightButtonDeletesTheGroup)
{
    editing_layer = 1;
    drag_cells({{2, 3}, {3, 3}, {4, 3}});
    EXPECT_EQ(BLOCK_GROUP_RIGHT, group(2, 3));
    EXPECT_EQ(BLOCK_GROUP_RIGHT | BLOCK_GROUP_LEFT, group(3, 3));
    EXPECT_EQ(BLOCK_GROUP_LEFT, group(4, 3));
    EXPECT_EQ(0, group(3, 3, 0));  // the other layer is untouched
    EXPECT_EQ(0, group(3, 4));

    // Dragging down from the group's end takes the whole group in again.
    drag_cells({{4, 3}, {4, 4}});
    EXPECT_EQ(BLOCK_GROUP_RIGHT, group(2, 3));
    EXPECT_EQ(BLOCK_GROUP_LEFT | BLOCK_GROUP_DOWN, group(4, 3));
    EXPECT_EQ(BLOCK_GROUP_UP, group(4, 4));

    click(at_x(3), at_y(3), 2);
    for (int x = 2; x <= 4; x++) EXPECT_EQ(0, group(x, 3)) << x;
    EXPECT_EQ(0, group(4, 4));
}

TEST_F(BlockGroupingMode, AFastDragReleasedOverThePanelStillConnects)
{
    frame(at_x(5), at_y(5), 1);
    frame(at_x(6), at_y(5), 1);
    EXPECT_EQ(BLOCK_GROUP_MARK, group(5, 5, 0));
    frame(at_x(6), GROUPING_VIEW_HEIGHT + 40, 1);
    frame(at_x(6), GROUPING_VIEW_HEIGHT + 40, 0);
    EXPECT_EQ(BLOCK_GROUP_RIGHT, group(5, 5, 0));
    EXPECT_EQ(BLOCK_GROUP_LEFT, group(6, 5, 0));
    EXPECT_EQ(0, group_fast_drag);
}

TEST_F(BlockGroupingMode, AFastDragCutShortByLeavingTheModeIsConnectedNotLeftMarked)
{
    for (int message : {MODE_MSG_LEAVE, MODE_MSG_SHUTDOWN}) {
        frame(at_x(5), at_y(5), 1);
        frame(at_x(6), at_y(5), 1);
        ASSERT_EQ(BLOCK_GROUP_MARK, group(6, 5, 0));
        send(message);
        EXPECT_EQ(BLOCK_GROUP_RIGHT, group(5, 5, 0)) << message;
        EXPECT_EQ(BLOCK_GROUP_LEFT, group(6, 5, 0)) << message;
        EXPECT_EQ(0, group_fast_drag);
        click(at_x(5), at_y(5), 2);  // the group goes for the next round
        send(MODE_MSG_ENTER);
    }
}

TEST_F(BlockGroupingMode, PreciseStepsAddLinksAndTheRightButtonUndoesThemAround)
{
    toggle_precise();
    EXPECT_EQ(1, group_precise_edit);
    drag_cells({{5, 5}, {6, 5}, {6, 6}}, 1);
    EXPECT_EQ(BLOCK_GROUP_RIGHT, group(5, 5, 0));
    EXPECT_EQ(BLOCK_GROUP_LEFT | BLOCK_GROUP_DOWN, group(6, 5, 0));
    EXPECT_EQ(BLOCK_GROUP_UP, group(6, 6, 0));
    // A jump of two cells is no step: nothing is linked across it.
    drag_cells({{8, 8}, {10, 8}});
    EXPECT_EQ(0, group(8, 8, 0));
    EXPECT_EQ(0, group(10, 8, 0));

    click(at_x(6), at_y(5), 2);
    EXPECT_EQ(0, group(6, 5, 0));
    EXPECT_EQ(0, group(5, 5, 0));
    EXPECT_EQ(0, group(6, 6, 0));

    toggle_precise();
    EXPECT_EQ(0, group_precise_edit);
}

// Marks read as cells without links and stay marks next to a cleared
// cell; no edit writes a value that is neither a mark nor links.
TEST_F(BlockGroupingMode, PreciseEditsNeverMixMarksAndLinks)
{
    set_block_group(map, 0, 5, 5, BLOCK_GROUP_MARK);
    set_block_group(map, 0, 6, 5, BLOCK_GROUP_MARK);
    set_block_group(map, 0, 2, 2, BLOCK_GROUP_MARK);
    set_block_group(map, 0, 3, 2, 200);  // from a damaged file
    toggle_precise();
    drag_cells({{5, 5}, {6, 5}});
    EXPECT_EQ(BLOCK_GROUP_RIGHT, group(5, 5, 0));
    EXPECT_EQ(BLOCK_GROUP_LEFT, group(6, 5, 0));

    click(at_x(2), at_y(3), 2);  // below the mark
    EXPECT_EQ(BLOCK_GROUP_MARK, group(2, 2, 0));
    drag_cells({{3, 2}, {3, 3}});
    EXPECT_EQ(BLOCK_GROUP_DOWN, group(3, 2, 0));
    EXPECT_EQ(BLOCK_GROUP_UP, group(3, 3, 0));
}

// Outside the map nothing changes, also the edge cells next to it.
TEST_F(BlockGroupingMode, ClicksAndStepsOutsideTheMapChangeNothing)
{
    toggle_precise();
    set_block_group(map, 0, 19, 4, BLOCK_GROUP_RIGHT | BLOCK_GROUP_LEFT);
    click(at_x(20), at_y(4), 2);
    EXPECT_EQ(BLOCK_GROUP_RIGHT | BLOCK_GROUP_LEFT, group(19, 4, 0));
    drag_cells({{5, 12}, {5, 11}});  // up from below the map's last row
    EXPECT_EQ(0, group(5, 11, 0));
    scroll_x = -3;
    drag_cells({{-1, 0}, {0, 0}});
    EXPECT_EQ(0, group(0, 0, 0));

    toggle_precise();
    drag_cells({{-1, 1}, {-2, 1}});
    EXPECT_EQ(0, group(0, 1, 0));
    for (long n = 0; n < 2 * 20 * 12; n++)
        if (n != cell(0, 19, 4)) {
            ASSERT_EQ(0, tilemaps[map].block_groups[n]) << n;
        }
}

TEST_F(BlockGroupingMode, GroupsAndMarksSurviveTheTextFile)
{
    editing_layer = 1;
    drag_cells({{0, 0}, {1, 0}, {1, 1}});
    toggle_precise();
    drag_cells({{7, 7}, {7, 8}});
    set_block_group(map, 1, 12, 3, BLOCK_GROUP_MARK);
    int again = save_and_reload();
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    ASSERT_EQ(20 * 12 * 2, tilemaps[again].width * tilemaps[again].height * tilemaps[again].layers);
    for (long n = 0; n < 20 * 12 * 2; n++)
        ASSERT_EQ(tilemaps[map].block_groups[n], tilemaps[again].block_groups[n]) << n;
    EXPECT_EQ(BLOCK_GROUP_RIGHT, get_block_group(again, 1, 0, 0));
    EXPECT_EQ(BLOCK_GROUP_UP, get_block_group(again, 1, 7, 8));
    EXPECT_EQ(BLOCK_GROUP_MARK, get_block_group(again, 1, 12, 3));
}

TEST_F(BlockGroupingMode, EveryMessageLeavesTheKeyboardToTheShellAndTheModeKeepsItsChoice)
{
    toggle_precise();
    EXPECT_EQ(0, frame(at_x(1), at_y(1), 1));
    EXPECT_EQ(0, send(MODE_MSG_LEAVE));
    EXPECT_FALSE(has_button(MODE_BUTTON_GROUP, 0));
    EXPECT_EQ(0, send(MODE_MSG_ENTER));
    EXPECT_EQ(1, group_precise_edit);
    EXPECT_EQ(0, send(MODE_MSG_SHUTDOWN));
    EXPECT_EQ(0, send(MODE_MSG_INIT));
    EXPECT_EQ(0, group_precise_edit);
}

// With the panel hidden the whole screen is the view and the box is no
// longer there to toggle.
TEST_F(BlockGroupingMode, TheHiddenPanelGivesTheViewTheWholeScreen)
{
    shown = 0;
    frame(at_x(0), at_y(0), 0);
    EXPECT_EQ(480, editor_view_height);
    frame(640 - 160 + 20, GROUPING_VIEW_HEIGHT + 24, 1);
    frame(640 - 160 + 20, GROUPING_VIEW_HEIGHT + 24, 0);
    EXPECT_EQ(0, group_precise_edit);
    EXPECT_EQ(BLOCK_GROUP_OUTSIDE, group(480 / 16, (GROUPING_VIEW_HEIGHT + 24) / 16, 0));
    shown = 1;
    frame(0, 0, 0);
    EXPECT_EQ(GROUPING_VIEW_HEIGHT, editor_view_height);
}

class BlockGroupDrawing : public PanelModeTest {};

TEST_F(BlockGroupDrawing, LinksAndMarksShowTheirIconsCutAtTheMapsEdge)
{
    load_test_icons();
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    set_block_group(map, 0, 1, 0, 6);
    set_block_group(map, 0, 2, 0, BLOCK_GROUP_MARK);
    set_block_group(map, 0, 3, 0, 50);
    set_editor_view_size(640, 384);

    // Zoom 2 draws the 16-pixel cells 32 pixels wide with icons at scale 1.
    struct Case {
        int first_column, first_row;
        int screen_x, screen_y;  // where the cell at (1, 0) lands
    } cases[] = {{0, 0, 32, 0}, {1, 0, 0, 0}, {-1, -1, 64, 32}};
    for (const Case &c : cases) {
        clear_screen();
        draw_block_groups(map, c.first_column, c.first_row, 0, 2.0f);
        int x = c.screen_x + 16, y = c.screen_y + 16;
        EXPECT_TRUE(same(test_icon_colour(230), read_screen_pixel(x, y))) << c.first_column;
        EXPECT_TRUE(same(test_icon_colour(240), read_screen_pixel(x + 32, y))) << c.first_column;
        EXPECT_TRUE(same(Rgb{0, 0, 0}, read_screen_pixel(x + 64, y))) << c.first_column;
        // Cell (0, 1) holds 0, which has an icon of its own.
        int zero_x = -c.first_column * 32 + 16, zero_y = (1 - c.first_row) * 32 + 16;
        if (zero_x > 0) {
            EXPECT_TRUE(same(test_icon_colour(224), read_screen_pixel(zero_x, zero_y))) << c.first_column;
        }
        // Past the map's last column nothing is drawn.
        int past = (20 - c.first_column) * 32 + 16;
        if (past < 640) {
            EXPECT_TRUE(same(Rgb{0, 0, 0}, read_screen_pixel(past, zero_y))) << c.first_column;
            EXPECT_TRUE(same(test_icon_colour(224), read_screen_pixel(past - 32, zero_y))) << c.first_column;
        }
    }
    save_screen_png("block_group_drawing.png");
}

}  // namespace
