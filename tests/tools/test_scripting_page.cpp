// The first project of docs/scripting.md, made as a reader makes it: the
// files it names, its settings, its two scripts and its sprite commands
// taken from the page itself. It compiles without a message, shows the ball
// at the centre, the cursor keys move it and Space puts it back; through
// the menus build the "1 = GAME" question shows before it.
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
#include "tests/support/program_driver.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"
#include "tests/support/whole_file.h"

namespace {

std::string read_page() { return read_whole_file(source_path("docs/scripting.md")); }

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

// The page's project, made in "game/" of the current folder (a copy of the
// committed game/ beside it); the page's own texts in *page_text.
::testing::AssertionResult make_page_project(std::string *page_text)
{
    const std::string page = read_page();
    const std::string settings = block_after(page, "`project_settings.txt` names it");
    const std::string startup = block_after(page, "`scripts/STARTUP.TXT`:");
    const std::string ball = block_after(page, "`scripts/BALL.TXT`:");
    const std::string sprite_commands = block_after(page, "a yellow ball of 16 by 16");
    *page_text = settings + startup + ball + sprite_commands;
    if (settings.find("#SYSTEM_FONT = ") == std::string::npos ||
        startup.find("CREATE_CHILD BALL") == std::string::npos ||
        ball.find("IF_KEY_HELD KEY_RIGHT") == std::string::npos || sprite_commands.find("convert") == std::string::npos)
        return ::testing::AssertionFailure() << "the page's blocks are not where they were:\n" << *page_text;
    // The page's paths start at the repository: the game is a copy in game/.
    ::testing::AssertionResult commands =
        tool_succeeds("sh '" ARCADE_SOURCE_DIR "/tools/copy_game.sh' game && " + sprite_commands);
    if (!commands) return ::testing::AssertionFailure() << "the page's commands failed: " << commands.message();
    auto write = [](const std::string &path, const std::string &text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
        return bool(out);
    };
    if (!write("game/demo.prj", "demo\n") || !write("game/demo/project_settings.txt", settings) ||
        !write("game/demo/scripts/STARTUP.TXT", startup) || !write("game/demo/scripts/BALL.TXT", ball))
        return ::testing::AssertionFailure() << "the page's files could not be written";
    return ::testing::AssertionSuccess();
}

TEST(ScriptingPage, TheFirstProjectShowsABallThatTheCursorKeysMove)
{
    TempFolder folder;
    std::string page_text;
    ASSERT_TRUE(make_page_project(&page_text));
    ASSERT_EQ(0, chdir("game"));

    open_gl_test_screen();
    load_project_from_sources("demo");
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    RawInput feed;
    start_fed_game(&feed);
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

    // Space puts it back in the middle, where it then stays.
    feed.key_down[KEYCODE_SPACE] = 1;
    step_sample_game();
    feed.key_down[KEYCODE_SPACE] = 0;
    for (int i = 0; i < 3; i++) step_sample_game();
    EXPECT_EQ(320, entity_table[e].slots[X]);
    EXPECT_EQ(240, entity_table[e].slots[Y]);

    // Escape ends the game.
    feed.key_down[KEYCODE_ESCAPE] = 1;
    for (int i = 0; i < 3; i++) step_sample_game();
    EXPECT_EQ(PROGRAM_MODE_QUIT, program_mode);
    set_input_feed(nullptr);
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
}

// Through the menus build as the page says: the project's letter, build
// mode 2, then the question, drawn in the project's font, and "1 = GAME"
// starts the ball.
TEST(ScriptingPage, TheMenusAskGameOrEditorInTheProjectsFontAndStartTheBall)
{
    TempFolder folder;
    std::string page_text;
    ASSERT_TRUE(make_page_project(&page_text));
    ASSERT_EQ(0, chdir("game"));
    const std::string key = project_menu_key("demo.prj");
    ASSERT_EQ("a", key) << "the page says demo is A";
    auto failure = [&]() { return folder.read_file("game/logfile.txt") + folder.read_file("game/stderr.txt"); };

    ProgramDriver program;
    ASSERT_TRUE(program.start()) << failure();
    ASSERT_TRUE(program.wait_for_window(320, 240)) << failure();
    ASSERT_TRUE(program.press_key(key));
    ASSERT_TRUE(program.press_key("2")) << "build mode 2";
    ASSERT_TRUE(program.wait_for_window(640, 480)) << failure();
    program.wait_frames(5);
    WindowPicture prompt;
    ASSERT_TRUE(program.photograph("scripting_page_prompt.png", &prompt));
    // "1 = GAME" in yellow at (240, 224) and "2 = EDITOR" in cyan below it,
    // each character 12 by 16 pixels at twice the font's size.
    EXPECT_GT(prompt.count(240, 224, 340, 239, 255, 255, 0), 80) << failure();
    EXPECT_GT(prompt.count(240, 240, 364, 255, 0, 255, 255), 80) << failure();

    ASSERT_TRUE(program.press_key("1")) << "1 = GAME";
    program.wait_frames(10);
    WindowPicture game;
    ASSERT_TRUE(program.photograph("scripting_page_game.png", &game));
    EXPECT_GT(game.count(312, 232, 328, 248, 255, 255, 0), 100) << "no ball at the centre\n" << failure();
    EXPECT_EQ(0, game.count(240, 240, 364, 255, 0, 255, 255)) << "the question stayed";
    ASSERT_TRUE(program.press_key("Escape"));
    EXPECT_TRUE(program.ends_cleanly()) << failure();
}

}  // namespace
