// The sample game's play window shows the canyon of its level map behind
// the ship and scrolls it down one pixel a game step, round the map's
// repeat without a gap. The pictures are kept in the build folder's
// "artefacts" as "zentha_canyon_a.png", "_b.png" and "_c.png".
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
#include "render/window_drawing.h"
#include "runtime/logic_frame.h"
#include "tests/render/sample_game_rock.h"
#include "tests/support/gl_screen.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/temp_folder.h"
#include "world/tilemaps.h"

namespace {

// The band along the play window's left edge where the canyon wall lies.
const int BAND_RIGHT = 63, BAND_TOP = 20, BAND_BOTTOM = 400;

std::vector<unsigned char> render_game(const char *artefact)
{
    glScissor(0, 0, screen_width, screen_height);
    clear_screen();
    draw_text(0, 0, "", 0, 0, 0, 10000);
    draw_all_windows();
    std::vector<unsigned char> rgb = read_screen_rgb();
    write_png(artefacts_folder() + artefact, screen_width, screen_height, rgb);
    return rgb;
}

TEST(GameTilemap, ThePlayWindowScrollsTheCanyonDown)
{
    TempFolder folder(true);
    open_gl_test_screen();
    load_sample_game_from_sources();
    ASSERT_EQ(1, tilemap_count);
    ASSERT_NE(-1, tilemaps[0].tileset);

    game_restart_pending = 1;
    program_mode = PROGRAM_MODE_GAME;
    for (int step = 0; step < 30; step++) run_game_frame();
    std::vector<unsigned char> a = render_game("zentha_canyon_a.png");
    const int SHIFT = 10;
    for (int step = 0; step < SHIFT; step++) run_game_frame();
    std::vector<unsigned char> b = render_game("zentha_canyon_b.png");
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    int rock = 0, moved = 0;
    for (int y = BAND_TOP + SHIFT; y <= BAND_BOTTOM; y++)
        for (int x = 0; x <= BAND_RIGHT; x++) {
            if (!is_rock(b, x, y)) continue;
            rock++;
            moved += is_rock(a, x, y - SHIFT);
        }
    EXPECT_GT(rock, 16 * 300);  // the wall is at least a tile wide down the band
    EXPECT_GT(moved, rock * 98 / 100);
    int still = 0;
    for (int y = BAND_TOP + SHIFT; y <= BAND_BOTTOM; y++)
        for (int x = 0; x <= BAND_RIGHT; x++) still += is_rock(b, x, y) && !is_rock(a, x, y);
    EXPECT_GT(still, 100);  // it did move: the wall's width changes down the band

    // Past the map's repeat the canyon is still there, as whole as before.
    for (int step = 0; step < 420; step++) run_game_frame();
    std::vector<unsigned char> c = render_game("zentha_canyon_c.png");
    int later = 0;
    for (int y = BAND_TOP; y <= BAND_BOTTOM; y++)
        for (int x = 0; x <= BAND_RIGHT; x++) later += is_rock(c, x, y);
    EXPECT_GT(later, 16 * 300);
}

}  // namespace
