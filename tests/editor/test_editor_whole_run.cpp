// The editor run as a user runs it: the real program with the direct start
// off, the project and build mode chosen in its menus, "2 = EDITOR" at the
// prompt, a tilemap created from the editor menu and the editor left with
// Escape. The menu's screenshot is kept as "artefacts/editor_menu.png".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "compiler/compiler_driver.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "tests/support/program_driver.h"
#include "tests/support/temp_folder.h"

static const char *LAST_LOADING_STEP = "Outputting AI node lookup tables...";

static std::string upper(std::string text)
{
    for (char &c : text) c = (char)std::toupper((unsigned char)c);
    return text;
}

// The project menu's letter of a project file: the menu lists the ".prj"
// files in the byte order of their upper-cased names.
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

struct ColourBox {
    int x0, y0, x1, y1;
};

// Pixels in the box (window pixels) of the colour, within a few steps per
// channel (the text is drawn through a texture).
static int count_colour(const std::string &rgb, int width, int left, int top, ColourBox box, int r, int g, int b)
{
    int count = 0;
    for (int y = box.y0; y <= box.y1; y++)
        for (int x = box.x0; x <= box.x1; x++) {
            size_t at = ((size_t)(top + y) * width + left + x) * 3;
            if (at + 2 >= rgb.size()) continue;
            int pr = (unsigned char)rgb[at], pg = (unsigned char)rgb[at + 1], pb = (unsigned char)rgb[at + 2];
            if (std::abs(pr - r) <= 8 && std::abs(pg - g) <= 8 && std::abs(pb - b) <= 8) count++;
        }
    return count;
}

// The text rows of a list column: rows of 8 pixels holding text of the colour.
static int count_text_rows(const std::string &rgb, int width, int left, int top, int column_x, int r, int g,
                           int b)
{
    int rows = 0;
    for (int row = 0; row < 50; row++) {
        ColourBox box = {column_x, 72 + 8 * row, column_x + 255, 72 + 8 * row + 7};
        if (count_colour(rgb, width, left, top, box, r, g, b) > 0) rows++;
    }
    return rows;
}

TEST(EditorWholeRun, ATilemapCreatedFromTheMenuIsSavedWithItsWordListEntry)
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

    // The menu with the sample game's lists: one tilemap, one tileset.
    ASSERT_TRUE(program.move_mouse(600, 400));
    program.wait_frames(10);
    std::string shot = program.screenshot("editor_menu.png");
    ASSERT_FALSE(shot.empty()) << "import failed";
    int left = 0, top = 0, w = 0, h = 0;
    ASSERT_TRUE(program.window_box(&left, &top, &w, &h));
    int width = 0, height = 0;
    std::string rgb = read_png_rgb(shot, &width, &height);
    ASSERT_FALSE(rgb.empty());
    EXPECT_EQ(1, count_text_rows(rgb, width, left, top, 8, 0, 192, 192)) << "the TILEMAPS column";
    EXPECT_EQ(1, count_text_rows(rgb, width, left, top, 328, 0, 192, 0)) << "the TILESETS column";
    EXPECT_GT(count_colour(rgb, width, left, top, {0, 0, 639, 0}, 0, 0, 255), 600) << "the frame's blue top";
    EXPECT_GT(count_colour(rgb, width, left, top, {0, 0, 319, 31}, 0, 255, 255), 20) << "CREATE TILEMAP!";

    ASSERT_TRUE(program.click(80, 16)) << "CREATE TILEMAP!";
    program.wait_frames(20);
    ASSERT_TRUE(program.move_mouse(600, 400));
    program.wait_frames(10);
    std::string after = program.screenshot("editor_menu_created.png");
    rgb = read_png_rgb(after, &width, &height);
    EXPECT_EQ(2, count_text_rows(rgb, width, left, top, 8, 0, 192, 192)) << "the new map's row";

    ASSERT_TRUE(program.press_key("Escape"));
    int status = program.wait_for_end(60);
    ASSERT_NE(-1, status) << "still running 60 s after Escape\n" << failure();
    ASSERT_TRUE(WIFEXITED(status)) << failure();
    EXPECT_EQ(0, WEXITSTATUS(status)) << failure();
    EXPECT_NE(std::string::npos, folder.read_file("logfile.txt").find("Saving tilemaps..."));

    std::string text = folder.read_file("zentha/tilemaps/TILEMAP_#000.txt");
    EXPECT_FALSE(text.empty()) << "the new map's text file";
    // The next run's word list holds the new map.
    std::strcpy(project_name, "zentha");
    parse_scripts = 1;
    load_from_datfiles = 0;
    clear_recorded_messages();
    compile_scripts("scriptlanguage.txt");
    clear_parameter_lists();
    load_parameter_lists();
    EXPECT_NE(-1, find_parameter_entry_in_list("TILEMAPS", "TILEMAP_#000"));
    EXPECT_NE(-1, find_parameter_entry_in_list("TILEMAPS", "LEVEL"));
}
