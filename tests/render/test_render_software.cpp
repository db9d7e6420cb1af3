// The software drawing path ("#HARDWARE = FALSE"): page set-up and flipping,
// primitives, text and single frames, checked on the Allegro bitmaps.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstring>
#include <string>

#include "core/log.h"
#include "render/primitives.h"
#include "render/render_state.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "tests/support/display.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"

namespace {

bool back_buffer_lit(int x, int y) { return getpixel(back_buffer, x, y) != 0; }

class Software : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_software_test_screen();
        clear_recorded_messages();
        clear_screen();
    }
    void TearDown() override { reset_render_state(); }
};

TEST_F(Software, TheLastMethodThatWorksIsUsedAndFlipsByBlitting)
{
    // Xvfb's windowed screen has room for one video page only: the triple
    // and page-flip methods fail, and the memory back buffer wins.
    ASSERT_EQ(BUFFERING_MEMORY_BITMAP, buffering_method);
    EXPECT_TRUE(is_memory_bitmap(back_buffer));
    EXPECT_TRUE(is_video_bitmap(visible_page));
    EXPECT_TRUE(get_recorded_messages().empty());

    fill_rect(5, 5, 9, 9, 255, 0, 0);
    flip_screen();
    EXPECT_EQ(makecol(255, 0, 0), getpixel(visible_page, 7, 7));
    clear_screen();
    EXPECT_FALSE(back_buffer_lit(7, 7));
}

TEST_F(Software, FlipsCycleTheVideoPagesOfTheFlippingMethods)
{
    // Memory stand-ins for the video pages: Allegro refuses to show them,
    // which leaves only the cycling to watch.
    BITMAP *saved_back = back_buffer, *saved_visible = visible_page;
    int saved_method = buffering_method;
    BITMAP *pages[3];
    for (BITMAP *&p : pages) p = create_bitmap(SCREEN_W, SCREEN_H);
    for (int i = 0; i < 3; i++) screen_pages[i] = pages[i];

    buffering_method = BUFFERING_TRIPLE;
    back_buffer = pages[0];
    BITMAP *expected[] = {pages[1], pages[2], pages[0], pages[1]};
    for (BITMAP *next : expected) {
        BITMAP *drawn = back_buffer;
        flip_screen();
        EXPECT_EQ(drawn, visible_page);
        EXPECT_EQ(next, back_buffer);
    }
    buffering_method = BUFFERING_PAGE_FLIP;
    back_buffer = pages[0];
    BITMAP *alternating[] = {pages[1], pages[0], pages[1]};
    for (BITMAP *next : alternating) {
        flip_screen();
        EXPECT_EQ(next, back_buffer);
    }
    buffering_method = BUFFERING_NONE;
    flip_screen();  // nothing to show: nothing happens

    for (BITMAP *&p : pages) destroy_bitmap(p);
    for (BITMAP *&p : screen_pages) p = nullptr;
    back_buffer = saved_back, visible_page = saved_visible, buffering_method = saved_method;
}

TEST_F(Software, PrimitivesAreTheAllegroCallsOnTheBackBuffer)
{
    int l, t, r, b;
    fill_rect_sized(10, 20, 10, 5, 0, 255, 0);
    ASSERT_TRUE(lit_bounds(0, 0, 100, 100, &l, &t, &r, &b));
    EXPECT_EQ(10, l);
    EXPECT_EQ(20, t);
    EXPECT_EQ(19, r);
    EXPECT_EQ(24, b);
    EXPECT_EQ(makecol(0, 255, 0), getpixel(back_buffer, 15, 22));

    clear_screen();
    draw_rect_sized(10, 10, 1, 1, 255, 255, 255);
    ASSERT_TRUE(lit_bounds(0, 0, 30, 30, &l, &t, &r, &b));
    EXPECT_EQ(10, l);
    EXPECT_EQ(10, r);

    clear_screen();
    draw_square_centred(50, 50, 5, 255, 255, 255);
    EXPECT_TRUE(back_buffer_lit(45, 45));
    EXPECT_TRUE(back_buffer_lit(55, 55));
    EXPECT_FALSE(back_buffer_lit(50, 50));

    clear_screen();
    draw_arrow(100, 100, 100, 130, 255, 255, 255, 1);
    EXPECT_TRUE(back_buffer_lit(100, 120));
    EXPECT_TRUE(back_buffer_lit(111, 108));
    EXPECT_TRUE(back_buffer_lit(88, 108));    // 100 - 11.3 truncates to 88
    EXPECT_FALSE(back_buffer_lit(100, 125));  // no shaft

    clear_screen();
    draw_circle(200, 200, 10, 255, 255, 255);
    EXPECT_TRUE(back_buffer_lit(210, 200));
    EXPECT_TRUE(back_buffer_lit(200, 190));
    EXPECT_FALSE(back_buffer_lit(200, 200));
}

TEST_F(Software, TextUsesTheEightPixelFontAndItsWidths)
{
    std::string ten = "HHHHHHHHHH";
    int l, t, r, b;
    draw_text_centred(100, 100, ten.c_str(), 255, 255, 255);
    ASSERT_TRUE(lit_bounds(0, 90, 200, 120, &l, &t, &r, &b));
    EXPECT_EQ(60, l);
    EXPECT_GE(t, 100);
    EXPECT_LE(b, 107);

    clear_screen();
    draw_text_right(100, 100, ten.c_str(), 255, 255, 255);
    ASSERT_TRUE(lit_bounds(0, 90, 200, 120, &l, &t, &r, &b));
    EXPECT_EQ(20, l);

    // The scale is ignored: same extent at 20000.
    clear_screen();
    draw_text(0, 0, "H", 255, 255, 255, 20000);
    ASSERT_TRUE(lit_bounds(0, 0, 40, 40, &l, &t, &r, &b));
    EXPECT_LT(r, 8);
    EXPECT_LT(b, 8);

    // The box is 3n either side in both modes, in half the colour.
    clear_screen();
    draw_text_centred_boxed(100, 50, "HHHH", 200, 100, 50);
    EXPECT_EQ(makecol(100, 50, 25), getpixel(back_buffer, 86, 48));
    EXPECT_EQ(makecol(100, 50, 25), getpixel(back_buffer, 113, 59));
}

// Software text is drawn with Allegro's current text mode: opaque in its
// background colour (0, black, until something sets another), or
// transparent once the start-up menus set -1.
TEST_F(Software, TextFollowsTheCurrentTextMode)
{
    int saved = _textmode;
    int green = makecol(0, 255, 0), blue = makecol(0, 0, 255);
    struct Case {
        int mode;
        int background;  // the pixel right of the glyph inside its 8 by 8 cell
    } cases[] = {{0, makecol(0, 0, 0)}, {blue, blue}, {-1, green}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        rectfill(back_buffer, 0, 0, 20, 20, green);
        _textmode = c.mode;
        draw_text(0, 0, "H", 255, 255, 255, 10000);
        EXPECT_EQ(c.background, getpixel(back_buffer, 7, 0));
        EXPECT_EQ(green, getpixel(back_buffer, 8, 0));  // outside the cell
    }
    _textmode = saved;
}

TEST_F(Software, FramesBlitMaskedScaledAndFromTheCorner)
{
    TempFolder folder;
    BITMAP *sheet = create_bitmap(16, 8);
    clear_to_color(sheet, makecol(255, 0, 0));
    rectfill(sheet, 2, 2, 5, 5, makecol(255, 0, 255));
    std::string path = folder.path() + "/sheet.bmp";
    save_bitmap(path.c_str(), sheet, nullptr);
    destroy_bitmap(sheet);
    int set = add_sprite_set(path.c_str());
    cut_sprite_set_into_grid(set, "IMAGE", 8, 8, 4, 4);
    ASSERT_NE(nullptr, sprite_sets[set].image);  // software mode keeps the bitmap
    EXPECT_EQ(0, sprite_sets[set].texture);

    clear_to_color(back_buffer, makecol(0, 0, 255));
    draw_masked_frame(set, 0, 50, 50, 1, 2, 3);
    EXPECT_EQ(makecol(255, 0, 0), getpixel(back_buffer, 46, 46));
    EXPECT_EQ(makecol(0, 0, 255), getpixel(back_buffer, 48, 48));  // left out
    draw_frame(set, 0, 100, 50, 255, 255, 255);
    EXPECT_EQ(makecol(255, 0, 255), getpixel(back_buffer, 98, 48));

    clear_screen();
    expect_scaled_frame_placement(set);

    clear_screen();
    draw_sprite_set_image(set, 0, 0);
    EXPECT_EQ(makecol(255, 0, 0), getpixel(back_buffer, 15, 7));

    clear_screen();
    draw_frame(set, 2, 50, 50, 255, 255, 255);
    draw_masked_frame(set, -1, 50, 50, 255, 255, 255);
    draw_scaled_masked_frame(set, 0, 50, 50, 0.0f, 255, 255, 255);
    draw_scaled_masked_frame(set + 1, 0, 50, 50, 1.0f, 255, 255, 255);
    int l, t, r, b;
    EXPECT_FALSE(lit_bounds(0, 0, 120, 120, &l, &t, &r, &b));
}

TEST_F(Software, DestroyingGraphicsFreesTheImagesAndPages)
{
    TempFolder folder;
    BITMAP *sheet = create_bitmap(8, 8);
    std::string path = folder.path() + "/sheet.bmp";
    save_bitmap(path.c_str(), sheet, nullptr);
    destroy_bitmap(sheet);
    int set = add_sprite_set(path.c_str());
    destroy_graphics();
    EXPECT_EQ(nullptr, sprite_sets[set].image);
    EXPECT_EQ(nullptr, back_buffer);
    EXPECT_EQ(nullptr, visible_page);
    // Drawing after shutdown finds no page and draws nothing.
    fill_rect(0, 0, 10, 10, 255, 255, 255);
    draw_text(0, 0, "X", 255, 255, 255, 10000);
    flip_screen();
    // The screen the tests share has lost its pages: the next test that
    // needs it starts the platform and opens it afresh.
    end_test_allegro();
}

}  // namespace
