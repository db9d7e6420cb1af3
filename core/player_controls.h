// Player controls: 8 players with 20 controls each, every control bound to a
// key, a joypad button or a joystick axis direction. Scripts ask for
// controls, never for keys; every query goes through the player's demo slot,
// which answers while it plays and keeps the true answers while it records.
//
// Controls are numbered by the CONTROL_CONSTANTS word list (0 to 19 in
// order). Players and controls outside the tables answer false (or -1) and
// change nothing.
#pragma once
#include <cstdint>

#include "core/input.h"

#define PLAYER_COUNT 8
#define CONTROL_COUNT 20
#define KEY_NAME_SIZE 32
#define PLAYER_INPUT_LINE_SIZE 256

enum ControlType {
    CONTROL_TYPE_UNSET = -1,
    CONTROL_TYPE_KEYBOARD = 0,
    CONTROL_TYPE_JOYPAD = 1,
    CONTROL_TYPE_JOYSTICK_AXIS_POSITIVE = 2,
    CONTROL_TYPE_JOYSTICK_AXIS_NEGATIVE = 3,
    CONTROL_TYPE_MOUSE = 4
};

struct PlayerControl {
    int32_t type;
    int32_t button;  // key code (keyboard), button number (joypad, mouse)
    int32_t port;
    int32_t stick;
    int32_t axis;
};

extern PlayerControl player_controls[PLAYER_COUNT][CONTROL_COUNT];
extern unsigned char control_latches[PLAYER_COUNT][CONTROL_COUNT];

bool is_control_pressed(int player, int control);
bool is_control_held(int player, int control);
bool is_control_repeating(int player, int control, int delay, int interval);
bool is_control_released(int player, int control);
bool is_control_double_tapped(int player, int control, int window);
// The bound input's strength 0 to 100 (not through the demo); 0 while the
// control is latched, and a strength of 0 clears the latch.
float get_control_strength(int player, int control);
void latch_player_control(int player, int control);

bool is_player_control_unset(int player, int control);
int get_player_control_type(int player, int control);
int get_player_control_button(int player, int control);
int get_player_control_port(int player, int control);
int get_player_control_stick(int player, int control);
int get_player_control_axis(int player, int control);

// Binds to a key code 0 to 114; the other fields stay.
void assign_player_control_key(int player, int control, int key_code);
// Binds the control to what is pressed now (keys, then joypad buttons, then
// axes held beyond the dead zone; the last found wins) and, when a buffer is
// given, describes it there. True when something was found.
bool learn_player_control(int player, int control, char *description, int description_size);
void clear_player_controls();

// The binding's "#PLAYER_INPUT" line, upper case, without a line end, in a
// buffer that the next call overwrites.
const char *format_player_input_line(int player, int control);
// One "#PLAYER_INPUT" line of "config.txt", the text behind the key
// (upper-cased); a line that does not fit changes nothing.
void parse_player_input_line(const char *text);
// The key code of a key name (any case); the first code of a shared name
// wins. -1 for none.
int find_key_code_by_name(const char *name);
