// The sample game's tileset ROCKS made with the tileset editor: from tiles
// reset to their defaults, every property is set through the modes' controls
// (input fed frame by frame) and the saved text file must be the one the
// game ships. ARCADE_UPDATE_SAMPLE_TILESET=1 writes it into game/ instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/log.h"
#include "core/word_lists.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/parameter_picker.h"
#include "editor/simple_gui.h"
#include "editor/tileset_editor.h"
#include "tests/support/gl_screen.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/tileset_editor_session.h"
#include "world/tileset_files.h"
#include "world/world_state.h"

#define LEFT 1
#define RIGHT 2

// The picker's place on the screen and its rows.
#define PICKER_X 80
#define PICKER_Y 48

class RocksByEditor : public ::testing::Test {
protected:
    TempFolder folder{true};
    RawInput feed;
    int rocks = -1;
    int vh = 0;

    void SetUp() override
    {
        open_gl_test_screen();
        make_editor_icon_sheets(folder);
        load_sample_game_from_sources();
        ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
        load_editor_icons();
        rocks = get_parameter_value("TILESETS", "ROCKS");
        ASSERT_GE(rocks, 0);
        std::memset(&feed, 0, sizeof feed);
        set_input_feed(&feed);
        reset_key_states();
        reset_mouse_states();
        delete_all_buttons();
        vh = tileset_view_height;
    }
    void TearDown() override
    {
        reset_editor_state();
        set_input_feed(nullptr);
        reset_world_state();
        clear_parameter_lists();
    }

    void at(int x, int y, int buttons = 0)
    {
        feed.mouse_x = x, feed.mouse_y = y, feed.mouse_buttons = buttons;
        update_input();
        run_tileset_editor(0, -1);
    }
    void click(int x, int y, int buttons = LEFT) { at(x, y, buttons), at(x, y, 0); }
    void tap(int key)
    {
        feed.key_down[key] = 1;
        at(feed.mouse_x, feed.mouse_y);
        feed.key_down[key] = 0;
        at(feed.mouse_x, feed.mouse_y);
    }
    void paint(int tile, int buttons = LEFT) { click((tile % 8) * 16 + 8, (tile / 8) * 16 + 8, buttons); }
    Tile &tile(int n) { return get_tileset(rocks)->tiles[n]; }

    void choose_shape(int shape)
    {
        static const int UPPER[17] = {0, 4, 5, 10, 11, 12, 13, 15, 19, 17, 21, 24, 23, 26, 27, 30, 31};
        static const int LOWER[17] = {1, 2, 3, 6, 7, 8, 9, 14, 18, 16, 20, 22, 25, 28, 29, 32, 33};
        for (int i = 0; i < 17; i++) {
            if (UPPER[i] == shape) click(96 + 32 * i + 16, vh + 64 + 16);
            if (LOWER[i] == shape) click(96 + 32 * i + 16, vh + 96 + 16);
        }
    }
    // Presses a statistics spinner until a tile written with the mode's
    // values carries the wanted value (one step a frame at most while held).
    void spin_to(int spinner_x, int32_t Tile::*field, int wanted, int scratch_tile)
    {
        for (int guard = 0; guard < 200; guard++) {
            paint(scratch_tile);
            int left = wanted - tile(scratch_tile).*field;
            if (left == 0) return;
            int x = spinner_x + (left > 0 ? 32 : 0) + 16;
            int frames = abs(left) > 12 ? abs(left) : 1;
            for (int f = 0; f < frames; f++) at(x, vh + 64 + 16, LEFT);
            at(x, vh + 64 + 16, 0);
        }
        FAIL() << "the spinner did not reach " << wanted;
    }
    void toggle_property(int bit) { click((bit / 8) * 208 + 100, vh + 64 + (bit % 8) * 12 + 5); }
    // An entry of the open picker's entry column, scrolled to with its first
    // letter when it lies beyond the first screen.
    void pick_entry(const char *list, const char *entry)
    {
        int first = -1, end = -1;
        get_parameter_list_range(list, &first, &end);
        int index = find_parameter_entry(list, entry) - first;
        ASSERT_GE(index, 0) << entry;
        if (index > 43) {
            // The entry column's scrollbar: its knob dragged down until the
            // entry is twenty rows from the top.
            int n = end - first, wanted = index - 20, drag = 0;
            float per_pixel = (float)(n - 44) / (368 - 32);
            while ((int)(drag * per_pixel) < wanted) drag++;
            int bar_x = PICKER_X + 464 + 8, knob_y = PICKER_Y + 16 + 8;
            at(bar_x, knob_y, LEFT);
            at(bar_x, knob_y + drag, LEFT);
            at(bar_x, knob_y + drag, 0);
        }
        int scroll = picker_entry_scroll;
        ASSERT_LE(scroll, index);
        ASSERT_LT(index - scroll, 44);
        click(PICKER_X + 220, PICKER_Y + 20 + 8 * (index - scroll) + 4);
    }
    void pick_number(int number)
    {
        int lists = get_parameter_list_count();
        ASSERT_LE(lists, 44);
        click(PICKER_X + 90, PICKER_Y + 20 + 8 * lists + 4);  // the NUMBER line under the lists
        char digits[16];
        snprintf(digits, sizeof digits, "%d", number);
        for (const char *d = digits; *d; d++) click(PICKER_X + 215 + 12 * (*d - '0'), PICKER_Y + 64);
        click(PICKER_X + 430, PICKER_Y + 96);  // ACCEPT
    }
};

TEST_F(RocksByEditor, TheShippedTilesetIsWhatTheEditorMakes)
{
    // Every tile back to its defaults: opening grows the tiles to the image.
    set_tile_count(rocks, 0);
    run_tileset_editor(1, rocks);
    ASSERT_EQ(16, get_tileset(rocks)->tile_count);
    at(0, 0);

    // Block shapes.
    const int shapes[16] = {0, 1, 4, 5, 10, 11, 25, 26, 24, 1, 1, 0, 0, 25, 1, 2};
    for (int shape : {1, 2, 4, 5, 10, 11, 24, 25, 26}) {
        choose_shape(shape);
        for (int n = 0; n < 16; n++)
            if (shapes[n] == shape) paint(n);
    }
    // Solid sides: all round for the solid tiles, only downwards for the ledge.
    tap(KEYCODE_F3);
    click(160, vh + 112);
    for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 10, 13, 14, 15}) paint(n);
    click(160, vh + 112);
    click(150, vh + 136);
    paint(8);
    // Collision mask: every bit, dragged across the eight boxes.
    tap(KEYCODE_F11);
    at(10, vh + 90, LEFT);
    for (int bit = 1; bit < 8; bit++) at(64 * bit + 10, vh + 90, LEFT);
    at(500, vh + 90, 0);
    for (int n = 1; n <= 15; n++)
        if (n != 11 && n != 12) paint(n);
    // Boolean properties, one bit per tile.
    tap(KEYCODE_F10);
    const struct {
        int tile, bit;
    } properties[] = {{2, 20}, {4, 20}, {5, 20}, {3, 21}, {9, 0}, {10, 2}, {11, 3}, {12, 16}, {13, 10}};
    for (const auto &p : properties) {
        paint(0, RIGHT);  // a plain tile: no bits
        toggle_property(p.bit);
        paint(p.tile);
    }
    // Statistics: the conveyor and the slippery floor.
    tap(KEYCODE_F4);
    spin_to(192, &Tile::convey_x, 512, 9);
    paint(0, RIGHT);
    spin_to(480, &Tile::friction, 98, 10);
    // The breakable block: damage types 0 and 2 on one row, back to the
    // empty tile when destroyed, the explosion script with its score.
    tap(KEYCODE_F5);
    at(0, 0);
    click(590, vh + 140);  // one row
    at(0, 0);
    click(96 + 12, vh + 70);
    click(96 + 48 + 12, vh + 70);
    paint(14);
    tap(KEYCODE_F6);
    at((14 % 8) * 16 + 8, (14 / 8) * 16 + 8, LEFT);
    at(8, 8, LEFT);
    at(8, 8, 0);
    tap(KEYCODE_F7);
    click(60, vh + 100);
    pick_entry("SCRIPTS", "EXPLOSION");
    click(200, vh + 72);  // a new parameter
    click(200, vh + 72);
    pick_entry("VARIABLE", "SCORE");
    click(350, vh + 72);
    ASSERT_EQ(1, tileset_mode_busy);
    pick_number(50);
    ASSERT_EQ(0, tileset_mode_busy);
    paint(14);
    tap(KEYCODE_ESCAPE);

    Tile &block = tile(14);
    EXPECT_EQ(1, block.vulnerable);
    EXPECT_EQ(5, block.vulnerability[0]);
    EXPECT_EQ(0, block.next_of_kin);
    EXPECT_EQ(get_parameter_value("SCRIPTS", "EXPLOSION"), block.dead_script_index);
    ASSERT_EQ(1, block.parameter_count);
    EXPECT_EQ(get_parameter_value("VARIABLE", "SCORE"), block.parameters[0].variable);
    EXPECT_EQ(50, block.parameters[0].value);
    EXPECT_EQ(512, tile(9).convey_x);
    EXPECT_EQ(98, tile(10).friction);
    EXPECT_EQ(SIDE_DOWN, tile(8).solid_sides);

    ASSERT_TRUE(save_tileset_text(rocks));
    std::string made = folder.read_file("zentha/tilesets/ROCKS.TXT");
    const char *update = getenv("ARCADE_UPDATE_SAMPLE_TILESET");
    if (update && strcmp(update, "1") == 0) {
        std::ofstream(source_path("game/zentha/tilesets/ROCKS.TXT"), std::ios::binary) << made;
        return;
    }
    std::ifstream shipped_file(committed_game_path("zentha/tilesets/ROCKS.TXT"), std::ios::binary);
    std::string shipped((std::istreambuf_iterator<char>(shipped_file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(shipped, made);
}
