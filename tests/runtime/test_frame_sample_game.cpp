// The sample game's STARTUP run for some hundreds of logic frames: the
// entities it makes move, animate and are queued into its two windows.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_table.h"
#include "core/trig.h"
#include "core/word_lists.h"
#include "render/primitives.h"
#include "render/render_commands.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "render/window_drawing.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"
#include "runtime/logic_frame.h"
#include "runtime/prefabs.h"
#include "runtime/runtime_state.h"
#include "runtime/windows.h"
#include "tests/runtime/frame_test_program.h"
#include "tests/support/entity_slots.h"
#include "tests/support/gl_screen.h"

namespace {

class SampleGameFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::strcpy(project_name, "zentha");
        for (const char *sub :
             {"tilemaps", "tilesets", "paths", "sound_fx", "streams", "music", "textfiles", "prefabs", "datatables"})
            folder.write_file(std::string("zentha/") + sub + "/.keep", "");
        compile_scripts("scriptlanguage.txt");
        load_parameter_lists();
        load_prefab_sources();  // the letters' look
        ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
        load_text_files();  // the files the scripts name
        create_trig_tables(10000, 36000);
        init_command_table();
        register_render_commands();
        reset_entities_for_new_game();
        outside_collision_handler = 1;
        ASSERT_NE(create_boot_entity("STARTUP", 0, 0, 1, 2, 0), -1);
        clear_recorded_messages();
    }
    void TearDown() override
    {
        reset_runtime_state();
        free_trig_tables();
        free_text_table();
        init_command_table();
    }

    // The game step's order: requests into use, then the frame.
    void step()
    {
        update_windows();
        update_all_entities();
    }

    // What window drawing does after drawing: the lists are emptied.
    void empty_layer_lists()
    {
        for (int w = 0; w < window_count; w++)
            for (int l = 0; l < windows[w].layer_count; l++) windows[w].layer_first[l] = windows[w].layer_last[l] = -1;
    }

    TempFolder folder{true};
};

TEST_F(SampleGameFrames, EntitiesMoveAnimateAndAreQueuedForHundredsOfFrames)
{
    const int player_script = script_number("PLAYER");
    const int enemy_script = script_number("ENEMY");
    const int bullet_script = script_number("BULLET");
    const int blast_script = script_number("EXPLOSION");
    const int timer = get_parameter_value("VARIABLE", "TIMER");
    ASSERT_GE(player_script, 0);
    ASSERT_GE(timer, 0);

    std::map<int, int> last_fixed_x, last_vel_x;  // by entity, the frame before
    int enemies_seen = 0, blasts_seen = 0, bullets_checked = 0;
    bool windows_checked = false;
    int listed_total = 0;
    for (int frame = 1; frame <= 700; frame++) {
        step();
        std::vector<int> used = used_order();
        ASSERT_LT(used.size(), 200u) << "frame " << frame;
        for (int e : used) {
            const int32_t *s = slots(e);
            if (s[STATE] != ENTITY_STATE_ACTIVE) continue;
            if (s[SCRIPT] == player_script) {
                EXPECT_EQ(s[Y], 360) << "frame " << frame;
                EXPECT_EQ(s[X], s[FIXED_X] >> 8) << "frame " << frame;
                // Moved by the velocity its script set the frame before.
                if (last_fixed_x.count(e)) {
                    EXPECT_EQ(s[FIXED_X], last_fixed_x[e] + last_vel_x[e]) << "frame " << frame;
                }
                EXPECT_EQ(s[FRAME], s[VEL_X] < -200 ? 1 : s[VEL_X] > 200 ? 2 : 0);
                EXPECT_GE(s[X], 24);
                EXPECT_LE(s[X], 616);
                last_fixed_x[e] = s[FIXED_X];
                last_vel_x[e] = s[VEL_X];
            } else if (s[SCRIPT] == enemy_script && s[timer] > 0) {
                enemies_seen++;
                EXPECT_EQ(s[FRAME], (s[timer] % 24) / 6);
                EXPECT_LE(s[Y], 381 + 2);
            } else if (s[SCRIPT] == blast_script && s[timer] > 0) {
                blasts_seen++;
                int shown = (s[timer] - 1) / 4;
                EXPECT_EQ(s[FRAME], shown < 5 ? shown : 5);
            } else if (s[SCRIPT] == bullet_script && s[FIXED_SHIFT] == 8) {
                bullets_checked++;
                EXPECT_EQ(s[Y], s[FIXED_Y] >> 8);
                EXPECT_GE(s[Y], -24);
            }
        }

        if (windows != nullptr && window_count == 2 && windows[0].active == 1) {
            // Every layer list holds exactly the drawable entities of its
            // window and layer, top rows first.
            for (int w = 0; w < 2; w++) {
                std::map<int, int> expected;
                for (int e : used)
                    if (slots(e)[WINDOW] == w && slots(e)[DRAW_MODE] > 0 && slots(e)[STATE] > 1)
                        expected[e] = slots(e)[LAYER];
                std::map<int, int> listed;
                for (int l = 0; l < windows[w].layer_count; l++) {
                    int last_row = -1;
                    for (int e : frame_test::window_layer_list(w, l)) {
                        listed[e] = l;
                        int row = slots(e)[CULL_MODE] == CULL_NONE
                                      ? 0
                                      : (slots(e)[Y] - windows[w].world_top) >> windows[w].row_shift;
                        EXPECT_GE(row, last_row) << "window " << w << " layer " << l;
                        last_row = row;
                    }
                }
                // Entities culled out of the window are the only ones missing.
                for (auto &entry : expected) {
                    bool may_be_culled = slots(entry.first)[CULL_MODE] == CULL_INSIDE_RECT;
                    EXPECT_TRUE(listed.count(entry.first) || may_be_culled)
                        << "entity " << entry.first << " not queued, frame " << frame;
                }
                for (auto &entry : listed) {
                    // Killed by the collision pass after it was queued: drawn
                    // in this frame all the same.
                    if (slots(entry.first)[STATE] == -ENTITY_LIMBO_FRAMES) continue;
                    EXPECT_EQ(expected[entry.first], entry.second) << "entity " << entry.first;
                }
                listed_total += (int)listed.size();
            }
            windows_checked = true;
        }
        empty_layer_lists();
    }
    EXPECT_GT(enemies_seen, 0);
    EXPECT_GT(blasts_seen, 0);
    EXPECT_GT(bullets_checked, 0);
    EXPECT_TRUE(windows_checked);
    EXPECT_GT(listed_total, 700 * 4);  // backdrop, player, panel and its icon at least
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
}

// The frames drawn on the real screen (Xvfb, Mesa): every active window in
// number order through window drawing, an inactive one not at all.
TEST_F(SampleGameFrames, ActiveWindowsAreDrawnAndInactiveOnesAreNot)
{
    open_gl_test_screen();
    load_sprites_from_parameter_list();
    clear_recorded_messages();
    for (int frame = 0; frame < 30; frame++) {
        step();
        empty_layer_lists();
    }
    ASSERT_EQ(window_count, 2);
    ASSERT_EQ(windows[1].active, 1);

    auto render = [&]() {
        step();
        clear_screen();
        draw_text(0, 0, "", 0, 0, 0, TEXT_SCALE_ONE);  // texturing on for the windows
        return draw_all_windows();
    };
    auto lit = [](Rgb p) { return p.r > 0 || p.g > 0 || p.b > 0; };
    // The panel's solid rectangle fills the second window, at the bottom of
    // the screen (in the current colour: its script sets no colour flag).
    int drawn = render();
    EXPECT_GE(drawn, 4);  // backdrop, player, panel and its icon at least
    Rgb panel = read_screen_pixel(600, 450);
    EXPECT_TRUE(lit(panel));
    save_screen_png("frame_sample_game_windows.png");
    for (int l = 0; l < windows[0].layer_count; l++)
        EXPECT_EQ(windows[0].layer_first[l], -1) << "drawing empties the lists";

    deactivate_window(1);
    int drawn_without_panel = render();
    EXPECT_LT(drawn_without_panel, drawn);
    panel = read_screen_pixel(600, 450);
    EXPECT_FALSE(lit(panel)) << panel.r << " " << panel.g << " " << panel.b;
    reset_sprite_sets();
}

}  // namespace
