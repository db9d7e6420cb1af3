// The game zone editor driven through the input seam: bands, selecting,
// moving, the eight handles, the picker, deleting and the grid dialog.
#include "editor/game_zone_mode.h"
#include "editor/zone_grid_dialog.h"
#include "tests/editor/map_mode_fixture.h"

namespace {

class GameZoneMode : public MapModeTest {
protected:
    void SetUp() override
    {
        MapModeTest::SetUp();
        open_mode(MAP_MODE_GAME_ZONE);
    }
    // Screen centre of a cell at 16-pixel cells.
    static int at(int cell) { return cell * 16 + 8; }
    unsigned char step() { return frame(MAP_MODE_GAME_ZONE); }
    void band(int x0, int y0, int x1, int y1) { drag(MAP_MODE_GAME_ZONE, at(x0), at(y0), at(x1), at(y1)); }
    void select_zone(int zone)
    {
        const Zone &z = tilemaps[map].zones[zone];
        click(MAP_MODE_GAME_ZONE, (z.x - scroll_x) * 16 + 4, (z.y - scroll_y) * 16 + 4);
        ASSERT_EQ(1, zone_selection_active);
        ASSERT_EQ(zone, selected_zone);
    }
    static void expect_zone(const Zone &z, int x, int y, int w, int h)
    {
        EXPECT_EQ(x, z.x);
        EXPECT_EQ(y, z.y);
        EXPECT_EQ(w, z.width);
        EXPECT_EQ(h, z.height);
    }
};

TEST_F(GameZoneMode, BandsMakeUnsetZonesClippedToTheMap)
{
    band(2, 3, 5, 4);
    band(9, 9, 7, 6);  // drawn up and to the left
    ASSERT_EQ(2, tilemaps[map].zone_count);
    expect_zone(tilemaps[map].zones[0], 2, 3, 4, 2);
    EXPECT_STREQ("UNSET", tilemaps[map].zones[0].type_name);
    EXPECT_EQ(-1, tilemaps[map].zones[0].type);
    expect_zone(tilemaps[map].zones[1], 7, 6, 3, 4);

    scroll_x = -3, scroll_y = -2;  // the band starts left of and above the map
    band(0, 0, 4, 3);
    expect_zone(tilemaps[map].zones[2], 0, 0, 2, 2);
    scroll_x = 30, scroll_y = 25;  // wholly right of and below the 40 by 30 map
    band(15, 10, 17, 12);
    expect_zone(tilemaps[map].zones[3], 39, 29, 1, 1);
}

// The panel starts at x = 384: the view's last column is cell 23.
TEST_F(GameZoneMode, ABandLetGoOverThePanelEndsThereAtTheViewsEdge)
{
    mouse(at(20), at(2), true);
    step();
    mouse(500, at(5), true);
    step();
    mouse(500, at(5), false);
    step();
    ASSERT_EQ(1, tilemaps[map].zone_count);
    expect_zone(tilemaps[map].zones[0], 20, 2, 4, 4);
    mouse(at(3), at(3));  // back over the view with the button up
    step();
    EXPECT_EQ(1, tilemaps[map].zone_count);

    // A band held while the mode is left is dropped, not finished later.
    mouse(at(5), at(5), true);
    step();
    message(MAP_MODE_GAME_ZONE, MODE_MSG_LEAVE);
    message(MAP_MODE_GAME_ZONE, MODE_MSG_ENTER);
    mouse(at(8), at(8));
    step();
    EXPECT_EQ(1, tilemaps[map].zone_count);
}

TEST_F(GameZoneMode, TheCornerCircleSelectsAndAPressAwayDeselects)
{
    add_zone(map, 10, 10, 4, 3, -1);
    click(MAP_MODE_GAME_ZONE, at(2), at(2));  // no zone: a band of one cell
    EXPECT_EQ(2, tilemaps[map].zone_count);
    EXPECT_EQ(0, zone_selection_active);
    select_zone(0);
    // Hovering the right edge asks for its pointer (from the next frame on:
    // the pointer is stored before the handles are tested).
    mouse(at(14), at(11));
    step();
    step();
    EXPECT_EQ(178, cursor);
    click(MAP_MODE_GAME_ZONE, at(20), at(20));
    EXPECT_EQ(0, zone_selection_active);
    EXPECT_EQ(-1, selected_zone);
    EXPECT_EQ(2, tilemaps[map].zone_count);  // the press that deselects makes no zone

    // The circle of a zone in the map's last column reaches past the map:
    // a press there, on the black, chooses it too.
    add_zone(map, 39, 10, 1, 1, -1);
    scroll_x = 30;
    click(MAP_MODE_GAME_ZONE, 9 * 16 + 24, 10 * 16 + 8);
    EXPECT_EQ(1, zone_selection_active);
    EXPECT_EQ(2, selected_zone);
    EXPECT_EQ(3, tilemaps[map].zone_count);
}

TEST_F(GameZoneMode, TheBodyMovesTheZoneByWholeCells)
{
    add_zone(map, 10, 10, 4, 3, -1);
    select_zone(0);
    drag(MAP_MODE_GAME_ZONE, at(11), at(11), at(14), at(12));
    expect_zone(tilemaps[map].zones[0], 13, 11, 4, 3);
    // Dragged past the map's corner, it is cut back to the map.
    scroll_x = scroll_y = -5;
    drag(MAP_MODE_GAME_ZONE, at(19), at(17), at(3), at(3));
    expect_zone(tilemaps[map].zones[0], 0, 0, 1, 1);
}

// The left edge holds a zone at 0 while the mouse goes on: dragged 4 cells
// past it and back, the zone rests 4 cells right of its start, cut by 4.
TEST_F(GameZoneMode, AZoneDraggedPastTheLeftEdgeAndBackRestsFurtherRight)
{
    add_zone(map, 2, 10, 6, 3, -1);
    scroll_x = -5;  // the map's left edge in the view
    select_zone(0);
    for (int cell : {3, 1, -1, -3, 0, 3}) {
        mouse(at(cell - scroll_x), at(11), true);
        frame(MAP_MODE_GAME_ZONE);
    }
    mouse(at(3 - scroll_x), at(11), false);
    frame(MAP_MODE_GAME_ZONE);
    expect_zone(tilemaps[map].zones[0], 6, 10, 2, 3);
}

TEST_F(GameZoneMode, EachHandleMovesItsEdgesAndNeverLeavesLessThanACell)
{
    struct Case {
        const char *name;
        int press_x, press_y, to_x, to_y;
        int x, y, w, h;
    } cases[] = {
        // The zone is (10, 10) 4 by 3: its handles lie just outside it.
        {"right", 14, 11, 17, 11, 10, 10, 7, 3},
        {"left", 9, 11, 7, 11, 8, 10, 6, 3},
        {"top", 11, 9, 11, 6, 10, 7, 4, 6},
        {"bottom", 11, 13, 11, 15, 10, 10, 4, 5},
        {"top-left", 9, 9, 8, 8, 9, 9, 5, 4},
        {"top-right", 14, 9, 15, 8, 10, 9, 5, 4},
        {"bottom-right", 14, 13, 16, 14, 10, 10, 6, 4},
        {"bottom-left", 9, 13, 6, 14, 7, 10, 7, 4},
        // The right edge dragged to cell 7 leaves one cell at x = 6.
        {"right past the left edge", 14, 11, 7, 11, 6, 10, 1, 3},
        {"bottom past the top edge", 11, 13, 11, 5, 10, 4, 4, 1},
        {"left past the right edge", 9, 11, 20, 11, 13, 10, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        free_tilemap_zones(map);
        add_zone(map, 10, 10, 4, 3, -1);
        scroll_x = scroll_y = 0;
        select_zone(0);
        drag(MAP_MODE_GAME_ZONE, at(c.press_x), at(c.press_y), at(c.to_x), at(c.to_y));
        expect_zone(tilemaps[map].zones[0], c.x, c.y, c.w, c.h);
        click(MAP_MODE_GAME_ZONE, at(22), at(25));  // deselect
    }
    // A left edge dragged off the map's left side stops at column 0.
    free_tilemap_zones(map);
    add_zone(map, 2, 2, 4, 3, -1);
    select_zone(0);
    scroll_x = -4;
    drag(MAP_MODE_GAME_ZONE, at(1 + 4), at(3), at(0), at(3));
    expect_zone(tilemaps[map].zones[0], 0, 2, 6, 3);
    // A right edge dragged past the map's right side stops at it.
    free_tilemap_zones(map);
    scroll_x = 0;
    add_zone(map, 30, 2, 4, 3, -1);
    scroll_x = 20;
    select_zone(0);
    drag(MAP_MODE_GAME_ZONE, at(14), at(3), at(23), at(3));
    expect_zone(tilemaps[map].zones[0], 30, 2, 10, 3);
}

TEST_F(GameZoneMode, ThePickerNamesAndTypesTheZoneAndHoldsTheKeyboard)
{
    add_zone(map, 3, 3, 4, 3, -1);
    select_zone(0);
    int vw = editor_view_width;
    click(MAP_MODE_GAME_ZONE, vw + 30, 96 + 10);
    EXPECT_EQ(1, zone_dialog_open);
    mouse(0, 0);
    EXPECT_EQ(1, step());
    click(MAP_MODE_GAME_ZONE, picker_entry_x(), picker_entry_y(1));
    EXPECT_EQ(0, zone_dialog_open);
    EXPECT_STREQ("WORLD", tilemaps[map].zones[0].name);
    EXPECT_EQ(1, tilemaps[map].zones[0].name_index);

    click(MAP_MODE_GAME_ZONE, vw + 30, 128 + 10);
    EXPECT_EQ(1, step());
    click(MAP_MODE_GAME_ZONE, picker_entry_x(), picker_entry_y(2));
    EXPECT_STREQ("PLAY_AREA", tilemaps[map].zones[0].type_name);
    EXPECT_EQ(2, tilemaps[map].zones[0].type);
    EXPECT_EQ(0, step());
    // The closing click acted nowhere else: the zone is still selected.
    EXPECT_EQ(1, zone_selection_active);
}

TEST_F(GameZoneMode, DeleteRemovesTheSelectedZoneOnly)
{
    add_zone(map, 3, 3, 4, 3, -1);
    add_zone(map, 20, 3, 4, 3, -1);
    mouse(at(20), at(20));
    press_key(MAP_MODE_GAME_ZONE, KEYCODE_DELETE);
    EXPECT_EQ(2, tilemaps[map].zone_count);
    select_zone(1);
    mouse(at(20), at(20));
    press_key(MAP_MODE_GAME_ZONE, KEYCODE_DELETE);
    ASSERT_EQ(1, tilemaps[map].zone_count);
    EXPECT_EQ(3, tilemaps[map].zones[0].x);
    EXPECT_EQ(0, zone_selection_active);
    EXPECT_EQ(-1, selected_zone);
    // The panel's delete box does the same.
    select_zone(0);
    click(MAP_MODE_GAME_ZONE, editor_view_width + 30, 192 + 10);
    EXPECT_EQ(0, tilemaps[map].zone_count);
    EXPECT_EQ(0, zone_selection_active);
}

TEST_F(GameZoneMode, ZonesOverlappingAScrolledViewAreDrawn)
{
    add_zone(map, 6, 1, 3, 2, -1);
    scroll_x = 5, scroll_y = 0;
    mouse(300, 300);
    step();
    // The outline's left edge at screen x 16, green without a selection.
    Rgb edge = read_screen_pixel(16, 16 + 20);
    EXPECT_EQ(0, edge.r);
    EXPECT_EQ(255, edge.g);
    EXPECT_EQ(0, edge.b);
}

class ZoneGridDialog : public GameZoneMode {
protected:
    // The dialog's top-left corner.
    static const int X = 128, Y = 128;
    void open_dialog()
    {
        click(MAP_MODE_GAME_ZONE, editor_view_width + 20, 64 + 10);
        ASSERT_EQ(1, zone_dialog_open);
        ASSERT_EQ(1, zone_grid_dialog);
    }
    void press(int x, int y) { click(MAP_MODE_GAME_ZONE, x, y); }
};

TEST_F(ZoneGridDialog, FillsTheMapStepByStepAndHoldsTheKeyboardThroughout)
{
    map = make_map(100, 50);
    room_width = 40, room_height = 26;
    add_zone(map, 1, 1, 1, 1, -1);
    open_dialog();
    EXPECT_EQ(1, step());  // step 0: the room size
    EXPECT_EQ(40, zone_grid_width);
    EXPECT_EQ(26, zone_grid_height);
    press(X + 10, Y + 32 + 10);  // YES, overwrite
    EXPECT_EQ(2, zone_grid_step);
    press(X + 64 + 10, Y + 96 + 10);  // ACCEPT the size
    for (int i = 0; i < 4; i++) press(X + 224 + 5, Y + 32 + 5);
    for (int i = 0; i < 2; i++) press(X + 224 + 5, Y + 64 + 5);
    EXPECT_EQ(4, zone_grid_gap_x);
    EXPECT_EQ(2, zone_grid_gap_y);
    press(X + 64 + 10, Y + 96 + 10);  // ACCEPT the gaps: the offset is half of them
    EXPECT_EQ(2, zone_grid_offset_x);
    EXPECT_EQ(1, zone_grid_offset_y);
    EXPECT_EQ(4, zone_grid_step);
    press(X + 64 + 10, Y + 96 + 10);
    // Escape and a press on the map do nothing: the dialog goes on.
    key(KEYCODE_ESCAPE, true);
    EXPECT_EQ(1, step());
    key(KEYCODE_ESCAPE, false);
    press(at(2), at(2));
    EXPECT_EQ(5, zone_grid_step);
    press(X + 128 + 10, Y + 32 + 10);  // NO partial zones
    EXPECT_EQ(0, zone_grid_partial);
    mouse(X + 10, Y + 40 + 8 * 1 + 2);  // over DANGER
    EXPECT_EQ(1, step());
    EXPECT_EQ(1, zone_grid_type);
    press(X + 10, Y + 40 + 8 + 2);
    EXPECT_EQ(0, zone_dialog_open);
    ASSERT_EQ(2, tilemaps[map].zone_count);
    expect_zone(tilemaps[map].zones[0], 2, 1, 40, 26);
    expect_zone(tilemaps[map].zones[1], 46, 1, 40, 26);
    EXPECT_STREQ("DANGER", tilemaps[map].zones[1].type_name);
}

TEST_F(ZoneGridDialog, ARoomLargerThanTheMapIsClampedAndNoBoundGoesBelowZero)
{
    room_width = 200, room_height = 300;
    open_dialog();
    step();
    EXPECT_EQ(40, zone_grid_width);
    EXPECT_EQ(30, zone_grid_height);
    press(X + 128 + 10, Y + 32 + 10);                            // NO, keep the zones
    for (int i = 0; i < 3; i++) press(X + 224 + 5, Y + 32 + 5);  // the size cannot grow
    EXPECT_EQ(40, zone_grid_width);
    press(X + 64 + 10, Y + 96 + 10);
    for (int i = 0; i < 3; i++) press(X + 224 + 5, Y + 64 + 5);  // nor the gaps
    for (int i = 0; i < 3; i++) press(X + 5, Y + 32 + 5);
    EXPECT_EQ(0, zone_grid_gap_x);
    EXPECT_EQ(0, zone_grid_gap_y);
    press(X + 64 + 10, Y + 96 + 10);
    press(X + 224 + 5, Y + 32 + 5);  // nor the offset
    press(X + 5, Y + 64 + 5);
    EXPECT_EQ(0, zone_grid_offset_x);
    EXPECT_EQ(0, zone_grid_offset_y);
    press(X + 64 + 10, Y + 96 + 10);
    press(X + 10, Y + 32 + 10);  // YES partial zones
    press(X + 10, Y + 40 + 2);   // BONUS
    ASSERT_EQ(1, tilemaps[map].zone_count);
    expect_zone(tilemaps[map].zones[0], 0, 0, 40, 30);
    EXPECT_EQ(0, tilemaps[map].zones[0].type);
}

}  // namespace
