// docs/editor.md followed as written: for each map editing mode and each
// tileset editor mode, the page's first instruction (the action that makes
// the mode's first visible change) driven through the input seam, frame by
// frame as the editor loop runs it, with the real icon sheets (the buttons
// take their size from them); and the map-size arrows held for a number of
// logic frames, with the steps they make.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>

#include "core/input.h"
#include "core/run_flags.h"
#include "editor/ai_zone_mode.h"
#include "editor/editor_menu.h"
#include "editor/map_editor.h"
#include "editor/map_editor_shell.h"
#include "editor/simple_gui.h"
#include "editor/spawn_point_mode.h"
#include "editor/tile_mode.h"
#include "editor/tileset_editor.h"
#include "editor/vertex_colour_mode.h"
#include "render/screen.h"
#include "tests/support/editor_map.h"
#include "tests/support/gl_screen.h"
#include "tests/support/tileset_editor_session.h"
#include "tests/world/tilemap_fixture.h"
#include "world/block_groups.h"
#include "world/paths.h"
#include "world/tilemaps.h"

namespace {

const int GUIDE_LEFT = 1, GUIDE_RIGHT = 2, GUIDE_MIDDLE = 4;
// The panels' edges in the modes that have them (the page's figures).
const int GUIDE_SIDE_PANEL_X = 640 - 256;  // tile, zone, spawn point, AI zone and AI node modes
const int GUIDE_PATH_PANEL_X = 384;
const int GUIDE_SPAWN_BOTTOM_Y = 480 - 128;
const int GUIDE_VERTEX_BOTTOM_Y = 480 - 128;

void copy_guide_file(const std::string &from, const std::string &to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
}

class EditorGuide : public TilemapTest {
protected:
    EditorInput input;
    int map = -1;

    void SetUp() override
    {
        TilemapTest::SetUp();
        open_gl_test_screen();
        folder.write_file("editor/.keep", "");
        for (const char *sheet : {"editor_gui.bmp", "editor_bitmask.bmp", "editor_object_sides.bmp"})
            copy_guide_file(committed_game_path(std::string("editor/") + sheet), folder.path() + "/editor/" + sheet);
        load_editor_icons();
        ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
        load_word_lists("SCRIPTS:ENEMY,PLAYER;SPAWN_POINT_TYPES:ENEMY_START,PICKUP_START;TEXT:HELLO;"
                        "ZONE_TYPES:BONUS;VARIABLE:LAYER,TIMER;TILESETS:TEST_TILES");
        free_all_paths();
        delete_all_buttons();
        reset_key_states();
        reset_mouse_states();
        room_width = 40, room_height = 26;
        grid_shown = 0, dialogues_shown = 0, editing_layer = 0;
        editor_view_width = 640, editor_view_height = 480;
        map = make_test_map(2, 40, 30, true);
        program_mode = PROGRAM_MODE_TILEMAP_EDITOR;
        input.step();
        run_map_editor(1, map);
        // The first polls of a test program come soon after its start: a
        // press among them would pair with the start as a double click.
        for (int f = 0; f < 20; f++) frame(600, 400);
    }
    void TearDown() override
    {
        send_to_all_map_editing_modes(MODE_MSG_SHUTDOWN);
        delete_all_buttons();
        set_input_feed(nullptr);
        free_all_paths();
        editor_icons = editor_bitmask_icons = editor_side_icons = -1;
        TilemapTest::TearDown();
    }
    // One editor frame: the mouse at (x, y) with the buttons held, the keys
    // held (all others up).
    void frame(int x, int y, int buttons = 0, std::initializer_list<int> keys = {})
    {
        input.clear_keys();
        for (int k : keys) input.raw.key_down[k] = 1;
        input.raw.mouse_x = x, input.raw.mouse_y = y, input.raw.mouse_buttons = buttons;
        input.step();
        run_map_editor(0, -1);
    }
    void press_key(int key)
    {
        frame(input.raw.mouse_x, input.raw.mouse_y, 0, {key});
        frame(input.raw.mouse_x, input.raw.mouse_y);
    }
    void click(int x, int y, int button = GUIDE_LEFT)
    {
        frame(x, y, button);
        frame(x, y);
    }
    // Pressed at the first point, held through the others, let go at the last.
    void drag(std::initializer_list<std::pair<int, int>> points)
    {
        for (const auto &p : points) frame(p.first, p.second, GUIDE_LEFT);
        frame((points.end() - 1)->first, (points.end() - 1)->second);
    }
    // The page's way to show the panels: the middle button clicked twice,
    // the presses a frame apart.
    void double_click_middle(int x, int y)
    {
        click(x, y, GUIDE_MIDDLE);
        click(x, y, GUIDE_MIDDLE);
    }
    static int cell(int c) { return c * TEST_TILE_SIZE + TEST_TILE_SIZE / 2; }
};

// ---- The map-size arrows

TEST_F(EditorGuide, TheWidthArrowStepsOnThePressElevenFramesLaterThenEverySecondFrame)
{
    press_key(KEYCODE_F3);
    double_click_middle(100, 100);
    ASSERT_EQ(1, dialogues_shown);
    // The WIDTH "+" arrow of the tile mode's panel.
    const int x = GUIDE_SIDE_PANEL_X + 208 + 16, y = 32 + 16;
    const struct {
        int frames_held, steps;
    } holds[] = {{1, 1}, {6, 1}, {11, 1}, {12, 2}, {13, 2}, {30, 11}};
    for (const auto &h : holds) {
        int before = tilemaps[map].width;
        for (int f = 0; f < h.frames_held; f++) frame(x, y, GUIDE_LEFT);
        frame(x, y);
        frame(x, y);
        EXPECT_EQ(h.steps, tilemaps[map].width - before) << "held for " << h.frames_held << " frames";
    }
    // The "-" arrow by the same rule.
    int before = tilemaps[map].width;
    for (int f = 0; f < 12; f++) frame(GUIDE_SIDE_PANEL_X + 48 + 16, y, GUIDE_LEFT);
    frame(GUIDE_SIDE_PANEL_X + 48 + 16, y);
    EXPECT_EQ(-2, tilemaps[map].width - before);
}

// ---- The first instruction of each map editing mode

TEST_F(EditorGuide, F3PaintsTheBrushAfterWTakesTileOne)
{
    press_key(KEYCODE_F3);
    press_key(KEYCODE_W);
    click(cell(5), cell(5));
    EXPECT_EQ(1, get_tile(map, 0, 5, 5));
    EXPECT_EQ(0, get_tile(map, 0, 6, 5));
    frame(630, 470);
    int r, g, b;
    get_test_tile_colour(1, &r, &g, &b);
    Rgb seen = read_screen_pixel(cell(5), cell(5));
    EXPECT_NEAR(r, seen.r, 2);
    EXPECT_NEAR(g, seen.g, 2);
    EXPECT_NEAR(b, seen.b, 2);
}

TEST_F(EditorGuide, F4DrawsAZoneWithALeftDrag)
{
    press_key(KEYCODE_F4);
    drag({{cell(2), cell(2)}, {cell(4), cell(3)}, {cell(5), cell(4)}});
    ASSERT_EQ(1, tilemaps[map].zone_count);
    const Zone &z = tilemaps[map].zones[0];
    EXPECT_EQ(2, z.x);
    EXPECT_EQ(2, z.y);
    EXPECT_EQ(4, z.width);
    EXPECT_EQ(3, z.height);
    EXPECT_STREQ("UNSET", z.type_name);
}

TEST_F(EditorGuide, F5PlacesWithThePanelsPlaceToolThenTheSelectToolMakesThePointCurrent)
{
    press_key(KEYCODE_F5);
    // The mode starts with the select tool: a click places nothing.
    click(100, 100);
    EXPECT_EQ(0, tilemaps[map].spawn_point_count);
    double_click_middle(100, 100);
    ASSERT_EQ(1, dialogues_shown);
    click(GUIDE_SIDE_PANEL_X + 80 + 16, 32 + 16);  // the place tool
    ASSERT_EQ(SPAWN_TOOL_PLACE, spawn_tool);
    click(37, 50);
    ASSERT_EQ(1, tilemaps[map].spawn_point_count);
    EXPECT_EQ(32, tilemaps[map].spawn_points[0].x);  // on the grid of 8
    EXPECT_EQ(48, tilemaps[map].spawn_points[0].y);
    EXPECT_STREQ("SPAWN_POINT_000", tilemaps[map].spawn_points[0].name);
    // The place tool keeps no point current.
    EXPECT_EQ(-1, selected_spawn_point);
    // The right button goes back to the select tool; a click on the point
    // makes it current, and its boxes open the pickers.
    click(200, 200, GUIDE_RIGHT);
    ASSERT_EQ(SPAWN_TOOL_SELECT, spawn_tool);
    click(32, 48);
    ASSERT_EQ(0, selected_spawn_point);
    click(40, GUIDE_SPAWN_BOTTOM_Y + 60);  // CURRENT SCRIPT
    ASSERT_EQ(1, spawn_busy);
    click(80 + 200, 48 + 20 + 8 * 1 + 4);  // PLAYER
    EXPECT_EQ(0, spawn_busy);
    EXPECT_STREQ("PLAYER", tilemaps[map].spawn_points[0].script_name);
    click(GUIDE_SIDE_PANEL_X + 40, 110);  // SPAWN POINT TYPE
    ASSERT_EQ(1, spawn_busy);
    click(80 + 200, 48 + 20 + 4);  // ENEMY_START
    EXPECT_STREQ("ENEMY_START", tilemaps[map].spawn_points[0].type_name);
    EXPECT_EQ(1, tilemaps[map].spawn_point_count);
}

// Two points on one spot: a press seen down in fewer than 5 frames makes
// the first current; from the 5th frame the band takes both, and neither is.
TEST_F(EditorGuide, F5AClickOfUnderFiveFramesMakesOneOfTwoPointsOnASpotCurrent)
{
    press_key(KEYCODE_F5);
    double_click_middle(100, 100);
    click(GUIDE_SIDE_PANEL_X + 80 + 16, 32 + 16);  // the place tool
    click(37, 50);
    click(37, 50);
    ASSERT_EQ(2, tilemaps[map].spawn_point_count);
    click(200, 200, GUIDE_RIGHT);  // back to the select tool
    const struct {
        int frames_held, current;
    } presses[] = {{4, 0}, {5, -2}};
    for (const auto &p : presses) {
        click(300, 300, GUIDE_RIGHT);  // clears the selection
        for (int f = 0; f < p.frames_held; f++) frame(32, 48, GUIDE_LEFT);
        frame(32, 48);
        EXPECT_EQ(p.current, selected_spawn_point) << "held for " << p.frames_held << " frames";
    }
}

TEST_F(EditorGuide, F6CreatesAPathWithThePanelsCreateToolAndAddsNodesByClicks)
{
    press_key(KEYCODE_F6);
    double_click_middle(100, 100);
    click(GUIDE_PATH_PANEL_X + 80 + 16, 32 + 16);  // the create-path tool
    click(101, 99);
    ASSERT_EQ(1, path_count);
    EXPECT_STREQ("PATH_0000", paths[0].name);
    EXPECT_EQ(96, paths[0].initial_x);
    EXPECT_EQ(96, paths[0].initial_y);
    click(165, 99);
    EXPECT_EQ(2, paths[0].node_count);
    EXPECT_EQ(64, paths[0].nodes[1].x);
    EXPECT_EQ(0, paths[0].nodes[1].y);
}

TEST_F(EditorGuide, F7DrawsAGateAlongAGridLine)
{
    press_key(KEYCODE_F7);
    // Cells of 8 pixels with a border cell: grid point (x, y) at 8 (x + 1).
    drag({{8 * 3 + 2, 8 * 4 + 2}, {8 * 5 + 2, 8 * 4 + 3}, {8 * 7 + 2, 8 * 4 + 3}});
    ASSERT_EQ(1, tilemaps[map].ai_zone_gate_count);
    const AiZoneGate &g = tilemaps[map].ai_zone_gates[0];
    EXPECT_EQ(2, g.start_x);
    EXPECT_EQ(3, g.start_y);
    EXPECT_EQ(6, g.end_x);
    EXPECT_EQ(3, g.end_y);
}

TEST_F(EditorGuide, F8PlacesAWaypointOnTheGrid)
{
    press_key(KEYCODE_F8);
    click(37, 50);
    ASSERT_EQ(1, tilemaps[map].ai_node_count);
    EXPECT_EQ(32, tilemaps[map].ai_nodes[0].x);
    EXPECT_EQ(48, tilemaps[map].ai_nodes[0].y);
}

TEST_F(EditorGuide, F9JoinsTheCellsOfALeftDragIntoOneGroup)
{
    press_key(KEYCODE_F9);
    drag({{cell(2), cell(2)}, {cell(3), cell(2)}, {cell(4), cell(2)}});
    EXPECT_EQ(BLOCK_GROUP_RIGHT, get_block_group(map, 0, 2, 2));
    EXPECT_EQ(BLOCK_GROUP_LEFT | BLOCK_GROUP_RIGHT, get_block_group(map, 0, 3, 2));
    EXPECT_EQ(BLOCK_GROUP_LEFT, get_block_group(map, 0, 4, 2));
}

TEST_F(EditorGuide, F10TagsTheCellPressedAndPointsItWhereTheDragEnds)
{
    press_key(KEYCODE_F10);
    drag({{cell(4), cell(4)}, {cell(5), cell(4)}, {cell(6), cell(3)}});
    const Tilemap &m = tilemaps[map];
    int at = 4 + m.width * 4;
    EXPECT_EQ(1, m.helper_tags[at]);
    EXPECT_EQ(2, m.helper_dx[at]);
    EXPECT_EQ(-1, m.helper_dy[at]);
}

TEST_F(EditorGuide, F11SetsASliderWhereTheRedBarIsClicked)
{
    press_key(KEYCODE_F11);
    double_click_middle(100, 100);
    click(64 + 160, GUIDE_VERTEX_BOTTOM_Y + 48 + 5);
    EXPECT_FLOAT_EQ(0.5f, vertex_red);
    EXPECT_FLOAT_EQ(1.0f, vertex_green);
}

// The middle double click toggles the panels only with the presses less
// than 20 frames apart.
TEST_F(EditorGuide, TheMiddleDoubleClickCountsTwentyFrames)
{
    press_key(KEYCODE_F4);
    const struct {
        int frames_between, shown;
    } cases[] = {{19, 1}, {20, 0}};
    for (const auto &c : cases) {
        dialogues_shown = 0;
        for (int f = 0; f < 30; f++) frame(100, 100);
        frame(100, 100, GUIDE_MIDDLE);
        for (int f = 1; f < c.frames_between; f++) frame(100, 100);
        frame(100, 100, GUIDE_MIDDLE);
        frame(100, 100);
        EXPECT_EQ(c.shown, dialogues_shown) << c.frames_between << " frames from press to press";
    }
}

// ---- The first instruction of each tileset editor mode

TEST(EditorGuideTilesets, EachModesFirstInstructionSetsTheTile)
{
    TilesetEditorSession s;
    s.open_tileset_with_image(SESSION_IMAGE_TILES);
    const int vh = tileset_view_height;
    struct Case {
        int key;
        const char *what;
        void (*act)(TilesetEditorSession &, int vh);
        bool (*check)(TilesetEditorSession &);
    };
    const Case cases[] = {
        {KEYCODE_F2, "a shape button, then the tile",
         [](TilesetEditorSession &t, int h) {
             t.click(96 + 16, h + 96 + 16);
             t.click(t.tile_x(3), t.tile_y(3));
         },
         [](TilesetEditorSession &t) { return t.tile(3).shape == 1; }},
        {KEYCODE_F3, "the centre square (all sides), then the tile",
         [](TilesetEditorSession &t, int h) {
             t.click(160, h + 112);
             t.click(t.tile_x(3), t.tile_y(3));
         },
         [](TilesetEditorSession &t) { return t.tile(3).solid_sides == 255; }},
        {KEYCODE_F4, "ACCELL X's up arrow, then the tile",
         [](TilesetEditorSession &t, int h) {
             t.click(32 + 16, h + 64 + 16);
             t.click(t.tile_x(3), t.tile_y(3));
         },
         [](TilesetEditorSession &t) { return t.tile(3).accel_x == 1 && t.tile(3).has_stats == 1; }},
        {KEYCODE_F5, "bit 0 of the TOP row, then the tile",
         [](TilesetEditorSession &t, int h) {
             t.click(96 + 12, h + 64 + 6);
             t.click(t.tile_x(3), t.tile_y(3));
         },
         [](TilesetEditorSession &t) { return t.tile(3).vulnerable == 1 && t.tile(3).vulnerability[0] == 1; }},
        {KEYCODE_F6, "a drag from tile 2 to tile 5",
         [](TilesetEditorSession &t, int) {
             t.at(t.tile_x(2), t.tile_y(2), 1);
             t.at(t.tile_x(5), t.tile_y(5), 1);
             t.at(t.tile_x(5), t.tile_y(5), 0);
         },
         [](TilesetEditorSession &t) { return t.tile(2).next_of_kin == 5; }},
        {KEYCODE_F7, "the CURRENT SCRIPT box, SAUCER in the picker, then the tile",
         [](TilesetEditorSession &t, int h) {
             t.click(40, h + 90);
             t.click(80 + 200, 48 + 20 + 8 * 1 + 4);
             t.click(t.tile_x(3), t.tile_y(3));
         },
         [](TilesetEditorSession &t) { return strcmp(t.tile(3).dead_script, "SAUCER") == 0; }},
        {KEYCODE_F8, "a drag over tiles 0 and 1",
         [](TilesetEditorSession &t, int) {
             t.at(t.tile_x(0), t.tile_y(0), 1);
             t.at(t.tile_x(1), t.tile_y(1), 1);
             t.at(t.tile_x(1), t.tile_y(1), 0);
         },
         [](TilesetEditorSession &t) { return t.tile(0).group_links == 2 && t.tile(1).group_links == 8; }},
        {KEYCODE_F9, "a drag over tiles 0 and 1",
         [](TilesetEditorSession &t, int) {
             t.at(t.tile_x(0), t.tile_y(0), 1);
             t.at(t.tile_x(1), t.tile_y(1), 1);
             t.at(t.tile_x(1), t.tile_y(1), 0);
         },
         [](TilesetEditorSession &t) {
             return t.tile(0).family_links == 2 && t.tile(1).family_links == 8 && t.tile(0).family_id == 0 &&
                    t.tile(1).family_id == 0;
         }},
        {KEYCODE_F10, "CONVEYOR, then the tile",
         [](TilesetEditorSession &t, int h) {
             t.click(100, h + 64 + 5);
             t.click(t.tile_x(3), t.tile_y(3));
         },
         [](TilesetEditorSession &t) { return t.tile(3).properties == 1; }},
        {KEYCODE_F11, "the box of bit 0, then the tile",
         [](TilesetEditorSession &t, int h) {
             t.click(20, h + 64 + 20);
             t.click(t.tile_x(3), t.tile_y(3));
         },
         [](TilesetEditorSession &t) { return t.tile(3).collision_mask == 1; }},
        {KEYCODE_F12, "the box of priority 3, then the tile",
         [](TilesetEditorSession &t, int h) {
             t.click(64 * 3 + 20, h + 64 + 20);
             t.click(t.tile_x(3), t.tile_y(3));
         },
         [](TilesetEditorSession &t) { return t.tile(3).priority == 3; }},
    };
    for (const Case &c : cases) {
        s.tap(c.key);
        ASSERT_EQ(c.key - KEYCODE_F2, tileset_editing_mode);
        c.act(s, vh);
        EXPECT_TRUE(c.check(s)) << "F" << (c.key - KEYCODE_F1 + 1) << ": " << c.what;
    }
}

}  // namespace
