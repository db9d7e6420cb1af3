// The debug overlay's census lines, drawn on the real OpenGL screen.
#include <gtest/gtest.h>

#include "render/entity_census_text.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/support/gl_screen.h"

namespace {

// The rows of the box that hold a lit pixel, and whether any lit pixel is
// not pure green.
void lit_rows(int x0, int y0, int x1, int y1, int *first, int *last, bool *other_colour)
{
    std::vector<unsigned char> rgb = read_screen_rgb();
    *first = *last = -1;
    *other_colour = false;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            const unsigned char *p = &rgb[(y * screen_width + x) * 3];
            if (!(p[0] || p[1] || p[2])) continue;
            if (*first == -1) *first = y;
            *last = y;
            if (p[0] != 0 || p[2] != 0) *other_colour = true;
        }
}

TEST(EntityCensus, OneGreenLinePerScriptInUseAndPerFlag)
{
    open_gl_test_screen();
    TempFolder folder;
    compile_test_scripts(folder, {{"ALPHA", "END_FRAME\n"}, {"BETA", "END_FRAME\n"}, {"GAMMA", "END_FRAME\n"}});
    ASSERT_EQ(3, get_parameter_list_size("SCRIPTS"));
    int font = add_sprite_set(committed_game_path("zentha/sprites/FONT[SET][6][8][0][0].BMP").c_str());
    cut_sprite_set_into_grid(font, "IMAGE", 6, 8, 0, 0);
    system_font_sprite = font;
    clear_recorded_messages();

    // Two entities run GAMMA and one ALPHA; nothing runs BETA.
    reset_entities_for_new_game();
    int order[] = {10, 11, 12};
    int scripts[] = {2, 0, 2};
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(take_free_entity(order[i]));
        int32_t *s = entity_table[order[i]].slots;
        s[STATE] = ENTITY_STATE_ACTIVE;
        s[SCRIPT] = scripts[i];
        link_used_entity(order[i], INSERT_AT_TAIL, -1, -1);
    }

    clear_screen();
    draw_script_census(128);
    int first, last;
    bool other;
    lit_rows(0, 100, 200, 200, &first, &last, &other);
    EXPECT_EQ(128, first);
    EXPECT_GE(last, 128 + 8);   // the second line
    EXPECT_LT(last, 128 + 16);  // and no third
    EXPECT_FALSE(other);

    // Every FLAG entry gets a line at x 256 from the top.
    clear_screen();
    draw_flag_values(256, 0);
    int flags = flag_value_count;
    lit_rows(0, 0, 255, 100, &first, &last, &other);
    EXPECT_EQ(-1, first);  // nothing left of x 256
    if (flags > 0) {
        lit_rows(256, 0, 639, 479, &first, &last, &other);
        EXPECT_EQ(0, first);
        EXPECT_GE(last, (flags - 1) * 8);
        EXPECT_LT(last, flags * 8);
        EXPECT_FALSE(other);
    }
    system_font_sprite = -1;
    EXPECT_TRUE(get_recorded_messages().empty());
}

}  // namespace
