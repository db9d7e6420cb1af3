// A path, waypoint or AI zone editing mode driven frame by frame through the input seam on the
// real OpenGL screen, in a project "proj" of a temporary folder with the
// word lists the modes name.
#pragma once
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstring>
#include <string>

#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/map_editor_modes.h"
#include "editor/simple_gui.h"
#include "render/render_state.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"
#include "world/paths.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"
#include "world/world_state.h"

static const char *MAP_MODE_TEST_LISTS =
    "#PARAMETER LIST NAME = PATHS\n#PARAMETER LIST SIZE = 1\nSWOOP = 0\n\n"
    "#PARAMETER LIST NAME = AI_NODE_TYPES\n#PARAMETER LIST SIZE = 2\nPATROL = 0\nCOVER = 1\n\n"
    "#PARAMETER LIST NAME = LOCATION_TYPES\n#PARAMETER LIST SIZE = 2\nDOOR = 0\nROOF = 1\n\n"
    "#END_OF_PARAMETER_LIST\n";

enum { MOUSE_LEFT = 1, MOUSE_RIGHT = 2 };

typedef unsigned char (*ModeHandler)(int message, unsigned char shown, int *cursor, int scroll_x, int scroll_y,
                                     int tilemap, int mouse_x, int mouse_y, float zoom, int grid);

class PathModeTest : public ::testing::Test {
protected:
    TempFolder folder;
    RawInput feed;
    ModeHandler handler = nullptr;
    int map = -1;
    int cursor = 183;
    unsigned char shown = 1;
    int scroll_x = 0, scroll_y = 0;
    float zoom = 1.0f;
    int grid = 8;

    void SetUp() override
    {
        open_gl_test_screen();
        strcpy(project_name, "proj");
        folder.write_file("proj/gpl_list_size.txt", "3\n");
        folder.write_file("proj/global_parameter_list.txt", MAP_MODE_TEST_LISTS);
        clear_parameter_lists();
        load_parameter_lists();
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        std::memset(&feed, 0, sizeof feed);
        set_input_feed(&feed);
        reset_key_states();
        reset_mouse_states();
        reset_editor_state();
        reset_world_state();
        map = create_tilemap(true);
        make_icon_sheet();
    }
    void TearDown() override
    {
        if (handler) handler(MODE_MSG_SHUTDOWN, 0, nullptr, -1, -1, -1, -1, -1, -1.0f, -1);
        reset_editor_state();
        set_input_feed(nullptr);
        reset_render_state();
        reset_world_state();
        clear_parameter_lists();
    }

    // A plain grey sheet of 16 by 16 icons of 32 pixels, so that the
    // panels' buttons have their real size.
    void make_icon_sheet()
    {
        BITMAP *sheet = create_bitmap_ex(24, 16 * EDITOR_ICON_SIZE, 16 * EDITOR_ICON_SIZE);
        clear_to_color(sheet, makecol24(64, 64, 64));
        std::string path = folder.path() + "/icons.bmp";
        save_bitmap(path.c_str(), sheet, nullptr);
        destroy_bitmap(sheet);
        editor_icons = add_sprite_set(path.c_str());
        cut_sprite_set_into_grid(editor_icons, "ICON", EDITOR_ICON_SIZE, EDITOR_ICON_SIZE, 0, 0);
    }

    // The opening of the map editor and the mode key.
    void open_mode(ModeHandler mode)
    {
        handler = mode;
        handler(MODE_MSG_INIT, 0, nullptr, -1, -1, -1, -1, -1, -1.0f, -1);
        handler(MODE_MSG_ENTER, 0, nullptr, -1, -1, -1, -1, -1, -1.0f, -1);
    }
    // One logic step: the input as given, then the mode's frame on a
    // cleared screen. The mode's result.
    unsigned char frame(int x, int y, int mouse = 0)
    {
        feed.mouse_x = x;
        feed.mouse_y = y;
        feed.mouse_buttons = mouse;
        update_input();
        clear_screen();
        cursor = 183;
        return handler(MODE_MSG_FRAME, shown, &cursor, scroll_x, scroll_y, map, x, y, zoom, grid);
    }
    // A press and a release of the mouse button at one place.
    void click(int x, int y, int mouse = MOUSE_LEFT)
    {
        frame(x, y, mouse);
        frame(x, y, 0);
    }
    // A press, held while the mouse moves in steps to the end, then a
    // release there.
    void drag(int x0, int y0, int x1, int y1, int steps = 8)
    {
        for (int i = 0; i <= steps; i++) frame(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, MOUSE_LEFT);
        frame(x1, y1, 0);
    }
    // The map saved as its text file and read back into a new map: the new
    // map's index.
    int reload_map()
    {
        folder.write_file("proj/tilemaps/.keep", "");
        if (!save_tilemap_text(map)) return -1;
        std::string file_name = std::string(tilemaps[map].name) + ".txt";
        int again = create_tilemap(false);
        load_tilemap_text(file_name.c_str(), again);
        return again;
    }
    void hold_key(int code, bool down) { feed.key_down[code] = down ? 1 : 0; }
    // A key pressed for one frame at the mouse position.
    void tap_key(int code, int x = 0, int y = 0)
    {
        hold_key(code, true);
        frame(x, y);
        hold_key(code, false);
        frame(x, y);
    }
};
