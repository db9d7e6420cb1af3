// The spawn point editor driven through the input seam: placing, selecting,
// moving, the pickers and the name field, the parameter table, links,
// duplicates, deleting, the keyboard lock, and a save and reload.

#include "editor/spawn_point_mode.h"
#include "tests/editor/map_mode_fixture.h"
#include "world/tilemap_files.h"

class SpawnPointMode : public MapModeTest {
protected:
    int vw = 0, vh = 0;
    void SetUp() override
    {
        MapModeTest::SetUp();
        open_mode(MAP_MODE_SPAWN_POINT);
        // The tool radios take their size from the icons, which no test loads.
        for (Button &b : buttons)
            if (b.state != BUTTON_FREE && b.group == MODE_BUTTON_GROUP) b.width = b.height = 32;
        vw = editor_view_width, vh = editor_view_height;
    }
    unsigned char step() { return frame(MAP_MODE_SPAWN_POINT); }
    void tap(int x, int y) { click(MAP_MODE_SPAWN_POINT, x, y); }
    SpawnPoint &point(int p) { return tilemaps[map].spawn_points[p]; }
    int count() { return tilemaps[map].spawn_point_count; }
    int add_point(int x, int y) { return create_spawn_point(map, x, y, "P", 16); }
    // A click on a point selects it alone (a band younger than five frames).
    void select(int p)
    {
        tap(point(p).x, point(p).y);
        ASSERT_EQ(p, selected_spawn_point);
    }
    void choose_entry(int k) { tap(picker_entry_x(), picker_entry_y(k)); }
    void choose_list(int k) { tap(80 + 40, 48 + 20 + 8 * k + 4); }
    void table_row(int row, int column) { tap(152 + 152 * column + 20, vh + 32 + 16 * row + 6); }
};

TEST_F(SpawnPointMode, ThePlaceToolSnapsToTheGridAndTheRightButtonEndsIt)
{
    grid = 16;
    tap(vw + 80 + 5, 32 + 5);  // the place tool's radio
    ASSERT_EQ(SPAWN_TOOL_PLACE, spawn_tool);
    tap(37, 50);
    ASSERT_EQ(1, count());
    EXPECT_EQ(32, point(0).x);
    EXPECT_EQ(48, point(0).y);
    EXPECT_STREQ("SPAWN_POINT_000", point(0).name);
    EXPECT_EQ(-1, selected_spawn_point);
    mouse(100, 100, false, true);
    step();
    EXPECT_EQ(SPAWN_TOOL_SELECT, spawn_tool);
}

TEST_F(SpawnPointMode, ClicksSelectOneBandsSelectSeveralAndShiftAdds)
{
    add_point(40, 40), add_point(80, 40), add_point(200, 200);
    select(1);
    // A band of more than five frames takes every point it touches.
    auto band = [&](int x0, int y0, int x1, int y1) {
        for (int i = 0; i <= 6; i++) {
            mouse(x0 + (x1 - x0) * i / 6, y0 + (y1 - y0) * i / 6, true);
            step();
        }
        mouse(x1, y1);
        step();
    };
    band(20, 20, 100, 60);
    EXPECT_EQ(-2, selected_spawn_point);
    EXPECT_EQ(SPAWN_POINT_SELECTED, point(0).selection);
    EXPECT_EQ(SPAWN_POINT_SELECTED, point(1).selection);
    EXPECT_EQ(SPAWN_POINT_NOT_SELECTED, point(2).selection);
    // Shift on a selected point's handle starts a band that adds, not a move.
    key(KEYCODE_LEFT_SHIFT, true);
    band(40, 40, 210, 210);
    key(KEYCODE_LEFT_SHIFT, false);
    EXPECT_EQ(40, point(0).x);
    EXPECT_EQ(SPAWN_POINT_SELECTED, point(0).selection);
    EXPECT_EQ(SPAWN_POINT_SELECTED, point(2).selection);
    // The right button clears the selection.
    mouse(300, 300, false, true);
    step();
    EXPECT_EQ(SPAWN_POINT_NOT_SELECTED, point(0).selection);
}

TEST_F(SpawnPointMode, TheCentreHandleMovesWithSnapAndTheArrowsWithout)
{
    grid = 16;
    add_point(32, 48);
    select(0);
    drag(MAP_MODE_SPAWN_POINT, 32, 48, 32 + 21, 48 + 9);
    EXPECT_EQ(48, point(0).x);
    EXPECT_EQ(48, point(0).y);
    drag(MAP_MODE_SPAWN_POINT, 48 + 32, 48, 48 + 32 + 5, 48 + 30);  // the x arrow
    EXPECT_EQ(53, point(0).x);
    EXPECT_EQ(48, point(0).y);
    drag(MAP_MODE_SPAWN_POINT, 53, 48 + 32, 53 + 30, 48 + 32 + 7);  // the y arrow
    EXPECT_EQ(53, point(0).x);
    EXPECT_EQ(55, point(0).y);
}

TEST_F(SpawnPointMode, PickersSetTheScriptTypeAndParametersAndTheFieldTheName)
{
    add_point(40, 40), add_point(100, 40);
    select(0);
    tap(20, vh + 50);  // the script box
    EXPECT_EQ(1, spawn_busy);
    choose_entry(1);
    EXPECT_EQ(0, spawn_busy);
    EXPECT_STREQ("PLAYER", point(0).script_name);
    EXPECT_EQ(1, point(0).script);
    tap(vw + 40, 110);  // the type box
    choose_entry(0);
    EXPECT_STREQ("ENEMY_START", point(0).type_name);
    EXPECT_EQ(0, point(0).type);

    table_row(0, 0);  // "CREATE NEW PARAMETER"
    ASSERT_EQ(1, point(0).parameter_count);
    EXPECT_STREQ("UNSET", point(0).parameters[0].variable_name);
    table_row(0, 0);
    choose_entry(1);  // TIMER
    table_row(0, 2);
    choose_list(5);   // SPRITES: the list may change
    choose_entry(1);  // SAUCER
    ASSERT_EQ(1, point(0).parameter_count);
    EXPECT_STREQ("TIMER", point(0).parameters[0].variable_name);
    EXPECT_EQ(1, point(0).parameters[0].variable);
    EXPECT_STREQ("SPRITES", point(0).parameters[0].list_name);
    EXPECT_STREQ("SAUCER", point(0).parameters[0].value_name);
    EXPECT_EQ(1, point(0).parameters[0].value);

    // A name another point has: the message, and the field stays open.
    tap(vw + 40, 170);
    ASSERT_EQ(SPAWN_EDIT_NAME, spawn_edit_target);
    key(KEYCODE_DELETE, true);
    step();
    key(KEYCODE_DELETE, false);
    strcpy(spawn_name_edit, point(1).name);
    press_key(MAP_MODE_SPAWN_POINT, KEYCODE_ENTER);
    step();
    EXPECT_EQ(1, spawn_busy);
    EXPECT_GT(spawn_message_timer, 0);
    key(KEYCODE_LEFT_SHIFT, true);
    press_key(MAP_MODE_SPAWN_POINT, KEYCODE_X);
    key(KEYCODE_LEFT_SHIFT, false);
    press_key(MAP_MODE_SPAWN_POINT, KEYCODE_ENTER);
    step();
    EXPECT_EQ(0, spawn_busy);
    EXPECT_EQ(std::string(point(1).name) + "X", point(0).name);
}

TEST_F(SpawnPointMode, RowsAreAddedToTheLimitAndDeletedWithTheScrollbarKept)
{
    add_point(40, 40);
    select(0);
    for (int i = 0; i < 6; i++) table_row(i, 0);
    // Rows past the sixth are below the screen: the sixth row made the
    // scrollbar, and scrolling shows the "CREATE" row.
    EXPECT_EQ(6, point(0).parameter_count);
    ASSERT_TRUE(has_button(PARAM_SCROLLBAR_GROUP, PARAM_SCROLLBAR_ID));
    param_table_scroll = 1;
    table_row(5, 0);
    EXPECT_EQ(7, point(0).parameter_count);
    tap(20, vh + 110);  // DELETE PARAMETER
    EXPECT_EQ(1, param_delete_mode);
    table_row(0, 0);
    EXPECT_EQ(6, point(0).parameter_count);
    EXPECT_EQ(0, param_delete_mode);
    bool beside_first_row = false;
    for (const Button &b : buttons)
        if (b.state != BUTTON_FREE && b.group == PARAM_SCROLLBAR_GROUP && b.id == PARAM_SCROLLBAR_ID)
            beside_first_row = b.x == 608 && b.y == vh + 32 && b.max == 1;
    EXPECT_TRUE(beside_first_row);

    // 255 rows is the limit.
    for (int r = point(0).parameter_count; r < PARAM_ROWS_MAX; r++)
        add_spawn_point_parameter(map, 0, "UNSET", "UNSET", "UNSET");
    step();  // the scrollbar follows the rows
    param_table_scroll = PARAM_ROWS_MAX - 5;
    table_row(5, 0);
    EXPECT_EQ(PARAM_ROWS_MAX, point(0).parameter_count);
}

TEST_F(SpawnPointMode, TheRelativesBoxesLinkParentAndSiblingAndTheRightButtonUnlinks)
{
    add_point(40, 40), add_point(150, 40), add_point(150, 150);
    select(0);
    tap(vw + 40, 240);  // PARENT
    EXPECT_EQ(SPAWN_TOOL_LINK, spawn_tool);
    tap(150, 150);
    EXPECT_EQ(SPAWN_TOOL_SELECT, spawn_tool);
    EXPECT_EQ(point(2).uid, point(0).parent_uid);
    EXPECT_EQ(2, point(0).parent);
    tap(vw + 40, 270);  // NEXT SIBLING
    tap(150, 40);
    EXPECT_EQ(point(1).uid, point(0).next_sibling_uid);
    EXPECT_EQ(0, point(1).prev_sibling);
    // A link click with nothing near does nothing; the right button clears.
    tap(vw + 40, 240);
    mouse(300, 300, false, true);
    step();
    EXPECT_EQ(-1, point(0).parent_uid);
    EXPECT_EQ(point(1).uid, point(0).next_sibling_uid);
    EXPECT_EQ(SPAWN_TOOL_SELECT, spawn_tool);
}

TEST_F(SpawnPointMode, DuplicatesGoFourWaysAndBecomeTheSelection)
{
    add_point(100, 100);
    struct {
        int direction, x, y;
    } cases[] = {{1, 96, 100}, {2, 104, 100}, {3, 100, 104}, {4, 100, 96}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.direction);
        select(0);
        tap(vw + 16 + 32 * c.direction + 10, 330);
        int copy = count() - 1;
        EXPECT_EQ(copy, selected_spawn_point);
        EXPECT_EQ(c.x, point(copy).x);
        EXPECT_EQ(c.y, point(copy).y);
        EXPECT_EQ(SPAWN_POINT_NOT_SELECTED, point(0).selection);
        tap(300, 300);  // deselect
    }
    EXPECT_EQ(5, count());
}

TEST_F(SpawnPointMode, DeleteAndCopyActOnTheCurrentPointOrTheWholeSelection)
{
    grid = 8;
    add_point(40, 40), add_point(80, 40), add_point(120, 40), add_point(300, 300);
    select(3);
    tap(vw + 220, 330);  // the delete box
    EXPECT_EQ(3, count());
    EXPECT_EQ(-1, selected_spawn_point);
    // C with three selected pastes three copies at the mouse, selected.
    for (int p = 0; p < 3; p++) select_spawn_point(map, p);
    selected_spawn_point = commit_spawn_point_selection(map);
    mouse(203, 205);
    press_key(MAP_MODE_SPAWN_POINT, KEYCODE_C);
    ASSERT_EQ(6, count());
    EXPECT_EQ(-2, selected_spawn_point);
    EXPECT_EQ(160, point(3).x);
    EXPECT_EQ(200, point(4).x);
    EXPECT_EQ(200, point(4).y);
    EXPECT_EQ(SPAWN_POINT_NOT_SELECTED, point(0).selection);
    mouse(300, 300);
    press_key(MAP_MODE_SPAWN_POINT, KEYCODE_DELETE);
    EXPECT_EQ(3, count());
    EXPECT_EQ(-1, selected_spawn_point);
    // With one, C makes one copy at the mouse and makes it current.
    select(1);
    mouse(301, 203);
    press_key(MAP_MODE_SPAWN_POINT, KEYCODE_C);
    ASSERT_EQ(4, count());
    EXPECT_EQ(3, selected_spawn_point);
    EXPECT_EQ(296, point(3).x);
    EXPECT_EQ(200, point(3).y);
    press_key(MAP_MODE_SPAWN_POINT, KEYCODE_DELETE);
    EXPECT_EQ(3, count());
}

// While a picker or the name field is open, the tool radios are dead, the
// mode holds the keyboard, and the picker runs (and closes) whatever
// happens to the selection: the sequence must end within a few frames.
TEST_F(SpawnPointMode, TheKeyboardLockEndsWhateverTheSelection)
{
    add_point(40, 40), add_point(100, 100);
    select(0);
    tap(20, vh + 50);  // the script picker
    ASSERT_EQ(1, spawn_busy);
    tap(vw + 80 + 5, 32 + 5);  // the place tool's radio: inactive
    EXPECT_EQ(SPAWN_TOOL_SELECT, spawn_tool);
    EXPECT_EQ(1, step());
    selected_spawn_point = -1;  // the selection goes; the picker stays on its point
    EXPECT_EQ(1, step());
    choose_entry(0);
    EXPECT_EQ(0, step());
    EXPECT_STREQ("ENEMY", point(0).script_name);
    // After it closed the radio works again.
    tap(vw + 80 + 5, 32 + 5);
    EXPECT_EQ(SPAWN_TOOL_PLACE, spawn_tool);

    // The point of an open name field disappears: the field closes.
    tap(vw + 176 + 5, 32 + 5);
    select(1);
    tap(vw + 40, 170);
    ASSERT_EQ(1, spawn_busy);
    delete_spawn_point(map, 1);
    int frames = 0;
    while (step() && frames < 5) frames++;
    EXPECT_LT(frames, 5);
    EXPECT_EQ(0, spawn_busy);
}

TEST_F(SpawnPointMode, TheTableScrollbarGoesWithTheMode)
{
    add_point(40, 40);
    for (int r = 0; r < 7; r++) add_spawn_point_parameter(map, 0, "UNSET", "UNSET", "UNSET");
    select(0);
    tap(20, vh + 110);  // delete mode, then a row: the scrollbar is rebuilt
    table_row(0, 0);
    ASSERT_TRUE(has_button(PARAM_SCROLLBAR_GROUP, PARAM_SCROLLBAR_ID));
    message(MAP_MODE_SPAWN_POINT, MODE_MSG_LEAVE);
    EXPECT_FALSE(has_button(PARAM_SCROLLBAR_GROUP, PARAM_SCROLLBAR_ID));
    EXPECT_FALSE(has_button(MODE_BUTTON_GROUP, 0));
    message(MAP_MODE_SPAWN_POINT, MODE_MSG_ENTER);
    step();  // the point is still current: its table gets the scrollbar again
    ASSERT_TRUE(has_button(PARAM_SCROLLBAR_GROUP, PARAM_SCROLLBAR_ID));
    message(MAP_MODE_SPAWN_POINT, MODE_MSG_SHUTDOWN);
    EXPECT_FALSE(has_button(PARAM_SCROLLBAR_GROUP, PARAM_SCROLLBAR_ID));
}

TEST_F(SpawnPointMode, WhatTheModesMadeSurvivesASaveAndReload)
{
    folder.write_file("proj/tilemaps/README", "");
    strcpy(tilemaps[map].name, "ROUNDTRIP");
    tilemaps[map].changed = 1;
    add_zone(map, 2, 3, 4, 5, 1);
    copy_world_name(tilemaps[map].zones[0].name, "HELLO");
    add_point(40, 40), add_point(100, 40);
    select(0);
    tap(20, vh + 50);
    choose_entry(0);
    table_row(0, 0);
    table_row(0, 0);
    choose_entry(0);  // LAYER
    tap(vw + 40, 270);
    tap(100, 40);  // next sibling
    ASSERT_TRUE(save_tilemap_text(map));
    int back = create_tilemap(false);
    load_tilemap_text("ROUNDTRIP.txt", back);
    const Tilemap &a = tilemaps[map], &b = tilemaps[back];
    ASSERT_EQ(1, b.zone_count);
    EXPECT_STREQ("HELLO", b.zones[0].name);
    EXPECT_STREQ("DANGER", b.zones[0].type_name);
    EXPECT_EQ(a.zones[0].uid, b.zones[0].uid);
    EXPECT_EQ(5, b.zones[0].height);
    ASSERT_EQ(2, b.spawn_point_count);
    for (int p = 0; p < 2; p++) {
        EXPECT_STREQ(a.spawn_points[p].name, b.spawn_points[p].name);
        EXPECT_EQ(a.spawn_points[p].x, b.spawn_points[p].x);
        EXPECT_EQ(a.spawn_points[p].uid, b.spawn_points[p].uid);
        EXPECT_EQ(a.spawn_points[p].next_sibling_uid, b.spawn_points[p].next_sibling_uid);
        EXPECT_STREQ(a.spawn_points[p].script_name, b.spawn_points[p].script_name);
        EXPECT_EQ(a.spawn_points[p].parameter_count, b.spawn_points[p].parameter_count);
    }
    EXPECT_STREQ("ENEMY", b.spawn_points[0].script_name);
    EXPECT_EQ(b.spawn_points[1].uid, b.spawn_points[0].next_sibling_uid);
    ASSERT_EQ(1, b.spawn_points[0].parameter_count);
    EXPECT_STREQ("LAYER", b.spawn_points[0].parameters[0].variable_name);
    EXPECT_EQ(a.next_spawn_point_uid, b.next_spawn_point_uid);
}

// The editor saves a point's selection state with the map: a point selected
// when the editor is left differs from an unselected one in that one byte.
TEST_F(SpawnPointMode, ASelectedPointDiffersInTilemapsDatByItsSelectionByteAlone)
{
    add_point(40, 40), add_point(100, 40);
    ASSERT_TRUE(save_tilemaps_dat());
    const std::string unselected = folder.read_file("proj/tilemaps.dat");
    select(1);
    ASSERT_TRUE(save_tilemaps_dat());
    const std::string selected = folder.read_file("proj/tilemaps.dat");
    ASSERT_EQ(unselected.size(), selected.size());
    std::vector<size_t> differing;
    for (size_t i = 0; i < selected.size(); i++)
        if (selected[i] != unselected[i]) differing.push_back(i);
    // The second point's record ends the file; its selection is 152 bytes in.
    const size_t second_point = selected.size() - SPAWN_POINT_DAT_RECORD_SIZE;
    EXPECT_EQ(std::vector<size_t>{second_point + 152}, differing);
    EXPECT_EQ(SPAWN_POINT_SELECTED, selected[second_point + 152]);
}
