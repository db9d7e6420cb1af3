// The sample game played with input fed step by step, recorded by its own
// round into a demo, then, past the game-over screen, replayed by its
// attract mode: every slot of every entity is the same at every step of the
// replay as in the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/demos.h"
#include "core/input.h"
#include "core/log.h"
#include "core/maths.h"
#include "core/player_controls.h"
#include "core/run_flags.h"
#include "core/text_table.h"
#include "core/trig.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/prefabs.h"
#include "runtime/script_loader.h"
#include "runtime/windows.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/runtime/sample_game_steps.h"

namespace {

const int ROUND_FRAMES = 300;

RawInput play_feed;

// FNV-1a over every slot of every entity.
uint64_t hash_entity_table()
{
    uint64_t h = 1469598103934665603ull;
    for (int e = 0; e < MAX_ENTITIES; e++)
        for (int s = 0; s < ENTITY_SLOT_COUNT; s++) {
            uint32_t v = (uint32_t)entity_table[e].slots[s];
            for (int b = 0; b < 4; b++) {
                h ^= (v >> (8 * b)) & 0xFF;
                h *= 1099511628211ull;
            }
        }
    return h;
}

void game_step() { sample_game_steps::step_zentha(); }

// The cursor keys and Space in a pattern of its own for every step.
void feed_play_input(int step, unsigned seed)
{
    unsigned r = (unsigned)step * 2654435761u ^ seed;
    r ^= r >> 13;
    std::memset(play_feed.key_down, 0, sizeof play_feed.key_down);
    int phase = (step / 20 + (int)(r & 1)) % 6;
    play_feed.key_down[KEYCODE_LEFT] = phase == 0 || phase == 1;
    play_feed.key_down[KEYCODE_RIGHT] = phase == 3 || phase == 4;
    play_feed.key_down[KEYCODE_UP] = (r >> 3) % 7 == 0;
    play_feed.key_down[KEYCODE_DOWN] = (r >> 5) % 9 == 0;
    play_feed.key_down[KEYCODE_SPACE] = (step / 7) % 3 != 0;
}

int demo_status() { return get_demo_status(0); }

TEST(DemoDeterminism, TheReplayOfAGameMatchesItSlotForSlotAtEveryStep)
{
    TempFolder folder(true);
    // A shorter round than the game's, so that the test plays a whole one.
    ASSERT_TRUE(sample_game_steps::start_zentha(folder, ROUND_FRAMES, &play_feed));

    // STARTUP binds the default keys, writes them into "config.txt" and
    // starts the attract mode; Enter then starts a game, recorded.
    game_step();
    EXPECT_NE(std::string::npos,
              folder.read_file("zentha/config.txt").find("#PLAYER_INPUT 1 FIRE = (KEYBOARD)(SPACE)"));
    game_step();
    EXPECT_EQ(2, demo_status());
    play_feed.key_down[KEYCODE_ENTER] = 1;
    game_step();
    play_feed.key_down[KEYCODE_ENTER] = 0;

    const int player_script = script_number("PLAYER");
    const int bullet_script = script_number("BULLET");
    std::vector<uint64_t> played;
    int bullets = 0, moved_by_hand = 0;
    for (int step = 1; step < ROUND_FRAMES; step++) {
        feed_play_input(step, 0x5EED);
        game_step();
        ASSERT_EQ(1, demo_status()) << "step " << step;
        played.push_back(hash_entity_table());
        for (int e = first_used_entity; e != -1; e = entity_table[e].slots[LIST_NEXT]) {
            const int32_t *s = entity_table[e].slots;
            if (s[SCRIPT] == bullet_script) bullets++;
            if (s[SCRIPT] == player_script && s[get_parameter_value("VARIABLE", "MODE")] == 1) moved_by_hand++;
        }
    }
    EXPECT_GT(bullets, 0);
    EXPECT_GT(moved_by_hand, ROUND_FRAMES / 2);

    // The round's last step saves its demo and shows the game-over screen;
    // Enter ends the name entry, when the score made the table, and then
    // leaves the table for the replay.
    feed_play_input(ROUND_FRAMES, 0x5EED);
    game_step();
    std::string demo = folder.read_file("zentha/LAST_GAME.dem");
    ASSERT_EQ((size_t)(DEMO_HEADER_SIZE + (ROUND_FRAMES - 1) * DEMO_FRAME_SIZE), demo.size());
    EXPECT_EQ(0, demo_status());
    std::memset(play_feed.key_down, 0, sizeof play_feed.key_down);
    auto shown = [&](const char *script) {
        for (int e = first_used_entity; e != -1; e = entity_table[e].slots[LIST_NEXT])
            if (entity_table[e].slots[SCRIPT] == script_number(script) && entity_table[e].slots[STATE] > 0) return true;
        return false;
    };
    EXPECT_TRUE(shown("GAME_OVER"));
    auto press_enter = [&]() {
        play_feed.key_down[KEYCODE_ENTER] = 1;
        game_step();
        play_feed.key_down[KEYCODE_ENTER] = 0;
    };
    if (shown("NAME_ENTRY")) {
        game_step();
        press_enter();
        EXPECT_FALSE(shown("NAME_ENTRY"));
    }
    for (int i = 0; i < 40; i++) game_step();
    press_enter();
    EXPECT_FALSE(shown("GAME_OVER"));
    EXPECT_EQ(0, demo_status()) << "asked to play from the next update";

    // Other keys are pressed during the replay: the demo answers the controls.
    for (int step = 1; step < ROUND_FRAMES; step++) {
        feed_play_input(step, 0xD1FF);
        game_step();
        ASSERT_EQ(2, demo_status()) << "step " << step;
        ASSERT_EQ(played[step - 1], hash_entity_table()) << "the replay parts from the game at step " << step;
    }
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    sample_game_steps::stop_zentha();
}

}  // namespace
