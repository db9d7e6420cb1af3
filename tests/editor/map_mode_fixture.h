// Map editing modes driven frame by frame through the input seam on a map
// built in code, with the word lists their pickers choose from.
#pragma once
#include <cstring>

#include "core/input.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/map_editor_modes.h"
#include "editor/simple_gui.h"
#include "render/screen.h"
#include "tests/support/gl_screen.h"
#include "tests/world/tilemap_fixture.h"

class MapModeTest : public TilemapTest {
protected:
    RawInput feed;
    int map = -1;
    int scroll_x = 0, scroll_y = 0, grid = 8, cursor = 183;
    float zoom = 1.0f;
    unsigned char shown = 1;

    void SetUp() override
    {
        TilemapTest::SetUp();
        open_software_test_screen();
        load_word_lists("TEXT:HELLO,WORLD;ZONE_TYPES:BONUS,DANGER,PLAY_AREA;"
                        "SCRIPTS:ENEMY,PLAYER;VARIABLE:LAYER,TIMER,SPRITE;"
                        "SPAWN_POINT_TYPES:ENEMY_START,PICKUP_START;SPRITES:SHIP,SAUCER");
        std::memset(&feed, 0, sizeof feed);
        set_input_feed(&feed);
        reset_key_states();
        reset_mouse_states();
        reset_editor_state();
        map = make_map(40, 30);
    }
    void TearDown() override
    {
        reset_editor_state();
        set_input_feed(nullptr);

        reset_key_states();
        reset_mouse_states();
        TilemapTest::TearDown();
    }
    // The input of the next frame.
    void mouse(int x, int y, bool left = false, bool right = false)
    {
        feed.mouse_x = x, feed.mouse_y = y;
        feed.mouse_buttons = (left ? 1 : 0) | (right ? 2 : 0);
    }
    void key(int code, bool down) { feed.key_down[code] = down ? 1 : 0; }
    // One frame of a mode, as the shell sends it.
    unsigned char frame(int mode)
    {
        update_input();
        clear_screen();
        cursor = 183;
        return dispatch_map_editing_mode(mode, MODE_MSG_FRAME, shown, scroll_x, scroll_y, &cursor, map, feed.mouse_x,
                                         feed.mouse_y, zoom, grid, 0, 0);
    }
    void message(int mode, int msg)
    {
        dispatch_map_editing_mode(mode, msg, 0, -1, -1, nullptr, -1, -1, -1, -1.0f, -1, -1, -1);
    }
    // Opens the mode as the shell does: every mode initialised, this one entered.
    void open_mode(int mode)
    {
        for (int m = 0; m < MAP_MODE_COUNT; m++) message(m, MODE_MSG_INIT);
        message(mode, MODE_MSG_ENTER);
    }
    // A click: a frame with the button down, then one with it up.
    void click(int mode, int x, int y)
    {
        mouse(x, y, true);
        frame(mode);
        mouse(x, y, false);
        frame(mode);
    }
    void drag(int mode, int x0, int y0, int x1, int y1)
    {
        mouse(x0, y0, true);
        frame(mode);
        mouse((x0 + x1) / 2, (y0 + y1) / 2, true);
        frame(mode);
        mouse(x1, y1, true);
        frame(mode);
        mouse(x1, y1, false);
        frame(mode);
    }
    void press_key(int mode, int code)
    {
        key(code, true);
        frame(mode);
        key(code, false);
        frame(mode);
    }
    // Screen position of entry k of the open picker's list (picker at 80, 48).
    static int picker_entry_x() { return 80 + 200; }
    static int picker_entry_y(int k) { return 48 + 20 + 8 * k + 4; }
};
