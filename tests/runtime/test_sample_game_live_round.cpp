// The sample game with no hand on the keys, input fed step by step: the
// attract mode without a saved game sweeps the ship by itself, but a game
// started with Enter leaves it standing where the round put it, firing
// nothing, to the end of the round; its score of 0 takes no place in the
// hiscore table, and the replay of that game shows the ship standing too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/demos.h"
#include "core/input.h"
#include "core/log.h"
#include "core/player_controls.h"
#include "core/run_flags.h"
#include "core/text_table.h"
#include "core/trig.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/hiscores.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/prefabs.h"
#include "runtime/script_loader.h"
#include "runtime/windows.h"
#include "tests/runtime/interp_fixture.h"

namespace {

const int SHORT_ROUND_FRAMES = 600;

RawInput idle_feed;

void idle_game_step()
{
    update_input();
    update_windows();
    update_all_entities();
    for (int w = 0; w < window_count; w++)
        for (int l = 0; l < windows[w].layer_count; l++) windows[w].layer_first[l] = windows[w].layer_last[l] = -1;
}

std::vector<int> living(const char *script)
{
    std::vector<int> found;
    int count = 0;
    for (int e = first_used_entity; e != -1 && count < MAX_ENTITIES; e = entity_table[e].slots[LIST_NEXT], count++)
        if (entity_table[e].slots[SCRIPT] == script_number(script) && entity_table[e].slots[STATE] > 0)
            found.push_back(e);
    return found;
}

// The ship's place over some steps of a round: whether it ever left it and
// whether a shot was ever seen.
struct ShipWatch {
    int x = -1, y = -1;
    bool moved = false, fired = false;
    void look()
    {
        std::vector<int> ships = living("PLAYER");
        if (!living("BULLET").empty()) fired = true;
        if (ships.size() != 1 || entity_table[ships[0]].slots[STATE] != ENTITY_STATE_ACTIVE) return;
        const int32_t *s = entity_table[ships[0]].slots;
        if (x == -1) {
            x = s[X];
            y = s[Y];
        }
        if (s[X] != x || s[Y] != y) moved = true;
    }
};

TEST(SampleGameLiveRound, WithNoInputTheShipStandsAndTheScoreTakesNoPlace)
{
    TempFolder folder(true);
    std::strcpy(project_name, "zentha");
    std::string round_path = "zentha/scripts/ROUND.TXT";
    std::string round = folder.read_file(round_path);
    size_t at = round.find("#DEFINE ROUND_FRAMES ");
    ASSERT_NE(std::string::npos, at);
    round.replace(at, round.find('\n', at) - at, "#DEFINE ROUND_FRAMES " + std::to_string(SHORT_ROUND_FRAMES));
    folder.write_file(round_path, round);
    for (const char *sub : {"tilemaps", "tilesets", "paths", "sound_fx", "streams", "music", "datatables"})
        folder.write_file(std::string("zentha/") + sub + "/.keep", "");
    compile_scripts("scriptlanguage.txt");
    load_parameter_lists();
    load_prefab_sources();
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    load_text_files();
    create_trig_tables(10000, 36000);
    init_command_table();
    clear_player_controls();
    reset_demo_slots();
    std::memset(&idle_feed, 0, sizeof idle_feed);
    set_input_feed(&idle_feed);
    reset_key_states();
    outside_collision_handler = 1;
    reset_entities_for_new_game();
    ASSERT_NE(-1, create_boot_entity("STARTUP", 0, 0, 1, 2, 0));
    clear_recorded_messages();
    const std::string table_before = folder.read_file("zentha/hiscores.txt");

    // The attract mode, with no game saved yet: the ship sweeps and fires.
    ShipWatch attract;
    for (int i = 0; i < 120; i++) {
        idle_game_step();
        attract.look();
    }
    EXPECT_EQ(2, get_demo_status(0));
    EXPECT_TRUE(attract.moved);
    EXPECT_TRUE(attract.fired);

    // Enter starts a game; then no key at all until the round is over.
    idle_feed.key_down[KEYCODE_ENTER] = 1;
    idle_game_step();
    idle_feed.key_down[KEYCODE_ENTER] = 0;
    idle_game_step();
    ASSERT_EQ(1, get_demo_status(0));
    ShipWatch game;
    int steps = 0;
    while (living("GAME_OVER").empty() && steps < SHORT_ROUND_FRAMES + 200) {
        idle_game_step();
        game.look();
        steps++;
    }
    ASSERT_FALSE(living("GAME_OVER").empty()) << "the round did not end";
    EXPECT_EQ(320, game.x);
    EXPECT_EQ(360, game.y);
    EXPECT_FALSE(game.moved);
    EXPECT_FALSE(game.fired);
    for (int i = 0; i < 60; i++) {
        idle_game_step();
        EXPECT_TRUE(living("NAME_ENTRY").empty()) << "a score of 0 takes no place";
    }
    EXPECT_EQ(table_before, folder.read_file("zentha/hiscores.txt"));
    EXPECT_NE(std::string::npos, folder.read_file("zentha/PROGRESS.SAV").find("'LAST_GAME_SAVED' GLOBAL_FLAG_VALUE = 1"));

    // The table leaves by itself for the replay, which shows the ship
    // standing as it stood.
    int waited = 0;
    while (get_demo_status(0) != 2 && waited < 800) {
        idle_game_step();
        waited++;
    }
    ASSERT_EQ(2, get_demo_status(0));
    ShipWatch replay;
    for (int i = 0; i < 120; i++) {
        idle_game_step();
        replay.look();
    }
    EXPECT_NE(-1, replay.x);
    EXPECT_FALSE(replay.moved);
    EXPECT_FALSE(replay.fired);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    set_input_feed(nullptr);
    reset_demo_slots();
    clear_player_controls();
    destroy_hiscore_tables();
    free_text_table();
    free_windows();
    free_script_data();
    free_trig_tables();
    init_command_table();
}

} // namespace
