// A whole game of zentha played through the input seam, frame by frame, as
// the game loop runs it: Enter starts a game, the ship stands until it is
// steered, shoots saucers (the score rises), is then steered into them
// until its last life is gone, and the game-over screen, which takes no
// empty name, takes a name typed on the keys into the hiscore table, saves
// "hiscores.txt" and shows the table as letter entities. The
// pictures of that screen are kept as "artefacts/zentha_name_entry.png" and
// "artefacts/zentha_hiscores.png".
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/demos.h"
#include "core/input.h"
#include "core/log.h"
#include "core/player_controls.h"
#include "core/run_flags.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "program/loops.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/window_drawing.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/hiscores.h"
#include "runtime/windows.h"
#include "tests/support/entity_slots.h"
#include "tests/support/gl_screen.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/temp_folder.h"

namespace {

RawInput feed;
int frames_run = 0;

// The used entities running the script.
std::vector<int> entities_of(const char *script)
{
    std::vector<int> found;
    int value = get_parameter_value("SCRIPTS", script);
    int count = 0;
    for (int e = first_used_entity; e != -1 && count < MAX_ENTITIES; e = slots(e)[LIST_NEXT], count++)
        if (slots(e)[SCRIPT] == value && slots(e)[STATE] > 0) found.push_back(e);
    return found;
}

int variable(const char *name) { return get_parameter_value("VARIABLE", name); }

// One game step with the keys of the feed; the drawing's emptying of the
// window queues stands in for a render.
void step()
{
    step_sample_game();
    frames_run++;
}

// One game step with its render, as the game loop draws it; the picture.
std::vector<unsigned char> step_and_draw()
{
    update_input();
    frame_counter++;
    run_game_frame();
    frames_run++;
    glScissor(0, 0, screen_width, screen_height);
    clear_screen();
    draw_text(0, 0, "", 0, 0, 0, 10000);  // texturing on, as the game loop leaves it
    draw_all_windows();
    return read_screen_rgb();
}

void press(int key)
{
    feed.key_down[key] = 1;
    step();
    feed.key_down[key] = 0;
    step();
}

// The round's slot: it keeps the score and the lives.
int round_value(const char *name)
{
    std::vector<int> rounds = entities_of("ROUND");
    return rounds.size() == 1 ? slots(rounds[0])[variable(name)] : -1;
}

// Steers the ship, along its row only, under the saucer that comes down on
// the row next; firing (Space held) or not.
void steer_under_saucers(bool fire)
{
    std::memset(feed.key_down, 0, sizeof feed.key_down);
    std::vector<int> ships = entities_of("PLAYER");
    if (ships.empty()) return;
    int target = -1;
    for (int s : entities_of("ENEMY"))
        if (slots(s)[Y] < slots(ships[0])[Y] + 8 && (target == -1 || slots(s)[Y] > slots(target)[Y])) target = s;
    feed.key_down[KEYCODE_SPACE] = fire;
    if (target == -1) return;
    int dx = slots(target)[X] - slots(ships[0])[X];
    feed.key_down[KEYCODE_LEFT] = dx < -2;
    feed.key_down[KEYCODE_RIGHT] = dx > 2;
}

// The frames of the letter entities that are children of the parent,
// in chain order, as text.
std::string letters_of(int parent)
{
    std::string text;
    int count = 0;
    for (int e = slots(parent)[FIRST_CHILD]; e != -1 && count < MAX_ENTITIES; e = slots(e)[NEXT_SIBLING], count++)
        if (slots(e)[SCRIPT] == get_parameter_value("SCRIPTS", "LETTER") && slots(e)[STATE] > 0)
            text += (char)(slots(e)[FRAME] + 32);
    return text;
}

int lit_pixels(const std::vector<unsigned char> &rgb, int x0, int y0, int x1, int y1)
{
    int lit = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            const unsigned char *p = &rgb[(y * screen_width + x) * 3];
            if (p[0] > 128 && p[1] > 128 && p[2] > 128) lit++;
        }
    return lit;
}

TEST(SampleGameHiscores, AGameScoresEndsAndTakesTheTypedNameIntoTheSavedTable)
{
    TempFolder folder(true);
    open_gl_test_screen();
    load_sample_game_from_sources();
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    // As the input's installation leaves them: no control bound, no demo.
    clear_player_controls();
    reset_demo_slots();
    std::memset(&feed, 0, sizeof feed);
    set_input_feed(&feed);
    reset_key_states();
    game_restart_pending = 1;
    program_mode = PROGRAM_MODE_GAME;

    // The attract mode, then Enter: a game, recorded.
    for (int i = 0; i < 5; i++) step();
    press(KEYCODE_ENTER);
    ASSERT_EQ(1, get_demo_status(0));
    EXPECT_EQ(0, round_value("SCORE"));
    EXPECT_EQ(3, round_value("LIVES"));

    // Left alone, the ship stands where the round put it and fires nothing.
    for (int i = 0; i < 60; i++) {
        step();
        std::vector<int> ships = entities_of("PLAYER");
        ASSERT_EQ(1u, ships.size());
        if (slots(ships[0])[STATE] != ENTITY_STATE_ACTIVE) continue;
        ASSERT_EQ(320, slots(ships[0])[X]) << "frame " << i;
        ASSERT_EQ(360, slots(ships[0])[Y]) << "frame " << i;
        ASSERT_TRUE(entities_of("BULLET").empty()) << "frame " << i;
    }
    int score = round_value("SCORE");
    EXPECT_EQ(0, score);
    // Steered and fired, it shoots enough for the table (its last entry
    // holds 500).
    while (score < 600 && frames_run < 1000) {
        steer_under_saucers(true);
        step();
        score = round_value("SCORE");
    }
    ASSERT_GE(score, 600) << "after " << frames_run << " frames";
    EXPECT_EQ(0, score % 100);
    EXPECT_EQ(3, round_value("LIVES"));

    // Then into the saucers, until the last life is gone.
    int lives = 3;
    while (lives > 0 && frames_run < 1700) {
        steer_under_saucers(false);
        step();
        lives = round_value("LIVES");
        ASSERT_GE(lives, 0);
    }
    ASSERT_EQ(0, lives) << "the ship still lives after " << frames_run << " frames";
    std::memset(feed.key_down, 0, sizeof feed.key_down);
    score = round_value("SCORE");

    // The burst plays out, then the game-over screen with the name entry.
    std::vector<int> entry;
    for (int i = 0; i < 200 && entry.empty(); i++) {
        step();
        entry = entities_of("NAME_ENTRY");
    }
    ASSERT_EQ(1u, entry.size()) << "no name entry for a score of " << score << ": "
                                << (get_recorded_messages().empty() ? "" : get_recorded_messages()[0]);
    ASSERT_EQ(1u, entities_of("GAME_OVER").size());
    EXPECT_TRUE(entities_of("PLAYER").empty());
    EXPECT_TRUE(entities_of("ENEMY").empty());
    EXPECT_EQ(0, get_demo_status(0)) << "the demo ends with the game";
    std::string demo = folder.read_file("zentha/LAST_GAME.dem");
    EXPECT_GT(demo.size(), (size_t)DEMO_HEADER_SIZE);
    step();
    EXPECT_EQ("________", letters_of(entry[0]).substr(letters_of(entry[0]).size() - 8));
    // Enter with no name typed enters nothing: the entry waits.
    const std::string table_before = folder.read_file("zentha/hiscores.txt");
    press(KEYCODE_ENTER);
    step();
    ASSERT_EQ(entry, entities_of("NAME_ENTRY")) << "an empty name was taken";
    EXPECT_EQ(table_before, folder.read_file("zentha/hiscores.txt"));
    EXPECT_EQ(500, get_hiscore_score(1, -1));

    // Typed with a slip and a correction; brackets included.
    for (int key : {KEYCODE_P, KEYCODE_I, KEYCODE_L, KEYCODE_O, KEYCODE_T, KEYCODE_X, KEYCODE_BACKSPACE,
                    KEYCODE_OPEN_BRACE, KEYCODE_7, KEYCODE_CLOSE_BRACE, KEYCODE_Q, KEYCODE_SPACE})
        press(key);
    std::string shown = letters_of(entry[0]);
    EXPECT_EQ("PILOT[7]", shown.substr(shown.size() - 8)) << "the ninth key finds the name full";
    std::vector<unsigned char> typing = step_and_draw();
    ASSERT_TRUE(write_png(artefacts_folder() + "zentha_name_entry.png", screen_width, screen_height, typing));
    EXPECT_GT(lit_pixels(typing, 140, 120, 500, 127), 200) << "the prompt";
    EXPECT_GT(lit_pixels(typing, 270, 144, 370, 151), 60) << "the name";
    press(KEYCODE_ENTER);
    step();
    EXPECT_TRUE(entities_of("NAME_ENTRY").empty());

    // The table, saved with the name where the score belongs.
    const int expected_scores[] = {50000, 25000, 12000, 8000, 4000, 2000, 1000, 500};
    int position = 0;
    while (position < 8 && expected_scores[position] > score) position++;
    ASSERT_LT(position, 8);
    std::string saved = folder.read_file("zentha/hiscores.txt");
    EXPECT_NE(std::string::npos, saved.find("\t[PILOT[7]][" + std::to_string(score) + "]["))
        << "the name as it was typed: " << saved;
    EXPECT_EQ(std::string::npos, saved.find("\t[]")) << "no empty name";
    EXPECT_EQ(std::string::npos, saved.find("[NOVA]")) << "the last entry drops out";
    ASSERT_EQ(std::string("PILOT[7]"), get_hiscore_name(1, position));
    EXPECT_EQ(score, get_hiscore_score(1, position));
    // The file reads back to the same table.
    destroy_hiscore_tables();
    ASSERT_TRUE(load_hiscore_table(get_parameter_value("TEXT", "HISCORE_FILE")));
    EXPECT_EQ(std::string("PILOT[7]"), get_hiscore_name(1, position));
    EXPECT_EQ(score, get_hiscore_score(1, position));

    // The table's lines as letter entities: the score, three blanks, the name.
    std::vector<int> screens = entities_of("GAME_OVER");
    ASSERT_EQ(1u, screens.size());
    std::string letters = letters_of(screens[0]);
    char row[64];
    std::snprintf(row, sizeof row, "%06dPILOT[7]", score);  // blanks make no letters
    EXPECT_NE(std::string::npos, letters.find(row)) << letters;
    EXPECT_NE(std::string::npos, letters.find("GAMEOVER")) << letters;
    EXPECT_NE(std::string::npos, letters.find("HISCORES")) << letters;
    EXPECT_NE(std::string::npos, letters.find("050000ZENTHA")) << letters;

    // The screen as drawn.
    std::vector<unsigned char> rgb = step_and_draw();
    ASSERT_TRUE(write_png(artefacts_folder() + "zentha_hiscores.png", screen_width, screen_height, rgb));
    // Each of the eight rows shows its glyphs in the row's band, the table's
    // left column starting at x 252; nothing of a row reaches left of it
    // (a star of the starfield may).
    for (int r = 0; r < 8; r++) {
        int top = 204 + 16 * r;
        EXPECT_GT(lit_pixels(rgb, 252, top, 400, top + 7), 40) << "row " << r;
        EXPECT_LT(lit_pixels(rgb, 200, top, 250, top + 7), 4) << "row " << r;
    }
    EXPECT_GT(lit_pixels(rgb, 260, 56, 380, 63), 60) << "GAME OVER";
    EXPECT_LT(lit_pixels(rgb, 200, 120, 440, 151), 12) << "the prompt and the name left with the entry";
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    // Enter leaves the table for the attract mode, which replays the game.
    for (int i = 0; i < 40; i++) step();
    press(KEYCODE_ENTER);
    step();
    EXPECT_TRUE(entities_of("GAME_OVER").empty());
    EXPECT_EQ(1u, entities_of("ROUND").size());
    EXPECT_EQ(2, get_demo_status(0));
    EXPECT_EQ(0, round_value("SCORE"));
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    set_input_feed(nullptr);
    reset_demo_slots();
    clear_player_controls();
}

}  // namespace
