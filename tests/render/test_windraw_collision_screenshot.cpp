// The sample game run from its compiled scripts and loose files until one of
// the ship's shots meets a saucer; a few frames later the burst is drawn
// where they met. The picture is kept as "artefacts/zentha_saucer_shot.png"
// in the build folder.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdlib>
#include <cstring>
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
#include "tests/support/entity_slots.h"
#include "tests/support/gl_screen.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/temp_folder.h"

namespace {

// A burst made this frame by a saucer that a shot killed; -1 when none.
int burst_of_shot_saucer(int blast, int enemy, int bullet)
{
    for (int e = first_used_entity; e != -1; e = next_listed_entity(e)) {
        if (slots(e)[SCRIPT] != blast || slots(e)[STATE] != ENTITY_STATE_NEW) continue;
        int saucer = slots(e)[PARENT];
        if (!is_entity_index(saucer) || slots(saucer)[SCRIPT] != enemy || slots(saucer)[STATE] >= 0) continue;
        int shot = slots(saucer)[LAST_COLLIDER];
        if (is_entity_index(shot) && slots(shot)[SCRIPT] == bullet && slots(shot)[STATE] < 0 &&
            slots(shot)[LAST_COLLIDER] == saucer)
            return e;
    }
    return -1;
}

void render_frame()
{
    glScissor(0, 0, screen_width, screen_height);
    clear_screen();
    draw_text(0, 0, "", 0, 0, 0, 10000);  // texturing on, as the game loop leaves it
    draw_all_windows();
}

// Pixels of the burst's fire (its yellow and orange rings) in the square
// around (x, y), and of the saucer's red hull.
void survey(const std::vector<unsigned char> &rgb, int x, int y, int half, int &fire, int &hull)
{
    fire = hull = 0;
    for (int py = y - half; py <= y + half; py++)
        for (int px = x - half; px <= x + half; px++) {
            if (px < 0 || py < 0 || px >= screen_width || py >= screen_height) continue;
            const unsigned char *p = &rgb[(py * screen_width + px) * 3];
            if (p[0] >= 250 && p[1] >= 150 && p[2] <= 160) fire++;
            if (p[0] >= 180 && p[0] <= 220 && p[1] <= 60 && p[2] <= 60) hull++;
        }
}

TEST(GameScreenshot, AShotSaucerBurstsWhereTheShotMetIt)
{
    TempFolder folder(true);
    open_gl_test_screen();
    load_sample_game_from_sources();
    ASSERT_GT(sprite_set_count, 0);
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    const int blast = get_parameter_value("SCRIPTS", "EXPLOSION");
    const int enemy = get_parameter_value("SCRIPTS", "ENEMY");
    const int bullet = get_parameter_value("SCRIPTS", "BULLET");

    game_restart_pending = 1;
    program_mode = PROGRAM_MODE_GAME;
    int burst = -1, hit_x = 0, hit_y = 0;
    for (int step = 0; step < 2000 && burst == -1; step++) {
        frame_counter++;
        run_game_frame();
        render_frame();
        burst = burst_of_shot_saucer(blast, enemy, bullet);
    }
    ASSERT_NE(burst, -1) << "no shot met a saucer";
    hit_x = slots(burst)[X];
    hit_y = slots(burst)[Y];
    ASSERT_GE(hit_y, 16);
    ASSERT_LT(hit_y, 400);

    // Sixteen frames on the burst shows its fourth picture, a ring of orange
    // round a pale yellow heart, and the saucer is gone.
    for (int step = 0; step < 16; step++) {
        frame_counter++;
        run_game_frame();
        if (step < 15) render_frame();
    }
    ASSERT_EQ(slots(burst)[SCRIPT], blast);
    ASSERT_EQ(slots(burst)[X], hit_x);
    render_frame();
    std::vector<unsigned char> rgb = read_screen_rgb();
    ASSERT_TRUE(write_png(artefacts_folder() + "zentha_saucer_shot.png", screen_width, screen_height, rgb));
    int fire, hull;
    survey(rgb, hit_x, hit_y, 12, fire, hull);
    EXPECT_GT(fire, 150) << "at " << hit_x << ", " << hit_y;
    EXPECT_EQ(hull, 0);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
}

}  // namespace
