// The first project of docs/scripting.md, made as a reader makes it: the
// files it names, its two scripts and its sprite command taken from the
// page itself. It compiles without a message, shows the ball at the centre
// and the cursor keys move it.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "program/loops.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/window_drawing.h"
#include "runtime/entities.h"
#include "runtime/windows.h"
#include "tests/support/gl_screen.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

namespace {

std::string read_page()
{
    std::ifstream in(source_path("docs/scripting.md"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The indented block after the line that holds the caption, unindented.
std::string block_after(const std::string &page, const std::string &caption)
{
    size_t at = page.find(caption);
    if (at == std::string::npos) return "";
    std::istringstream lines(page.substr(page.find('\n', at) + 1));
    std::string line, block;
    bool started = false;
    while (std::getline(lines, line)) {
        if (line.compare(0, 4, "    ") == 0) {
            block += line.substr(4) + "\n";
            started = true;
        } else if (!line.empty() || !started) {
            if (started) break;
        } else {
            block += "\n";
        }
    }
    while (block.size() > 1 && block[block.size() - 2] == '\n') block.pop_back();
    return block;
}

int ball_entity()
{
    int script = get_parameter_value("SCRIPTS", "BALL");
    int count = 0;
    for (int e = first_used_entity; e != -1 && count < MAX_ENTITIES; e = entity_table[e].slots[LIST_NEXT], count++)
        if (entity_table[e].slots[SCRIPT] == script && entity_table[e].slots[STATE] > 0) return e;
    return -1;
}

// One game step drawn as the game loop draws it: the yellow pixels of the
// screen in the box around (x, y).
int step_and_count_yellow_around(int x, int y)
{
    update_input();
    frame_counter++;
    run_game_frame();
    glScissor(0, 0, screen_width, screen_height);
    clear_screen();
    draw_text(0, 0, "", 0, 0, 0, 10000);  // texturing on, as the game loop leaves it
    draw_all_windows();
    std::vector<unsigned char> rgb = read_screen_rgb();
    int found = 0;
    for (int py = y - 10; py <= y + 10; py++)
        for (int px = x - 10; px <= x + 10; px++) {
            if (px < 0 || py < 0 || px >= screen_width || py >= screen_height) continue;
            const unsigned char *p = &rgb[((size_t)py * screen_width + px) * 3];
            if (p[0] > 200 && p[1] > 200 && p[2] < 80) found++;
        }
    return found;
}

TEST(ScriptingPage, TheFirstProjectShowsABallThatTheCursorKeysMove)
{
    const std::string page = read_page();
    const std::string startup = block_after(page, "`scripts/STARTUP.TXT`:");
    const std::string ball = block_after(page, "`scripts/BALL.TXT`:");
    std::string sprite_command = block_after(page, "a yellow ball of 16 by 16");
    ASSERT_NE(std::string::npos, startup.find("CREATE_CHILD BALL")) << startup;
    ASSERT_NE(std::string::npos, ball.find("IF_KEY_HELD KEY_RIGHT")) << ball;
    ASSERT_NE(std::string::npos, sprite_command.find("convert")) << sprite_command;

    // The page's paths start at the repository: the game is a copy in game/.
    TempFolder folder;
    ASSERT_TRUE(tool_succeeds("sh '" ARCADE_SOURCE_DIR "/tools/copy_game.sh' game && " + sprite_command));
    folder.write_file("game/demo.prj", "demo\n");
    folder.write_file("game/demo/project_settings.txt", "#END OF FILE\n");
    folder.write_file("game/demo/scripts/STARTUP.TXT", startup);
    folder.write_file("game/demo/scripts/BALL.TXT", ball);
    ASSERT_EQ(0, chdir("game"));

    open_gl_test_screen();
    load_project_from_sources("demo");
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    RawInput feed;
    std::memset(&feed, 0, sizeof feed);
    set_input_feed(&feed);
    reset_key_states();
    game_restart_pending = 1;
    program_mode = PROGRAM_MODE_GAME;
    for (int i = 0; i < 3; i++) step_sample_game();
    int e = ball_entity();
    ASSERT_GE(e, 0);
    EXPECT_EQ(320, entity_table[e].slots[X]);
    EXPECT_EQ(240, entity_table[e].slots[Y]);
    EXPECT_GT(step_and_count_yellow_around(320, 240), 100);

    // Held for 30 frames, two pixels a frame.
    feed.key_down[KEYCODE_RIGHT] = 1;
    for (int i = 0; i < 30; i++) step_sample_game();
    feed.key_down[KEYCODE_RIGHT] = 0;
    feed.key_down[KEYCODE_UP] = 1;
    for (int i = 0; i < 10; i++) step_sample_game();
    feed.key_down[KEYCODE_UP] = 0;
    for (int i = 0; i < 3; i++) step_sample_game();
    const int x = entity_table[e].slots[X], y = entity_table[e].slots[Y];
    EXPECT_NEAR(320 + 60, x, 4);
    EXPECT_NEAR(240 - 20, y, 4);
    EXPECT_GT(step_and_count_yellow_around(x, y), 100);
    EXPECT_EQ(0, step_and_count_yellow_around(320, 240));

    // Escape ends the game.
    feed.key_down[KEYCODE_ESCAPE] = 1;
    for (int i = 0; i < 3; i++) step_sample_game();
    EXPECT_EQ(PROGRAM_MODE_QUIT, program_mode);
    set_input_feed(nullptr);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
}

}  // namespace
