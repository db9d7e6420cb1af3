// The game of docs/making-a-game.md, made from the page itself and played
// through the real program as the page says (the menus, build mode 2,
// "1 = GAME"): the room is drawn, the player falls through the first gem
// and stands on the floor, the gem's collision changes the score's text,
// the bat takes the lives and the game over saves the hiscore table. The
// page's spawner that reaches every gem it spawned finds them all after
// the wait the page gives it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "core/log.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/entity_arrays.h"
#include "tests/support/gl_screen.h"
#include "tests/support/program_driver.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/making_a_game_page.h"

namespace {

// The window's pixels in the box x0..x1, y0..y1, row by row.
std::string window_pixels(const WindowPicture &p, int x0, int y0, int x1, int y1)
{
    std::string out;
    for (int y = y0; y <= y1; y++) {
        size_t at = ((size_t)(p.top + y) * p.width + p.left + x0) * 3;
        if (at + (x1 - x0 + 1) * 3 > p.rgb.size()) return out;
        out += p.rgb.substr(at, (x1 - x0 + 1) * 3);
    }
    return out;
}

// The colours the page's images are drawn in.
const int BRICK[3] = {170, 70, 40}, PLAYER_BLUE[3] = {60, 120, 255}, GEM_YELLOW[3] = {255, 230, 0};

int count(const WindowPicture &p, int x0, int y0, int x1, int y1, const int *c)
{
    return p.count(x0, y0, x1, y1, c[0], c[1], c[2]);
}

// Where the page puts things: the score's six digits at (88, 8) and the
// lives' digit at (604, 8), twelve by sixteen pixels each; the first gem at
// (96, 400) under the player's spawn point at (96, 300); the floor's
// bricks from y 448.
const int DIGITS[4] = {88, 8, 159, 23}, LIFE[4] = {604, 8, 615, 23};

TEST(MakingAGamePage, TheGameOfThePagePlaysThroughItsStepsAndSavesItsHiscores)
{
    TempFolder folder;
    std::vector<std::string> scripts;
    ASSERT_TRUE(make_making_a_game_project(&scripts));
    ASSERT_EQ(0, chdir("game"));
    ASSERT_EQ("a", project_menu_key(MAKING_A_GAME_PROJECT ".prj")) << "the page says gems is A";
    auto failure = [&]() {
        return folder.read_file("game/logfile.txt") + folder.read_file("game/stderr.txt") +
               folder.read_file("game/" MAKING_A_GAME_PROJECT "/report.txt");
    };

    ProgramDriver program;
    ASSERT_TRUE(program.start()) << failure();
    ASSERT_TRUE(program.wait_for_window(320, 240)) << failure();
    ASSERT_TRUE(program.press_key("a"));
    ASSERT_TRUE(program.press_key("2")) << "build mode 2";
    ASSERT_TRUE(program.wait_for_window(640, 480)) << failure();
    program.wait_frames(5);
    ASSERT_TRUE(program.press_key("1")) << "1 = GAME";

    // Step 5: the room's bricks along the floor and the walls; step 6 the
    // texts; the first gem is still there under the falling player.
    program.wait_frames(8);
    WindowPicture start;
    ASSERT_TRUE(program.photograph_still("making_a_game_start.png", &start));
    EXPECT_GT(count(start, 0, 448, 639, 479, BRICK), 10000) << "no floor\n" << failure();
    EXPECT_GT(count(start, 0, 32, 31, 447, BRICK), 5000) << "no left wall";
    EXPECT_GT(count(start, 416, 192, 543, 223, BRICK), 1500) << "no platform";
    EXPECT_GT(count(start, 88, 392, 104, 408, GEM_YELLOW), 50) << "no first gem";
    const std::string digits_at_start = window_pixels(start, DIGITS[0], DIGITS[1], DIGITS[2], DIGITS[3]);
    const std::string life_at_start = window_pixels(start, LIFE[0], LIFE[1], LIFE[2], LIFE[3]);

    // Step 7: the player has fallen through the gem and stands on the
    // floor: its block ends at y 447, the bricks begin at 448.
    program.wait_frames(80);
    WindowPicture standing;
    ASSERT_TRUE(program.photograph_still("making_a_game_standing.png", &standing));
    EXPECT_GT(count(standing, 84, 440, 107, 447, PLAYER_BLUE), 100) << "the player is not on the floor\n" << failure();
    EXPECT_EQ(0, count(standing, 84, 448, 107, 479, PLAYER_BLUE)) << "the player sank into the floor";
    EXPECT_EQ(0, count(standing, 84, 300, 107, 415, PLAYER_BLUE)) << "the player is above the floor";
    EXPECT_GT(count(standing, 84, 448, 107, 479, BRICK), 300);
    // Step 8: the collision took the gem and changed the score's text.
    EXPECT_EQ(0, count(standing, 88, 392, 104, 408, GEM_YELLOW)) << "the gem is still there";
    EXPECT_NE(digits_at_start, window_pixels(standing, DIGITS[0], DIGITS[1], DIGITS[2], DIGITS[3]))
        << "the score's text did not change";

    // Step 9: the bat takes the three lives; the game over saves the table.
    const std::string hiscores = MAKING_A_GAME_PROJECT "/hiscores.txt";
    for (int i = 0; i < 60 && folder.read_file("game/" + hiscores).empty() && program.running(); i++)
        program.wait_frames(30);
    const std::string table = folder.read_file("game/" + hiscores);
    ASSERT_NE(std::string::npos, table.find("#HI-SCORE TABLE SIZE = 5")) << table << failure();
    EXPECT_NE(std::string::npos, table.find("[PLAYER][10]")) << table;
    program.wait_frames(5);
    WindowPicture over;
    ASSERT_TRUE(program.photograph_still("making_a_game_over.png", &over));
    EXPECT_NE(life_at_start, window_pixels(over, LIFE[0], LIFE[1], LIFE[2], LIFE[3])) << "the lives did not change";
    EXPECT_NE(window_pixels(standing, 200, 150, 440, 330), window_pixels(over, 200, 150, 440, 330))
        << "no game-over text and hiscore table";
    EXPECT_EQ(0, count(over, 0, 32, 639, 447, PLAYER_BLUE)) << "the player is still there";

    // Enter plays again: a new player falls, and the score is back to 0.
    ASSERT_TRUE(program.press_key("Return"));
    program.wait_frames(8);
    WindowPicture again;
    ASSERT_TRUE(program.photograph_still("making_a_game_again.png", &again));
    EXPECT_EQ(digits_at_start, window_pixels(again, DIGITS[0], DIGITS[1], DIGITS[2], DIGITS[3]));
    EXPECT_GT(count(again, 88, 392, 104, 408, GEM_YELLOW), 50) << "no new gem";
    ASSERT_TRUE(program.press_key("Escape"));
    EXPECT_TRUE(program.ends_cleanly()) << failure();
    // No message but the one a machine without sound gives.
    std::istringstream messages(folder.read_file("game/stderr.txt"));
    for (std::string line; std::getline(messages, line);)
        EXPECT_EQ(0u, line.find("No sound device")) << "the game gave a message: " << line;
}

// As the page says: the gem points get COUNTED_GEM and GATHER spawns them
// (here from a boot script of its own, so that nothing else runs). Its
// TARGET, read right after its wait, is the first gem: the wait was long
// enough for every gem to have written its index.
TEST(MakingAGamePage, TheSpawnerThatCountsItsGemsFindsEveryOneAfterItsWait)
{
    TempFolder folder;
    ASSERT_TRUE(make_making_a_game_project());
    ASSERT_EQ(0, chdir("game"));
    const std::string room_path = MAKING_A_GAME_PROJECT "/tilemaps/ROOM.TXT";
    std::string room = folder.read_file("game/" + room_path);
    int gem_points = 0;
    const std::string gem = "#SCRIPT = GEM\n", counted = "#SCRIPT = COUNTED_GEM\n";
    for (size_t at = room.find(gem); at != std::string::npos; at = room.find(gem, at + counted.size())) {
        room.replace(at, gem.size(), counted);
        gem_points++;
    }
    ASSERT_GE(gem_points, 2) << "the room's gem points are not where they were";
    folder.write_file("game/" + room_path, room);
    folder.write_file("game/" MAKING_A_GAME_PROJECT "/scripts/STARTUP.TXT",
                      "PREFAB_TO_TEMPLATE NO_FAMILY\nSELECT_COLLISION_TILEMAP ROOM\n"
                      "CREATE_CHILD GATHER 0 0 INSERT_AT_TAIL\nSET_RESUME_LINE\nEND_FRAME\n");

    open_gl_test_screen();
    load_project_from_sources(MAKING_A_GAME_PROJECT);
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    RawInput feed;
    start_fed_game(&feed);
    for (int i = 0; i < 6; i++) step_sample_game();
    set_input_feed(nullptr);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];

    const int gather = get_parameter_value("SCRIPTS", "GATHER");
    const int counted_gem = get_parameter_value("SCRIPTS", "COUNTED_GEM");
    int spawner = -1;
    for (int e = first_used_entity, n = 0; e != -1 && n < MAX_ENTITIES; e = entity_table[e].slots[LIST_NEXT], n++)
        if (entity_table[e].slots[SCRIPT] == gather) spawner = e;
    ASSERT_NE(-1, spawner) << "GATHER does not run";
    const int32_t *s = entity_table[spawner].slots;
    ASSERT_EQ(gem_points, s[get_parameter_value("VARIABLE", "COUNTER")]);
    std::set<int> gems;
    for (int i = 0; i < gem_points; i++) {
        int e = read_entity_array(spawner, 1, i, 0, 0);
        ASSERT_TRUE(is_entity_index(e)) << i;
        EXPECT_EQ(counted_gem, entity_table[e].slots[SCRIPT]) << i;
        gems.insert(e);
    }
    EXPECT_EQ((size_t)gem_points, gems.size()) << "a gem wrote its index twice";
    EXPECT_EQ(read_entity_array(spawner, 1, 0, 0, 0), s[get_parameter_value("VARIABLE", "TARGET")])
        << "the wait ended before every gem had written its index";
}

}  // namespace
