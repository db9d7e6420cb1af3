// The sample game's collisions and waves, run from its compiled scripts:
// shots destroy saucers, which explode; a saucer that reaches the ship costs
// a life; and on a level with spawn points the waves come from its zones.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_table.h"
#include "core/trig.h"
#include "core/word_lists.h"
#include "render/render_commands.h"
#include "runtime/collision.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/hiscores.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/runtime_state.h"
#include "runtime/script_loader.h"
#include "runtime/windows.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/support/entity_slots.h"
#include "world/spawn_points.h"
#include "runtime/prefabs.h"
#include "world/tilemaps.h"
#include "world/world_state.h"
#include "world/zones.h"

namespace {

class SampleGameCollisions : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::strcpy(project_name, "zentha");
        for (const char *sub :
             {"tilemaps", "tilesets", "paths", "sound_fx", "streams", "music", "textfiles", "prefabs", "datatables"})
            folder.write_file(std::string("zentha/") + sub + "/.keep", "");
        set_message_box_mode(MESSAGE_BOX_RECORD);
        compile_scripts("scriptlanguage.txt");
        load_parameter_lists();
        load_prefab_sources();  // the letters' look
        ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
        load_text_files();  // the files the scripts name
        create_trig_tables(10000, 36000);
        init_command_table();
        register_render_commands();
        destroy_all_tilemaps();
        // The game asks for its own world; a grid or an area a test before
        // asked for would hold it.
        free_collision_grid();
        collision_grid = CollisionGrid{};
        // The steps read no input: keys a test before left down would steer
        // the ship.
        reset_key_states();
        clear_recorded_messages();
        enemy = script_number("ENEMY");
        bullet = script_number("BULLET");
        blast = script_number("EXPLOSION");
        player = script_number("PLAYER");
        lives = get_parameter_value("VARIABLE", "LIVES");
        ASSERT_GE(enemy, 0);
        ASSERT_GE(lives, 0);
    }
    void TearDown() override
    {
        reset_runtime_state();  // the boot script made the game's hiscore table too
        free_text_table();
        reset_world_state();
        free_trig_tables();
        init_command_table();
    }

    void start()
    {
        reset_entities_for_new_game();
        ASSERT_NE(create_boot_entity("STARTUP", 0, 0, 1, 2, 0), -1);
    }

    // A game step as the loop makes it; the window lists are emptied as
    // drawing would.
    void step()
    {
        frame_counter++;
        update_windows();
        update_all_entities();
        for (int w = 0; w < window_count; w++)
            for (int l = 0; l < windows[w].layer_count; l++) windows[w].layer_first[l] = windows[w].layer_last[l] = -1;
    }

    std::vector<int> used_with_script(int script)
    {
        std::vector<int> out;
        for (int e = first_used_entity; e != -1; e = next_listed_entity(e))
            if (slots(e)[SCRIPT] == script) out.push_back(e);
        return out;
    }

    TempFolder folder{true};
    int enemy = -1, bullet = -1, blast = -1, player = -1, lives = -1;
};

TEST_F(SampleGameCollisions, ShotsDestroySaucersWhichExplodeAndASaucerAtTheShipCostsALife)
{
    start();
    int shot_down = 0, lives_lost = 0, last_lives = -1, last_player = -1;
    for (int frame = 0; frame < 1500; frame++) {
        step();
        for (int e : used_with_script(blast)) {
            if (slots(e)[STATE] != ENTITY_STATE_NEW) continue;
            // Made this frame by a saucer its shot killed: both are in limbo,
            // the saucer's last collider is the shot, and the burst stands
            // where the saucer was.
            int saucer = slots(e)[PARENT];
            if (!is_entity_index(saucer) || slots(saucer)[SCRIPT] != enemy || slots(saucer)[STATE] >= 0) continue;
            int shot = slots(saucer)[LAST_COLLIDER];
            if (is_entity_index(shot) && slots(shot)[SCRIPT] == bullet) {
                EXPECT_LT(slots(shot)[STATE], 0);
                EXPECT_EQ(slots(shot)[LAST_COLLIDER], saucer);
                EXPECT_EQ(slots(e)[X], slots(saucer)[X]);
                EXPECT_EQ(slots(e)[Y], slots(saucer)[Y]);
                EXPECT_LE(std::abs(slots(shot)[X] - slots(saucer)[X]), 11 + 2);
                shot_down++;
            }
        }
        std::vector<int> ships = used_with_script(player);
        if (ships.size() == 1) {
            int ship = ships[0], now = slots(ship)[lives];
            if (ship == last_player && now < last_lives) {
                EXPECT_EQ(now, last_lives - 1);
                int hit_by = slots(ship)[LAST_COLLIDER];
                EXPECT_EQ(slots(hit_by)[SCRIPT], enemy);
                EXPECT_LT(slots(hit_by)[STATE], 0) << "the saucer burst on the ship";
                lives_lost++;
            }
            last_player = ship;
            last_lives = now;
        }
    }
    EXPECT_GT(shot_down, 5);
    EXPECT_GT(lives_lost, 0);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
}

// A level of two zones across the top of the play window: the left one with
// two enemy spawn points, the right one with three. The waves take the zones
// in turn, each saucer starting at its point.
TEST_F(SampleGameCollisions, WavesComeFromTheSpawnPointsOfTheLevelsZones)
{
    int map = create_tilemap(true);
    ASSERT_TRUE(allocate_tilemap_planes(map, 1, 40, 26));
    int play_area = get_parameter_value("ZONE_TYPES", "PLAY_AREA");
    add_zone(map, 0, 0, 19, 3, play_area);
    add_zone(map, 20, 0, 20, 3, play_area);
    const int xs[] = {100, 200, 400, 500, 600};
    for (int x : xs) {
        int p = create_spawn_point(map, x, 20, "WAVE", 16);
        copy_world_name(tilemaps[map].spawn_points[p].type_name, "ENEMY_START");
        copy_world_name(tilemaps[map].spawn_points[p].script_name, "ENEMY");
    }
    resolve_all_spawn_points();
    compute_zone_pixel_rects();
    list_spawn_points_in_zones();
    build_zone_grids();
    current_tilemap = map;
    clear_recorded_messages();

    start();
    std::vector<std::set<int>> waves;  // the spawn points of each wave
    for (int frame = 0; frame < 500; frame++) {
        step();
        std::set<int> wave;
        for (int e : used_with_script(enemy)) {
            if (slots(e)[STATE] != ENTITY_STATE_NEW) continue;  // made this frame
            EXPECT_EQ(slots(e)[SPAWN_TILEMAP], map);
            int point = slots(e)[SPAWN_POINT];
            ASSERT_GE(point, 0);
            ASSERT_LT(point, 5);
            EXPECT_EQ(slots(e)[X], xs[point]);
            EXPECT_EQ(slots(e)[Y], 20);
            wave.insert(point);
        }
        if (!wave.empty()) waves.push_back(wave);
    }
    ASSERT_GE(waves.size(), 4u);
    EXPECT_EQ(waves[0], (std::set<int>{0, 1}));
    EXPECT_EQ(waves[1], (std::set<int>{2, 3, 4}));
    EXPECT_EQ(waves[2], (std::set<int>{0, 1}));
    EXPECT_EQ(waves[3], (std::set<int>{2, 3, 4}));
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
}

}  // namespace
