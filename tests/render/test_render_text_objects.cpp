// Software text objects: a font sheet made by ImageMagick, its layout in a
// box, the glyph effects, and the four ways of drawing read back from an
// Allegro memory bitmap.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/trig.h"
#include "render/text_objects.h"
#include "tests/support/display.h"
#include "tests/support/image_magick.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

namespace {

// Four 8 by 8 cells on magenta: ' ' empty, '!' columns 1-2 (width 3), '"'
// columns 0-4 of rows 2-5 (width 5), '#' the whole cell (width 8).
const char *FONT_DRAWING = "-size 32x8 xc:magenta -fill white -draw \"rectangle 9,0 10,7\" "
                           "-draw \"rectangle 16,2 20,5\" -draw \"rectangle 24,0 31,7\"";

class TextObjects : public ::testing::Test {
protected:
    TempFolder folder;
    FontSheet font;
    TextObject object;
    BITMAP *page = nullptr;
    std::string tool;
    void SetUp() override
    {
        install_test_allegro(SYSTEM_NONE);
        set_color_depth(32);
        tool = image_magick();
        ASSERT_FALSE(tool.empty()) << "ImageMagick's convert is needed (tools/install_packages.sh)";
        make_image("font.bmp", FONT_DRAWING);
        ASSERT_TRUE(load_font_sheet(&font, (folder.path() + "/font.bmp").c_str(), 8, 8));
        page = create_bitmap_ex(32, 32, 64);  // depth, width, height
        clear_to_color(page, 0);
    }
    void TearDown() override
    {
        destroy_font_sheet(&font);
        if (page) destroy_bitmap(page);
        free_trig_tables();
    }
    void make_image(const char *name, const std::string &drawing)
    {
        ASSERT_TRUE(tool_succeeds(tool + " " + drawing + " BMP3:" + folder.path() + "/" + name));
    }
    int pixel(int x, int y) { return getpixel(page, x, y); }
    std::vector<float> xs()
    {
        std::vector<float> v;
        for (int i = 0; i < object.glyph_count; i++) v.push_back(object.glyphs[i].x);
        return v;
    }
    std::vector<float> ys()
    {
        std::vector<float> v;
        for (int i = 0; i < object.glyph_count; i++) v.push_back(object.glyphs[i].y);
        return v;
    }
};

}  // namespace

TEST_F(TextObjects, GlyphWidthsAreMeasuredFromTheMask)
{
    EXPECT_EQ(4, font.columns);
    EXPECT_EQ(1, font.rows);
    EXPECT_EQ(4, font.cell_count);
    EXPECT_EQ(0, get_glyph_width(&font, ' '));
    EXPECT_EQ(3, get_glyph_width(&font, '!'));
    EXPECT_EQ(5, get_glyph_width(&font, '"'));
    EXPECT_EQ(8, get_glyph_width(&font, '#'));
    EXPECT_EQ(0, get_glyph_width(&font, 'A')) << "no cell for it";
    EXPECT_EQ(0, get_glyph_width(&font, 200));

    // Cells that do not fit the sheet, and a missing sheet, give no font.
    FontSheet bad;
    EXPECT_FALSE(load_font_sheet(&bad, (folder.path() + "/font.bmp").c_str(), 64, 8));
    destroy_font_sheet(&bad);
    EXPECT_FALSE(load_font_sheet(&bad, (folder.path() + "/none.bmp").c_str(), 8, 8));
    EXPECT_FALSE(load_font_sheet(&bad, (folder.path() + "/font.bmp").c_str(), 0, 8));
    EXPECT_EQ(0, set_up_text_object(&object, &bad, "!!", 50, TEXT_ALIGN_LEFT, 0, 0, 0, 0));
}

TEST_F(TextObjects, LinesBreakAtBlanksBarsAndOverlongWordsAndAreAligned)
{
    // Blanks take half a cell and no glyph; spacing 1 between characters.
    EXPECT_EQ(3, set_up_text_object(&object, &font, "!! #", 100, TEXT_ALIGN_LEFT, 1, 0, 0, 0));
    EXPECT_EQ((std::vector<float>{0, 4, 13}), xs());
    EXPECT_EQ(1, object.line_count);

    // Right-aligned in 12 pixels: "!!" (7), "#" (8), "!" (3).
    EXPECT_EQ(4, set_up_text_object(&object, &font, "!! # !", 12, TEXT_ALIGN_RIGHT, 1, 2, 0, 0));
    ASSERT_EQ(3, object.line_count);
    EXPECT_EQ((std::vector<float>{5, 9, 4, 9}), xs());
    EXPECT_EQ((std::vector<float>{0, 0, 10, 20}), ys());
    EXPECT_EQ(3 * 8 + 2 * 2, object.total_height);
    EXPECT_EQ(2, object.line_first_glyph[1] + object.line_glyph_count[1] - 1);

    // Last line first: the same lines stacked from the bottom.
    set_up_text_object(&object, &font, "!! # !", 12, TEXT_ALIGN_RIGHT, 1, 2, 0, 1);
    EXPECT_EQ((std::vector<float>{20, 20, 10, 0}), ys());

    // A forced break, and a word wider than the box cut where it overflows.
    set_up_text_object(&object, &font, "!|!", 100, TEXT_ALIGN_LEFT, 0, 0, 0, 0);
    EXPECT_EQ(2, object.line_count);
    set_up_text_object(&object, &font, "####", 10, TEXT_ALIGN_LEFT, 1, 0, 0, 0);
    EXPECT_EQ(4, object.line_count);
    EXPECT_EQ((std::vector<float>{0, 0, 0, 0}), xs());

    // Justified: the free width goes to the gap; the last line stays left.
    set_up_text_object(&object, &font, "! ! #", 20, TEXT_ALIGN_JUSTIFIED, 1, 0, 0, 0);
    ASSERT_EQ(2, object.line_count);
    EXPECT_EQ((std::vector<float>{0, 17, 0}), xs());
    set_up_text_object(&object, &font, "  !", 20, TEXT_ALIGN_CENTRE, 0, 0, 0, 0);
    EXPECT_EQ((std::vector<float>{8}), xs()) << "leading blanks skipped";

    // Reversing exchanges each line's characters end for end.
    set_up_text_object(&object, &font, "!\"#", 100, TEXT_ALIGN_LEFT, 0, 0, 1, 0);
    EXPECT_EQ('#', object.glyphs[0].character);
    EXPECT_EQ('!', object.glyphs[2].character);

    // Texts beyond the object's limits are cut, never overrun.
    std::string huge(5000, '!');
    int glyphs = set_up_text_object(&object, &font, huge.c_str(), 3, TEXT_ALIGN_LEFT, 0, 0, 0, 0);
    EXPECT_EQ(TEXT_OBJECT_LINE_LIMIT, object.line_count);
    EXPECT_EQ(TEXT_OBJECT_LINE_LIMIT, glyphs);
    set_up_text_object(&object, &font, huge.c_str(), 100000, TEXT_ALIGN_LEFT, 0, 0, 0, 0);
    EXPECT_EQ(TEXT_OBJECT_TEXT_SIZE - 1, object.glyph_count);
}

TEST_F(TextObjects, TheFourWaysOfDrawingReadBack)
{
    set_up_text_object(&object, &font, "!#", 20, TEXT_ALIGN_LEFT, 0, 0, 0, 0);
    // '!' at 0, '#' at 3; the box's middle anchored at (10, 20).
    draw_glyphs_masked(page, &object, all_glyphs(&object), 10, 20, 0.5f, 0.5f);
    int white = makecol32(255, 255, 255);
    EXPECT_EQ(0, pixel(0, 16)) << "column 0 of '!' is mask";
    EXPECT_EQ(white, pixel(1, 16));
    EXPECT_EQ(white, pixel(2, 23));
    EXPECT_EQ(white, pixel(3, 16));
    EXPECT_EQ(white, pixel(10, 23));
    EXPECT_EQ(0, pixel(11, 16));
    EXPECT_EQ(0, pixel(1, 24));

    clear_to_color(page, 0);
    int red = makecol32(255, 0, 0);
    draw_glyphs_solid(page, &object, glyph_index_range(&object, 0, 0), 0, 0, 0, 0, red);
    EXPECT_EQ(red, pixel(1, 0));
    EXPECT_EQ(0, pixel(0, 0));
    EXPECT_EQ(0, pixel(4, 0)) << "only the first glyph";

    clear_to_color(page, 0);
    draw_glyphs_gradient(page, &object, glyph_line_range(&object, 0, 0), 0, 0, 0, 0, 0, 0, 0, 0, 0, 210);
    EXPECT_EQ(makecol32(0, 0, 0), pixel(3, 0));
    EXPECT_EQ(makecol32(0, 0, 90), pixel(3, 3));
    EXPECT_EQ(makecol32(0, 0, 210), pixel(10, 7));

    // The picture's pixels at the glyph's own place, wrapped into its size.
    make_image("picture.bmp", "-size 2x2 xc:blue -fill lime -draw \"point 1,0\"");
    TextPicture picture;
    ASSERT_TRUE(load_text_picture(&picture, (folder.path() + "/picture.bmp").c_str(), 0, 0));
    clear_to_color(page, 0);
    draw_glyphs_picture(page, &object, all_glyphs(&object), 0, 30, 0, 0, &picture);
    EXPECT_EQ(makecol32(0, 255, 0), pixel(3, 31 - 1)) << "glyph column 3 is odd";
    EXPECT_EQ(makecol32(0, 0, 255), pixel(4, 30));
    EXPECT_EQ(makecol32(0, 0, 255), pixel(3, 31));
    destroy_and_clear_text_picture(&picture);
    EXPECT_EQ(nullptr, picture.bitmap);
    destroy_and_clear_text_picture(&picture);

    // Clipped at every edge of the bitmap.
    clear_to_color(page, 0);
    draw_glyphs_solid(page, &object, all_glyphs(&object), -5, -4, 0, 0, red);
    EXPECT_EQ(red, pixel(0, 0));
    EXPECT_EQ(red, pixel(5, 3));
    draw_glyphs_solid(page, &object, all_glyphs(&object), 28, 60, 0, 0, red);
    EXPECT_EQ(red, pixel(31, 63));
    draw_glyphs_masked(page, &object, all_glyphs(&object), -100, 1000, 0, 0);
}

TEST_F(TextObjects, EffectsMoveGlyphsByTheirShapeValue)
{
    create_trig_tables(10000, 36000);
    set_up_text_object(&object, &font, "!!!!", 40, TEXT_ALIGN_LEFT, 1, 0, 0, 0);
    const float offset[2] = {3, -2}, phases[2] = {0, 0};

    set_glyph_shape_constant(1);
    animate_text_glyphs(&object, GLYPH_EFFECT_OFFSET, 0, offset, phases, 0);
    EXPECT_EQ((std::vector<float>{3, 7, 11, 15}), xs());
    EXPECT_EQ((std::vector<float>{-2, -2, -2, -2}), ys());

    // Strength 0 leaves every value at one half.
    reset_glyph_positions(&object);
    set_glyph_shape_constant(0);
    animate_text_glyphs(&object, GLYPH_EFFECT_OFFSET, 1, offset, phases, 0);
    EXPECT_FLOAT_EQ(1.5f, object.glyphs[0].second_x);
    EXPECT_EQ((std::vector<float>{0, 4, 8, 12}), xs()) << "the second pair moved, not the position";

    // A range of glyphs: only those inside are moved; the fade lowers the
    // ends.
    reset_glyph_positions(&object);
    set_glyph_shape_glyphs(1, 2, 0, GLYPH_FADE_LINEAR, 1);
    animate_text_glyphs(&object, GLYPH_EFFECT_OFFSET, 0, offset, phases, 0);
    EXPECT_EQ((std::vector<float>{0, 7, 11, 12}), xs());
    EXPECT_FLOAT_EQ(0, get_glyph_shape_value(&object, 0));
    set_glyph_shape_glyphs(0, 3, 2, GLYPH_FADE_LINEAR, 1);
    EXPECT_FLOAT_EQ(1 / 3.0f, get_glyph_shape_value(&object, 0));
    EXPECT_FLOAT_EQ(2 / 3.0f, get_glyph_shape_value(&object, 1));
    set_glyph_shape_glyphs(0, 3, 2, GLYPH_FADE_SQUARED, 1);
    EXPECT_FLOAT_EQ(1 / 9.0f, get_glyph_shape_value(&object, 0));

    // A wave of y driven by x, from the trigonometry tables: a quarter turn
    // of phase is the full amount.
    reset_glyph_positions(&object);
    set_glyph_shape_constant(1);
    const float wave[2] = {4, 0}, quarter[2] = {9000, 0};
    animate_text_glyphs(&object, GLYPH_EFFECT_WAVE_Y_BY_X, 0, wave, quarter, 0);
    for (float y : ys()) EXPECT_NEAR(4, y, 1e-2) << "the table's sine";

    // Half a turn about the box's middle (20, 4).
    reset_glyph_positions(&object);
    const float half_turn[2] = {18000, 0};
    animate_text_glyphs(&object, GLYPH_EFFECT_ROTATE, 0, half_turn, phases, 0);
    EXPECT_NEAR(40, object.glyphs[0].x, 1e-2);
    EXPECT_NEAR(8, object.glyphs[0].y, 1e-2);

    // Jitter follows the seed and stays within its amount.
    reset_glyph_positions(&object);
    const float jitter[2] = {2, 2};
    animate_text_glyphs(&object, GLYPH_EFFECT_JITTER, 0, jitter, phases, 7);
    std::vector<float> first = xs();
    reset_glyph_positions(&object);
    animate_text_glyphs(&object, GLYPH_EFFECT_JITTER, 0, jitter, phases, 7);
    EXPECT_EQ(first, xs());
    for (int i = 0; i < 4; i++) EXPECT_LE(std::abs(object.glyphs[i].x - object.glyphs[i].home_x), 2.0f);

    // Bounds, the linear map and the way home.
    reset_glyph_positions(&object);
    transform_glyph_positions(&object, 2, 0, 0, 1, 5, 1);
    float left, top, right, bottom;
    ASSERT_TRUE(measure_glyph_bounds(&object, &left, &top, &right, &bottom));
    EXPECT_FLOAT_EQ(5, left);
    EXPECT_FLOAT_EQ(1, top);
    EXPECT_FLOAT_EQ(5 + 24 + 3, right);
    EXPECT_FLOAT_EQ(9, bottom);
    const float pull[2] = {1, 0};
    animate_text_glyphs(&object, GLYPH_EFFECT_PULL_HOME, 0, pull, phases, 0);
    EXPECT_EQ((std::vector<float>{0, 4, 8, 12}), xs());
}
