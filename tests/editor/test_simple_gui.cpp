// The Simple GUI driven frame by frame through the input seam: every step
// feeds one mouse state, polls it and updates the buttons, as the editor's
// frame code does.
#include <gtest/gtest.h>

#include <cstring>

#include "core/input.h"
#include "core/log.h"
#include "editor/editor_state.h"
#include "editor/simple_gui.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "tests/support/gl_screen.h"

// Drives the button table one mouse state at a time and checks what the widgets write. Each test
// binds buttons, scrollbars or gauges to its own local ints, then calls step or click, which fill
// the feed, poll it and update the buttons. Results are read back from those ints, from the shared
// buttons table and from captured_button, which holds a slot index or -1. SetUp leaves the table
// empty, so slots count up from 0 in order of creation and tests can index buttons directly.
// TearDown detaches the feed, which is a member of the fixture and dies with it.
class SimpleGui : public ::testing::Test {
protected:
    RawInput feed;
    void SetUp() override
    {
        // Messages are recorded rather than shown, so the full table test can read the refusal
        // text back.
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        std::memset(&feed, 0, sizeof feed);
        set_input_feed(&feed);
        reset_mouse_states();
        reset_editor_state();
    }
    void TearDown() override
    {
        reset_editor_state();
        set_input_feed(nullptr);
    }
    // One frame. The feed must be filled before update_input polls it, and update_buttons then
    // works on the polled state. Two calls in a row with left set are one held press, not two.
    void step(int x, int y, bool left)
    {
        feed.mouse_x = x;
        feed.mouse_y = y;
        feed.mouse_buttons = left ? 1 : 0;
        update_input();
        update_buttons();
    }
    void click(int x, int y)
    {
        step(x, y, true);
        // The release frame makes the next click a fresh press; without it the button would count
        // as held.
        step(x, y, false);
    }
    // Graphic buttons without an icon sheet get their box by hand.
    static void size(int slot, int width, int height)
    {
        // A refused creation returns -1, which would index before the table. The assertion leaves
        // only this helper, so the calling test runs on after the failure.
        ASSERT_GE(slot, 0);
        buttons[slot].width = width;
        buttons[slot].height = height;
    }
};

TEST_F(SimpleGui, PressActsOnceAndHoldingDoesNothingMore)
{
    int toggle = 0, radio = 0, flags = 0x10;
    size(create_toggle_button(7, 0, &toggle, 0, 0, -1, 0, 0), 32, 32);
    size(create_radio_button(7, 1, &radio, 40, 0, -1, 0, 0, 3), 32, 32);
    size(create_radio_button_alt(7, 2, &radio, 80, 0, -1, 0, 0, 4), 32, 32);
    size(create_bitflag_button(7, 3, &flags, 120, 0, -1, 0, 0, 0x5), 32, 32);

    step(10, 10, true);
    EXPECT_EQ(1, toggle);
    EXPECT_TRUE(was_button_changed(7, 0));
    step(10, 10, true);  // held: no second flip
    EXPECT_EQ(1, toggle);
    EXPECT_FALSE(was_button_changed(7, 0));
    step(10, 10, false);
    click(10, 10);
    EXPECT_EQ(0, toggle);

    click(50, 10);
    EXPECT_EQ(3, radio);
    click(90, 10);
    EXPECT_EQ(4, radio);
    EXPECT_EQ(0, buttons[1].on);  // the first radio follows the shared variable
    EXPECT_EQ(1, buttons[2].on);

    // The mask 0x5 covers two bits: the first click takes 0x10 to 0x15, the second clears both
    // again and leaves the unrelated bit 0x10 alone.
    click(130, 10);
    EXPECT_EQ(0x15, flags);
    click(130, 10);
    EXPECT_EQ(0x10, flags);
}

TEST_F(SimpleGui, NeighbouringButtonsNeverShareAClick)
{
    int left = 0, right = 0;
    size(create_toggle_button(2, 0, &left, 0, 0, -1, 0, 0), 32, 32);
    size(create_toggle_button(2, 1, &right, 32, 0, -1, 0, 0), 32, 32);
    // A box covers its left edge but not its right: x 32 is the first column of the second button,
    // x 31 the last of the first.
    click(32, 10);
    EXPECT_EQ(0, left);
    EXPECT_EQ(1, right);
    click(31, 32);  // the bottom edge belongs to whatever lies below
    EXPECT_EQ(0, left);
}

TEST_F(SimpleGui, DisabledAndHiddenButtonsDoNotReact)
{
    int toggle = 1;
    size(create_toggle_button(3, 0, &toggle, 0, 0, -1, 0, 0), 32, 32);
    disable_button_group(3);
    click(5, 5);
    EXPECT_EQ(1, toggle);
    // Enabled again before hiding, so that the next click is stopped by the hiding alone.
    enable_button_group(3);
    hide_button_group(3);
    click(5, 5);
    EXPECT_EQ(1, toggle);
    show_button_group(3);
    click(5, 5);
    EXPECT_EQ(0, toggle);
}

TEST_F(SimpleGui, SpinnerFiresOnPressThenAfterDelayThenEverySecondFrame)
{
    int value = 0;
    size(create_spinner_button(4, 0, &value, 0, 0, -1, 0, 0, 0, 1000, 1, 0), 32, 32);
    int fired_at[20], fires = 0, last = 0;
    for (int frame = 1; frame <= 17; frame++) {
        step(5, 5, true);
        // A changed value counts as a firing. Eleven frames pass between the first and the second,
        // then two between repeats, so frame 17 adds none.
        if (value != last) fired_at[fires++] = frame;
        last = value;
    }
    ASSERT_EQ(4, fires);
    EXPECT_EQ(1, fired_at[0]);
    EXPECT_EQ(12, fired_at[1]);
    EXPECT_EQ(14, fired_at[2]);
    EXPECT_EQ(16, fired_at[3]);
}

TEST_F(SimpleGui, SpinnerStopsOrWrapsAtTheRangeEnds)
{
    struct {
        unsigned char wrap;
        int start, increment, expected;
    } cases[] = {
        {0, 0, -1, 0}, {1, 0, -1, 4096}, {0, 4096, 1, 4096}, {1, 4096, 1, 0}, {0, 10, -3, 7},
    };
    for (const auto &c : cases) {
        // The previous case's button sits on the same spot and is bound to an int whose scope has
        // ended, so it must go first.
        delete_all_buttons();
        int value = c.start;
        size(create_spinner_button(4, 0, &value, 0, 0, -1, 0, 0, 0, 4096, c.increment, c.wrap), 32, 32);
        click(5, 5);
        EXPECT_EQ(c.expected, value) << "wrap " << (int)c.wrap << " from " << c.start;
    }
}

TEST_F(SimpleGui, GaugeSnapsToStepsAndOnlyACentredOneReachesItsEnd)
{
    int plain = -1, centred = -1, vertical = -1;
    create_horizontal_gauge(5, 0, &plain, 0, 0, 100, 20, 0, 100, 10, 0, 0, 1);
    create_horizontal_gauge(5, 1, &centred, 0, 40, 100, 20, 0, 100, 10, 0, 1, 1);
    create_vertical_gauge(5, 2, &vertical, 200, 0, 20, 100, 0, 100, 10, 0, 0, 1);
    // One pixel is one unit here, and the plain gauge drops to the step below: 99 gives 90. Its
    // last pixel is 99, so 100 is out of its reach.
    step(99, 10, true);
    EXPECT_EQ(90, plain);
    step(99, 50, true);
    EXPECT_EQ(100, centred);
    step(37, 10, true);  // dragged along while held
    EXPECT_EQ(30, plain);
    step(210, 0, true);
    EXPECT_EQ(0, vertical);
    step(210, 55, true);
    EXPECT_EQ(50, vertical);
}

TEST_F(SimpleGui, ScrollbarDragIsCapturedUntilRelease)
{
    int scroll = 0, toggle = 0;
    create_vertical_scrollbar(1, 0, &scroll, 100, 0, 32, 416, 0, 100, 10, 64, 0);
    size(create_toggle_button(9, 0, &toggle, 300, 0, -1, 0, 0), 32, 480);
    step(110, 10, true);  // on the knob (at 0)
    EXPECT_EQ(0, captured_button);
    // The travel is the bar less the knob, 416 - 64 = 352. The knob was gripped at y 10, so y 186
    // moves it 176.
    step(110, 186, true);  // 176 of 352 pixels of travel: half the range
    EXPECT_EQ(50, scroll);
    step(310, 900, true);  // far past the bar's end and over another button
    EXPECT_EQ(100, scroll);
    EXPECT_EQ(0, toggle);
    step(310, 900, false);
    EXPECT_EQ(-1, captured_button);
    click(310, 10);
    EXPECT_EQ(1, toggle);
}

TEST_F(SimpleGui, ScrollbarClickBesideTheKnobPagesWithinTheRange)
{
    int scroll = 95;
    create_horizontal_scrollbar(1, 0, &scroll, 0, 0, 400, 16, 0, 100, 10, 64, 0);
    // Drawing is what places the knob, and nothing is drawn here. At 0 it ends at x 64, so the
    // click at 300 lies beyond it and pages up: 95 + 10 is cut to 100.
    buttons[0].knob_position = 0;  // as if drawn at 0
    click(300, 8);
    EXPECT_EQ(100, scroll);
    EXPECT_EQ(-1, captured_button);
    // The far end of the travel, 400 - 64. The click at 10 now lies before the knob and pages down
    // by 10.
    buttons[0].knob_position = 336;
    click(10, 8);
    EXPECT_EQ(90, scroll);
    int outside = 500;
    create_horizontal_scrollbar(1, 1, &outside, 0, 100, 400, 16, 0, 100, 10, 64, 0);
    EXPECT_EQ(100, outside);  // clamped at creation
}

TEST_F(SimpleGui, FreeingACapturedScrollbarReleasesTheCapture)
{
    int scroll = 0, toggle = 0;
    create_vertical_scrollbar(800, 4, &scroll, 0, 0, 16, 368, 0, 10, 1, 32, 0);
    size(create_toggle_button(9, 0, &toggle, 100, 0, -1, 0, 0), 32, 32);
    step(5, 5, true);
    ASSERT_EQ(0, captured_button);
    delete_button_group(800);
    EXPECT_EQ(-1, captured_button);
    // The mouse is still down from the press on the scrollbar; it has to come up before the toggle
    // can see a new press.
    step(110, 10, false);
    click(110, 10);
    EXPECT_EQ(1, toggle);
}

TEST_F(SimpleGui, TheFullTableRefusesTheNextButtonWithAMessage)
{
    int values[BUTTON_LIMIT + 1] = {0};
    // The gauges are spread over groups 0 to 2, so the later delete with group -1 has to clear
    // across groups to empty the table.
    for (int i = 0; i < BUTTON_LIMIT; i++)
        ASSERT_EQ(i, create_horizontal_gauge(i % 3, i, &values[i], 0, 0, 10, 10, 0, 10, 1, 0, 0, 0));
    Button before[BUTTON_LIMIT];
    std::memcpy(before, buttons, sizeof before);
    EXPECT_EQ(-1, create_vertical_scrollbar(1, 0, &values[BUTTON_LIMIT], 0, 0, 10, 100, 0, 5, 1, 8, 0));
    // A refused creation must not alter a single byte of the table.
    EXPECT_EQ(0, std::memcmp(before, buttons, sizeof before));
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Could not create button! You ain't been cleaning up behind you, have you?!", get_recorded_messages()[0]);
    delete_button_group(-1);
    for (const Button &b : buttons) EXPECT_EQ(BUTTON_FREE, b.state);
    EXPECT_FALSE(has_button(0, 0));
}

TEST_F(SimpleGui, ScrollbarAndGaugeAreDrawnInTheirColours)
{
    open_software_test_screen();
    clear_screen();
    int scroll = 100, gauge = 30;
    create_horizontal_scrollbar(1, 0, &scroll, 10, 10, 200, 16, 0, 100, 10, 40, 0);
    create_horizontal_gauge(1, 1, &gauge, 10, 50, 100, 20, 0, 100, 10, 0, 0, 1);
    draw_buttons(-1, 0);
    // Scroll 100 is the end of the travel, 200 - 40 = 160. The knob thus covers x 170 to 209, and
    // the samples at 190 and 60 fall on the knob and on the bare bar.
    EXPECT_EQ(160, buttons[0].knob_position);
    Rgb knob = read_screen_pixel(10 + 180, 18), bar = read_screen_pixel(10 + 50, 18);
    // The gauge at 30 of 100 is filled for 30 pixels from x 10, so x 15 is in the filled part and
    // x 45 past it.
    Rgb edge = read_screen_pixel(10, 18), cell = read_screen_pixel(15, 60), empty = read_screen_pixel(45, 60);
    Rgb outline = read_screen_pixel(40, 51);
    EXPECT_TRUE(knob.r == 0 && knob.g > 200 && knob.b == 0);
    EXPECT_TRUE(bar.r == 0 && bar.g == 0 && bar.b == 0);
    EXPECT_TRUE(edge.b > 200 && edge.r == 0);
    EXPECT_TRUE(cell.r > 200 && cell.g > 200 && cell.b == 0);
    EXPECT_TRUE(empty.r == 0 && empty.g == 0 && empty.b == 0);
    EXPECT_TRUE(outline.b > 200);
}
