// The map editor run as a user runs it: the real program with its menus,
// the sample game's LEVEL map opened from the editor menu, a few tiles
// painted with mouse clicks in the tile mode, Escape twice. The map's text
// file then holds the tiles, and the game loaded afresh plays with them.
// The map editor's screen is kept as "artefacts/map_editor_painted.png".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "runtime/logic_frame.h"
#include "program/loops.h"
#include "tests/support/gl_screen.h"
#include "tests/support/program_driver.h"
#include "tests/support/sample_game_run.h"
#include "tests/support/temp_folder.h"
#include "world/tilemaps.h"

namespace {

const int LEVEL_WIDTH = 40, LEVEL_HEIGHT = 52;

// The tile numbers after "#MAP TILE DATA" of a map's text file.
std::vector<int> read_tile_plane(const std::string &text)
{
    std::vector<int> tiles;
    size_t at = text.find("#MAP TILE DATA");
    if (at == std::string::npos) return tiles;
    at = text.find('\n', at);
    std::string numbers = text.substr(at + 1);
    for (char &c : numbers)
        if (c == ',' || c == '\n' || c == '\r') c = ' ';
    std::istringstream in(numbers);
    int v;
    while ((size_t)tiles.size() < (size_t)LEVEL_WIDTH * LEVEL_HEIGHT * 2 && in >> v) tiles.push_back(v);
    return tiles;
}

// Lit (not black) pixels inside a cell of the map editor's view, from a
// screenshot of the whole X screen.
int lit_pixels_in_cell(const WindowPicture &picture, int cx, int cy)
{
    const std::string &rgb = picture.rgb;
    int lit = 0;
    for (int y = cy * 16 + 2; y < cy * 16 + 14; y++)
        for (int x = cx * 16 + 2; x < cx * 16 + 14; x++) {
            size_t at = ((size_t)(picture.top + y) * picture.width + picture.left + x) * 3;
            if (at + 2 >= rgb.size()) continue;
            if (rgb[at] + rgb[at + 1] + rgb[at + 2] > 60) lit++;
        }
    return lit;
}

struct Cell {
    int x, y;
};

TEST(MapEditorWholeRun, TilesPaintedWithTheMouseAreSavedAndPlayed)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    std::vector<int> before = read_tile_plane(folder.read_file("zentha/tilemaps/LEVEL.TXT"));
    ASSERT_EQ((size_t)LEVEL_WIDTH * LEVEL_HEIGHT * 2, before.size());
    // Empty cells of layer 0 inside the first screen.
    std::vector<Cell> cells;
    for (int y = 4; y < 20 && cells.size() < 4; y += 3)
        for (int x = 10; x < 30 && cells.size() < 4; x += 5)
            if (before[x + LEVEL_WIDTH * y] == 0) cells.push_back({x, y});
    ASSERT_EQ(4u, cells.size());
    Cell untouched = {-1, -1};
    for (int x = 12; x < 30 && untouched.x < 0; x++)
        if (before[x + LEVEL_WIDTH * 2] == 0) untouched = {x, 2};
    ASSERT_GE(untouched.x, 0);

    ProgramDriver program;
    ASSERT_TRUE(program.start());
    auto failure = [&]() { return folder.read_file("logfile.txt") + folder.read_file("stderr.txt"); };
    std::string why;
    ASSERT_TRUE(program.open_editor_menu("zentha.prj", &why)) << why << "\n" << failure();

    ASSERT_TRUE(program.click(40, 76)) << "the LEVEL row of the TILEMAPS column";
    program.wait_frames(20);
    ASSERT_TRUE(program.press_key("F3"));
    program.wait_frames(5);
    ASSERT_TRUE(program.press_key("w")) << "the brush steps from tile 0 to tile 1";
    program.wait_frames(5);
    for (const Cell &c : cells) {
        ASSERT_TRUE(program.click(c.x * 16 + 8, c.y * 16 + 8));
        program.wait_frames(5);
    }
    ASSERT_TRUE(program.move_mouse(620, 470));
    program.wait_frames(10);

    WindowPicture picture;
    ASSERT_TRUE(program.photograph("map_editor_painted.png", &picture));
    for (const Cell &c : cells) EXPECT_GT(lit_pixels_in_cell(picture, c.x, c.y), 100) << c.x << "," << c.y;
    EXPECT_EQ(0, lit_pixels_in_cell(picture, untouched.x, untouched.y));

    ASSERT_TRUE(program.press_key("Escape")) << "back to the editor menu";
    program.wait_frames(20);
    ASSERT_TRUE(program.press_key("Escape")) << "out of the editor";
    ASSERT_TRUE(program.ends_cleanly());

    std::vector<int> after = read_tile_plane(folder.read_file("zentha/tilemaps/LEVEL.TXT"));
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    for (size_t i = 0; i < after.size(); i++) changed += after[i] != before[i];
    EXPECT_EQ((int)cells.size(), changed);
    for (const Cell &c : cells) EXPECT_EQ(1, after[c.x + LEVEL_WIDTH * c.y]) << c.x << "," << c.y;

    // The next run of the game loads the map with the new tiles and plays.
    open_gl_test_screen();
    load_sample_game_from_sources();
    ASSERT_EQ(1, tilemap_count);
    for (const Cell &c : cells) EXPECT_EQ(1, get_tile(0, 0, c.x, c.y));
    game_restart_pending = 1;
    program_mode = PROGRAM_MODE_GAME;
    for (int step = 0; step < 60; step++) run_game_frame();
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    EXPECT_EQ(PROGRAM_MODE_GAME, program_mode);
}

}  // namespace
