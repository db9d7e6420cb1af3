// The tile mode driven through the map editor frame by frame: painting,
// stamping, filling, copying and pasting checked on the map's planes, the
// size spinners, the tileset picker's hold on the keyboard, and a save and
// reload of what was drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/map_editor_shell.h"
#include "editor/simple_gui.h"
#include "editor/tile_mode.h"
#include "render/screen.h"
#include "tests/support/editor_map.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"
#include "world/world_state.h"

class TileMode : public ::testing::Test {
protected:
    TempFolder folder;
    EditorInput input;
    int map = -1;
    void SetUp() override
    {
        open_gl_test_screen();
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        strcpy(project_name, "proj");
        folder.write_file("proj/gpl_list_size.txt", "2\n");
        folder.write_file("proj/global_parameter_list.txt",
                          "#PARAMETER LIST NAME = TILEMAPS\n#PARAMETER LIST SIZE = 1\nLEVEL = 0\n"
                          "#PARAMETER LIST NAME = TILESETS\n#PARAMETER LIST SIZE = 2\n"
                          "TEST_TILES = 0\nOTHER_TILES = 1\n#END_OF_PARAMETER_LIST\n");
        clear_parameter_lists();
        load_parameter_lists();
        reset_world_state();
        reset_editor_state();
        reset_key_states();
        reset_mouse_states();
        room_height = 30;
        input.step();
        map = make_test_map(2, 30, 20, true);
        program_mode = PROGRAM_MODE_TILEMAP_EDITOR;
        run_map_editor(1, map);
        press(KEYCODE_F3);
    }
    void TearDown() override
    {
        send_to_all_map_editing_modes(MODE_MSG_SHUTDOWN);
        reset_editor_state();
        set_input_feed(nullptr);
        reset_world_state();
        clear_parameter_lists();
    }
    void frame(std::initializer_list<int> keys = {})
    {
        input.clear_keys();
        for (int k : keys) input.raw.key_down[k] = 1;
        input.step();
        run_map_editor(0, -1);
    }
    void press(int key)
    {
        frame({key});
        frame();
    }
    // The mouse over cell (x, y) of the view at 16-pixel cells.
    void move_to_cell(int x, int y)
    {
        input.raw.mouse_x = x * 16 + 5;
        input.raw.mouse_y = y * 16 + 5;
    }
    void click_cell(int x, int y, int button = 1)
    {
        move_to_cell(x, y);
        input.raw.mouse_buttons = button;
        frame();
        input.raw.mouse_buttons = 0;
        frame();
    }
    void click_at(int x, int y)
    {
        input.raw.mouse_x = x, input.raw.mouse_y = y;
        input.raw.mouse_buttons = 1;
        frame();
        input.raw.mouse_buttons = 0;
        frame();
    }
    void right_drag(int x0, int y0, int x1, int y1)
    {
        move_to_cell(x0, y0);
        input.raw.mouse_buttons = 2;
        frame();
        move_to_cell(x1, y1);
        frame();
        input.raw.mouse_buttons = 0;
        frame();
    }
    void set_brush(int w, int h, std::initializer_list<int> tiles)
    {
        free(tile_brush);
        tile_brush = (int16_t *)malloc(sizeof(int16_t) * tiles.size());
        int i = 0;
        for (int t : tiles) tile_brush[i++] = (int16_t)t;
        brush_width = w, brush_height = h;
    }
    // Graphic buttons without an icon sheet get their 32 by 32 box by hand.
    static void size_mode_buttons()
    {
        for (Button &b : buttons)
            if (b.state != BUTTON_FREE && b.group == MODE_BUTTON_GROUP) b.width = b.height = 32;
    }
};

TEST_F(TileMode, PaintingWithTheLeftButtonWritesTheBrushIntoTheEditingLayer)
{
    set_brush(1, 1, {7});
    editing_layer = 1;
    move_to_cell(3, 4);
    input.raw.mouse_buttons = 1;
    frame();
    move_to_cell(4, 4);
    frame();
    move_to_cell(6, 5);
    frame();
    input.raw.mouse_buttons = 0;
    frame();
    EXPECT_EQ(7, get_tile(map, 1, 3, 4));
    EXPECT_EQ(7, get_tile(map, 1, 4, 4));
    EXPECT_EQ(7, get_tile(map, 1, 6, 5));
    EXPECT_EQ(0, get_tile(map, 1, 5, 4));
    EXPECT_EQ(0, get_tile(map, 0, 3, 4));
    // Scrolled: the mouse's cell is the view's cell plus the scroll.
    view_scroll_x = 10, view_scroll_y = 2;
    click_cell(1, 1);
    EXPECT_EQ(7, get_tile(map, 1, 11, 3));
}

TEST_F(TileMode, PasteModesAndBlocksHangingOverEveryEdge)
{
    set_tile(map, 0, 1, 0, 9);
    set_brush(2, 2, {3, 0, 4, 5});  // column 0: 3, 0; column 1: 4, 5
    paste_mode = PASTE_NON_ZERO;
    click_cell(0, 0);
    EXPECT_EQ(3, get_tile(map, 0, 0, 0));
    EXPECT_EQ(0, get_tile(map, 0, 0, 1));
    EXPECT_EQ(4, get_tile(map, 0, 1, 0));
    EXPECT_EQ(5, get_tile(map, 0, 1, 1));
    paste_mode = PASTE_INTO_EMPTY;
    set_brush(2, 2, {8, 8, 8, 8});
    click_cell(0, 0);
    EXPECT_EQ(3, get_tile(map, 0, 0, 0));
    EXPECT_EQ(8, get_tile(map, 0, 0, 1));
    paste_mode = PASTE_ALL;
    // Over the left and top edges, then the right and bottom ones: only
    // cells inside the map change, and nothing past them is touched.
    set_brush(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    view_scroll_x = -1, view_scroll_y = -1;
    click_cell(0, 0);
    EXPECT_EQ(5, get_tile(map, 0, 0, 0));
    EXPECT_EQ(9, get_tile(map, 0, 1, 1));
    view_scroll_x = 20, view_scroll_y = 10;
    click_cell(9, 9);
    EXPECT_EQ(1, get_tile(map, 0, 29, 19));
    EXPECT_EQ(0, get_tile(map, 0, 28, 18));
    EXPECT_EQ(0, get_tile(map, 1, 0, 0));
}

TEST_F(TileMode, GridStampFallsOnBrushCellsPhasedByThePress)
{
    set_brush(3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    tile_tool = TILE_TOOL_GRID_STAMP;
    int x, y;
    move_to_cell(4, 4);
    input.raw.mouse_buttons = 1;
    frame();
    EXPECT_EQ(4, stamp_anchor[0]);
    EXPECT_EQ(1, get_tile(map, 0, 2, 2));
    EXPECT_EQ(1, get_tile(map, 0, 4, 4));
    EXPECT_EQ(0, get_tile(map, 0, 5, 5));
    move_to_cell(6, 4);
    frame();
    input.raw.mouse_buttons = 0;
    frame();
    EXPECT_EQ(1, get_tile(map, 0, 5, 2));
    EXPECT_EQ(1, get_tile(map, 0, 7, 4));
    EXPECT_EQ(0, get_tile(map, 0, 8, 4));
    // Corners at x with x + 4 a multiple of 3, on both sides of zero.
    struct Corner {
        int x, corner;
    };
    for (Corner c : {Corner{2, 2}, Corner{7, 5}, Corner{8, 8}, Corner{-1, -1}, Corner{-2, -4}}) {
        get_stamp_corner(c.x, 4, &x, &y);
        EXPECT_EQ(c.corner, x) << c.x;
        EXPECT_EQ(2, y);
    }
}

TEST_F(TileMode, FloodFillFillsTheRegionWithTheBrushPatternAndNotFromOutside)
{
    for (int y = 0; y < 20; y++) set_tile(map, 0, 10, y, 6);  // a wall at x = 10
    set_brush(2, 1, {1, 2});
    tile_tool = TILE_TOOL_FLOOD_FILL;
    click_cell(3, 3);
    for (int x = 0; x < 10; x++) EXPECT_EQ(1 + (x + 3) % 2, get_tile(map, 0, x, 7)) << x;
    EXPECT_EQ(6, get_tile(map, 0, 10, 7));
    EXPECT_EQ(0, get_tile(map, 0, 11, 7));
    view_scroll_x = -5;
    click_cell(2, 2);  // cell (-3, 2): outside, nothing starts
    EXPECT_EQ(0, get_tile(map, 0, 11, 7));
}

TEST_F(TileMode, RightDragCopiesABlockIntoTheBrushClippedToTheMap)
{
    for (int x = 0; x < 30; x++)
        for (int y = 0; y < 20; y++) set_tile(map, 0, x, y, 1 + (x + 2 * y) % 15);
    right_drag(10, 10, 7, 12);
    EXPECT_EQ(0, copying);
    EXPECT_EQ(4, brush_width);
    EXPECT_EQ(3, brush_height);
    EXPECT_EQ(get_tile(map, 0, 7, 10), tile_brush[0]);
    EXPECT_EQ(current_tile, tile_brush[0]);
    EXPECT_EQ(get_tile(map, 0, 10, 12), tile_brush[2 + 3 * 3]);
    // Past the left and top edges: what lies inside the map.
    view_scroll_x = -3, view_scroll_y = -3;
    right_drag(0, 0, 5, 4);
    EXPECT_EQ(3, brush_width);
    EXPECT_EQ(2, brush_height);
    EXPECT_EQ(get_tile(map, 0, 0, 0), tile_brush[0]);
    // Started right of the map: the single cell (0, 0).
    view_scroll_x = 25, view_scroll_y = 0;
    right_drag(6, 2, 2, 3);
    EXPECT_EQ(1, brush_width);
    EXPECT_EQ(1, brush_height);
    EXPECT_EQ(get_tile(map, 0, 0, 0), tile_brush[0]);
    int x, y, w, h;
    get_copy_block(-10, -10, -5, -5, 30, 20, &x, &y, &w, &h);
    EXPECT_EQ(0, x + y);
    EXPECT_EQ(1, w * h);
    // Then pasted as a whole block.
    view_scroll_x = 0, view_scroll_y = 0;
    right_drag(1, 1, 2, 2);
    click_cell(20, 15);
    EXPECT_EQ(get_tile(map, 0, 1, 1), get_tile(map, 0, 20, 15));
    EXPECT_EQ(get_tile(map, 0, 2, 2), get_tile(map, 0, 21, 16));
}

TEST_F(TileMode, WAndSStepThroughTheTilesetAndWrap)
{
    current_tile = 15;
    press(KEYCODE_W);
    EXPECT_EQ(0, current_tile);
    press(KEYCODE_S);
    EXPECT_EQ(15, current_tile);
    EXPECT_EQ(15, tile_brush[0]);
    EXPECT_EQ(1, brush_width * brush_height);
    tilemaps[map].tileset = -1;
    press(KEYCODE_W);
    EXPECT_EQ(0, current_tile);
}

TEST_F(TileMode, SpinnersResizeTheMapAndRefusePastTheCap)
{
    dialogues_shown = 1;
    frame();
    size_mode_buttons();
    int vw = screen_width - TILE_PANEL_WIDTH;
    click_at(vw + 208 + 4, 32 + 4);  // width + 1
    EXPECT_EQ(31, tilemaps[map].width);
    click_at(vw + 48 + 4, 96 + 4);  // layers - 1
    EXPECT_EQ(1, tilemaps[map].layers);
    click_at(vw + 48 + 4, 96 + 4);  // not below one
    EXPECT_EQ(1, tilemaps[map].layers);
    frame();
    EXPECT_EQ(1, spin_layers);
    // A step past the cells a map may hold (4096 x 4096 x 1 is the most, and
    // the spinners stop at 4096): a second layer is refused with its
    // message, the map kept.
    ASSERT_TRUE(resize_tilemap(map, 4096 - 31, 4096 - 20, 0));
    set_tile(map, 0, 3, 3, 9);
    clear_recorded_messages();
    click_at(vw + 208 + 4, 96 + 4);  // layers + 1
    EXPECT_EQ(4096, tilemaps[map].width);
    EXPECT_EQ(4096, tilemaps[map].height);
    EXPECT_EQ(1, tilemaps[map].layers);
    EXPECT_EQ(9, get_tile(map, 0, 3, 3));
    EXPECT_EQ(1u, get_recorded_messages().size());
}

TEST_F(TileMode, PanelRowsChooseToolsAndModes)
{
    dialogues_shown = 1;
    frame();
    int vw = screen_width - TILE_PANEL_WIDTH;
    click_at(vw + 48 + 64 * 2 + 10, 300);
    EXPECT_EQ(TILE_TOOL_FLOOD_FILL, tile_tool);
    click_at(vw + 48 + 64 + 10, 270);
    EXPECT_EQ(PASTE_NON_ZERO, paste_mode);
    click_at(vw + 48 + 10, 230);
    EXPECT_EQ(0, tile_icon_choice);
    // The rows meet at y 256, 288 and 320: a click on a shared line is one
    // row's, the lower one, and never opens the picker from the tool row.
    click_at(vw + 48 + 64 * 2 + 10, 256);
    EXPECT_EQ(PASTE_INTO_EMPTY, paste_mode);
    EXPECT_EQ(0, tile_icon_choice);
    click_at(vw + 48 + 10, 288);
    EXPECT_EQ(TILE_TOOL_PAINT, tile_tool);
    EXPECT_EQ(PASTE_INTO_EMPTY, paste_mode);
    // A click on the panel paints nothing.
    set_brush(1, 1, {4});
    tile_tool = TILE_TOOL_PAINT;
    click_at(vw + 10, 100);
    for (int x = 0; x < 30; x++) EXPECT_EQ(0, get_tile(map, 0, x, 100 / 16));
    click_at(vw + 48 + 64 * 2 + 10, 320);
    EXPECT_EQ(TILE_TOOL_PAINT, tile_tool);
    EXPECT_EQ(1, tileset_picker_open);
}

TEST_F(TileMode, PickerHoldsTheKeysAndSpinnersUntilATilesetIsChosen)
{
    dialogues_shown = 1;
    set_brush(1, 1, {4});
    frame();
    size_mode_buttons();
    int vw = screen_width - TILE_PANEL_WIDTH;
    click_at(vw + 100, 330);  // the tileset box
    EXPECT_EQ(1, tileset_picker_open);
    frame();
    // Escape, the mode keys and the cursors do nothing while it is open.
    frame({KEYCODE_ESCAPE});
    frame();
    press(KEYCODE_F5);
    frame({KEYCODE_RIGHT});
    EXPECT_EQ(PROGRAM_MODE_TILEMAP_EDITOR, program_mode);
    EXPECT_EQ(MAP_MODE_TILEMAP, map_editing_mode);
    EXPECT_EQ(0, view_scroll_x);
    // The width spinner lies under the picker: its click does nothing.
    click_at(vw + 208 + 4, 32 + 4);
    EXPECT_EQ(30, tilemaps[map].width);
    EXPECT_EQ(1, tileset_picker_open);
    // The second entry of TILESETS (OTHER_TILES), at row 1 of the entries.
    make_test_tileset();
    click_at(80 + 200, 48 + 20 + 8 + 4);
    EXPECT_EQ(0, tileset_picker_open);
    EXPECT_STREQ("OTHER_TILES", tilemaps[map].default_tileset_name);
    EXPECT_EQ(1, tilemaps[map].tileset);
    // The closing click painted nothing, and Escape works again at once.
    EXPECT_EQ(0, get_tile(map, 0, (80 + 200) / 16, (48 + 32) / 16));
    frame({KEYCODE_ESCAPE});
    EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);
}

TEST_F(TileMode, LeavingTheModeDeletesItsButtonsAndReEnteringMakesThem)
{
    dialogues_shown = 1;
    frame();
    EXPECT_TRUE(has_button(MODE_BUTTON_GROUP, 0));
    EXPECT_EQ(screen_width - TILE_PANEL_WIDTH, editor_view_width);
    press(KEYCODE_F3);
    EXPECT_TRUE(has_button(MODE_BUTTON_GROUP, 0));
    press(KEYCODE_F4);
    EXPECT_FALSE(has_button(MODE_BUTTON_GROUP, 0));
    press(KEYCODE_F3);
    dialogues_shown = 0;
    frame();
    EXPECT_EQ(640, editor_view_width);
    frame({KEYCODE_ESCAPE});
    EXPECT_FALSE(has_button(MODE_BUTTON_GROUP, 0));
    EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);
}

TEST_F(TileMode, WhatWasDrawnSurvivesASaveAndReload)
{
    set_brush(2, 1, {5, 6});
    click_cell(2, 3);
    editing_layer = 1;
    set_brush(1, 1, {11});
    click_cell(29, 19);
    snprintf(tilemaps[map].name, sizeof tilemaps[map].name, "%s", "LEVEL");
    folder.write_file("proj/tilemaps/README", "");
    ASSERT_TRUE(save_tilemap_text(map));
    int copy = create_tilemap(false);
    load_tilemap_text("LEVEL.txt", copy);
    ASSERT_EQ(30, tilemaps[copy].width);
    ASSERT_EQ(2, tilemaps[copy].layers);
    for (int l = 0; l < 2; l++)
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 30; x++)
                ASSERT_EQ(get_tile(map, l, x, y), get_tile(copy, l, x, y)) << l << " " << x << " " << y;
    EXPECT_EQ(5, get_tile(copy, 0, 2, 3));
    EXPECT_EQ(6, get_tile(copy, 0, 3, 3));
    EXPECT_EQ(11, get_tile(copy, 1, 29, 19));
}
