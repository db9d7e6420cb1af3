// Input devices polled once per logic step into state records, so that every
// query of a step sees one snapshot and can tell "went down now" from "is
// down". Key codes are the engine's own numbering (0 to 114); the keyboard
// poll maps them to the platform's key array in one place.
#pragma once
#include <cstdint>

#define KEY_CODE_COUNT 115
#define MOUSE_BUTTON_COUNT 3
#define MOUSE_AXIS_COUNT 3
#define MOUSE_WINDOW_LIMIT 60
#define JOYSTICK_LIMIT 8
#define JOYSTICK_BUTTON_LIMIT 32
#define JOYSTICK_STICK_LIMIT 4
#define JOYSTICK_AXIS_LIMIT 4

// Key codes (record 0 of key_states stands for any key).
enum KeyCode {
    KEYCODE_ANY = 0,
    KEYCODE_A = 1,
    KEYCODE_B,
    KEYCODE_C,
    KEYCODE_D,
    KEYCODE_E,
    KEYCODE_F,
    KEYCODE_G,
    KEYCODE_H,
    KEYCODE_I,
    KEYCODE_J,
    KEYCODE_K,
    KEYCODE_L,
    KEYCODE_M,
    KEYCODE_N,
    KEYCODE_O,
    KEYCODE_P,
    KEYCODE_Q,
    KEYCODE_R,
    KEYCODE_S,
    KEYCODE_T,
    KEYCODE_U,
    KEYCODE_V,
    KEYCODE_W,
    KEYCODE_X,
    KEYCODE_Y,
    KEYCODE_Z = 26,
    KEYCODE_0 = 27,
    KEYCODE_1,
    KEYCODE_2,
    KEYCODE_3,
    KEYCODE_4,
    KEYCODE_5,
    KEYCODE_6,
    KEYCODE_7,
    KEYCODE_8,
    KEYCODE_9 = 36,
    KEYCODE_PAD_0 = 37,
    KEYCODE_PAD_1,
    KEYCODE_PAD_2,
    KEYCODE_PAD_3,
    KEYCODE_PAD_4,
    KEYCODE_PAD_5,
    KEYCODE_PAD_6,
    KEYCODE_PAD_7,
    KEYCODE_PAD_8,
    KEYCODE_PAD_9 = 46,
    KEYCODE_F1 = 47,
    KEYCODE_F2,
    KEYCODE_F3,
    KEYCODE_F4,
    KEYCODE_F5,
    KEYCODE_F6,
    KEYCODE_F7,
    KEYCODE_F8,
    KEYCODE_F9,
    KEYCODE_F10,
    KEYCODE_F11,
    KEYCODE_F12 = 58,
    KEYCODE_ESCAPE = 59,
    KEYCODE_TILDE = 60,
    KEYCODE_MINUS = 61,
    KEYCODE_EQUALS = 62,
    KEYCODE_BACKSPACE = 63,
    KEYCODE_TAB = 64,
    KEYCODE_OPEN_BRACE = 65,
    KEYCODE_CLOSE_BRACE = 66,
    KEYCODE_ENTER = 67,
    KEYCODE_COLON = 68,
    KEYCODE_QUOTE = 69,
    KEYCODE_BACKSLASH = 70,
    KEYCODE_BACKSLASH2 = 71,
    KEYCODE_COMMA = 72,
    KEYCODE_STOP = 73,
    KEYCODE_SLASH = 74,
    KEYCODE_SPACE = 75,
    KEYCODE_INSERT = 76,
    KEYCODE_DELETE = 77,
    KEYCODE_HOME = 78,
    KEYCODE_END = 79,
    KEYCODE_PAGE_UP = 80,
    KEYCODE_PAGE_DOWN = 81,
    KEYCODE_LEFT = 82,
    KEYCODE_RIGHT = 83,
    KEYCODE_UP = 84,
    KEYCODE_DOWN = 85,
    KEYCODE_PAD_SLASH = 86,
    KEYCODE_PAD_ASTERISK = 87,
    KEYCODE_PAD_MINUS = 88,
    KEYCODE_PAD_PLUS = 89,
    KEYCODE_PAD_DELETE = 90,
    KEYCODE_PAD_ENTER = 91,
    KEYCODE_PRINT_SCREEN = 92,
    KEYCODE_PAUSE = 93,
    KEYCODE_ABNT_C1 = 94,
    KEYCODE_YEN = 95,
    KEYCODE_KANA = 96,
    KEYCODE_CONVERT = 97,
    KEYCODE_NO_CONVERT = 98,
    KEYCODE_AT = 99,
    KEYCODE_CIRCUMFLEX = 100,
    KEYCODE_COLON2 = 101,
    KEYCODE_KANJI = 102,
    KEYCODE_LEFT_SHIFT = 103,
    KEYCODE_RIGHT_SHIFT = 104,
    KEYCODE_LEFT_CONTROL = 105,
    KEYCODE_RIGHT_CONTROL = 106,
    KEYCODE_ALT = 107,
    KEYCODE_ALT_GR = 108,
    KEYCODE_LEFT_WIN = 109,
    KEYCODE_RIGHT_WIN = 110,
    KEYCODE_MENU = 111,
    KEYCODE_SCROLL_LOCK = 112,
    KEYCODE_NUM_LOCK = 113,
    KEYCODE_CAPS_LOCK = 114
};

struct InputState {
    int32_t down;
    int32_t down_before;
    int32_t raw;
    int32_t raw_before;
    int32_t strength;
    int32_t last_press;
    int32_t press_before;
    int32_t frames_held;
    unsigned char consumed;
};

struct JoystickCalibration {
    int32_t centre;
    int32_t positive_extent;
    int32_t negative_extent;
};

// What one poll reads from the devices. update_input fills it from the
// platform, or copies it from a feed set by set_input_feed (tests drive the
// input states frame by frame this way).
struct RawInput {
    unsigned char key_down[KEY_CODE_COUNT];  // by engine key code
    int mouse_buttons;                       // bit 0 left, 1 right, 2 middle
    int mouse_x, mouse_y, mouse_z;
    int joystick_count;
    int button_count[JOYSTICK_LIMIT];
    int stick_count[JOYSTICK_LIMIT];
    int axis_count[JOYSTICK_LIMIT][JOYSTICK_STICK_LIMIT];
    unsigned char button_down[JOYSTICK_LIMIT][JOYSTICK_BUTTON_LIMIT];
    int axis_position[JOYSTICK_LIMIT][JOYSTICK_STICK_LIMIT][JOYSTICK_AXIS_LIMIT];
};

extern InputState key_states[KEY_CODE_COUNT];
extern InputState joystick_axis_states[JOYSTICK_LIMIT][JOYSTICK_STICK_LIMIT][JOYSTICK_AXIS_LIMIT][2];
extern JoystickCalibration joystick_calibration[JOYSTICK_LIMIT][JOYSTICK_STICK_LIMIT][JOYSTICK_AXIS_LIMIT];
extern int input_frame_counter;
extern int joystick_dead_zone;
extern unsigned char keyboard_installed;
extern unsigned char joystick_installed;
// Characters of the keys (UK layout) by key code, 0 for none.
extern const unsigned char (&key_chars_capitals)[116];
extern const unsigned char (&key_chars_lower)[116];
extern const unsigned char (&key_chars_shifted)[116];

// Device set-up.
int install_input();
int install_keyboard_input();
int install_mouse_input();
int install_joystick_input();
void calibrate_joystick_centres();
void reset_key_states();
void reset_mouse_states();
void reset_joystick_states();
// Every state and counter as at start, no input feed; the devices stay
// installed as they are, with their calibration and reported counts.
void reset_input_state();
bool is_keyboard_installed();
bool is_mouse_installed();
bool is_joystick_installed();

// The once-per-step poll.
void update_input();
// While feed is not null every update_input reads the devices from it
// instead of the platform, whatever is installed. Null returns to the
// platform.
void set_input_feed(const RawInput *feed);
// The same with a function that fills the record before every poll (it may
// look at input_frame_counter to play a sequence of frames).
typedef void (*InputFeedFunction)(RawInput *raw);
void set_input_feed_function(InputFeedFunction feed);
// The platform's joystick installation and calibration steps. Tests replace
// them (no joystick exists on the build machines); null restores the
// platform's.
struct JoystickPlatform {
    int (*install)();  // 0 on success
    bool (*first_needs_calibration)();
    const char *(*next_calibration_step)();
    int (*read_key)();        // the key's character in the low byte
    int (*calibrate_step)();  // 0 on success
};
void set_joystick_platform(const JoystickPlatform *platform);
// The platform's key array index for an engine key code, -1 for none.
int map_key_code_to_platform(int code);

// Keys.
bool is_key_held(int code);
bool is_key_pressed(int code);
bool is_key_released(int code);
bool is_key_repeating(int code, int delay, int interval);
bool is_key_double_tapped(int code, int window);
float get_key_strength(int code);
int get_first_pressed_key();
int key_code_to_char(int code, bool capitals);

// Joystick buttons and axis directions (direction 0 negative, 1 positive).
bool is_joypad_button_held(int port, int button);
bool is_joypad_button_pressed(int port, int button);
bool is_joypad_button_released(int port, int button);
bool is_joypad_button_repeating(int port, int button, int delay, int interval);
bool is_joypad_button_double_tapped(int port, int button, int window);
float get_joypad_button_strength(int port, int button);
bool is_joystick_direction_held(int port, int stick, int axis, int direction);
bool is_joystick_direction_pressed(int port, int stick, int axis, int direction);
bool is_joystick_direction_released(int port, int stick, int axis, int direction);
bool is_joystick_direction_repeating(int port, int stick, int axis, int direction, int delay, int interval);
bool is_joystick_direction_double_tapped(int port, int stick, int axis, int direction, int window);
float get_joystick_direction_strength(int port, int stick, int axis, int direction);

// Mouse.
bool is_mouse_button_held(int button);
bool is_mouse_button_pressed(int button);
bool is_mouse_button_released(int button);
bool is_mouse_button_repeating(int button, int delay, int interval);
bool is_mouse_button_double_tapped(int button, int window);
void consume_mouse_button(int button);
int get_mouse_x();
int get_mouse_y();
int get_mouse_z();
int get_mouse_axis_average(int axis);
int get_mouse_axis_strength(int axis);
void set_mouse_position(int x, int y);
bool start_mouse_drag(int button);
int get_mouse_drag_dx();
int get_mouse_drag_dy();

void set_joystick_dead_zone(int dead_zone);
int get_joystick_dead_zone();
void set_mouse_full_scale(int full_scale);
int get_mouse_full_scale();
void set_mouse_axis_window(int axis, int window);

// The text entry field: mode 1 idle, 2 one editing step, 3 held, 4 cleared.
// text must hold max_length + 1 characters.
int edit_text_field(char *text, int mode, int max_length, bool capitals_only, bool refuse_blanks);
