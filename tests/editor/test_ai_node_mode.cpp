// The waypoint editor driven through the input seam, checked on the map's
// AI nodes, the saved map file and the lookup tables built from it.
#include "editor/ai_node_mode.h"
#include "editor/parameter_picker.h"
#include "tests/editor/path_mode_fixture.h"
#include "world/ai_nodes.h"

namespace {

// With the panel shown the view is 384 pixels wide.
const int NODE_VIEW_WIDTH = 640 - AI_NODE_PANEL_WIDTH;
const int PLACE_RADIO_X = NODE_VIEW_WIDTH + 80, SELECT_RADIO_X = NODE_VIEW_WIDTH + 144,
          DELETE_RADIO_X = NODE_VIEW_WIDTH + 208;
const int RADIO_Y = 32;
const int TYPE_BOX_Y = 110, LOCATION_BOX_Y = 142, NODE_TOOLS_Y = 200;
// The picker's entries column, row r at y 68 + 8 r.
const int PICKER_ENTRY_X = 300;

class AiNodeMode : public PathModeTest {
protected:
    void SetUp() override
    {
        PathModeTest::SetUp();
        open_mode(run_ai_node_mode);
    }
    AiNode &node(int k) { return tilemaps[map].ai_nodes[k]; }
    int count() { return tilemaps[map].ai_node_count; }
    std::string links(int k)
    {
        std::string text;
        for (int c = 0; c < node(k).connection_count; c++) text += std::to_string(node(k).connection_indexes[c]) + ",";
        return text;
    }
    // Nodes placed with the place tool, then the select tool taken.
    void place(std::initializer_list<std::pair<int, int>> at)
    {
        click(PLACE_RADIO_X, RADIO_Y);
        for (const auto &p : at) click(p.first, p.second);
        click(SELECT_RADIO_X, RADIO_Y);
    }
    // A short band at the node: it alone is selected.
    void select_node(int k) { click(node(k).x, node(k).y); }
    void link(int a, int b)
    {
        select_node(a);
        click(NODE_VIEW_WIDTH + 150, NODE_TOOLS_Y);  // the connect tool
        click(node(b).x, node(b).y);
        click(SELECT_RADIO_X, RADIO_Y);
    }
};

TEST_F(AiNodeMode, PlacedNodesLinkOnceBothWaysAndSurviveASaveAndReload)
{
    EXPECT_EQ(AI_NODE_TOOL_PLACE, ai_node_tool);
    frame(37, 45);
    EXPECT_EQ(184, cursor);
    click(37, 45);
    click(101, 46);
    ASSERT_EQ(2, count());
    EXPECT_EQ(32, node(0).x);
    EXPECT_EQ(40, node(0).y);
    EXPECT_EQ(96, node(1).x);
    frame(200, 200, MOUSE_RIGHT);  // the right button takes the select tool
    frame(200, 200);
    EXPECT_EQ(AI_NODE_TOOL_SELECT, ai_node_tool);

    select_node(0);
    EXPECT_EQ(0, ai_node_selected);
    click(NODE_VIEW_WIDTH + 150, NODE_TOOLS_Y);
    EXPECT_EQ(AI_NODE_TOOL_CONNECT, ai_node_tool);
    click(99, 42);
    EXPECT_EQ("1,", links(0));
    EXPECT_EQ("0,", links(1));
    click(99, 42);  // again: nothing new
    EXPECT_EQ("1,", links(0));
    EXPECT_EQ("0,", links(1));
    // The link is drawn as red arrows between the two.
    frame(300, 300);
    Rgb p = read_screen_pixel(64, 40);
    EXPECT_GT(p.r, 200);
    EXPECT_EQ(0, p.g);
    save_screen_png("ai_node_mode_linked.png");

    int again = reload_map();
    ASSERT_GE(again, 0);
    ASSERT_EQ(2, tilemaps[again].ai_node_count);
    resolve_ai_node_connections(again);
    EXPECT_EQ(96, tilemaps[again].ai_nodes[1].x);
    ASSERT_EQ(1, tilemaps[again].ai_nodes[0].connection_count);
    EXPECT_EQ(1, tilemaps[again].ai_nodes[0].connection_indexes[0]);
    EXPECT_EQ(0, tilemaps[again].ai_nodes[1].connection_indexes[0]);
}

TEST_F(AiNodeMode, TheDeleteToolRemovesNodesWithTheirLinksAndWithShiftOnlyALink)
{
    place({{40, 40}, {120, 40}, {200, 40}});
    link(0, 1);
    link(1, 2);
    EXPECT_EQ("0,2,", links(1));
    click(DELETE_RADIO_X, RADIO_Y);
    frame(80, 90);
    EXPECT_EQ(185, cursor);
    // With shift the link nearest the mouse is drawn yellow and a click
    // takes it away in both directions; the nodes stay.
    hold_key(KEYCODE_LEFT_SHIFT, true);
    frame(160, 44);
    Rgb p = read_screen_pixel(150, 40);
    EXPECT_GT(p.r, 200);
    EXPECT_GT(p.g, 200);
    EXPECT_EQ(0, p.b);
    click(160, 44);
    hold_key(KEYCODE_LEFT_SHIFT, false);
    EXPECT_EQ(3, count());
    EXPECT_EQ("0,", links(1));
    EXPECT_EQ("", links(2));
    // Without shift the nearest node goes, and its neighbour's link to it
    // with it.
    click(118, 45);
    ASSERT_EQ(2, count());
    EXPECT_EQ(40, node(0).x);
    EXPECT_EQ(200, node(1).x);
    EXPECT_EQ("", links(0));
    // Nothing near and no link: nothing happens.
    hold_key(KEYCODE_LEFT_SHIFT, true);
    click(300, 300);
    EXPECT_EQ(2, count());
}

TEST_F(AiNodeMode, BandsSelectOneNodeWhenShortAndShiftAddsCtrlRemoves)
{
    place({{96, 96}, {104, 96}, {296, 296}});
    click(100, 96);
    EXPECT_EQ(0, ai_node_selected);
    EXPECT_EQ(0, node(1).selection);
    drag(120, 120, 80, 80);
    EXPECT_EQ(-2, ai_node_selected);
    EXPECT_EQ(1, node(1).selection);
    EXPECT_EQ(0, node(2).selection);
    hold_key(KEYCODE_LEFT_SHIFT, true);
    drag(306, 316, 286, 276);  // from outside the selected nodes' handles
    hold_key(KEYCODE_LEFT_SHIFT, false);
    EXPECT_EQ(1, node(2).selection);
    hold_key(KEYCODE_LEFT_CONTROL, true);
    drag(140, 140, 60, 60);
    hold_key(KEYCODE_LEFT_CONTROL, false);
    EXPECT_EQ(0, node(0).selection);
    EXPECT_EQ(0, node(1).selection);
    EXPECT_EQ(2, ai_node_selected);
    // The right button in the select tool clears the selection.
    click(200, 200, MOUSE_RIGHT);
    EXPECT_EQ(0, node(2).selection);
    EXPECT_EQ(-1, ai_node_selected);
}

TEST_F(AiNodeMode, DraggingTheBodySnapsTheGrabbedNodeAndArrowsMoveOneAxis)
{
    place({{96, 96}, {160, 120}});
    drag(90, 90, 175, 130);  // both
    EXPECT_EQ(-2, ai_node_selected);
    drag(160, 120, 173, 131);
    EXPECT_EQ(168, node(1).x);  // 160 + 13 - 173 % 8
    EXPECT_EQ(128, node(1).y);
    EXPECT_EQ(104, node(0).x);
    EXPECT_EQ(104, node(0).y);
    drag(168 + 30, 128, 168 + 35, 128 + 9);  // node 1's x arrow
    EXPECT_EQ(173, node(1).x);
    EXPECT_EQ(128, node(1).y);
    EXPECT_EQ(109, node(0).x);
    drag(109, 104 + 30, 109 + 4, 104 + 33);  // node 0's y arrow
    EXPECT_EQ(109, node(0).x);
    EXPECT_EQ(107, node(0).y);
}

TEST_F(AiNodeMode, ThePickerNamesTypeAndLocationAndTheIndexesWaitForTheNextStart)
{
    place({{96, 96}});
    select_node(0);
    click(NODE_VIEW_WIDTH + 20, TYPE_BOX_Y);
    EXPECT_EQ(1, ai_node_picker_open);
    EXPECT_EQ(1, frame(0, 0));              // the shell's keys are held
    click(PICKER_ENTRY_X, 68 + 8 * 1 + 2);  // COVER
    EXPECT_EQ(0, ai_node_picker_open);
    EXPECT_STREQ("COVER", node(0).type_name);
    EXPECT_EQ(-1, node(0).type);
    click(NODE_VIEW_WIDTH + 20, LOCATION_BOX_Y);
    click(PICKER_ENTRY_X, 68 + 8 * 1 + 2);  // ROOF
    EXPECT_STREQ("ROOF", node(0).location_name);
    EXPECT_EQ(0, frame(0, 0));

    int again = reload_map();
    ASSERT_GE(again, 0);
    link_waypoint_indexes_to_names();
    EXPECT_STREQ("COVER", tilemaps[again].ai_nodes[0].type_name);
    EXPECT_EQ(1, tilemaps[again].ai_nodes[0].type);
    EXPECT_EQ(1, tilemaps[again].ai_nodes[0].location);
}

TEST_F(AiNodeMode, WhileThePickerIsOpenTheToolRadiosAreInactive)
{
    place({{96, 96}});
    select_node(0);
    click(NODE_VIEW_WIDTH + 20, TYPE_BOX_Y);
    ASSERT_EQ(1, ai_node_picker_open);
    click(PLACE_RADIO_X, RADIO_Y);
    EXPECT_EQ(AI_NODE_TOOL_SELECT, ai_node_tool);
    EXPECT_EQ(0, ai_node_selected);
    EXPECT_EQ(1, frame(0, 0));
    // Whatever takes the node away, the open picker closes with it and
    // gives the keys back.
    ai_node_selected = -1;
    EXPECT_EQ(0, frame(0, 0));
    EXPECT_EQ(0, ai_node_picker_open);
    click(PLACE_RADIO_X, RADIO_Y);  // the next click is not eaten
    EXPECT_EQ(AI_NODE_TOOL_PLACE, ai_node_tool);
}

TEST_F(AiNodeMode, DuplicatesLinkToTheSourceOnlyFromTheLinkedFrame)
{
    place({{96, 96}});
    select_node(0);
    click(NODE_VIEW_WIDTH + 48 + 5, NODE_TOOLS_Y);  // frame 100
    ASSERT_EQ(2, count());
    EXPECT_EQ(97, node(1).x);
    EXPECT_EQ(1, ai_node_selected);
    EXPECT_EQ("1,", links(0));
    EXPECT_EQ("0,", links(1));
    click(NODE_VIEW_WIDTH + 16 + 5, NODE_TOOLS_Y);  // frame 33
    click(NODE_VIEW_WIDTH + 80 + 5, NODE_TOOLS_Y);  // frame 101
    ASSERT_EQ(4, count());
    EXPECT_EQ(98, node(2).x);
    EXPECT_EQ(99, node(3).x);
    EXPECT_EQ("", links(2));
    EXPECT_EQ("", links(3));
}

TEST_F(AiNodeMode, TheLookupTablesOfTheNextStartFollowTheEdits)
{
    place({{40, 40}, {120, 40}, {200, 40}, {300, 200}});
    link(0, 1);
    link(2, 1);
    generate_ai_node_lookup_tables();
    EXPECT_EQ(2, tilemaps[map].ai_node_family_count);
    EXPECT_EQ(1, get_ai_node_next_hop(map, 0, 2));
    EXPECT_EQ(-1, get_ai_node_next_hop(map, 0, 3));
}

}  // namespace
