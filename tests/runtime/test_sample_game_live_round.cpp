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
#include "runtime/entities.h"
#include "runtime/hiscores.h"
#include "runtime/script_loader.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/runtime/sample_game_steps.h"

namespace {

const int SHORT_ROUND_FRAMES = 600;

RawInput idle_feed;

using sample_game_steps::step_zentha;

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
    ASSERT_TRUE(sample_game_steps::start_zentha(folder, SHORT_ROUND_FRAMES, &idle_feed));
    const std::string table_before = folder.read_file("zentha/hiscores.txt");

    // The attract mode, with no game saved yet: the ship sweeps and fires.
    ShipWatch attract;
    for (int i = 0; i < 120; i++) {
        step_zentha();
        attract.look();
    }
    EXPECT_EQ(2, get_demo_status(0));
    EXPECT_TRUE(attract.moved);
    EXPECT_TRUE(attract.fired);

    // Enter starts a game; then no key at all until the round is over.
    idle_feed.key_down[KEYCODE_ENTER] = 1;
    step_zentha();
    idle_feed.key_down[KEYCODE_ENTER] = 0;
    step_zentha();
    ASSERT_EQ(1, get_demo_status(0));
    ShipWatch game;
    int steps = 0;
    while (living("GAME_OVER").empty() && steps < SHORT_ROUND_FRAMES + 200) {
        step_zentha();
        game.look();
        steps++;
    }
    ASSERT_FALSE(living("GAME_OVER").empty()) << "the round did not end";
    EXPECT_EQ(320, game.x);
    EXPECT_EQ(360, game.y);
    EXPECT_FALSE(game.moved);
    EXPECT_FALSE(game.fired);
    for (int i = 0; i < 60; i++) {
        step_zentha();
        EXPECT_TRUE(living("NAME_ENTRY").empty()) << "a score of 0 takes no place";
    }
    EXPECT_EQ(table_before, folder.read_file("zentha/hiscores.txt"));
    EXPECT_NE(std::string::npos,
              folder.read_file("zentha/PROGRESS.SAV").find("'LAST_GAME_SAVED' GLOBAL_FLAG_VALUE = 1"));

    // The table leaves by itself for the replay, which shows the ship
    // standing as it stood.
    int waited = 0;
    while (get_demo_status(0) != 2 && waited < 800) {
        step_zentha();
        waited++;
    }
    ASSERT_EQ(2, get_demo_status(0));
    ShipWatch replay;
    for (int i = 0; i < 120; i++) {
        step_zentha();
        replay.look();
    }
    EXPECT_NE(-1, replay.x);
    EXPECT_FALSE(replay.moved);
    EXPECT_FALSE(replay.fired);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    destroy_hiscore_tables();
    sample_game_steps::stop_zentha();
}

}  // namespace
