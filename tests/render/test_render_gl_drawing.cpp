// Primitives, text and frames drawn on the real OpenGL screen (Xvfb, Mesa),
// read back from the back buffer before the flip.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <allegro.h>
#include <cstring>
#include <string>

#include "core/log.h"
#include "render/primitives.h"
#include "render/render_state.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "render/tileset_name_list.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"
#include "world/tilesets.h"

namespace {

bool lit(int x, int y)
{
    Rgb p = read_screen_pixel(x, y);
    return p.r > 0 || p.g > 0 || p.b > 0;
}

bool model_view_is_finite_and_invertible()
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (float v : m)
        if (!(v == v) || v > 1e30f || v < -1e30f) return false;
    return m[0] != 0.0f && m[5] != 0.0f;
}

// A 16 by 8 sheet of two 8 by 8 frames: frame 0 is red with a magenta
// centre and a green top-left pixel; frame 1 is blue. Handles at (4, 4).
int make_test_sheet(TempFolder &folder)
{
    BITMAP *b = create_bitmap_ex(32, 16, 8);
    clear_to_color(b, makecol32(255, 0, 0));
    rectfill(b, 2, 2, 5, 5, makecol32(255, 0, 255));
    putpixel(b, 0, 0, makecol32(0, 255, 0));
    rectfill(b, 8, 0, 15, 7, makecol32(0, 0, 255));
    std::string path = folder.path() + "/sheet.bmp";
    save_bitmap(path.c_str(), b, nullptr);
    destroy_bitmap(b);
    int set = add_sprite_set(path.c_str());
    cut_sprite_set_into_grid(set, "IMAGE", 8, 8, 4, 4);
    return set;
}

class GlDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_gl_test_screen();
        // The card's capabilities as the screen's set-up reads them: the
        // capability tests write their own.
        query_gl_capabilities();
        settle_multitexture_capability((unsigned char)opengl13_setting);
        clear_recorded_messages();
        glScissor(0, 0, screen_width, screen_height);
        clear_screen();
    }
    void TearDown() override { reset_render_state(); }
};

TEST_F(GlDrawing, ScreenIsSetUpWithTheFixedOrthographicProjection)
{
    float p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    EXPECT_FLOAT_EQ(2.0f / 640, p[0]);
    EXPECT_FLOAT_EQ(2.0f / 480, p[5]);
    EXPECT_FLOAT_EQ(-2.0f / 120, p[10]);
    EXPECT_FLOAT_EQ(-1.0f, p[12]);
    EXPECT_FLOAT_EQ(-1.0f, p[13]);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_GE(gl_major_version, 1);
    EXPECT_GT(gl_extension_count, 0);
    // Mesa's llvmpipe has everything the multitexture path needs.
    EXPECT_EQ(1, multitexture_capable);
    EXPECT_TRUE(secondary_colour_proc != nullptr);
    EXPECT_TRUE(active_texture_proc != nullptr);
}

TEST_F(GlDrawing, FilledRectanglesCoverExactlyTheirCornersInclusive)
{
    fill_rect(10, 20, 19, 24, 255, 128, 0);
    int l, t, r, b;
    ASSERT_TRUE(lit_bounds(0, 0, 100, 100, &l, &t, &r, &b));
    EXPECT_EQ(10, l);
    EXPECT_EQ(20, t);
    EXPECT_EQ(19, r);
    EXPECT_EQ(24, b);
    for (int y = 20; y <= 24; y++)
        for (int x = 10; x <= 19; x++) ASSERT_TRUE(lit(x, y)) << x << "," << y;
    // Colours are divided by 256: 255 comes out just below full.
    Rgb c = read_screen_pixel(12, 22);
    EXPECT_NEAR(254, c.r, 1);
    EXPECT_NEAR(127, c.g, 1);
    EXPECT_EQ(0, c.b);

    clear_screen();
    fill_rect_sized(200, 100, 3, 2, 255, 255, 255);
    ASSERT_TRUE(lit_bounds(150, 50, 250, 150, &l, &t, &r, &b));
    EXPECT_EQ(200, l);
    EXPECT_EQ(100, t);
    EXPECT_EQ(202, r);
    EXPECT_EQ(101, b);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(GlDrawing, RectangleOutlinesAndTheOnePixelRectangle)
{
    draw_rect(30, 40, 50, 60, 255, 255, 255);
    int l, t, r, b;
    ASSERT_TRUE(lit_bounds(0, 0, 100, 100, &l, &t, &r, &b));
    EXPECT_NEAR(30, l, 1);
    EXPECT_NEAR(40, t, 1);
    EXPECT_NEAR(50, r, 1);
    EXPECT_NEAR(60, b, 1);
    EXPECT_TRUE(lit(40, 40));
    EXPECT_TRUE(lit(30, 50));
    EXPECT_FALSE(lit(40, 50));  // the inside stays empty

    clear_screen();
    draw_rect_sized(10, 10, 1, 1, 255, 255, 255);
    ASSERT_TRUE(lit_bounds(0, 0, 30, 30, &l, &t, &r, &b));
    EXPECT_EQ(10, l);
    EXPECT_EQ(10, t);
    EXPECT_EQ(10, r);
    EXPECT_EQ(10, b);
}

TEST_F(GlDrawing, LinesCirclesAndArrowsLandWithinOnePixel)
{
    draw_hline(20, 50, 60, 255, 255, 255);
    int l, t, r, b;
    ASSERT_TRUE(lit_bounds(0, 40, 100, 60, &l, &t, &r, &b));
    EXPECT_NEAR(20, l, 1);
    EXPECT_NEAR(60, r, 1);
    EXPECT_EQ(50, t);
    EXPECT_EQ(50, b);

    clear_screen();
    draw_line(100, 100, 140, 140, 255, 255, 255);
    EXPECT_TRUE(lit(120, 120) || lit(121, 120) || lit(120, 121));

    clear_screen();
    draw_circle(300, 200, 20, 255, 255, 255);
    ASSERT_TRUE(lit_bounds(250, 150, 350, 250, &l, &t, &r, &b));
    EXPECT_NEAR(280, l, 1);
    EXPECT_NEAR(320, r, 1);
    EXPECT_NEAR(180, t, 1);
    EXPECT_NEAR(220, b, 1);
    EXPECT_FALSE(lit(300, 200));

    int px, py, ends[4];
    get_arrow_head(0, 0, 0, 30, &px, &py, ends);
    EXPECT_EQ(0, px);
    EXPECT_EQ(20, py);
    EXPECT_EQ(11, ends[0]);
    EXPECT_EQ(8, ends[1]);
    EXPECT_EQ(-11, ends[2]);
    EXPECT_EQ(8, ends[3]);

    clear_screen();
    draw_arrow(400, 100, 400, 130, 255, 255, 255, 1);
    EXPECT_FALSE(lit(400, 125));  // no shaft below the head point
    EXPECT_TRUE(lit(405, 114) || lit(405, 115) || lit(406, 114));
}

// Every OpenGL line lights exactly the pixels of Allegro's software line,
// both end pixels included, in every direction and slope.
TEST_F(GlDrawing, LinesLightTheSoftwareLinesPixels)
{
    struct Case {
        int x0, y0, x1, y1;
    } cases[] = {
        {10, 20, 20, 20}, {20, 30, 10, 30}, {15, 10, 15, 25}, {15, 40, 15, 28}, {5, 5, 5, 5},
        {10, 10, 30, 30}, {30, 10, 10, 30}, {10, 10, 40, 17}, {40, 17, 10, 10}, {10, 10, 17, 40},
        {12, 3, 45, 14},  {3, 44, 9, 2},    {0, 0, 63, 1},    {44, 0, 1, 63},
    };
    BITMAP *software = create_bitmap_ex(32, 64, 64);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x0 << ", " << c.y0 << ") to (" << c.x1 << ", " << c.y1 << ")");
        clear_screen();
        draw_line(c.x0, c.y0, c.x1, c.y1, 255, 255, 255);
        clear_to_color(software, 0);
        line(software, c.x0, c.y0, c.x1, c.y1, makecol32(255, 255, 255));
        int differences = 0;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                bool expected = getpixel(software, x, y) != 0;
                if (lit(x, y) != expected && differences++ < 4)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << (expected ? "left dark" : "lit");
            }
        EXPECT_EQ(0, differences);
    }
    destroy_bitmap(software);
}

// Window drawing changes filters only where DRAW_FLAGS change, so a texture
// must come out of its upload unfiltered: the first entity that binds it
// after one with the same flags draws it as uploaded.
TEST_F(GlDrawing, TexturesAreUploadedWithNearestFilters)
{
    TempFolder folder;
    for (int size : {16, 24, 64}) {
        SCOPED_TRACE(size);
        BITMAP *b = create_bitmap_ex(32, size, size / 2);
        clear_to_color(b, makecol32(255, 0, 0));
        std::string path = folder.path() + "/sheet" + std::to_string(size) + ".bmp";
        save_bitmap(path.c_str(), b, nullptr);
        destroy_bitmap(b);
        glBindTexture(GL_TEXTURE_2D, 0);
        int set = add_sprite_set(path.c_str());
        ASSERT_NE(0, sprite_sets[set].texture);
        glBindTexture(GL_TEXTURE_2D, (GLuint)sprite_sets[set].texture);
        GLint mag = 0, min = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        EXPECT_EQ(GL_NEAREST, mag);
        EXPECT_EQ(GL_NEAREST, min);
    }
}

TEST_F(GlDrawing, MaskedFramesLeaveTheTransparentColourOut)
{
    TempFolder folder;
    int set = make_test_sheet(folder);
    ASSERT_EQ(2, get_sprite_set_frame_count(set));
    EXPECT_EQ(nullptr, sprite_sets[set].image);  // a loose image lives on as a texture only

    fill_rect(0, 0, 200, 200, 0, 0, 255);  // a blue background to see through to
    draw_masked_frame(set, 0, 50, 50, 255, 255, 255);
    // Frame 0's top-left corner lands at the handle's offset, the right way up.
    Rgb corner = read_screen_pixel(46, 46);
    EXPECT_EQ(0, corner.r);
    EXPECT_EQ(255, corner.g);
    Rgb body = read_screen_pixel(53, 53);
    EXPECT_EQ(255, body.r);
    EXPECT_EQ(0, body.b);
    Rgb hole = read_screen_pixel(48, 48);
    EXPECT_EQ(0, hole.r);
    EXPECT_GT(hole.b, 250);  // the background shows through
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

    draw_frame(set, 0, 100, 50, 255, 255, 255);
    // Unmasked, the hole covers the background too (with the texel colour
    // the masked texture keeps there).
    Rgb opaque = read_screen_pixel(98, 48);
    EXPECT_LT(opaque.b, 250);
}

TEST_F(GlDrawing, ScaledFramesKeepTheirHandleOrTheirCorner)
{
    TempFolder folder;
    int set = make_test_sheet(folder);
    expect_scaled_frame_placement(set);
}

TEST_F(GlDrawing, BadFramesAndScalesDrawNothingAndKeepTheMatrixSane)
{
    TempFolder folder;
    int set = make_test_sheet(folder);
    struct Case {
        int set, frame;
        float scale;
    } cases[] = {{set, -1, 1.0f}, {set, 2, 1.0f}, {set + 1, 0, 1.0f}, {-1, 0, 1.0f}, {set, 0, 0.0f}, {set, 0, -1.0f}};
    for (const Case &c : cases) {
        clear_screen();
        draw_frame(c.set, c.frame, 50, 50, 255, 255, 255);
        draw_masked_frame(c.set, c.frame, 50, 50, 255, 255, 255);
        draw_scaled_masked_frame(c.set, c.frame, 50, 50, c.scale, 255, 255, 255);
        draw_scaled_masked_frame_from_corner(c.set, c.frame, 50, 50, c.scale, 255, 255, 255);
        int l, t, r, b;
        if (c.scale != 1.0f) {
            // Only the two unscaled forms may draw frame 0.
            EXPECT_TRUE(lit_bounds(0, 0, 120, 120, &l, &t, &r, &b));
            EXPECT_EQ(46, l);
        } else {
            EXPECT_FALSE(lit_bounds(0, 0, 120, 120, &l, &t, &r, &b)) << c.set << " " << c.frame;
        }
        EXPECT_TRUE(model_view_is_finite_and_invertible());
    }
    EXPECT_EQ(0, get_frame_width(set, 5));
    EXPECT_EQ(0, get_frame_handle_x(-1, 0));
    EXPECT_EQ(0, get_sprite_set_frame_count(99));
    draw_sprite_set_image(99, 0, 0);
}

class GlText : public GlDrawing {
protected:
    void SetUp() override
    {
        GlDrawing::SetUp();
        set = add_sprite_set(committed_game_path("zentha/sprites/FONT[SET][6][8][0][0].BMP").c_str());
        cut_sprite_set_into_grid(set, "IMAGE", 6, 8, 0, 0);
        system_font_sprite = set;
    }
    int set = -1;
};

// Character 127 of the font is a solid 5 by 7 block: easy to measure.
const char *const BLOCK = "\x7f";

TEST_F(GlText, GlyphsSitAtTheirHandleAndAdvanceBySix)
{
    draw_text(100, 100, "\x7f\x7f", 255, 255, 255, 10000);
    int l, t, r, b;
    ASSERT_TRUE(lit_bounds(80, 80, 140, 140, &l, &t, &r, &b));
    EXPECT_EQ(100, l);
    EXPECT_EQ(100, t);
    EXPECT_EQ(110, r);  // second glyph's last column: 106 + 4
    EXPECT_EQ(106, b);
    EXPECT_FALSE(lit(105, 103));  // the gap column between glyphs
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

    clear_screen();
    draw_text(100, 100, BLOCK, 255, 255, 255, 20000);
    ASSERT_TRUE(lit_bounds(80, 80, 140, 140, &l, &t, &r, &b));
    EXPECT_EQ(100, l);
    EXPECT_EQ(109, r);
    EXPECT_EQ(113, b);
}

TEST_F(GlText, CentredRightAndBoxedTextStartWhereTheirWidthsSay)
{
    std::string ten(10, '\x7f');
    int l, t, r, b;
    draw_text_centred(100, 100, ten.c_str(), 255, 255, 255);
    ASSERT_TRUE(lit_bounds(0, 90, 200, 120, &l, &t, &r, &b));
    EXPECT_EQ(70, l);

    clear_screen();
    draw_text_right(100, 100, ten.c_str(), 255, 255, 255);
    ASSERT_TRUE(lit_bounds(0, 90, 200, 120, &l, &t, &r, &b));
    EXPECT_EQ(40, l);

    clear_screen();
    draw_text_centred_boxed(100, 50, "\x7f\x7f\x7f\x7f", 200, 100, 50);
    Rgb box = read_screen_pixel(86, 48);
    EXPECT_NEAR(100 * 255 / 256, box.r, 1);
    EXPECT_NEAR(50 * 255 / 256, box.g, 1);
    EXPECT_TRUE(lit(113, 59));
    EXPECT_FALSE(lit(114, 60));
}

TEST_F(GlText, CutTextAndCharactersWithoutAFrame)
{
    int l, t, r, b;
    draw_text_cut(2, 0, 0, "\x7f\x7f\x7f\x7f", 255, 255, 255);
    ASSERT_TRUE(lit_bounds(0, 0, 60, 20, &l, &t, &r, &b));
    EXPECT_EQ(10, r);

    clear_screen();
    draw_text_cut(100, 0, 0, "\x7f\x7f", 255, 255, 255);
    ASSERT_TRUE(lit_bounds(0, 0, 60, 20, &l, &t, &r, &b));
    EXPECT_EQ(10, r);

    // A text longer than the cut buffer is cut to it, never read past.
    clear_screen();
    std::string long_text(3000, '\x7f');
    draw_text_cut(5000, 0, 0, long_text.c_str(), 255, 255, 255);
    EXPECT_TRUE(lit(0, 0));

    // Codes below 32 and above the font's frames draw nothing but advance.
    clear_screen();
    draw_text(0, 0, "\x01\xff\x7f", 255, 255, 255, 10000);
    ASSERT_TRUE(lit_bounds(0, 0, 60, 20, &l, &t, &r, &b));
    EXPECT_EQ(12, l);
}

TEST_F(GlText, NoFontOrNoScaleDrawsNothingButLeavesTexturingOn)
{
    for (int font_set : {-1, 57}) {
        system_font_sprite = font_set;
        clear_screen();
        glDisable(GL_TEXTURE_2D);
        draw_text(0, 0, BLOCK, 255, 255, 255, 10000);
        EXPECT_FALSE(lit(1, 1));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    }
    system_font_sprite = set;
    draw_text(0, 0, BLOCK, 255, 255, 255, 0);
    EXPECT_FALSE(lit(0, 0));
    EXPECT_TRUE(model_view_is_finite_and_invertible());
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(GlText, TilesetNamesRunDownFromTheTopLeftCornerInWhite)
{
    destroy_all_tilesets();  // every tileset is listed, a test's before too
    // Names of block glyphs, so that each line's extent is easy to measure.
    strcpy(get_tileset(create_tileset(true))->name, "\x7f\x7f\x7f");
    strcpy(get_tileset(create_tileset(true))->name, "\x7f");
    draw_tileset_names();
    destroy_all_tilesets();
    int l, t, r, b;
    ASSERT_TRUE(lit_bounds(0, 0, 60, 7, &l, &t, &r, &b));
    EXPECT_EQ(0, l);
    EXPECT_EQ(0, t);
    EXPECT_EQ(16, r);  // third glyph: 12 + 4
    ASSERT_TRUE(lit_bounds(0, 8, 60, 40, &l, &t, &r, &b));
    EXPECT_EQ(0, l);
    EXPECT_EQ(8, t);
    EXPECT_EQ(4, r);
    EXPECT_EQ(14, b);  // nothing below the second line
    Rgb p = read_screen_pixel(2, 10);
    EXPECT_GE(p.r, 250);
    EXPECT_GE(p.g, 250);
    EXPECT_GE(p.b, 250);
}

}  // namespace
