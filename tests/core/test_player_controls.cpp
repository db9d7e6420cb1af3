// Player controls: bindings written as "#PLAYER_INPUT" lines and read back
// through "config.txt", the key name table, the queries through the demo
// slots, and learning from the input states fed step by step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/demos.h"
#include "core/input.h"
#include "core/log.h"
#include "core/player_controls.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/word_lists.h"
#include "tests/core/raw_input_feed.h"
#include "tests/support/temp_folder.h"

namespace {

const char *CONTROL_NAMES[CONTROL_COUNT] = {"UP",          "DOWN",      "LEFT",      "RIGHT",     "FIRE",
                                            "BOMB",        "SHIELD",    "SPECIAL",   "START",     "PAUSE",
                                            "QUIT",        "MENU_UP",   "MENU_DOWN", "MENU_LEFT", "MENU_RIGHT",
                                            "MENU_SELECT", "MENU_BACK", "EXTRA_1",   "EXTRA_2",   "EXTRA_3"};

bool same_binding(const PlayerControl &a, const PlayerControl &b)
{
    return a.type == b.type && a.button == b.button && a.port == b.port && a.stick == b.stick && a.axis == b.axis;
}

class PlayerControls : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        reset_core_state();
        strcpy(project_name, "proj");
        std::string lists = "#PARAMETER LIST NAME = CONTROL_CONSTANTS\n#PARAMETER LIST SIZE = 20\n";
        for (int i = 0; i < CONTROL_COUNT; i++)
            lists += std::string(CONTROL_NAMES[i]) + " = " + std::to_string(i) + "\n";
        lists += "#END_OF_PARAMETER_LIST\n";
        folder.write_file("proj/gpl_list_size.txt", "20\n");
        folder.write_file("proj/global_parameter_list.txt", lists);
        load_parameter_lists();
        clear_player_controls();
        memset(&devices, 0, sizeof devices);
        set_input_feed(&devices);
    }
    void TearDown() override
    {
        keyboard_installed = joystick_installed = 0;
        reset_core_state();
    }
};

// Every binding of all 8 players written into "config.txt" and read back at
// start-up is the same binding. Every key code is used; codes 101 and 71
// share their names with 68 and 70, and the first code of a name wins.
TEST_F(PlayerControls, EveryBindingOfEveryPlayerRoundTripsThroughConfig)
{
    PlayerControl written[PLAYER_COUNT][CONTROL_COUNT];
    int key = 0;
    for (int p = 0; p < PLAYER_COUNT; p++)
        for (int c = 0; c < CONTROL_COUNT; c++) {
            PlayerControl b{-1, -1, -1, -1, -1};
            switch ((p * CONTROL_COUNT + c) % 8) {
            case 0: b = {CONTROL_TYPE_JOYPAD, c + 3, p, -1, -1}; break;
            case 1: b = {CONTROL_TYPE_JOYSTICK_AXIS_POSITIVE, -1, p, c % 4, (c + 1) % 4}; break;
            case 2: b = {CONTROL_TYPE_JOYSTICK_AXIS_NEGATIVE, -1, 7 - p, (c + 2) % 4, c % 4}; break;
            case 3: break;  // unset
            default: b = {CONTROL_TYPE_KEYBOARD, key++ % KEY_CODE_COUNT, -1, -1, -1}; break;
            }
            written[p][c] = player_controls[p][c] = b;
        }
    // 80 of the 160 bindings are keys, codes 0 to 79; every code is checked
    // on its own below.
    open_config_file();
    for (int p = 0; p < PLAYER_COUNT; p++)
        for (int c = 0; c < CONTROL_COUNT; c++) write_config_line(format_player_input_line(p, c));
    close_config_file();
    EXPECT_NE(std::string::npos, folder.read_file("proj/config.txt").find("#PLAYER_INPUT 1 FIRE = (KEYBOARD)(N/A)\n"));
    EXPECT_NE(std::string::npos, folder.read_file("proj/config.txt").find("#PLAYER_INPUT 1 BOMB = (KEYBOARD)(A)\n"));
    EXPECT_NE(std::string::npos, folder.read_file("proj/config.txt").find("#PLAYER_INPUT 1 UP = (JOYPAD)(0)(3)\n"));
    EXPECT_NE(std::string::npos,
              folder.read_file("proj/config.txt").find("#PLAYER_INPUT 1 DOWN = (JOYSTICK_AXIS_POSITIVE)(0)(1)(2)\n"));
    EXPECT_NE(std::string::npos, folder.read_file("proj/config.txt").find("#PLAYER_INPUT 1 RIGHT = \n"));

    clear_player_controls();
    load_config();
    for (int p = 0; p < PLAYER_COUNT; p++)
        for (int c = 0; c < CONTROL_COUNT; c++) {
            PlayerControl expected = written[p][c];
            if (expected.type == CONTROL_TYPE_KEYBOARD && expected.button == 71) expected.button = 70;
            EXPECT_TRUE(same_binding(expected, player_controls[p][c])) << "player " << p << " control " << c;
        }

    for (int code = 0; code < KEY_CODE_COUNT; code++) {
        clear_player_controls();
        assign_player_control_key(7, 19, code);
        std::string line = format_player_input_line(7, 19);
        clear_player_controls();
        parse_player_input_line(line.c_str() + strlen("#PLAYER_INPUT "));
        int expected = code == 101 ? 68 : code == 71 ? 70 : code;
        EXPECT_EQ(CONTROL_TYPE_KEYBOARD, player_controls[7][19].type) << line;
        EXPECT_EQ(expected, player_controls[7][19].button) << line;
    }
    EXPECT_TRUE(get_recorded_messages().empty());
}

// Lines as "config.txt" hands them over (upper case, behind the key).
TEST_F(PlayerControls, LinesThatDoNotFitChangeNothing)
{
    struct Case {
        const char *line;
        int player, control, type, button;
    } cases[] = {
        {"1 FIRE = (KEYBOARD)(RIGTH SHIFT)", 0, 4, CONTROL_TYPE_KEYBOARD, 104},
        {"8 EXTRA_3 = (KEYBOARD)(PAGE)", 7, 19, CONTROL_TYPE_KEYBOARD, 81},
        {"2 UP = (KEYBOARD)(KEYPAD UO)", 1, 0, CONTROL_TYPE_KEYBOARD, 45},
        {"2 UP = (KEYBOARD)(\xAC)", 1, 0, CONTROL_TYPE_KEYBOARD, 60},
        {"2 UP = (KEYBOARD)(=)", 1, 0, CONTROL_TYPE_KEYBOARD, 62},
        {"3 LEFT = (KEYBOARD)(;)", 2, 2, CONTROL_TYPE_KEYBOARD, 68},
        {"3 LEFT = (KEYBOARD)(\\)", 2, 2, CONTROL_TYPE_KEYBOARD, 70},
        {"1 FIRE = (KEYBOARD)(RIGHT SHIFT)", 0, 4, -1, -1},  // not the table's spelling
        {"0 FIRE = (KEYBOARD)(A)", -1, -1, -1, -1},          // player outside 1 to 8
        {"9 FIRE = (KEYBOARD)(A)", -1, -1, -1, -1},
        {"1 JUMP = (KEYBOARD)(A)", -1, -1, -1, -1},  // no such control
        {"1 FIRE (KEYBOARD)(A)", 0, 4, -1, -1},      // no "="
        {"1 FIRE =", 0, 4, -1, -1},                  // ends at the "="
        {"1 FIRE = ", 0, 4, -1, -1},
        {"1 FIRE = (MOUSE)(1)", 0, 4, -1, -1},   // no such type
        {"1 FIRE = (JOYPAD)(2)", 0, 4, -1, -1},  // a number missing
        {"1 FIRE = (JOYPAD)(X)(3)", 0, 4, -1, -1},
        {"1 FIRE = (JOYSTICK_AXIS_NEGATIVE)(1)(2)", 0, 4, -1, -1},
        {"1 FIRE = (KEYBOARD)", 0, 4, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        clear_player_controls();
        parse_player_input_line(c.line);
        for (int p = 0; p < PLAYER_COUNT; p++)
            for (int k = 0; k < CONTROL_COUNT; k++) {
                bool target = p == c.player && k == c.control;
                EXPECT_EQ(target ? c.type : -1, player_controls[p][k].type);
                EXPECT_EQ(target ? c.button : -1, player_controls[p][k].button);
            }
    }
    // A joypad line keeps the stick and axis it does not use.
    player_controls[0][4] = {CONTROL_TYPE_JOYSTICK_AXIS_POSITIVE, 9, 1, 2, 3};
    parse_player_input_line("1 FIRE = (JOYPAD)(4)(5)");
    EXPECT_TRUE(same_binding({CONTROL_TYPE_JOYPAD, 5, 4, 2, 3}, player_controls[0][4]));
    parse_player_input_line(nullptr);
}

TEST_F(PlayerControls, PlayersAndControlsOutsideTheTablesAnswerNothing)
{
    for (int p : {-1, 8, 1000})
        for (int c : {-1, 0, 20}) {
            assign_player_control_key(p, c, KEYCODE_A);
            EXPECT_FALSE(is_control_held(p, c));
            EXPECT_FALSE(is_player_control_unset(p, c));
            EXPECT_EQ(-1, get_player_control_type(p, c));
            EXPECT_EQ(-1, get_player_control_button(p, c));
            EXPECT_FALSE(learn_player_control(p, c, nullptr, 0));
            EXPECT_STREQ("", format_player_input_line(p, c));
        }
    assign_player_control_key(0, 20, KEYCODE_A);
    assign_player_control_key(0, 0, KEY_CODE_COUNT);  // no such key
    assign_player_control_key(0, 0, -1);
    EXPECT_TRUE(is_player_control_unset(0, 0));
}

// Each query's bit in the control's byte of the frame recorded in the same
// step; playback answers from those bits whatever the key does, until the
// frames run out.
TEST_F(PlayerControls, QueriesAreRecordedAndPlayedBack)
{
    assign_player_control_key(2, 4, KEYCODE_SPACE);
    request_demo_recording(2);
    bool down[] = {false, true, true, false, true};
    for (bool d : down) {
        devices.key_down[KEYCODE_SPACE] = d;
        update_input();
        is_control_pressed(2, 4);
        is_control_held(2, 4);
        is_control_repeating(2, 4, 10, 5);
        is_control_released(2, 4);
    }
    update_input();  // a sixth step that the stop drops
    stop_demo_recording(2);
    const DemoSlot &slot = demo_slots[2];
    ASSERT_EQ(5, slot.frame_count);
    unsigned char expected[] = {0, DEMO_BIT_PRESSED | DEMO_BIT_HELD | DEMO_BIT_REPEAT, DEMO_BIT_HELD, DEMO_BIT_RELEASED,
                                DEMO_BIT_PRESSED | DEMO_BIT_HELD | DEMO_BIT_REPEAT};
    for (int f = 0; f < 5; f++) {
        EXPECT_EQ(expected[f], slot.frames[f * DEMO_FRAME_SIZE + 4]) << "frame " << f;
        for (int b = 0; b < DEMO_FRAME_SIZE; b++)
            if (b != 4) {
                EXPECT_EQ(0, slot.frames[f * DEMO_FRAME_SIZE + b]);
            }
    }

    // The key is held all along the playback; the demo answers first.
    devices.key_down[KEYCODE_SPACE] = 1;
    request_demo_playback(2);
    for (int f = 0; f < 5; f++) {
        update_input();
        EXPECT_EQ((expected[f] & DEMO_BIT_PRESSED) != 0, is_control_pressed(2, 4)) << f;
        EXPECT_EQ((expected[f] & DEMO_BIT_HELD) != 0, is_control_held(2, 4)) << f;
        EXPECT_EQ((expected[f] & DEMO_BIT_RELEASED) != 0, is_control_released(2, 4)) << f;
    }
    update_input();
    EXPECT_EQ(2, get_demo_status(2));
    EXPECT_TRUE(is_control_held(2, 4)) << "past the frames the live key answers";
    EXPECT_FALSE(is_control_held(1, 4)) << "another player is unbound";
}

TEST_F(PlayerControls, LatchHoldsUntilTheInputIsUp)
{
    assign_player_control_key(0, 0, KEYCODE_X);
    devices.key_down[KEYCODE_X] = 1;
    update_input();
    latch_player_control(0, 0);
    EXPECT_FALSE(is_control_held(0, 0));
    EXPECT_EQ(0.0f, get_control_strength(0, 0));
    devices.key_down[KEYCODE_X] = 0;
    update_input();
    EXPECT_FALSE(is_control_held(0, 0));  // clears the latch
    devices.key_down[KEYCODE_X] = 1;
    update_input();
    EXPECT_TRUE(is_control_held(0, 0));
    EXPECT_EQ(100.0f, get_control_strength(0, 0));
}

// Keys first, then joypad buttons, then axes held beyond the dead zone: the
// last one found wins.
TEST_F(PlayerControls, LearningTakesWhatIsPressedTheStickLast)
{
    keyboard_installed = 1;
    joystick_installed = 1;
    devices.joystick_count = 1;
    devices.button_count[0] = 4;
    devices.stick_count[0] = 1;
    devices.axis_count[0][0] = 2;
    joystick_calibration[0][0][0] = {0, 128, -128};
    joystick_calibration[0][0][1] = {0, 128, -128};
    char description[128] = "";
    update_input();
    EXPECT_FALSE(learn_player_control(0, 1, description, sizeof description));
    EXPECT_TRUE(is_player_control_unset(0, 1));

    devices.key_down[KEYCODE_ENTER] = 1;
    update_input();
    ASSERT_TRUE(learn_player_control(0, 1, description, sizeof description));
    EXPECT_TRUE(same_binding({CONTROL_TYPE_KEYBOARD, KEYCODE_ENTER, -1, -1, -1}, player_controls[0][1]));
    EXPECT_STREQ("Keyboard button Enter", description);

    devices.button_down[0][2] = 1;
    devices.axis_position[0][0][1] = 100;  // right of the dead zone, held
    update_input();
    update_input();  // the key and button are no longer new; the axis still counts
    ASSERT_TRUE(learn_player_control(0, 1, description, sizeof description));
    EXPECT_TRUE(same_binding({CONTROL_TYPE_JOYSTICK_AXIS_POSITIVE, KEYCODE_ENTER, 0, 0, 1}, player_controls[0][1]));
    EXPECT_STREQ("Joypad on port 0, stick 0 and axis 1 set to +ve. Value = 100. Default = 0.", description);

    devices.key_down[KEYCODE_ENTER] = 0;
    devices.button_down[0][2] = 0;
    update_input();
    devices.key_down[KEYCODE_ENTER] = 1;
    devices.button_down[0][2] = 1;
    devices.axis_position[0][0][1] = 64;  // exactly at the dead zone: neutral
    update_input();
    ASSERT_TRUE(learn_player_control(0, 2, nullptr, 0));
    EXPECT_TRUE(same_binding({CONTROL_TYPE_JOYPAD, 2, 0, -1, -1}, player_controls[0][2]));
}

}  // namespace
