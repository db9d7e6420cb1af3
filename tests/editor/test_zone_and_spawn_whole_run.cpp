// The zone and spawn point editors run as a user runs them: the real
// program, the sample game's level opened from the editor menu, a zone drawn
// with a band (F4) and a spawn point placed (F5), the editor left with
// Escape. The level file then holds both; the screenshots are kept as
// "artefacts/zone_editor.png" and "artefacts/spawn_point_editor.png".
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

static std::string upper(std::string text)
{
    for (char &c : text) c = (char)std::toupper((unsigned char)c);
    return text;
}

// The project menu lists the ".prj" files in the order of their upper-cased
// names, lettered from a.
static std::string project_key(const std::string &file)
{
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
    if (at == names.end()) return "";
    return std::string(1, (char)('a' + (at - names.begin())));
}

// Pixels of the colour (within a few steps) in a box of window pixels.
static int count_colour(const std::string &rgb, int width, int left, int top, int x0, int y0, int x1, int y1,
                        int r, int g, int b)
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

// The level's text file, whatever the case of its extension.
static std::string read_level(const TempFolder &folder)
{
    std::string text = folder.read_file("zentha/tilemaps/LEVEL.txt");
    return text.empty() ? folder.read_file("zentha/tilemaps/LEVEL.TXT") : text;
}

TEST(ZoneAndSpawnWholeRun, AZoneAndASpawnPointPlacedInTheEditorAreSaved)
{
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    TempFolder folder(true);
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
    ASSERT_TRUE(program.click(20, 72 + 4)) << "the LEVEL row of the TILEMAPS column";
    program.wait_frames(20);

    // The zone editor, its panel shown by a middle double click.
    ASSERT_TRUE(program.press_key("F4"));
    program.wait_frames(10);
    ASSERT_TRUE(program.double_click(200, 300, 2));
    program.wait_frames(20);
    // Cells (6, 6) to (11, 9) at 16-pixel cells.
    ASSERT_TRUE(program.drag(100, 100, 180, 150));
    program.wait_frames(10);
    ASSERT_TRUE(program.move_mouse(300, 400));
    program.wait_frames(10);
    std::string zone_shot = program.screenshot("zone_editor.png");
    ASSERT_FALSE(zone_shot.empty()) << "import failed";
    int left = 0, top = 0, w = 0, h = 0;
    ASSERT_TRUE(program.window_box(&left, &top, &w, &h));
    int width = 0, height = 0;
    std::string rgb = read_png_rgb(zone_shot, &width, &height);
    ASSERT_FALSE(rgb.empty());
    // The new zone's green outline along its top edge, the panel's white title.
    EXPECT_GT(count_colour(rgb, width, left, top, 97, 95, 191, 97, 0, 255, 0), 60) << "the zone's outline";
    EXPECT_GT(count_colour(rgb, width, left, top, 384 + 40, 8, 384 + 216, 20, 255, 255, 255), 30)
        << "GAME ZONE EDITOR";

    // The spawn point editor: the place tool, one click.
    ASSERT_TRUE(program.press_key("F5"));
    program.wait_frames(10);
    ASSERT_TRUE(program.click(384 + 80 + 16, 32 + 16)) << "the place tool";
    program.wait_frames(10);
    ASSERT_TRUE(program.click(200, 200));
    program.wait_frames(10);
    ASSERT_TRUE(program.move_mouse(300, 300));
    program.wait_frames(10);
    std::string spawn_shot = program.screenshot("spawn_point_editor.png");
    ASSERT_FALSE(spawn_shot.empty());
    rgb = read_png_rgb(spawn_shot, &width, &height);
    // The new point's magenta circle around (200, 200).
    EXPECT_GT(count_colour(rgb, width, left, top, 182, 182, 218, 218, 255, 0, 255), 40) << "the new point";
    EXPECT_GT(count_colour(rgb, width, left, top, 384 + 40, 8, 384 + 216, 20, 255, 255, 255), 30)
        << "SPAWN POINT EDITOR";

    ASSERT_TRUE(program.press_key("Escape"));
    program.wait_frames(20);
    ASSERT_TRUE(program.press_key("Escape"));
    int status = program.wait_for_end(60);
    ASSERT_NE(-1, status) << "still running 60 s after Escape\n" << failure();
    ASSERT_TRUE(WIFEXITED(status)) << failure();
    EXPECT_EQ(0, WEXITSTATUS(status)) << failure();

    std::string level = read_level(folder);
    EXPECT_NE(std::string::npos, level.find("#ZONE DATA = 5\n")) << level.substr(0, 400);
    EXPECT_NE(std::string::npos,
              level.find("\t\t#X POS = 6\n\t\t#Y POS = 6\n\t\t#WIDTH = 6\n\t\t#HEIGHT = 4\n\t\t#ID TYPE = UNSET\n"));
    EXPECT_NE(std::string::npos, level.find("#SPAWN POINT DATA = 7\n"));
    EXPECT_NE(std::string::npos, level.find("\t\t#X POS = 200\n\t\t#Y POS = 200\n"));
}
