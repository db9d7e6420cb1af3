// The loading screen drawn for real: the image, the bar's box, its fill by
// percent and its colour, read back from the shown page.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdlib>
#include <cstring>

#include "core/run_flags.h"
#include "core/settings.h"
#include "core/word_lists.h"
#include "program/loading.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"

namespace {

// The frame just shown: draw_loading_screen flips, and Mesa's swap here
// leaves the back buffer holding what was drawn.
Rgb shown_pixel(int x, int y)
{
    unsigned char pixel[3] = {0, 0, 0};
    // Rows are packed without padding, so the one RGB pixel takes three bytes, the exact size of
    // the array.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom while callers count from the top, so y is turned over: y
    // = 0 reads row screen_height - 1.
    glReadPixels(x, screen_height - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    glReadBuffer(GL_BACK);
    return Rgb{pixel[0], pixel[1], pixel[2]};
}

// Each channel may be off by 2, which leaves room for rounding in the renderer. A miss is reported
// with the colour found and the test goes on.
void expect_pixel(int x, int y, int r, int g, int b, const char *what)
{
    Rgb p = shown_pixel(x, y);
    EXPECT_TRUE(abs(p.r - r) <= 2 && abs(p.g - g) <= 2 && abs(p.b - b) <= 2)
        << what << " at (" << x << ", " << y << "): " << p.r << "," << p.g << "," << p.b;
}

TEST(LoadingScreenDrawn, BarBoxFillAndColourByPercent)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    folder.write_file("zentha/gpl_list_size.txt", "1\n");
    folder.write_file("zentha/global_parameter_list.txt",
                      "#PARAMETER LIST NAME = SPRITES\n#PARAMETER LIST EXTENSION = .BMP\n"
                      "#PARAMETER LIST SIZE = 1\nLOADING[SET][256][128][128][64] = 0\n");
    strcpy(project_name, "zentha");
    parse_scripts = 1;
    load_from_datfiles = 0;
    open_gl_test_screen();
    load_parameter_lists();
    load_sprites_from_parameter_list();
    ASSERT_TRUE(is_valid_sprite_frame(0, 0));
    reset_settings();
    // This is the same text as the one entry of the list written above, so the first draw is
    // expected to find it as sprite 0.
    strcpy(loading_screen_name, "LOADING[SET][256][128][128][64]");
    loading_frame = 0;

    draw_loading_screen("", 0);
    EXPECT_EQ(0, loading_screen_sprite);
    // The box is 240 by 16 pixels from (200, 400), so its last column is 439 and its last row 415.
    expect_pixel(200, 400, 255, 255, 255, "frame corner");
    expect_pixel(439, 415, 255, 255, 255, "frame corner");
    expect_pixel(300, 408, 0, 0, 0, "empty bar at 0 percent");

    draw_loading_screen("", 50);
    // At 50 percent the red is 255 * 50 / 100, cut to 127, and the fill is 237 * 50 / 100, cut to
    // 118 pixels: columns 202 to 319.
    expect_pixel(203, 408, 127, 0, 255, "fill start at 50 percent");
    expect_pixel(319, 408, 127, 0, 255, "fill end at 50 percent");
    expect_pixel(321, 408, 0, 0, 0, "past the fill at 50 percent");

    draw_loading_screen("", 100);
    expect_pixel(202, 408, 255, 0, 255, "fill start at 100 percent");
    expect_pixel(438, 408, 255, 0, 255, "fill end at 100 percent: width - 3 pixels");
    expect_pixel(439, 408, 255, 255, 255, "right side of the frame");
    expect_pixel(201, 408, 0, 0, 0, "gap inside the left side of the frame");

    loading_frame = -1;  // no loading screen: nothing is drawn or flipped
    // A cleared page is shown first, because the bar of the 100 percent draw would otherwise still
    // be there to read and the black pixel would prove nothing.
    clear_screen();
    flip_screen();
    draw_loading_screen("", 100);
    expect_pixel(300, 408, 0, 0, 0, "no loading screen");
    reset_settings();
}

}  // namespace
