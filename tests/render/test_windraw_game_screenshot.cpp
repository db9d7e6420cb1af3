// The sample game run for a fixed number of game steps from its compiled
// scripts and loose files, then drawn as a render draws it; the picture is
// kept as "artefacts/zentha_game.png" in the build folder and checked to
// show each window's content where STARTUP put the windows.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiler_driver.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/word_lists.h"
#include "program/loading.h"
#include "program/loops.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "render/window_drawing.h"
#include "runtime/entities.h"
#include "runtime/logic_frame.h"
#include "runtime/windows.h"
#include "tests/support/gl_screen.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/temp_folder.h"

namespace {

const int GAME_STEPS = 90;

struct Region {
    int lit;       // pixels other than black
    int coloured;  // pixels whose channels differ (not grey or white)
};

Region survey(const std::vector<unsigned char> &rgb, int x0, int y0, int x1, int y1)
{
    Region r = {0, 0};
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            const unsigned char *p = &rgb[(y * screen_width + x) * 3];
            if (p[0] || p[1] || p[2]) r.lit++;
            if (p[0] != p[1] || p[1] != p[2]) r.coloured++;
        }
    return r;
}

TEST(GameScreenshot, SampleGameShowsItsTwoWindows)
{
    TempFolder folder(true);
    open_gl_test_screen();
    load_sample_game_from_sources();
    ASSERT_GT(sprite_set_count, 0);
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    game_restart_pending = 1;
    program_mode = PROGRAM_MODE_GAME;
    for (int step = 0; step < GAME_STEPS; step++) run_game_frame();
    ASSERT_EQ(2, window_count);
    ASSERT_TRUE(windows[0].active && windows[1].active);

    glScissor(0, 0, screen_width, screen_height);
    clear_screen();
    draw_text(0, 0, "", 0, 0, 0, 10000);  // texturing on, as the game loop leaves it
    int drawn = draw_all_windows();
    std::vector<unsigned char> rgb = read_screen_rgb();
    ASSERT_TRUE(write_png(artefacts_folder() + "zentha_game.png", screen_width, screen_height, rgb));
    EXPECT_GT(drawn, 3);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    // Window 0 (0, 0, 640 x 416): the starfield's coloured points all over
    // it and the player's ship near its bottom edge, where it sweeps.
    Region play = survey(rgb, 0, 0, 639, 415);
    EXPECT_GT(play.lit, 100);
    EXPECT_LT(play.lit, 640 * 416 / 2);
    Region top_half = survey(rgb, 0, 0, 639, 199);
    EXPECT_GT(top_half.lit, 20);
    Region ship_row = survey(rgb, 0, 340, 639, 380);
    EXPECT_GT(ship_row.coloured, 200);
    // Window 1 (0, 416, 640 x 64): the panel's box (0, 0)-(639, 63) fills
    // it but for the last column and row, and nothing of it spills above
    // its top.
    Region panel = survey(rgb, 0, 416, 638, 478);
    EXPECT_EQ(639 * 63, panel.lit);
    EXPECT_GT(panel.coloured, 639 * 63 / 2);
    Region panel_row_above = survey(rgb, 0, 410, 639, 415);
    EXPECT_LT(panel_row_above.lit, 640 * 6 / 2);

    // The layer lists were emptied by the drawing.
    for (int w = 0; w < window_count; w++)
        for (int layer = 0; layer < windows[w].layer_count; layer++) EXPECT_EQ(-1, windows[w].layer_first[layer]);
}

}  // namespace
