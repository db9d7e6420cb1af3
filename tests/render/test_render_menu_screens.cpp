// The 320 by 240 start-up menu screens, drawn on Allegro's screen itself.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstring>

#include "core/log.h"
#include "render/screen.h"
#include "tests/support/display.h"
#include "tests/support/gl_screen.h"

namespace {

// Whether any pixel of the rows y0..y1 is not white.
bool rows_have_ink(int y0, int y1)
{
    int white = makecol(255, 255, 255);
    for (int y = y0; y <= y1; y++)
        for (int x = 0; x < SCREEN_W; x++)
            if (getpixel(screen, x, y) != white) return true;
    return false;
}

class MenuScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        // A platform of its own: the menu's window is set over nothing a
        // test before opened, and goes with it at the end.
        end_test_allegro();
        install_test_platform();
    }
    void TearDown() override { end_test_allegro(); }
};

// One test: Allegro's X11 driver cannot set the same windowed mode twice in
// one process, and the program only ever does it once.
TEST_F(MenuScreens, TextScreenLinesAndTheBuildModeMenu)
{
    char text[] = "A = ZENTHA\n\nB = ORBIT\n";
    _textmode = 0;
    show_text_screen(text);
    EXPECT_EQ(-1, _textmode);  // the text mode is left transparent for later software text
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(320, SCREEN_W);
    EXPECT_EQ(240, SCREEN_H);
    EXPECT_TRUE(rows_have_ink(0, 7));
    EXPECT_TRUE(rows_have_ink(8, 15));  // the empty line vanished
    EXPECT_FALSE(rows_have_ink(16, 239));
    EXPECT_STREQ("A = ZENTHA", text);  // cut in place

    show_build_mode_menu();
    EXPECT_EQ(320, SCREEN_W);
    for (int line = 0; line < 5; line++) EXPECT_TRUE(rows_have_ink(line * 8, line * 8 + 7)) << line;
    EXPECT_FALSE(rows_have_ink(40, 239));
}

}  // namespace
