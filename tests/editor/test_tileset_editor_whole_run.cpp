// The tileset editor run as a user runs it: the real program with the
// direct start off, "2 = EDITOR", the sample game's tileset opened from the
// editor menu, tile 0 given a block shape and its solid sides with clicks,
// Escape twice; the saved tileset file holds both. The screenshot of the
// sides mode is kept as "artefacts/tileset_editor_sides.png".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/support/program_driver.h"
#include "tests/support/temp_folder.h"

static const char *LAST_LOADING_STEP = "Outputting AI node lookup tables...";

// The project menu lists the ".prj" files in the byte order of their
// upper-cased names, lettered from 'a'.
static std::string project_key(const std::string &file)
{
    auto upper = [](std::string text) {
        for (char &c : text) c = (char)std::toupper((unsigned char)c);
        return text;
    };
    std::vector<std::string> names;
    DIR *folder = opendir(".");
    if (!folder) return "";
    while (dirent *entry = readdir(folder)) {
        std::string name = upper(entry->d_name);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".PRJ") == 0) names.push_back(name);
    }
    closedir(folder);
    std::sort(names.begin(), names.end());
    auto at = std::find(names.begin(), names.end(), upper(file));
    return at == names.end() ? "" : std::string(1, (char)('a' + (at - names.begin())));
}

// Window pixels of the box within a few steps of the colour per channel.
static int count_colour(const std::string &rgb, int width, int left, int top, int x0, int y0, int x1, int y1, int r,
                        int g, int b)
{
    int count = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            size_t at = ((size_t)(top + y) * width + left + x) * 3;
            if (at + 2 >= rgb.size()) continue;
            int pr = (unsigned char)rgb[at], pg = (unsigned char)rgb[at + 1], pb = (unsigned char)rgb[at + 2];
            if (std::abs(pr - r) <= 8 && std::abs(pg - g) <= 8 && std::abs(pb - b) <= 8) count++;
        }
    return count;
}

// The value of a key in the block of "#TILE NUMBER = n" of a tileset file.
static std::string tile_value(const std::string &text, int tile, const std::string &key)
{
    size_t block = text.find("#TILE NUMBER = " + std::to_string(tile) + "\n");
    if (block == std::string::npos) return "";
    size_t at = text.find(key, block);
    size_t next = text.find("#TILE NUMBER = ", block + 1);
    if (at == std::string::npos || (next != std::string::npos && at > next)) return "";
    at += key.size();
    return text.substr(at, text.find('\n', at) - at);
}

TEST(TilesetEditorWholeRun, AShapeAndSolidSidesSetByClicksAreSavedAtExit)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
    std::string before = folder.read_file("zentha/tilesets/ROCKS.TXT");
    ASSERT_EQ("0", tile_value(before, 0, "#TILE SHAPE = "));
    ASSERT_EQ("0", tile_value(before, 0, "#SOLID SIDES = "));
    std::string key = project_key("zentha.prj");
    ASSERT_FALSE(key.empty());
    ProgramDriver program;
    ASSERT_TRUE(program.start());
    auto failure = [&]() { return folder.read_file("logfile.txt") + folder.read_file("stderr.txt"); };

    ASSERT_TRUE(program.wait_for_window(320, 240)) << "no project menu\n" << failure();
    ASSERT_TRUE(program.press_key(key));
    program.wait_frames(10);
    ASSERT_TRUE(program.press_key("2")) << "build mode 2, Parse, debug";
    ASSERT_TRUE(program.wait_for_log_text(LAST_LOADING_STEP, 120)) << failure();
    ASSERT_TRUE(program.wait_for_window(640, 480)) << "no game window\n" << failure();
    program.wait_frames(20);
    ASSERT_TRUE(program.press_key("2")) << "2 = EDITOR";
    program.wait_frames(30);

    ASSERT_TRUE(program.click(400, 76)) << "ROCKS, the first row of the TILESETS column";
    program.wait_frames(20);
    // Block shape mode: the last profile button (shape 33) at (608, 416),
    // then tile 0, the grid's top left tile.
    ASSERT_TRUE(program.click(624, 432));
    program.wait_frames(5);
    ASSERT_TRUE(program.click(8, 8));
    program.wait_frames(5);
    // F3, solid sides: the upward button of the ring at (144, 384), then tile 0.
    ASSERT_TRUE(program.press_key("F3"));
    program.wait_frames(10);
    ASSERT_TRUE(program.click(160, 400));
    program.wait_frames(5);
    ASSERT_TRUE(program.click(8, 8));
    program.wait_frames(10);

    std::string shot = program.screenshot("tileset_editor_sides.png");
    ASSERT_FALSE(shot.empty()) << "import failed";
    int left = 0, top = 0, w = 0, h = 0;
    ASSERT_TRUE(program.window_box(&left, &top, &w, &h));
    int width = 0, height = 0;
    std::string rgb = read_png_rgb(shot, &width, &height);
    ASSERT_FALSE(rgb.empty());
    // The hovered tile 0 outlined in white, the view's blue outline, the
    // mode's title in white in its box under the view.
    EXPECT_GT(count_colour(rgb, width, left, top, 0, 0, 15, 15, 255, 255, 255), 20) << "tile 0's outline";
    EXPECT_GT(count_colour(rgb, width, left, top, 0, 320, 607, 320, 0, 0, 255), 500) << "the view's outline";
    EXPECT_GT(count_colour(rgb, width, left, top, 200, 356, 440, 376, 255, 255, 255), 50)
        << "OBJECT INTERACTION SELECTION MODE";
    // The current value's picture, twice its size at (16, 400): SIDE_UP
    // alone is the bar along its top edge, nothing below it.
    EXPECT_GT(count_colour(rgb, width, left, top, 20, 400, 76, 408, 255, 230, 0), 100) << "the upper side's bar";
    EXPECT_EQ(0, count_colour(rgb, width, left, top, 20, 420, 76, 460, 255, 230, 0)) << "no other side";

    ASSERT_TRUE(program.press_key("Escape")) << "back to the menu";
    program.wait_frames(20);
    ASSERT_TRUE(program.press_key("Escape")) << "leave the editor";
    int status = program.wait_for_end(60);
    ASSERT_NE(-1, status) << "still running 60 s after Escape\n" << failure();
    ASSERT_TRUE(WIFEXITED(status)) << failure();
    EXPECT_EQ(0, WEXITSTATUS(status)) << failure();

    std::string after = folder.read_file("zentha/tilesets/ROCKS.TXT");
    EXPECT_EQ("33", tile_value(after, 0, "#TILE SHAPE = "));
    EXPECT_EQ("1", tile_value(after, 0, "#SOLID SIDES = "));
    // Nothing else of the tile set changed.
    EXPECT_EQ(tile_value(before, 1, "#TILE SHAPE = "), tile_value(after, 1, "#TILE SHAPE = "));
    EXPECT_EQ(tile_value(before, 14, "#DEAD SCRIPT = "), tile_value(after, 14, "#DEAD SCRIPT = "));
}
