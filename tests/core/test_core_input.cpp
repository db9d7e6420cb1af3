/*
 * Checks the input layer by feeding it a RawInput record instead of real devices and advancing it
 * one update_input call at a time. A test writes key, mouse or joystick values into the record,
 * steps, and then asks the query functions what that step brought, so the order of write, step and
 * query matters throughout. The fixture clears the shared record and the core state before each of
 * its tests. The joystick installation test works without the fixture: it feeds a record of its
 * own, puts a scripted platform behind the installer, and takes both back at the end.
 */
#include <gtest/gtest.h>

#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/input.h"
#include "core/log.h"
#include "tests/core/raw_input_feed.h"
#include "tests/support/display.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // All zero stands for no key or button down, the mouse at 0,0 and no joystick reported. A
        // test that needs a joystick must set the counts as well as the values.
        memset(&devices, 0, sizeof devices);
        reset_core_state();
        set_input_feed(&devices);

        step();  // a first quiet poll, as after installation
    }
    void TearDown() override { reset_core_state(); }

    // One call is one step: "pressed" and "released" last for a single call, and the held counts
    // grow by one with each.
    static void step() { update_input(); }
};

// Holds the input for 20 steps and lists the steps in which it repeats.
template <typename Press, typename Query> std::vector<int> repeating_steps(Press press, Query query)
{
    std::vector<int> steps;
    // Step 1 is the step of the press. The input is set again in each pass but never let go, so
    // the held count equals i when the query is asked.
    for (int i = 1; i <= 20; i++) {
        press(true);
        update_input();
        if (query()) steps.push_back(i);
    }
    // Let go and polled once more, so that the next call of this helper starts from a new press
    // and not from a count of 20.
    press(false);
    update_input();
    return steps;
}

// With a delay of 10 and an interval of 5 a key answers at the press, then at 10, 15 and 20. A
// mouse button does not answer at 10; its first repeat is at 15.
TEST_F(InputTest, RepeatsAfterDelayAtIntervalMouseOneIntervalLater)
{
    std::vector<int> key_steps = repeating_steps([](bool d) { devices.key_down[KEYCODE_X] = d; },
                                                 [] { return is_key_repeating(KEYCODE_X, 10, 5); });
    EXPECT_EQ((std::vector<int>{1, 10, 15, 20}), key_steps);
    std::vector<int> mouse_steps = repeating_steps([](bool d) { devices.mouse_buttons = d ? 1 : 0; },
                                                   [] { return is_mouse_button_repeating(0, 10, 5); });
    EXPECT_EQ((std::vector<int>{1, 15, 20}), mouse_steps);
    // An interval of 0 repeats in every step after the delay instead of
    // dividing by zero.
    std::vector<int> zero_steps = repeating_steps([](bool d) { devices.key_down[KEYCODE_X] = d; },
                                                  [] { return is_key_repeating(KEYCODE_X, 18, 0); });
    EXPECT_EQ((std::vector<int>{1, 18, 19, 20}), zero_steps);
}

// The step of the press already counts as 1, so three steps with the key down give frames_held 3.
// In the step of the release the count is back at 0, and the released flag is gone one step later.
TEST_F(InputTest, HeldFramesPressAndRelease)
{
    devices.key_down[KEYCODE_SPACE] = 1;
    step();
    EXPECT_TRUE(is_key_pressed(KEYCODE_SPACE));
    EXPECT_TRUE(is_key_held(KEYCODE_SPACE));
    EXPECT_EQ(100.0f, get_key_strength(KEYCODE_SPACE));
    step();
    step();
    EXPECT_FALSE(is_key_pressed(KEYCODE_SPACE));
    EXPECT_EQ(3, key_states[KEYCODE_SPACE].frames_held);
    devices.key_down[KEYCODE_SPACE] = 0;
    step();
    EXPECT_TRUE(is_key_released(KEYCODE_SPACE));
    EXPECT_FALSE(is_key_held(KEYCODE_SPACE));
    EXPECT_EQ(0, key_states[KEYCODE_SPACE].frames_held);
    step();
    EXPECT_FALSE(is_key_released(KEYCODE_SPACE));
}

TEST_F(InputTest, DoubleTapCountsOncePerPairOfPresses)
{
    // The gap runs from press to press: one update down, gap - 1 updates up, then down again. A
    // gap of 5 is thus 1 + 4 + 1 updates, and the key is still down on return.
    auto tap_after_gap = [](int gap) {
        devices.key_down[KEYCODE_D] = 1;
        update_input();
        devices.key_down[KEYCODE_D] = 0;
        for (int i = 0; i < gap - 1; i++) update_input();
        devices.key_down[KEYCODE_D] = 1;
        update_input();
    };
    for (int i = 0; i < 30; i++) step();  // far from the all-zero start
    tap_after_gap(5);
    EXPECT_TRUE(is_key_double_tapped(KEYCODE_D, 10));
    // Asking uses the pair up, so a second query in the same step answers false. Two callers
    // cannot both see one double tap.
    EXPECT_FALSE(is_key_double_tapped(KEYCODE_D, 10));
    step();  // still down in the next step
    EXPECT_FALSE(is_key_double_tapped(KEYCODE_D, 10));
    devices.key_down[KEYCODE_D] = 0;
    // Thirty quiet steps are longer than the window of 10, so the last press cannot pair with the
    // first one of the next call. That leaves the gap of 15 as the only one judged.
    for (int i = 0; i < 30; i++) step();
    tap_after_gap(15);
    EXPECT_FALSE(is_key_double_tapped(KEYCODE_D, 10));
}

// The KEYCODE_ANY record counts as pressed in each step in which some key goes down, even while
// others are held, and as held until the last key is up.
TEST_F(InputTest, AnyKeyRecordPressedOnceThenHeld)
{
    devices.key_down[KEYCODE_A] = 1;
    devices.key_down[KEYCODE_B] = 1;
    step();
    EXPECT_TRUE(is_key_pressed(KEYCODE_ANY));
    step();
    EXPECT_FALSE(is_key_pressed(KEYCODE_ANY));
    EXPECT_TRUE(is_key_held(KEYCODE_ANY));
    devices.key_down[KEYCODE_C] = 1;  // another key goes down while held
    step();
    EXPECT_TRUE(is_key_pressed(KEYCODE_ANY));
    memset(devices.key_down, 0, sizeof devices.key_down);
    step();
    EXPECT_FALSE(is_key_held(KEYCODE_ANY));
    EXPECT_EQ(0, key_states[KEYCODE_ANY].frames_held);
}

TEST_F(InputTest, FirstPressedKeyIgnoresModifiers)
{
    // No modifier or lock key is ever given, alone or together.
    for (int code = KEYCODE_LEFT_SHIFT; code <= KEYCODE_CAPS_LOCK; code++) {
        // Nothing is let go inside the loop, so each pass adds a key to those already down and the
        // last one holds the whole range together.
        devices.key_down[code] = 1;
        step();
        EXPECT_EQ(-1, get_first_pressed_key()) << code;
    }
    // The modifiers from the loop are still down and do not hide Q. Of the two keys that go down
    // in this step Q is the one given; a step later both are merely held and the answer is -1.
    devices.key_down[KEYCODE_Q] = 1;
    devices.key_down[KEYCODE_KANJI] = 1;
    step();
    EXPECT_EQ(KEYCODE_Q, get_first_pressed_key());
    step();
    EXPECT_EQ(-1, get_first_pressed_key());
}

// The answers follow the UK layout, where shift gives a double quote on 2 and '@' on the quote
// key. -1 means no character, as for F1 and for codes out of range. The characters above 127 are
// negative as signed char, 163 being -93 and 172 being -84, so a caller must test for -1 and not
// for any value below zero.
TEST_F(InputTest, KeyCharacters)
{
    struct Case {
        int code;
        bool shift, capitals;
        int expected;
    } cases[] = {
        {KEYCODE_A, false, false, 'a'},
        {KEYCODE_A, false, true, 'A'},
        {KEYCODE_A, true, false, 'A'},
        {KEYCODE_2, true, false, '"'},
        {KEYCODE_3, true, false, (signed char)163},  // pound sign comes back negative
        {KEYCODE_TILDE, true, false, (signed char)172},
        {KEYCODE_PAD_7, true, false, '7'},
        {KEYCODE_QUOTE, true, false, '@'},
        {KEYCODE_SPACE, false, false, ' '},
        {KEYCODE_F1, false, false, -1},
        {115, false, false, -1},
        {-3, false, false, -1},
    };
    for (const Case &c : cases) {
        // Also lets shift go again when the case has none, so one case cannot leak into the next.
        devices.key_down[KEYCODE_RIGHT_SHIFT] = c.shift;
        step();
        EXPECT_EQ(c.expected, key_code_to_char(c.code, c.capitals)) << "code " << c.code;
    }
}

TEST_F(InputTest, MouseButtonsAxesAndConsume)
{
    // The buttons are a bit mask: 2 is bit 1 and so button index 1, while index 0 stays up.
    devices.mouse_buttons = 2;  // right
    devices.mouse_x = 100;
    devices.mouse_y = 50;
    step();
    EXPECT_TRUE(is_mouse_button_pressed(1));
    EXPECT_FALSE(is_mouse_button_held(0));
    EXPECT_EQ(100, get_mouse_x());
    EXPECT_EQ(50, get_mouse_y());
    EXPECT_TRUE(start_mouse_drag(1));
    devices.mouse_x = 90;
    step();
    EXPECT_FALSE(start_mouse_drag(1));  // only in the step of the press
    // The drag distance is start minus current, 100 - 90 = 10, while the axis average gives the
    // movement itself, 90 - 100 = -10. The two signs are opposite.
    EXPECT_EQ(10, get_mouse_drag_dx());
    EXPECT_EQ(-10, get_mouse_axis_average(0));
    // A consumed button reads as up although the device still reports it down. It has to be let go
    // and polled before a new press counts.
    consume_mouse_button(1);
    EXPECT_FALSE(is_mouse_button_held(1));
    step();
    EXPECT_FALSE(is_mouse_button_held(1));  // stays consumed while down
    devices.mouse_buttons = 0;
    step();
    EXPECT_TRUE(is_mouse_button_released(1));  // the flag clears in the update that sees it up
    devices.mouse_buttons = 2;
    step();
    EXPECT_TRUE(is_mouse_button_pressed(1));

    // The average now covers the last four movements. From 90 the mouse goes to 110, 130, 150 and
    // 170, which is 20 each time and pushes the earlier -10 out of the window.
    set_mouse_axis_window(0, 4);
    for (int x : {110, 130, 150, 170}) {
        devices.mouse_x = x;
        step();
    }
    EXPECT_EQ(20, get_mouse_axis_average(0));
    EXPECT_EQ(31, get_mouse_axis_strength(0));  // 20 * 100 / 64
    // A jump of 1000 makes the average (20 + 20 + 20 + 1000) / 4 = 265, far above the 64 that
    // gives full strength, so the result is capped at 100.
    devices.mouse_x = 1170;
    step();
    EXPECT_EQ(100, get_mouse_axis_strength(0));
}

TEST_F(InputTest, OutOfRangeAnswersFalse)
{
    devices.joystick_count = 1;
    devices.button_count[0] = 2;
    devices.stick_count[0] = 1;
    devices.axis_count[0][0] = 2;
    // Everything is reported as down, so a false answer below must come from the range check and
    // not from a quiet device.
    memset(devices.key_down, 1, sizeof devices.key_down);
    devices.mouse_buttons = 7;
    // Button 2 is down as well, although only two buttons are reported: the reported count
    // decides, not the value in the record.
    devices.button_down[0][0] = devices.button_down[0][1] = devices.button_down[0][2] = 1;
    step();
    for (int code : {-1, -200, 115, 1000}) {
        EXPECT_FALSE(is_key_held(code));
        EXPECT_FALSE(is_key_pressed(code));
        EXPECT_FALSE(is_key_repeating(code, 0, 1));
        EXPECT_FALSE(is_key_double_tapped(code, 10));
        EXPECT_EQ(0.0f, get_key_strength(code));
    }
    for (int button : {-1, 3}) EXPECT_FALSE(is_mouse_button_held(button));
    // The one valid query here, which shows that the buttons fed above do arrive.
    EXPECT_TRUE(is_joypad_button_held(0, 1));
    for (auto pb : {std::pair<int, int>{0, 2}, {0, -1}, {1, 0}, {-1, 0}, {8, 0}})
        EXPECT_FALSE(is_joypad_button_held(pb.first, pb.second)) << pb.first << "," << pb.second;
    EXPECT_EQ(0.0f, get_joypad_button_strength(0, 40));
    EXPECT_FALSE(is_joystick_direction_held(0, 1, 0, 1));  // stick not reported
    EXPECT_FALSE(is_joystick_direction_held(0, 0, 2, 1));  // axis not reported
    EXPECT_FALSE(is_joystick_direction_held(0, 0, 0, 2));  // no such direction
    EXPECT_FALSE(is_joystick_direction_held(-1, 0, 0, 1));
    EXPECT_EQ(0, get_mouse_axis_average(3));
}

TEST_F(InputTest, JoystickAxisDeadZoneAndStrength)
{
    devices.joystick_count = 1;
    devices.stick_count[0] = 1;
    devices.axis_count[0][0] = 1;
    devices.axis_position[0][0][0] = 10;  // rests near the centre
    // The resting value of 10 is not taken as the centre itself: it calibrates to a centre of 0
    // with an extent of 128.
    calibrate_joystick_centres();
    EXPECT_EQ(0, joystick_calibration[0][0][0].centre);
    EXPECT_EQ(128, joystick_calibration[0][0][0].positive_extent);
    // The dead zone reaches 64 to each side and its edge still belongs to it. Beyond it the
    // strength is (position - 64) / (128 - 64) * 100, cut to a whole number: 65 gives 1, 96 gives
    // 50, 128 gives 100.
    struct Case {
        int position;
        bool positive, negative;
        int strength;
    } cases[] = {
        {64, false, false, 0},  {65, true, false, 1},  {96, true, false, 50},    {128, true, false, 100},
        {-64, false, false, 0}, {-65, false, true, 1}, {-128, false, true, 100}, {0, false, false, 0},
    };
    for (const Case &c : cases) {
        devices.axis_position[0][0][0] = c.position;
        step();
        EXPECT_EQ(c.positive, is_joystick_direction_held(0, 0, 0, 1)) << c.position;
        EXPECT_EQ(c.negative, is_joystick_direction_held(0, 0, 0, 0)) << c.position;
        // Direction 0 is the negative side and 1 the positive. A position inside the dead zone is
        // asked as positive and must give 0.
        int direction = c.negative ? 0 : 1;
        EXPECT_EQ((float)c.strength, get_joystick_direction_strength(0, 0, 0, direction)) << c.position;
    }
    // The last case left the stick at 0, so this counts as a new press, with 0 as the raw value
    // before it.
    devices.axis_position[0][0][0] = 100;
    step();
    EXPECT_TRUE(is_joystick_direction_pressed(0, 0, 0, 1));
    EXPECT_EQ(100, joystick_axis_states[0][0][0][1].raw);
    EXPECT_EQ(0, joystick_axis_states[0][0][0][1].raw_before);
}

// Where the deflection formula leaves 0..100 the strength is clamped: an
// extent at or behind the dead zone's edge (uncalibrated, all 0 after Escape)
// reads as full deflection, and a position beyond the extent as 100.
TEST_F(InputTest, JoystickStrengthOutsideTheFormulasRangeIsClamped)
{
    devices.joystick_count = 1;
    devices.stick_count[0] = 1;
    devices.axis_count[0][0] = 1;
    struct Case {
        JoystickCalibration calibration;
        int position;
        int direction;
        int formula;  // what (p - edge) / (extent - edge) * 100 gives
        int strength;
    } cases[] = {
        {{0, 0, 0}, 65, 1, -1, 100},     // uncalibrated, just past the dead zone
        {{0, 0, 0}, 128, 1, -100, 100},  // uncalibrated, full travel
        {{0, 0, 0}, -65, 0, -1, 100},        {{0, 0, 0}, -128, 0, -100, 100},
        {{64, 64, 0}, 200, 1, -112, 100},    // extent short of the dead zone's edge
        {{64, 128, -128}, 129, 1, 0, 100},   // extent at the edge: the formula divides by zero
        {{0, 128, -128}, 200, 1, 212, 100},  // past a calibrated extent
        {{0, 128, -128}, -300, 0, 368, 100}, {{0, 128, -128}, 96, 1, 50, 50},  // inside the range: the formula itself
        {{0, 128, -128}, -97, 0, 51, 51},
    };
    for (const Case &c : cases) {
        // Set by hand, since several of these extents are not what a calibration of a resting
        // stick gives. The fields are centre, positive extent, negative extent.
        joystick_calibration[0][0][0] = c.calibration;
        devices.axis_position[0][0][0] = c.position;
        step();
        int m = c.calibration.centre, d = joystick_dead_zone;
        // The edge lies one dead zone away from the centre on the side asked for: with centre 64
        // it is 128, with centre 0 it is 64 or -64.
        int edge = c.direction ? m + d : m - d;
        int extent = c.direction ? c.calibration.positive_extent : c.calibration.negative_extent;
        // Checks the table's own formula column, which shows that the case really leaves the
        // range. For 200 with extent 128 it is 136 / 64 * 100 = 212 after the cut. The case with
        // extent equal to edge has no quotient and is left out here.
        if (extent != edge) {
            EXPECT_EQ(c.formula, (int)((double)(c.position - edge) / (extent - edge) * 100)) << c.position;
        }
        EXPECT_TRUE(is_joystick_direction_held(0, 0, 0, c.direction)) << c.position;
        EXPECT_EQ((float)c.strength, get_joystick_direction_strength(0, 0, 0, c.direction)) << c.position;
    }
}

TEST_F(InputTest, TextFieldModesAndMaximumLength)
{
    char text[8] = "AB";
    // The second argument is the mode. 1 and 3 leave the text alone and return 0 and 2, 4 empties
    // it and returns 2, and 7 is handed back unchanged. Typing happens in mode 2, used from here
    // on.
    EXPECT_EQ(0, edit_text_field(text, 1, 4, false, false));
    EXPECT_EQ(2, edit_text_field(text, 3, 4, false, false));
    EXPECT_EQ(7, edit_text_field(text, 7, 4, false, false));
    EXPECT_STREQ("AB", text);
    EXPECT_EQ(2, edit_text_field(text, 4, 4, false, false));
    EXPECT_STREQ("", text);

    // Several keys in one step fill the text only up to its maximum.
    strcpy(text, "ab");
    for (int code : {KEYCODE_C, KEYCODE_D, KEYCODE_E, KEYCODE_F}) devices.key_down[code] = 1;
    step();
    // Four letters go down at once but only two places are free: "ab" takes c and d, and e and f
    // are dropped.
    EXPECT_EQ(2, edit_text_field(text, 2, 4, false, false));
    EXPECT_STREQ("abcd", text);

    // At the maximum nothing is appended, but deleting and Enter still work.
    memset(devices.key_down, 0, sizeof devices.key_down);
    // One step with all keys up, so that the keys set next arrive as new presses and the earlier
    // letters are gone.
    step();
    devices.key_down[KEYCODE_G] = 1;
    devices.key_down[KEYCODE_BACKSPACE] = 1;
    devices.key_down[KEYCODE_ENTER] = 1;
    step();
    // G is refused because the text is full when it is looked at; Backspace then takes the d away.
    // Had the deletion come first, the result would be "abcg". Enter makes the return value 1
    // instead of 2.
    EXPECT_EQ(1, edit_text_field(text, 2, 4, false, false));
    EXPECT_STREQ("abc", text);

    // Capitals only, left shift for the shifted row, refused blanks.
    memset(devices.key_down, 0, sizeof devices.key_down);
    step();
    text[0] = '\0';
    devices.key_down[KEYCODE_H] = 1;
    devices.key_down[KEYCODE_SPACE] = 1;
    step();
    // Both flags are on: h comes out as a capital although no shift is down, and the blank is
    // dropped.
    EXPECT_EQ(2, edit_text_field(text, 2, 4, true, true));
    EXPECT_STREQ("H", text);
    memset(devices.key_down, 0, sizeof devices.key_down);
    step();
    devices.key_down[KEYCODE_LEFT_SHIFT] = 1;
    devices.key_down[KEYCODE_1] = 1;
    step();
    edit_text_field(text, 2, 4, true, true);
    EXPECT_STREQ("H!", text);
    memset(devices.key_down, 0, sizeof devices.key_down);
    step();
    devices.key_down[KEYCODE_DELETE] = 1;
    step();
    // Delete empties the whole field, here both characters of "H!", where Backspace takes one.
    edit_text_field(text, 2, 4, true, true);
    EXPECT_STREQ("", text);
}

// Codes up to KEYCODE_KANJI map to the same number; from KEYCODE_LEFT_SHIFT to KEYCODE_CAPS_LOCK
// 12 is added. 115 is valid as a result but not as an argument, so it gives -1, as 0 does.
TEST(InputMapping, ModifierKeysSitTwelvePlacesHigherOnThePlatform)
{
    EXPECT_EQ(1, map_key_code_to_platform(KEYCODE_A));
    EXPECT_EQ(102, map_key_code_to_platform(KEYCODE_KANJI));
    EXPECT_EQ(115, map_key_code_to_platform(KEYCODE_LEFT_SHIFT));
    EXPECT_EQ(126, map_key_code_to_platform(KEYCODE_CAPS_LOCK));
    EXPECT_EQ(-1, map_key_code_to_platform(0));
    EXPECT_EQ(-1, map_key_code_to_platform(115));
}

}  // namespace

namespace {

// A joystick that asks for calibration until calibrate_step has run
// steps_needed times; the keys pressed at each step come from a list.
struct FakeJoystick {
    int install_result;
    int steps_needed;
    int calibrate_result;
    // Read in order, one for each key the installer asks for. A case must list as many as its
    // steps need.
    int keys[4];
    int steps_run;
    int keys_read;
} fake;

// The entries are matched by position: install, calibration still needed, prompt, read a key, run
// one step. The lambdas capture nothing, as plain function pointers require, and so reach their
// state through the global fake.
const JoystickPlatform FAKE_JOYSTICK_PLATFORM = {
    [] { return fake.install_result; },
    [] { return fake.steps_run < fake.steps_needed; },
    []() -> const char * { return "Move the stick to the top left"; },
    [] { return fake.keys[fake.keys_read++]; },
    [] {
        fake.steps_run++;
        return fake.calibrate_result;
    },
};

TEST(JoystickInstall, CalibrationEscapeFailureAndNoJoystick)
{
    install_allegro_without_screen();  // the text mode of a failure needs it
    static RawInput joystick_devices;
    memset(&joystick_devices, 0, sizeof joystick_devices);
    joystick_devices.joystick_count = 1;
    joystick_devices.stick_count[0] = 1;
    joystick_devices.axis_count[0][0] = 1;
    // This stick rests beyond the dead zone, so it calibrates to a centre of 128 and not 0. That
    // makes a finished calibration easy to tell from an untouched 999.
    joystick_devices.axis_position[0][0][0] = 70;
    set_input_feed(&joystick_devices);
    set_joystick_platform(&FAKE_JOYSTICK_PLATFORM);
    struct Case {
        FakeJoystick joystick;
        int result;
        // Stays 1 when a calibration step fails: the installation itself had worked, and only the
        // result reports the failure.
        unsigned char installed;
        int centre;  // 999: left uncalibrated
        const char *message;
    } cases[] = {
        {{0, 1, 0, {27}, 0, 0}, 0, 1, 999, nullptr},        // Escape
        {{0, 2, 0, {'a', ' '}, 0, 0}, 0, 1, 128, nullptr},  // two steps
        {{0, 0, 0, {0}, 0, 0}, 0, 1, 128, nullptr},         // calibrated already
        {{0, 1, -1, {'a'}, 0, 0}, 1, 1, 999, "Error calibrating joystick!\n"},
        {{-1, 0, 0, {0}, 0, 0}, 1, 0, 999, "Error initialising joystick\n"},
    };
    set_message_box_mode(MESSAGE_BOX_RECORD);
    for (const Case &c : cases) {
        // Copying the case also sets both counters back to 0. With steps_needed 2 the installer
        // reads 'a', runs a step, reads the blank, runs another and then finds no more needed.
        // Escape, 27, ends the loop with result 0 and leaves the centre alone.
        fake = c.joystick;
        clear_recorded_messages();
        joystick_calibration[0][0][0] = JoystickCalibration{999, 0, 0};
        EXPECT_EQ(c.result, install_joystick_input());
        EXPECT_EQ(c.installed, joystick_installed);
        EXPECT_EQ(c.centre, joystick_calibration[0][0][0].centre);
        if (c.message) {
            ASSERT_EQ(1u, get_recorded_messages().size());
            // Position 0 means that the message begins with this text; more may follow it.
            EXPECT_EQ(0u, get_recorded_messages()[0].find(c.message));
        } else {
            EXPECT_TRUE(get_recorded_messages().empty());
        }
    }
    // No fixture cleans up after this test, so the fake platform, the feed and the installed flag
    // are taken back by hand before later tests run.
    set_joystick_platform(nullptr);
    set_input_feed(nullptr);
    joystick_installed = 0;
    allegro_exit();
}

}  // namespace
