// The editors' three icon sheets: they load from game/editor/ into the
// frame counts the editors draw from, every frame an editor names shows a
// picture, a chosen radio button and its row look apart, the block shape
// buttons stay one picture each, a missing or too small sheet is reported,
// and the icon tool writes the committed sheets again byte for byte.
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
#include "editor/editor_state.h"
#include "editor/simple_gui.h"
#include "render/primitives.h"
#include "render/render_state.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"
#include "tests/support/whole_file.h"

namespace {

const char *SHEETS[] = {"editor_gui.bmp", "editor_object_sides.bmp", "editor_bitmask.bmp"};

class EditorIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_gl_test_screen();
        reset_render_state();
        reset_editor_state();
        load_from_datfiles = 0;
        clear_recorded_messages();
    }
    void TearDown() override
    {
        reset_render_state();
        reset_editor_state();
    }

    // The 32 by 32 pixels of a frame drawn alone on a black screen.
    std::string picture_of(int set, int frame)
    {
        clear_screen();
        draw_masked_frame(set, frame, 64, 64, 255, 255, 255);
        std::vector<unsigned char> rgb = read_screen_rgb();
        std::string picture;
        for (int y = 64; y < 96; y++) picture.append((const char *)&rgb[((size_t)y * screen_width + 64) * 3], 32 * 3);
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
const int NAMED_GUI_FRAMES[][2] = {
    {2, 2},     {6, 6},     {8, 10},    {13, 13},   {15, 15},   {20, 20},   {23, 36},   {47, 50},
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

// The radio rows of the editors: the faces of each row.
const std::vector<std::vector<int>> RADIO_ROWS = {
    {87, 88},                                                                // spawn points: place, select
    {86, 73},                                                                // AI zones: remote, gate
    {102, 103, 104},                                                         // AI nodes
    {160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173},  // helper tags
    {112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128,
     129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145},  // block shapes
};

TEST_F(EditorIcons, AChosenRadioButtonLooksApartFromTheRestOfItsRow)
{
    TempFolder folder(true);
    load_editor_icons();
    for (const std::vector<int> &row : RADIO_ROWS) {
        int chosen = 1;
        delete_all_buttons();
        for (size_t i = 0; i < row.size(); i++)
            ASSERT_GE(create_radio_button(5, 0, &chosen, 64, 64, editor_icons, row[i], 0, (int)i), 0);
        for (size_t i = 0; i < row.size(); i++) {
            // Each button alone at the place, as it shows chosen or not.
            for (size_t j = 0; j < row.size(); j++) buttons[j].state = j == i ? BUTTON_ACTIVE : BUTTON_HIDDEN;
            clear_screen();
            draw_buttons(5, 0);
            std::vector<unsigned char> rgb = read_screen_rgb();
            std::string shown;
            for (int y = 64; y < 96; y++) shown.append((const char *)&rgb[((size_t)y * screen_width + 64) * 3], 32 * 3);
            std::string face = picture_of(editor_icons, row[i]);
            if ((int)i == chosen) EXPECT_TRUE(shown == face) << "the chosen face " << row[i] << " is shown as it is";
            else EXPECT_FALSE(shown == face) << "face " << row[i] << " looks chosen while " << row[chosen] << " is";
        }
    }
    delete_all_buttons();
}

TEST_F(EditorIcons, EachBlockShapeButtonHasAFrameOfItsOwn)
{
    TempFolder folder(true);
    load_editor_icons();
    // Laid edge to edge as in the tileset editor, each shape is ringed by
    // its frame, with unlit pixels between the frame and the shape.
    for (int frame = 112; frame < 146; frame++) {
        std::string picture = picture_of(editor_icons, frame);
        auto lit = [&](int x, int y) {
            size_t at = ((size_t)y * 32 + x) * 3;
            return picture[at] || picture[at + 1] || picture[at + 2];
        };
        int frame_pixels = 0, gap_pixels = 0;
        for (int i = 0; i < 32; i++) {
            frame_pixels += lit(i, 0) + lit(i, 31) + lit(0, i) + lit(31, i);
            if (i >= 1 && i <= 30) gap_pixels += lit(i, 1) + lit(i, 30) + lit(1, i) + lit(30, i);
        }
        EXPECT_EQ(128, frame_pixels) << "block shape " << frame - 112;
        EXPECT_EQ(0, gap_pixels) << "block shape " << frame - 112;
    }
}

TEST_F(EditorIcons, AMissingOrTooSmallSheetIsReported)
{
    TempFolder folder;
    // One box for the three sheets; the other two are logged as of its kind.
    load_editor_icons();
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("editor/editor_gui.bmp"));
    EXPECT_NE(std::string::npos, get_recorded_messages()[0].find("missing"));
    ASSERT_EQ(2u, get_recorded_kind_repeats().size());
    EXPECT_NE(std::string::npos, get_recorded_kind_repeats()[0].find("editor/editor_bitmask.bmp"));
    EXPECT_EQ(-1, editor_icons);

    reset_sprite_sets();
    clear_recorded_messages();
    mkdir("editor", 0755);
    // A sheet of the old 16 by 16 icons: a quarter of the frames.
    for (const char *sheet : SHEETS) {
        ASSERT_TRUE(tool_succeeds(std::string("convert -size 256x256 xc:white BMP3:editor/") + sheet));
    }
    load_editor_icons();
    ASSERT_EQ(1u, get_recorded_messages().size());
    ASSERT_EQ(2u, get_recorded_kind_repeats().size());
    EXPECT_NE(std::string::npos, get_recorded_kind_repeats()[1].find("editor/editor_object_sides.bmp"));
    EXPECT_NE(std::string::npos, get_recorded_kind_repeats()[1].find("fewer than 256"));
}

TEST(EditorIconTool, WritesTheCommittedSheetsAgain)
{
    TempFolder folder;
    ASSERT_TRUE(tool_succeeds("python3 '" + source_path("tools/make_editor_icons.py") + "' made"));
    for (const char *sheet : SHEETS) {
        std::string made = read_whole_file(folder.path() + "/made/" + sheet);
        std::string committed = read_whole_file(committed_game_path(std::string("editor/") + sheet));
        ASSERT_EQ(54u + 512u * 512u * 3u, made.size()) << sheet;
        EXPECT_TRUE(made == committed) << sheet << " differs from what tools/make_editor_icons.py writes";
    }
}

}  // namespace
