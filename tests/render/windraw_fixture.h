// Shared set-up of the window drawing tests: the OpenGL test screen, one
// sprite sheet of four 8 by 8 frames, one window over the whole screen, and
// entities queued into its layer lists by hand.
#pragma once
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <allegro.h>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/log.h"
#include "render/render_state.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "runtime/entities.h"
#include "runtime/windows.h"
#include "tests/support/entity_slots.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"

namespace windraw_test {

const Rgb BLACK{0, 0, 0}, WHITE{255, 255, 255}, RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, YELLOW{255, 255, 0},
    CYAN{0, 255, 255};

struct Box {
    int left, top, right, bottom;
    bool operator==(const Box &o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
inline std::ostream &operator<<(std::ostream &out, const Box &b)
{
    return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

inline void expect_pixel(int x, int y, Rgb expected)
{
    Rgb p = read_screen_pixel(x, y);
    EXPECT_TRUE(p.r == expected.r && p.g == expected.g && p.b == expected.b)
        << "pixel (" << x << ", " << y << ") is " << p.r << " " << p.g << " " << p.b << ", not " << expected.r << " "
        << expected.g << " " << expected.b;
}

// The lit pixels inside a box as their bounding rectangle; false when none.
inline bool lit_bounds(int x0, int y0, int x1, int y1, Box *box)
{
    return ::lit_bounds(x0, y0, x1, y1, &box->left, &box->top, &box->right, &box->bottom);
}

// A 32 by 8 sheet cut into four 8 by 8 frames with handles at (4, 4):
// 0 quadrants red, green (top) and blue, white (bottom); 1 yellow; 2 a cyan
// 4 by 4 centre in the mask colour; 3 a white left half, the right half
// masked.
inline int make_windraw_sheet(TempFolder &folder)
{
    BITMAP *b = create_bitmap_ex(32, 32, 8);
    int magenta = makecol32(255, 0, 255);
    rectfill(b, 0, 0, 3, 3, makecol32(255, 0, 0));
    rectfill(b, 4, 0, 7, 3, makecol32(0, 255, 0));
    rectfill(b, 0, 4, 3, 7, makecol32(0, 0, 255));
    rectfill(b, 4, 4, 7, 7, makecol32(255, 255, 255));
    rectfill(b, 8, 0, 15, 7, makecol32(255, 255, 0));
    rectfill(b, 16, 0, 23, 7, magenta);
    rectfill(b, 18, 2, 21, 5, makecol32(0, 255, 255));
    rectfill(b, 24, 0, 27, 7, makecol32(255, 255, 255));
    rectfill(b, 28, 0, 31, 7, magenta);
    std::string path = folder.path() + "/windraw_sheet.bmp";
    save_bitmap(path.c_str(), b, nullptr);
    destroy_bitmap(b);
    int set = add_sprite_set(path.c_str());
    cut_sprite_set_into_grid(set, "TEST", 8, 8, 4, 4);
    return set;
}

inline void set_up_test_window(int window, int x, int y, int width, int height)
{
    set_up_window(window, x, y, width, height, 0, 3, 5);
    set_window_zoom(window, 10000, 10000, 0, 0);
    update_windows();
}

class WindowDrawingTest : public ::testing::Test {
protected:
    TempFolder folder;
    int sheet = -1;
    int next_entity = 0;

    void SetUp() override
    {
        open_gl_test_screen();
        set_message_box_mode(MESSAGE_BOX_RECORD);
        glScissor(0, 0, screen_width, screen_height);
        reset_render_state();
        sheet = make_windraw_sheet(folder);
        allocate_windows(2);
        set_up_test_window(0, 0, 0, 640, 480);
        clear_recorded_messages();
        glEnable(GL_TEXTURE_2D);
    }
    void TearDown() override
    {
        reset_render_state();
        free_windows();
    }

    // A cleared screen and fresh entities.
    void begin_frame()
    {
        clear_screen();
        for (int e = 0; e < next_entity; e++) std::memset(slots(e), 0, sizeof(Entity));
        next_entity = 0;
    }
    int new_entity_at(int x, int y, int mode)
    {
        int e = next_entity++;
        std::memset(slots(e), 0, sizeof(Entity));
        slots(e)[X] = x, slots(e)[Y] = y;
        slots(e)[DRAW_MODE] = mode;
        slots(e)[SCRIPT] = -1;
        slots(e)[SPRITE] = -1;
        slots(e)[SPRITE_2] = -1;
        slots(e)[WINDOW_NEXT] = -1;
        return e;
    }
    int sprite_entity(int window, int x, int y, int frame, int mode, int flags)
    {
        int e = new_entity_at(x, y, mode);
        slots(e)[WINDOW] = window;
        slots(e)[SPRITE] = sheet;
        slots(e)[FRAME] = frame;
        slots(e)[DRAW_FLAGS] = flags;
        slots(e)[SCALE_X] = slots(e)[SCALE_Y] = 10000;
        slots(e)[EXTRA_SCALE_X] = slots(e)[EXTRA_SCALE_Y] = 10000;
        return e;
    }
    // A white solid rectangle from (x, y) to (x + right, y + bottom).
    int rectangle_entity(int window, int x, int y, int right, int bottom)
    {
        int e = new_entity_at(x, y, 8);
        slots(e)[WINDOW] = window;
        slots(e)[BOX_RIGHT] = right;
        slots(e)[BOX_BOTTOM] = bottom;
        return e;
    }
    void set_colour(int e, int r, int g, int b, int a)
    {
        slots(e)[COLOUR_RED] = r, slots(e)[COLOUR_GREEN] = g, slots(e)[COLOUR_BLUE] = b;
        slots(e)[COLOUR_ALPHA] = a;
    }
    void queue(int window, int layer, int e)
    {
        Window &w = windows[window];
        slots(e)[WINDOW_NEXT] = -1;
        if (w.layer_last[layer] == -1) w.layer_first[layer] = e;
        else slots(w.layer_last[layer])[WINDOW_NEXT] = e;
        w.layer_last[layer] = e;
    }
};

}  // namespace windraw_test
