// The sample game's loading screen and its sprite sheets drawn for real and
// kept as PNG artefacts in the build folder ("artefacts/") for a person to
// look at; the pixels that matter are asserted as well.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/word_lists.h"
#include "program/loading.h"
#include "render/primitives.h"
#include "render/render_state.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"

namespace {

const char *const SHEETS[] = {
    "BLAST[SET][32][32][16][16]",
    "BULLET[SET][8][16][4][8]",
    "FONT[SET][6][8][0][0]",
    "LOADING[SET][256][128][128][64]",
    "SAUCER[SET][32][24][16][12]",
    "SHIP[SET][32][32][16][16]",
    "STARS[ARB]",
};

Rgb pixel_of(const std::vector<unsigned char> &rgb, int x, int y)
{
    const unsigned char *p = &rgb[(y * screen_width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_gl_test_screen();
        std::strcpy(project_name, "zentha");
        load_from_datfiles = 0;
        std::string list = "#PARAMETER LIST NAME = SPRITES\n#PARAMETER LIST EXTENSION = .BMP\n"
                           "#PARAMETER LIST SIZE = 7\n";
        for (int i = 0; i < 7; i++) list += std::string(SHEETS[i]) + " = " + std::to_string(i) + "\n";
        folder.write_file("zentha/global_parameter_list.txt", list + "#END_OF_PARAMETER_LIST\n");
        folder.write_file("zentha/gpl_list_size.txt", "7\n");
        clear_parameter_lists();
        load_parameter_lists();
        reset_settings();
        load_project_settings();
        system_font_sprite = get_parameter_value("SPRITES", system_font_name);
        load_sprites_from_parameter_list();
        glScissor(0, 0, screen_width, screen_height);
    }
    void TearDown() override
    {
        reset_render_state();
        clear_parameter_lists();
    }
    TempFolder folder{true};
};

TEST_F(Screenshots, LoadingScreenOfTheSampleGame)
{
    ASSERT_EQ(7, sprite_set_count);
    ASSERT_EQ(2, system_font_sprite);
    ASSERT_TRUE(get_recorded_messages().empty());
    draw_loading_screen("LOADING PATHS", 60);
    // The loading screen flips; Mesa's software swap leaves the back buffer
    // as it was drawn (its front buffer reads back empty under Xvfb).
    std::vector<unsigned char> rgb = read_screen_rgb();
    ASSERT_TRUE(write_png(artefacts_folder() + "loading_screen.png", screen_width, screen_height, rgb));

    // The image at twice its size about the centre: its white top edge
    // lands on row 240 - 2 * 64.
    Rgb edge = pixel_of(rgb, 320, 112);
    EXPECT_GT(edge.r, 250);
    EXPECT_GT(edge.g, 250);
    EXPECT_EQ(0, pixel_of(rgb, 320, 110).r);
    // The bar: white frame, then the fill at 60 percent, (153, 0, 255) / 256.
    EXPECT_GT(pixel_of(rgb, 200, 400).r, 250);
    Rgb fill = pixel_of(rgb, 203, 403);
    EXPECT_NEAR(152, fill.r, 1);
    EXPECT_EQ(0, fill.g);
    EXPECT_NEAR(254, fill.b, 1);
    // The fill stops at 60 percent of the width less 3.
    EXPECT_EQ(0, pixel_of(rgb, 202 + 142 + 2, 403).b);
    // The caption's glyphs, white on the bar.
    int white = 0;
    for (int y = 404; y < 412; y++)
        for (int x = 280; x < 360; x++)
            if (pixel_of(rgb, x, y).g > 250) white++;
    EXPECT_GT(white, 20);
}

TEST_F(Screenshots, FrameSheetOfEverySpriteSet)
{
    clear_screen();
    int y = 4;
    for (int set = 0; set < sprite_set_count; set++) {
        if (set == 3) continue;  // the loading image has its own screenshot
        draw_text(4, y, SHEETS[set], 255, 255, 0, 10000);
        draw_sprite_set_image(set, 4, y + 10);
        int row_height = get_sprite_set_height(set) + 14;
        // Every frame drawn masked beside the sheet, at its handle, with the
        // handle marked.
        int x = 270;
        for (int frame = 0; frame < get_sprite_set_frame_count(set) && frame < 8; frame++) {
            int hx = get_frame_handle_x(set, frame), hy = get_frame_handle_y(set, frame);
            draw_rect_sized(x, y + 10, get_frame_width(set, frame), get_frame_height(set, frame), 60, 60, 60);
            draw_masked_frame(set, frame, x + hx, y + 10 + hy, 255, 255, 255);
            fill_rect(x + hx, y + 10 + hy, x + hx, y + 10 + hy, 255, 0, 0);
            x += get_frame_width(set, frame) + 6;
        }
        y += row_height > 24 ? row_height : 24;
    }
    ASSERT_TRUE(save_screen_png("frame_sheet.png"));
    // The ship's first frame: the sheet's white cockpit about (16, 16) of the
    // frame (beside the red handle mark), the magenta around it left out of
    // the masked copy.
    int ship_y = 4;
    for (int set = 0; set < 5; set++)
        if (set != 3) ship_y += std::max(get_sprite_set_height(set) + 14, 24);
    Rgb cockpit = read_screen_pixel(270 + 16, ship_y + 10 + 17);
    EXPECT_GT(cockpit.r, 250);
    EXPECT_GT(cockpit.b, 250);
    Rgb corner = read_screen_pixel(270 + 1, ship_y + 10 + 1);
    EXPECT_LT(corner.g + corner.r, 10);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace
