// The block grouping, helper tag and vertex colour modes driven frame by
// frame through the input seam, as the map editor shell calls them: a
// 20 x 12 map of two layers without tileset (16-pixel cells), the OpenGL
// screen under Xvfb, and an icon sheet made by ImageMagick whose frames
// each have a colour of their own.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/simple_gui.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "tests/support/gl_screen.h"
#include "tests/support/image_magick.h"
#include "tests/support/temp_folder.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"
#include "world/world_state.h"

#define TEST_CELL 16

// The colour of an icon of the test sheet: every frame that the three
// modes draw is a solid square of its own colour; the rest is mask.
inline Rgb test_icon_colour(int frame)
{
    if (frame >= 224 && frame <= 239) return Rgb{16 * (frame - 224), 255, 0};
    if (frame == 240) return Rgb{255, 255, 0};
    if (frame >= 160 && frame <= 173) return Rgb{0, 16 * (frame - 160), 255};
    return Rgb{-1, -1, -1};
}

class PanelModeTest : public ::testing::Test {
protected:
    TempFolder folder;
    RawInput feed;
    int map = -1;
    int mode = MAP_MODE_BLOCK_GROUPING;
    int scroll_x = 0, scroll_y = 0;
    float zoom = 1.0f;
    unsigned char shown = 1;
    int cursor = EDITOR_CURSOR_FRAME;

    void SetUp() override
    {
        open_gl_test_screen();
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        strcpy(project_name, "proj");
        load_from_datfiles = 0;
        folder.write_file("proj/tilemaps/.keep", "");
        reset_world_state();
        map = create_tilemap(true);
        ASSERT_TRUE(allocate_tilemap_planes(map, 2, 20, 12));
        strcpy(tilemaps[map].name, "CAVE");
        std::memset(&feed, 0, sizeof feed);
        set_input_feed(&feed);
        reset_mouse_states();
        reset_key_states();
        reset_editor_state();
    }
    void TearDown() override
    {
        reset_editor_state();
        set_input_feed(nullptr);
        reset_world_state();

        strcpy(project_name, "zentha");
    }

    unsigned char send(int message)
    {
        return dispatch_map_editing_mode(mode, message, 0, -1, -1, nullptr, -1, -1, -1, -1.0f, -1, -1, -1);
    }
    // INIT to the mode, as at the opening of the map editor, then ENTER.
    void open_mode(int which)
    {
        mode = which;
        EXPECT_EQ(0, send(MODE_MSG_INIT));
        EXPECT_EQ(0, send(MODE_MSG_ENTER));
        give_buttons_boxes();
    }
    // Without a loaded sheet the graphic buttons have no size: they get the
    // icons' box by hand.
    static void give_buttons_boxes()
    {
        for (Button &b : buttons)
            if (b.state != BUTTON_FREE && b.group == MODE_BUTTON_GROUP && b.width == 0)
                b.width = b.height = EDITOR_ICON_SIZE;
    }
    // One frame: the mouse at (x, y) with the buttons (bit 0 left, 1 right),
    // the wheel turned by wheel.
    unsigned char frame(int x, int y, int mouse_buttons, int wheel = 0)
    {
        feed.mouse_x = x;
        feed.mouse_y = y;
        feed.mouse_buttons = mouse_buttons;
        feed.mouse_z += wheel;
        update_input();
        clear_screen();
        return dispatch_map_editing_mode(mode, MODE_MSG_FRAME, shown, scroll_x, scroll_y, &cursor, map, x, y, zoom,
                                         grid_size, editing_layer, 0);
    }
    // The screen position of the middle of a map cell at zoom 1.
    int at_x(int cell) const { return (cell - scroll_x) * TEST_CELL + TEST_CELL / 2; }
    int at_y(int cell) const { return (cell - scroll_y) * TEST_CELL + TEST_CELL / 2; }
    // Left button held over each cell in turn, then released on the last.
    void drag_cells(std::initializer_list<std::pair<int, int>> cells, int button = 1)
    {
        int x = 0, y = 0;
        for (auto c : cells) {
            x = at_x(c.first), y = at_y(c.second);
            frame(x, y, button);
        }
        frame(x, y, 0);
    }
    void click(int x, int y, int button = 1)
    {
        frame(x, y, button);
        frame(x, y, 0);
    }
    long cell(int layer, int x, int y) const
    {
        const Tilemap &m = tilemaps[map];
        return x + (long)m.width * (y + (long)m.height * layer);
    }
    // The map saved to its text file and read back into a new record.
    int save_and_reload()
    {
        EXPECT_TRUE(save_tilemap_text(map));
        int again = create_tilemap(false);
        load_tilemap_text("CAVE.txt", again);
        return again;
    }
    // The test sheet cut into the editor's icons.
    void load_test_icons()
    {
        std::string arguments = "-size 512x512 xc:magenta";
        for (int f = 0; f < EDITOR_ICON_COUNT; f++) {
            Rgb c = test_icon_colour(f);
            if (c.r < 0) continue;
            int x = (f % 16) * 32, y = (f / 16) * 32;
            arguments += " -fill 'rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) +
                         ")' -draw 'rectangle " + std::to_string(x) + "," + std::to_string(y) + " " +
                         std::to_string(x + 31) + "," + std::to_string(y + 31) + "'";
        }
        ASSERT_TRUE(make_image(arguments + " -type TrueColor", "BMP3", "icons.bmp"))
            << "ImageMagick's convert is needed (tools/install_packages.sh)";
        editor_icons = add_sprite_set("icons.bmp");
        cut_sprite_set_into_grid(editor_icons, "ICON", EDITOR_ICON_SIZE, EDITOR_ICON_SIZE, 0, 0);
        ASSERT_TRUE(is_valid_sprite_frame(editor_icons, 240));
    }
    // Some pixel within two of (x, y) has the colour, give or take the
    // rounding of the colour (lines may land a pixel off on another
    // rasteriser).
    static bool colour_near(int x, int y, Rgb c)
    {
        for (int dy = -2; dy <= 2; dy++)
            for (int dx = -2; dx <= 2; dx++) {
                Rgb p = read_screen_pixel(x + dx, y + dy);
                if (std::abs(p.r - c.r) <= 2 && std::abs(p.g - c.g) <= 2 && std::abs(p.b - c.b) <= 2) return true;
            }
        return false;
    }
    static bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};
