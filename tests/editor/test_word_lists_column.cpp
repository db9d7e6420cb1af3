// The editor's list column, drawn on the real screen (software pages, whose
// 8 by 8 font makes a character exactly 8 pixels wide) and compared pixel
// for pixel with the lines it should show, drawn directly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "editor/word_list_column.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"

class ListColumn : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        open_software_test_screen();
        strcpy(project_name, "proj");
        folder.write_file("proj/gpl_list_size.txt", "5\n");
        folder.write_file("proj/global_parameter_list.txt",
                          "#PARAMETER LIST NAME = OTHER\n#PARAMETER LIST SIZE = 1\nX = 0\n"
                          "#PARAMETER LIST NAME = SPRITES\n#PARAMETER LIST SIZE = 4\n"
                          "FONT = 0\nPLAYER = 1\nSHIP = 2\nLAST = 3\n#END_OF_PARAMETER_LIST\n");
        clear_parameter_lists();
        load_parameter_lists();
        clear_screen();
    }
    void TearDown() override { clear_parameter_lists(); }
};

struct Line {
    int y;
    std::string text;
    Rgb colour;
};

static std::vector<unsigned char> draw_reference(const std::vector<Line> &lines)
{
    clear_screen();
    for (const Line &line : lines)
        draw_text(100, line.y, line.text.c_str(), line.colour.r, line.colour.g, line.colour.b, TEXT_SCALE_ONE);
    return read_screen_rgb();
}

TEST_F(ListColumn, NumberedLinesCutAndHovered)
{
    // Width 80: ten characters; height 30 with lines 10 apart: three lines.
    int hovered = draw_parameter_list_column("SPRITES", 100, 50, 80, 30, 0, 110, 63, 1, 10, 0, 255, 0);
    std::vector<unsigned char> drawn = read_screen_rgb();
    EXPECT_EQ(1, hovered);
    int white = 0;
    for (int y = 60; y < 68; y++)
        for (int x = 100; x < 180; x++) {
            const unsigned char *p = &drawn[(y * screen_width + x) * 3];
            white += p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
    EXPECT_GT(white, 20);  // the comparison below is not between two empty screens
    std::vector<unsigned char> expected = draw_reference(
        {{50, "000 : FONT", {0, 255, 0}}, {60, "001 : PLAY", {255, 255, 255}}, {70, "002 : SHIP", {0, 255, 0}}});
    EXPECT_TRUE(drawn == expected);
    save_screen_png("word_list_column.png");
}

TEST_F(ListColumn, ScrollAndPlainNames)
{
    int hovered = draw_parameter_list_column("SPRITES", 100, 50, 80, 40, 2, 0, 0, 0, 12, 10, 20, 30);
    std::vector<unsigned char> drawn = read_screen_rgb();
    EXPECT_EQ(-1, hovered);
    // Past the end of the list nothing more is drawn.
    EXPECT_TRUE(drawn == draw_reference({{50, "SHIP", {10, 20, 30}}, {62, "LAST", {10, 20, 30}}}));
}

TEST_F(ListColumn, HoverBandIsEightPixelsWithStrictEdges)
{
    struct Case {
        int mouse_x, mouse_y, hovered;
    } cases[] = {
        {110, 50, -1},                                // the line's top edge
        {110, 51, 0},  {110, 57, 0},  {110, 58, -1},  // below the 8-pixel band though still within the line height
        {100, 53, -1},                                // the column's left edge
        {179, 53, 0},  {180, 53, -1}, {110, 71, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mouse_x) + "," + std::to_string(c.mouse_y));
        EXPECT_EQ(c.hovered,
                  draw_parameter_list_column("SPRITES", 100, 50, 80, 30, 0, c.mouse_x, c.mouse_y, 0, 10, 255, 0, 0));
    }
    EXPECT_EQ(-1, draw_parameter_list_column("MISSING", 100, 50, 80, 30, 0, 110, 53, 0, 10, 255, 0, 0));
}
