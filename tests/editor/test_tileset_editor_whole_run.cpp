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
    ProgramDriver program;
    ASSERT_TRUE(program.start());
    auto failure = [&]() { return folder.read_file("logfile.txt") + folder.read_file("stderr.txt"); };
    std::string why;
    ASSERT_TRUE(program.open_editor_menu("zentha.prj", &why)) << why << "\n" << failure();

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

    WindowPicture picture;
    ASSERT_TRUE(program.photograph("tileset_editor_sides.png", &picture));
    // The hovered tile 0 outlined in white, the view's blue outline, the
    // mode's title in white in its box under the view.
    EXPECT_GT(picture.count(0, 0, 15, 15, 255, 255, 255), 20) << "tile 0's outline";
    EXPECT_GT(picture.count(0, 320, 607, 320, 0, 0, 255), 500) << "the view's outline";
    EXPECT_GT(picture.count(200, 356, 440, 376, 255, 255, 255), 50) << "OBJECT INTERACTION SELECTION MODE";
    // The current value's picture, twice its size at (16, 400): SIDE_UP
    // alone is the bar along its top edge, nothing below it.
    EXPECT_GT(picture.count(20, 400, 76, 408, 255, 230, 0), 100) << "the upper side's bar";
    EXPECT_EQ(0, picture.count(20, 420, 76, 460, 255, 230, 0)) << "no other side";

    ASSERT_TRUE(program.press_key("Escape")) << "back to the menu";
    program.wait_frames(20);
    ASSERT_TRUE(program.press_key("Escape")) << "leave the editor";
    ASSERT_TRUE(program.ends_cleanly());

    std::string after = folder.read_file("zentha/tilesets/ROCKS.TXT");
    EXPECT_EQ("33", tile_value(after, 0, "#TILE SHAPE = "));
    EXPECT_EQ("1", tile_value(after, 0, "#SOLID SIDES = "));
    // Nothing else of the tile set changed.
    EXPECT_EQ(tile_value(before, 1, "#TILE SHAPE = "), tile_value(after, 1, "#TILE SHAPE = "));
    EXPECT_EQ(tile_value(before, 14, "#DEAD SCRIPT = "), tile_value(after, 14, "#DEAD SCRIPT = "));
}
