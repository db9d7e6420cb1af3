// The menu's second project, orbit: its scripts compile with no message and
// its game runs some hundreds of logic frames with its entities alive.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compiler/compiler_driver.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/trig.h"
#include "core/word_lists.h"
#include "render/render_commands.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/hiscores.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/prefabs.h"
#include "runtime/windows.h"
#include "tests/runtime/frame_test_program.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(OrbitGame, CompilesWithNoMessageAndRunsHundredsOfFrames)
{
    TempFolder folder(true);
    std::strcpy(project_name, "orbit");
    compile_scripts("scriptlanguage.txt");
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    load_parameter_lists();
    load_prefab_sources();  // the boot script's template
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    create_trig_tables(10000, 36000);
    init_command_table();
    register_render_commands();
    reset_entities_for_new_game();
    outside_collision_handler = 1;
    ASSERT_NE(create_boot_entity("STARTUP", 0, 0, 1, 2, 0), -1);

    const int player = script_number("PLAYER");
    const int planet = script_number("PLANET");
    const int rock = script_number("ROCK");
    ASSERT_GE(player, 0);
    ASSERT_GE(planet, 0);
    ASSERT_GE(rock, 0);
    int rocks_seen = 0;
    for (int frame = 1; frame <= 400; frame++) {
        update_windows();
        update_all_entities();
        int players = 0, planets = 0, used = 0;
        for (int e = first_used_entity; e != -1 && used <= MAX_ENTITIES; e = entity_table[e].slots[LIST_NEXT]) {
            used++;
            const int32_t *s = entity_table[e].slots;
            if (s[STATE] != ENTITY_STATE_ACTIVE) continue;
            players += s[SCRIPT] == player;
            planets += s[SCRIPT] == planet;
            rocks_seen += s[SCRIPT] == rock;
        }
        // The boot script makes the others in its first frame; they run from the next.
        if (frame > 2) {
            ASSERT_EQ(1, players) << "frame " << frame;
            ASSERT_EQ(1, planets) << "frame " << frame;
        }
        ASSERT_LT(used, 300) << "frame " << frame;
        // Drawing empties the layer lists after each frame.
        for (int w = 0; w < window_count; w++)
            for (int l = 0; l < windows[w].layer_count; l++) windows[w].layer_first[l] = windows[w].layer_last[l] = -1;
    }
    EXPECT_GT(rocks_seen, 0);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    destroy_hiscore_tables();
    free_windows();
    free_script_data();
    free_trig_tables();
    init_command_table();
}

}  // namespace
