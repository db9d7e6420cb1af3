// The sample game's waves laid out with the editor: its level loaded without
// zones and spawn points, the zone editor and the spawn point editor driven
// through the input seam to place them, and the level saved. The saved file
// is the shipped "game/zentha/tilemaps/LEVEL.TXT"; with
// ARCADE_WRITE_SAMPLE_LEVEL=1 the test writes it there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/input.h"
#include "core/word_lists.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/game_zone_mode.h"
#include "editor/map_editor.h"
#include "editor/map_editor_modes.h"
#include "editor/parameter_picker.h"
#include "editor/simple_gui.h"
#include "editor/spawn_point_mode.h"
#include "render/screen.h"
#include "tests/support/gl_screen.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_file.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"

namespace {

class SampleGameWaves : public ::testing::Test {
protected:
    TempFolder folder{true};
    RawInput feed;
    int map = -1, mode = MAP_MODE_GAME_ZONE, scroll_x = 0, scroll_y = 0, cursor = 183;
    // Half size: the whole 40 by 52 map fits the view beside the panel.
    float zoom = 0.5f;
    int grid = 8;

    void SetUp() override
    {
        open_gl_test_screen();
        load_sample_game_from_sources();
        std::memset(&feed, 0, sizeof feed);
        set_input_feed(&feed);
        reset_key_states();
        reset_mouse_states();
        delete_all_buttons();
        for (int k = 0; k < MAP_MODE_COUNT; k++)
            dispatch_map_editing_mode(k, MODE_MSG_INIT, 0, -1, -1, nullptr, -1, -1, -1, -1.0f, -1, -1, -1);
        for (int m = 0; m < tilemap_count; m++)
            if (strcmp(tilemaps[m].name, "LEVEL") == 0) map = m;
        ASSERT_NE(-1, map);
        // The level as it is before its waves are laid out.
        free_tilemap_zones(map);
        for (int p = tilemaps[map].spawn_point_count - 1; p >= 0; p--) delete_spawn_point(map, p);
        tilemaps[map].next_zone_uid = 0;
        tilemaps[map].next_spawn_point_uid = 0;
    }
    void TearDown() override
    {
        reset_editor_state();
        set_input_feed(nullptr);

        reset_key_states();
        reset_mouse_states();
    }
    void enter(int m)
    {
        for (int k = 0; k < MAP_MODE_COUNT; k++)
            dispatch_map_editing_mode(k, MODE_MSG_LEAVE, 0, -1, -1, nullptr, -1, -1, -1, -1.0f, -1, -1, -1);
        mode = m;
        dispatch_map_editing_mode(m, MODE_MSG_ENTER, 0, -1, -1, nullptr, -1, -1, -1, -1.0f, -1, -1, -1);
        // Buttons take their size from the icons; without the sheets they
        // get the icons' size here.
        for (Button &b : buttons)
            if (b.state != BUTTON_FREE && b.group == MODE_BUTTON_GROUP && b.width == 0) b.width = b.height = 32;
    }
    unsigned char step()
    {
        update_input();
        clear_screen();
        return dispatch_map_editing_mode(mode, MODE_MSG_FRAME, 1, scroll_x, scroll_y, &cursor, map, feed.mouse_x,
                                         feed.mouse_y, zoom, grid, 0, 0);
    }
    void mouse(int x, int y, bool left = false)
    {
        feed.mouse_x = x, feed.mouse_y = y;
        feed.mouse_buttons = left ? 1 : 0;
    }
    void tap(int x, int y)
    {
        mouse(x, y, true);
        step();
        mouse(x, y);
        step();
    }
    void drag(int x0, int y0, int x1, int y1)
    {
        for (int i = 0; i <= 6; i++) {
            mouse(x0 + (x1 - x0) * i / 6, y0 + (y1 - y0) * i / 6, true);
            step();
        }
        mouse(x1, y1);
        step();
    }
    void type_key(int code, bool shifted)
    {
        feed.key_down[KEYCODE_LEFT_SHIFT] = shifted ? 1 : 0;
        feed.key_down[code] = 1;
        step();
        feed.key_down[code] = 0;
        step();
        feed.key_down[KEYCODE_LEFT_SHIFT] = 0;
    }
    // Screen position of a cell's centre and of a map pixel.
    int cell(int c, int scroll) const { return (int)((c - scroll) * 16 * zoom) + 4; }
    int pixel(int w, int scroll) const { return (int)((w - scroll * 16) * zoom); }

    // The open picker's entry of its list, by name.
    void pick(const char *list, const char *entry)
    {
        int first = 0, end = 0;
        get_parameter_list_range(list, &first, &end);
        int j = -1;
        for (int k = first; k < end; k++)
            if (strcmp(get_parameter_entry_name(k), entry) == 0) j = k - first;
        ASSERT_NE(-1, j) << list << " " << entry;
        // Presses below the entry scrollbar's knob scroll one row each.
        for (int k = 0; k < 400 && j - picker_entry_scroll >= PICKER_ROWS - 1; k++) tap(80 + 464 + 8, 48 + 16 + 360);
        int row = j - picker_entry_scroll;
        ASSERT_GE(row, 0);
        ASSERT_LT(row, PICKER_ROWS - 1);
        tap(80 + 200, 48 + 20 + 8 * row + 4);
    }
    // The open picker's list column: a list, or "NUMBER" after the lists.
    void pick_list(const char *list)
    {
        int c = strcmp(list, "NUMBER") == 0 ? get_parameter_list_count() : find_parameter_list(list);
        ASSERT_NE(-1, c);
        ASSERT_LT(c - picker_list_scroll, PICKER_ROWS - 1) << "the list column would need scrolling";
        tap(80 + 40, 48 + 20 + 8 * (c - picker_list_scroll) + 4);
    }
    // The number pad: digits, then ACCEPT.
    void pick_number(const char *digits)
    {
        for (const char *d = digits; *d; d++) tap(80 + 210 + 12 * (*d - '0') + 5, 48 + 64);
        tap(80 + 430, 48 + 96);
    }

    // ---- The zone editor
    int vw() const { return editor_view_width; }
    void zone_band(int x0, int y0, int x1, int y1)
    {
        drag(cell(x0, scroll_x), cell(y0, scroll_y), cell(x1, scroll_x), cell(y1, scroll_y));
    }
    void select_zone_at(int x, int y)
    {
        tap(pixel(x * 16 + 4, scroll_x), pixel(y * 16 + 4, scroll_y));
        ASSERT_EQ(1, zone_selection_active);
    }
    void type_selected_zone(const char *type)
    {
        tap(vw() + 30, 128 + 10);
        ASSERT_EQ(1, zone_dialog_open);
        pick("ZONE_TYPES", type);
        ASSERT_EQ(0, zone_dialog_open);
    }
    // Below and right of the map, away from every zone and handle.
    void deselect_zone() { tap(cell(44, scroll_x), cell(57, scroll_y)); }

    // ---- The spawn point editor
    int vh() const { return editor_view_height; }
    void rename_current(const char *name)
    {
        tap(vw() + 40, 170);
        ASSERT_EQ(SPAWN_EDIT_NAME, spawn_edit_target);
        type_key(KEYCODE_DELETE, false);
        for (const char *c = name; *c; c++) {
            if (*c >= 'A' && *c <= 'Z') type_key(KEYCODE_A + (*c - 'A'), true);
            else type_key(*c == '0' ? KEYCODE_0 : KEYCODE_1 + (*c - '1'), false);
        }
        type_key(KEYCODE_ENTER, false);
        step();
        ASSERT_EQ(0, spawn_busy) << spawn_name_edit;
    }
    void add_parameter(const char *variable, const char *list, const char *value)
    {
        int row = param_row_count;
        ASSERT_LT(row, 5);
        int y = vh() + 32 + 16 * row + 6;
        tap(152 + 20, y);  // "CREATE NEW PARAMETER"
        tap(152 + 20, y);
        pick("VARIABLE", variable);
        tap(304 + 20, y);
        pick_list(list);
        if (strcmp(list, "NUMBER") == 0) pick_number(value);
        else pick(list, value);
        ASSERT_EQ(0, spawn_busy);
    }
};

TEST_F(SampleGameWaves, TheEditorLaysOutTheShippedLevel)
{
    // The zones: the play area, the two danger strips along the walls and
    // the bonus pocket. The play area is drawn one cell in from the corner
    // the strip shares with it, so that each zone's corner circle selects
    // it alone, and pulled out to the corner last.
    enter(MAP_MODE_GAME_ZONE);
    zone_band(1, 1, 39, 51);
    select_zone_at(1, 1);
    type_selected_zone("PLAY_AREA");
    deselect_zone();
    zone_band(3, 51, 0, 0);
    select_zone_at(0, 0);
    type_selected_zone("DANGER");
    deselect_zone();
    zone_band(39, 51, 36, 0);
    select_zone_at(36, 0);
    type_selected_zone("DANGER");
    deselect_zone();
    zone_band(17, 13, 22, 15);
    select_zone_at(17, 13);
    type_selected_zone("BONUS");
    deselect_zone();
    select_zone_at(1, 1);
    ASSERT_EQ(0, selected_zone);
    scroll_x = scroll_y = -1;  // the top-left handle pulled to the map's corner
    drag(pixel(8, scroll_x), pixel(8, scroll_y), 2, 2);
    scroll_x = scroll_y = 0;
    deselect_zone();
    ASSERT_EQ(4, tilemaps[map].zone_count);

    // The enemy starts: one placed and set up, then duplicated to the right
    // (each copy the next sibling of the one before) and moved 120 pixels on.
    enter(MAP_MODE_SPAWN_POINT);
    tap(vw() + 80 + 5, 32 + 5);  // the place tool
    ASSERT_EQ(SPAWN_TOOL_PLACE, spawn_tool);
    tap(pixel(80, 0), pixel(8, 0));
    tap(vw() + 176 + 5, 32 + 5);  // select and move
    tap(pixel(80, 0), pixel(8, 0));
    ASSERT_EQ(0, selected_spawn_point);
    tap(20, vh() + 50);
    pick("SCRIPTS", "ENEMY");
    tap(vw() + 40, 110);
    pick("SPAWN_POINT_TYPES", "ENEMY_START");
    add_parameter("LAYER", "NUMBER", "1");
    rename_current("ENEMY000");
    for (int k = 1; k < 5; k++) {
        tap(vw() + 16 + 32 * 2 + 10, 330);  // duplicate to the right
        ASSERT_EQ(k, selected_spawn_point);
        int x = tilemaps[map].spawn_points[k].x;
        drag(pixel(x, 0), pixel(8, 0), pixel(x + 116, 0), pixel(8, 0));
    }
    // The pickup start in the bonus zone, on its own.
    tap(vw() + 80 + 5, 32 + 5);
    tap(pixel(320, 0), pixel(232, 0));
    tap(vw() + 176 + 5, 32 + 5);
    tap(pixel(320, 0), pixel(232, 0));
    ASSERT_EQ(5, selected_spawn_point);
    tap(vw() + 40, 110);
    pick("SPAWN_POINT_TYPES", "PICKUP_START");
    add_parameter("SPRITE", "SPRITES", "BULLET[SET][8][16][4][8]");
    add_parameter("TIMER", "NUMBER", "0");
    rename_current("PICKUP000");

    ASSERT_TRUE(save_tilemap_text(map));
    // The save replaces the file it was loaded from, whatever the case of
    // its extension.
    std::string saved = folder.read_file("zentha/tilemaps/LEVEL.txt");
    if (saved.empty()) saved = folder.read_file("zentha/tilemaps/LEVEL.TXT");
    ASSERT_FALSE(saved.empty());
    const char *write = getenv("ARCADE_WRITE_SAMPLE_LEVEL");
    if (write && strcmp(write, "1") == 0) {
        std::ofstream out(source_path("game/zentha/tilemaps/LEVEL.TXT"), std::ios::binary);
        out << saved;
        return;
    }
    EXPECT_EQ(read_whole_file(committed_game_path("zentha/tilemaps/LEVEL.TXT")), saved);
}

}  // namespace
