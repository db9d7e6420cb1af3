// The sample game's rocks: the two boulders of a round fall onto the level's
// outcrops, one slides down a 45-degree slope to its foot and the other
// comes to rest on a slope of half that gradient, each at the pixel the
// mover gives; they are drawn there and stay there. The picture is kept in
// the build folder's "artefacts" as "zentha_slopes.png".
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
#include "runtime/entities.h"
#include "runtime/tile_collision_maps.h"
#include "tests/render/sample_game_rock.h"
#include "tests/support/gl_screen.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/temp_folder.h"
#include "world/tilemaps.h"

namespace {

// Rock pixels in the 16 by 16 square whose top-left corner is at (x, y) in
// the play window (which starts at the screen's top-left corner).
int rock_in_square(const std::vector<unsigned char> &rgb, int x, int y)
{
    int count = 0;
    for (int j = 0; j < 16; j++)
        for (int i = 0; i < 16; i++) count += is_rock(rgb, x + i, y + j);
    return count;
}

TEST(GameSlopes, BouldersSlideDownOneSlopeAndRestOnTheOther)
{
    TempFolder folder(true);
    open_gl_test_screen();
    load_sample_game_from_sources();
    ASSERT_EQ(1, tilemap_count);
    ASSERT_EQ(2, tilemaps[0].layers);

    game_restart_pending = 1;
    program_mode = PROGRAM_MODE_GAME;
    // The boulders land after some 90 steps; the first saucers come down
    // past them only later.
    for (int step = 0; step < 140; step++) run_game_frame();
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    int boulder = get_parameter_value("SCRIPTS", "BOULDER");
    std::vector<int> boulders;
    for (int e = first_used_entity; e != -1; e = next_listed_entity(e))
        if (entity_table[e].slots[SCRIPT] == boulder) boulders.push_back(e);
    ASSERT_EQ(2u, boulders.size());
    const int32_t *a = entity_table[boulders[0]].slots, *b = entity_table[boulders[1]].slots;
    // Dropped at x 150 onto the slope falling to the right in cell (9, 16):
    // it slides to the slope's foot, the first column past it (160), and
    // stands on the base's top row (272).
    EXPECT_EQ(160, a[X]);
    EXPECT_EQ(256, a[Y]);
    // Dropped at x 470 onto the half gradient rising to the right over cells
    // (29, 16) and (30, 16): its bottom-right corner (485) meets the surface
    // first, at row 256 + 7 - 5 / 2 = 261 of that column, and the slope
    // there is too gentle to slide down.
    EXPECT_EQ(470, b[X]);
    EXPECT_EQ(245, b[Y]);
    EXPECT_EQ(1, get_pixel_solid(1, 485, 261, 1));
    EXPECT_EQ(0, get_pixel_solid(1, 485, 260, 1));

    glScissor(0, 0, screen_width, screen_height);
    clear_screen();
    draw_text(0, 0, "", 0, 0, 0, 10000);
    draw_all_windows();
    std::vector<unsigned char> rgb = read_screen_rgb();
    write_png(artefacts_folder() + "zentha_slopes.png", screen_width, screen_height, rgb);
    // Each boulder is drawn where it rests, with open sky above it; the
    // outcrops are drawn too.
    EXPECT_GT(rock_in_square(rgb, 160, 256), 200);
    EXPECT_LT(rock_in_square(rgb, 160, 240), 20);
    EXPECT_GT(rock_in_square(rgb, 470, 245), 200);
    EXPECT_LT(rock_in_square(rgb, 470, 229), 20);
    EXPECT_GT(rock_in_square(rgb, 112, 256), 200);  // cell (7, 16)
    EXPECT_GT(rock_in_square(rgb, 496, 256), 200);  // cell (31, 16)

    // Resting, a boulder keeps gaining fall speed: some 300 steps on, a
    // frame's fall reaches past the outcrop's two rows of rock, and the
    // boulder keeps its place only by looking ahead.
    for (int step = 0; step < 460; step++) run_game_frame();
    EXPECT_EQ(ENTITY_STATE_ACTIVE, a[STATE]);
    EXPECT_EQ(boulder, a[SCRIPT]);
    EXPECT_EQ(160, a[X]);
    EXPECT_EQ(256, a[Y]);
    EXPECT_EQ(boulder, b[SCRIPT]);
    EXPECT_EQ(470, b[X]);
    EXPECT_EQ(245, b[Y]);
    EXPECT_GT(a[VEL_Y], 17 << 8);
}

}  // namespace
