// The editors' three icon sheets: they load from game/editor/ into the
// frame counts the editors draw from, every frame an editor names shows a
// picture, a missing or too small sheet is reported, and the icon tool
// writes the committed sheets again byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "editor/editor_menu.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"

static const char *SHEETS[] = {"editor_gui.bmp", "editor_object_sides.bmp", "editor_bitmask.bmp"};

static std::string read_bytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class EditorIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_gl_test_screen();
        reset_sprite_sets();
        editor_icons = editor_bitmask_icons = editor_side_icons = -1;
        load_from_datfiles = 0;
        clear_recorded_messages();
    }
    void TearDown() override { reset_sprite_sets(); }

    // The 32 by 32 pixels of a frame drawn alone on a black screen.
    std::string picture_of(int set, int frame)
    {
        clear_screen();
        draw_masked_frame(set, frame, 64, 64, 255, 255, 255);
        std::vector<unsigned char> rgb = read_screen_rgb();
        std::string picture;
        for (int y = 64; y < 96; y++)
            picture.append((const char *)&rgb[((size_t)y * screen_width + 64) * 3], 32 * 3);
        return picture;
    }
    int lit_pixels_of(int set, int frame)
    {
        std::string picture = picture_of(set, frame);
        int lit = 0;
        for (size_t at = 0; at < picture.size(); at += 3)
            if (picture[at] || picture[at + 1] || picture[at + 2]) lit++;
        return lit;
    }
};

TEST_F(EditorIcons, TheSheetsLoadAsTheGridsTheEditorsDrawFrom)
{
    TempFolder folder(true);
    load_editor_icons();
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    for (int set : {editor_icons, editor_side_icons, editor_bitmask_icons}) {
        ASSERT_TRUE(is_valid_sprite_set(set));
        EXPECT_EQ(EDITOR_ICON_COUNT, get_sprite_set_frame_count(set));
        EXPECT_EQ(32, get_frame_width(set, 255));
        EXPECT_EQ(32, get_frame_height(set, 255));
        EXPECT_EQ(0, get_frame_handle_x(set, 183));
    }
    EXPECT_NE(editor_icons, editor_side_icons);
    EXPECT_NE(editor_side_icons, editor_bitmask_icons);
}

// The frames the editors name, as first and last of each run.
static const int NAMED_GUI_FRAMES[][2] = {
    {2, 2},     {6, 6},     {8, 10},    {13, 13},   {15, 15},   {20, 20},   {23, 36},   {48, 50},
    {60, 65},   {67, 67},   {70, 70},   {73, 90},   {92, 109},  {112, 145}, {148, 150}, {153, 153},
    {160, 173}, {176, 181}, {183, 185}, {188, 189}, {208, 216}, {224, 242}, {248, 255},
};

TEST_F(EditorIcons, EveryFrameAnEditorDrawsShowsAPicture)
{
    TempFolder folder(true);
    load_editor_icons();
    for (const auto &run : NAMED_GUI_FRAMES)
        for (int frame = run[0]; frame <= run[1]; frame++) {
            // Block shape 0 is the empty shape: its picture is a faint outline.
            int least = frame == 112 ? 8 : 30;
            EXPECT_GE(lit_pixels_of(editor_icons, frame), least) << "editor_gui frame " << frame;
        }
    // The pointer's tip is its top-left pixel, where the mouse is.
    clear_screen();
    draw_masked_frame(editor_icons, EDITOR_CURSOR_FRAME, 100, 100, 255, 255, 255);
    Rgb tip = read_screen_pixel(101, 103);
    EXPECT_GT(tip.r + tip.g + tip.b, 300);
    // Every solid sides value and every collision mask has a picture of its own.
    std::set<std::string> sides, masks;
    for (int value = 0; value < 256; value++) {
        EXPECT_TRUE(sides.insert(picture_of(editor_side_icons, value)).second) << "solid sides " << value;
        EXPECT_TRUE(masks.insert(picture_of(editor_bitmask_icons, value)).second) << "collision mask " << value;
    }
    // A frame outside the grid is refused, not drawn from beyond the sheet.
    EXPECT_FALSE(is_valid_sprite_frame(editor_icons, EDITOR_ICON_COUNT));
}

TEST_F(EditorIcons, AMissingOrTooSmallSheetIsReported)
{
    TempFolder folder;
    load_editor_icons();
    ASSERT_EQ(3u, get_recorded_messages().size());
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("editor/editor_gui.bmp"));
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("missing"));
    EXPECT_EQ(-1, editor_icons);

    reset_sprite_sets();
    clear_recorded_messages();
    mkdir("editor", 0755);
    // A sheet of the old 16 by 16 icons: a quarter of the frames.
    for (const char *sheet : SHEETS) {
        std::string command = std::string("convert -size 256x256 xc:white BMP3:editor/") + sheet;
        ASSERT_EQ(0, system(command.c_str()));
    }
    load_editor_icons();
    ASSERT_EQ(3u, get_recorded_messages().size());
    EXPECT_NE(std::string::npos, get_recorded_messages()[2].find("editor/editor_object_sides.bmp"));
    EXPECT_NE(std::string::npos, get_recorded_messages()[2].find("fewer than 256"));
}

TEST(EditorIconTool, WritesTheCommittedSheetsAgain)
{
    TempFolder folder;
    std::string command = "python3 '" + source_path("tools/make_editor_icons.py") + "' made";
    ASSERT_EQ(0, system(command.c_str()));
    for (const char *sheet : SHEETS) {
        std::string made = read_bytes(folder.path() + "/made/" + sheet);
        std::string committed = read_bytes(source_path(std::string("game/editor/") + sheet));
        ASSERT_EQ(54u + 512u * 512u * 3u, made.size()) << sheet;
        EXPECT_TRUE(made == committed) << sheet << " differs from what tools/make_editor_icons.py writes";
    }
}
