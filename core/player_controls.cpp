/*
 * Turns a question about a numbered player and control into one about the key, button, axis
 * direction or mouse button bound to it. The yes-or-no queries meet in query_control, which asks
 * the demo first, then the device, then the latch, and hands true answers to the recorder;
 * get_control_strength uses only the device and the latch. Bindings live in player_controls and
 * are written by assigning, learning or parsing. clear_player_controls must run before an unbound
 * control can read as unset, because zeroed records mean a keyboard binding to key code 0.
 */
#include "core/player_controls.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/demos.h"
#include "core/text_helpers.h"
#include "core/word_lists.h"

// Read type before the other fields: each way of binding writes only the fields its type needs, so
// the rest may still hold values of an earlier binding.
PlayerControl player_controls[PLAYER_COUNT][CONTROL_COUNT];
// 1 mutes a control whose input is still active; the first query that finds the input inactive
// sets it back to 0. Clearing or changing a binding leaves the latch as it is.
unsigned char control_latches[PLAYER_COUNT][CONTROL_COUNT];

// Spellings as the bindings of "config.txt" have always carried them
// ("Keypad Uo", "Page", "Rigth Shift" included). "\xAC" is the not sign of
// the Western code page.
static const char key_names[KEY_CODE_COUNT][KEY_NAME_SIZE] = {"N/A",
                                                              "a",
                                                              "b",
                                                              "c",
                                                              "d",
                                                              "e",
                                                              "f",
                                                              "g",
                                                              "h",
                                                              "i",
                                                              "j",
                                                              "k",
                                                              "l",
                                                              "m",
                                                              "n",
                                                              "o",
                                                              "p",
                                                              "q",
                                                              "r",
                                                              "s",
                                                              "t",
                                                              "u",
                                                              "v",
                                                              "w",
                                                              "x",
                                                              "y",
                                                              "z",
                                                              "0",
                                                              "1",
                                                              "2",
                                                              "3",
                                                              "4",
                                                              "5",
                                                              "6",
                                                              "7",
                                                              "8",
                                                              "9",
                                                              "Keypad Insert",
                                                              "Keypad End",
                                                              "Keypad Down",
                                                              "Keypad Page Down",
                                                              "Keypad Left",
                                                              "Keypad N/A",
                                                              "Keypad Right",
                                                              "Keypad Home",
                                                              "Keypad Uo",
                                                              "Keypad Page Up",
                                                              "F1",
                                                              "F2",
                                                              "F3",
                                                              "F4",
                                                              "F5",
                                                              "F6",
                                                              "F7",
                                                              "F8",
                                                              "F9",
                                                              "F10",
                                                              "F11",
                                                              "F12",
                                                              "Escape",
                                                              "\xAC",
                                                              "-",
                                                              "=",
                                                              "Backspace",
                                                              "Tab",
                                                              "[",
                                                              "]",
                                                              "Enter",
                                                              ";",
                                                              "'",
                                                              "\\",
                                                              "\\",
                                                              ",",
                                                              ".",
                                                              "/",
                                                              "Space",
                                                              "Insert",
                                                              "Delete",
                                                              "Home",
                                                              "End",
                                                              "Page Up",
                                                              "Page",
                                                              "Cursor Left",
                                                              "Cursor Right",
                                                              "Cursor Up",
                                                              "Cursor Down",
                                                              "Keypad /",
                                                              "Keypad *",
                                                              "Keypad -",
                                                              "Keypad +",
                                                              "Keypad Delete",
                                                              "Keypad Enter",
                                                              "Print Screen",
                                                              "Pause",
                                                              "ABNT C1",
                                                              "Yen",
                                                              "Kana",
                                                              "Convert",
                                                              "No Convert",
                                                              "At",
                                                              "Circumflex",
                                                              ";",
                                                              "Kanji",
                                                              "Left Shift",
                                                              "Rigth Shift",
                                                              "Left Control",
                                                              "Right Control",
                                                              "Alt",
                                                              "Alt GR",
                                                              "Left Windows Key",
                                                              "Right Windows Key",
                                                              "Menu",
                                                              "Scroll Lock",
                                                              "Num Lock",
                                                              "Caps Lock"};

// The one range check for both tables. Callers index control_latches with the same pair only after
// this gave a record, so a new function that touches the latches has to come through here first.
static PlayerControl *control_record(int player, int control)
{
    if (player < 0 || player >= PLAYER_COUNT || control < 0 || control >= CONTROL_COUNT) return nullptr;
    return &player_controls[player][control];
}

void clear_player_controls()
{
    // The first -1 is CONTROL_TYPE_UNSET, which makes ask_bound_input answer false; the others
    // keep the getters at -1 until a binding fills them in.
    for (auto &player : player_controls)
        for (PlayerControl &c : player) c = PlayerControl{-1, -1, -1, -1, -1};
}

// --- queries --------------------------------------------------------------------

enum ControlQuery { QUERY_PRESSED, QUERY_HELD, QUERY_REPEATING, QUERY_RELEASED, QUERY_DOUBLE_TAP };

// The meaning of a and b depends on the query: delay and interval for repeating, the window in a
// for a double tap, unread for the other three. The joypad, axis and mouse versions below follow
// the same scheme.
static bool ask_key(const PlayerControl &c, ControlQuery query, int a, int b)
{
    switch (query) {
    case QUERY_PRESSED: return is_key_pressed(c.button);
    case QUERY_HELD: return is_key_held(c.button);
    case QUERY_REPEATING: return is_key_repeating(c.button, a, b);
    case QUERY_RELEASED: return is_key_released(c.button);
    case QUERY_DOUBLE_TAP: return is_key_double_tapped(c.button, a);
    }
    // Reached only by a value outside ControlQuery, since each enumerator returns above. A new
    // query needs a case in all four ask functions, or it falls through to false here.
    return false;
}

// A button number means something only together with its port, so both fields go into each call;
// stick and axis are not read.
static bool ask_joypad(const PlayerControl &c, ControlQuery query, int a, int b)
{
    switch (query) {
    case QUERY_PRESSED: return is_joypad_button_pressed(c.port, c.button);
    case QUERY_HELD: return is_joypad_button_held(c.port, c.button);
    case QUERY_REPEATING: return is_joypad_button_repeating(c.port, c.button, a, b);
    case QUERY_RELEASED: return is_joypad_button_released(c.port, c.button);
    case QUERY_DOUBLE_TAP: return is_joypad_button_double_tapped(c.port, c.button, a);
    }
    return false;
}

// The direction is not a field of the record: it comes from the binding's type, 1 for the positive
// side and 0 for the negative. The button field is not read and may be left from an earlier
// binding.
static bool ask_axis(const PlayerControl &c, int direction, ControlQuery query, int a, int b)
{
    switch (query) {
    case QUERY_PRESSED: return is_joystick_direction_pressed(c.port, c.stick, c.axis, direction);
    case QUERY_HELD: return is_joystick_direction_held(c.port, c.stick, c.axis, direction);
    case QUERY_REPEATING: return is_joystick_direction_repeating(c.port, c.stick, c.axis, direction, a, b);
    case QUERY_RELEASED: return is_joystick_direction_released(c.port, c.stick, c.axis, direction);
    case QUERY_DOUBLE_TAP: return is_joystick_direction_double_tapped(c.port, c.stick, c.axis, direction, a);
    }
    return false;
}

// Uses the button field alone; there is no port to choose between mice.
static bool ask_mouse(const PlayerControl &c, ControlQuery query, int a, int b)
{
    switch (query) {
    case QUERY_PRESSED: return is_mouse_button_pressed(c.button);
    case QUERY_HELD: return is_mouse_button_held(c.button);
    case QUERY_REPEATING: return is_mouse_button_repeating(c.button, a, b);
    case QUERY_RELEASED: return is_mouse_button_released(c.button);
    case QUERY_DOUBLE_TAP: return is_mouse_button_double_tapped(c.button, a);
    }
    return false;
}

// Picks the device by type. An unset control lands in the default and answers false, which also
// lets query_control lift a latch on it.
static bool ask_bound_input(const PlayerControl &c, ControlQuery query, int a, int b)
{
    switch (c.type) {
    case CONTROL_TYPE_KEYBOARD: return ask_key(c, query, a, b);
    case CONTROL_TYPE_JOYPAD: return ask_joypad(c, query, a, b);
    case CONTROL_TYPE_JOYSTICK_AXIS_POSITIVE: return ask_axis(c, 1, query, a, b);
    case CONTROL_TYPE_JOYSTICK_AXIS_NEGATIVE: return ask_axis(c, 0, query, a, b);
    case CONTROL_TYPE_MOUSE: return ask_mouse(c, query, a, b);
    default: return false;
    }
}

// A playing demo answers while it has frames; otherwise the bound input
// answers (false while latched) and a recording demo keeps a true answer.
static bool query_control(int player, int control, ControlQuery query, int bit, int a, int b)
{
    PlayerControl *c = control_record(player, control);
    if (!c) return false;
    // Asked before the device and the latch, so a demo that answers neither reads nor changes the
    // latch. A negative result means the demo has no answer; 0 is a real answer of false and must
    // not fall through to the device.
    int from_demo = get_demo_playback_answer(player, control, bit);
    if (from_demo >= 0) return from_demo == 1;
    bool answer = ask_bound_input(*c, query, a, b);
    // Example: a control is latched while its key is down. Held queries find true and return
    // false; once the key is up a query finds false and clears the latch, and the next press
    // answers true again.
    if (answer) {
        answer = !control_latches[player][control];
    } else {
        // Any false answer lifts the latch, whichever kind of query got it, because the latch is
        // kept per control and not per query.
        control_latches[player][control] = 0;
    }
    // Comes after the latch was applied, so the recording holds what the caller was told: a press
    // muted by the latch is not recorded.
    if (answer) record_demo_answer(player, control, bit);
    return answer;
}

// Each wrapper pairs a query with its own demo bit. The bit used for recording is also the one
// asked for on playback, so a pair that is mixed up would replay answers to another question.
bool is_control_pressed(int player, int control)
{
    return query_control(player, control, QUERY_PRESSED, DEMO_BIT_PRESSED, 0, 0);
}

bool is_control_held(int player, int control)
{
    return query_control(player, control, QUERY_HELD, DEMO_BIT_HELD, 0, 0);
}

// Delay and interval reach only the device. The demo is asked by player, control and bit, so
// during playback other timings do not change the answer.
bool is_control_repeating(int player, int control, int delay, int interval)
{
    return query_control(player, control, QUERY_REPEATING, DEMO_BIT_REPEAT, delay, interval);
}

bool is_control_released(int player, int control)
{
    return query_control(player, control, QUERY_RELEASED, DEMO_BIT_RELEASED, 0, 0);
}

// The window travels as a; the 0 for b is not read by a double-tap query.
bool is_control_double_tapped(int player, int control, int window)
{
    return query_control(player, control, QUERY_DOUBLE_TAP, DEMO_BIT_DOUBLE_TAP, window, 0);
}

// Follows the same choice by type as ask_bound_input, with 1 and 0 for the axis directions, so a
// new control type needs a case in both. An unset control keeps the starting strength of 0.
float get_control_strength(int player, int control)
{
    PlayerControl *c = control_record(player, control);
    if (!c) return 0.0f;
    float strength = 0.0f;
    switch (c->type) {
    case CONTROL_TYPE_KEYBOARD: strength = get_key_strength(c->button); break;
    case CONTROL_TYPE_JOYPAD: strength = get_joypad_button_strength(c->port, c->button); break;
    case CONTROL_TYPE_JOYSTICK_AXIS_POSITIVE:
        strength = get_joystick_direction_strength(c->port, c->stick, c->axis, 1);
        break;
    case CONTROL_TYPE_JOYSTICK_AXIS_NEGATIVE:
        strength = get_joystick_direction_strength(c->port, c->stick, c->axis, 0);
        break;
    case CONTROL_TYPE_MOUSE: strength = (float)get_mouse_axis_strength(c->button); break;
    default: break;
    }
    // The latch is cleared before it is tested. Latched with a strength of 40 this returns 0; when
    // the strength drops to 0 the latch goes, and the next 40 is returned as 40. Only an exact 0
    // clears it, not a small value.
    if (strength == 0.0f) control_latches[player][control] = 0;
    return control_latches[player][control] ? 0.0f : strength;
}

// Makes a control that is still down count as inactive until it is let go. Latching an inactive
// control has no lasting effect: the next query that reaches the device finds false and clears it.
void latch_player_control(int player, int control)
{
    if (control_record(player, control)) control_latches[player][control] = 1;
}

// False for a player or control outside the tables as well, so false alone does not prove that a
// binding exists.
bool is_player_control_unset(int player, int control)
{
    PlayerControl *c = control_record(player, control);
    return c && c->type == CONTROL_TYPE_UNSET;
}

// The -1 for a place outside the tables equals CONTROL_TYPE_UNSET; a caller who must tell the two
// apart can ask is_player_control_unset, which is true only for a real record.
int get_player_control_type(int player, int control)
{
    PlayerControl *c = control_record(player, control);
    return c ? c->type : -1;
}

// The number is a key code or a button number depending on the type. For an axis binding it is
// whatever was there before, since learning or parsing an axis does not write it.
int get_player_control_button(int player, int control)
{
    PlayerControl *c = control_record(player, control);
    return c ? c->button : -1;
}

// Meaningful for joypad and axis bindings; a keyboard binding leaves an older port standing.
int get_player_control_port(int player, int control)
{
    PlayerControl *c = control_record(player, control);
    return c ? c->port : -1;
}

// Stick and axis belong to the two axis types only and may be left over under any other type.
int get_player_control_stick(int player, int control)
{
    PlayerControl *c = control_record(player, control);
    return c ? c->stick : -1;
}

int get_player_control_axis(int player, int control)
{
    PlayerControl *c = control_record(player, control);
    return c ? c->axis : -1;
}

// Both checks come before the first write, so a bad key code leaves the old binding whole. Code 0,
// named "N/A", is accepted.
void assign_player_control_key(int player, int control, int key_code)
{
    PlayerControl *c = control_record(player, control);
    if (!c || key_code < 0 || key_code >= KEY_CODE_COUNT) return;
    c->type = CONTROL_TYPE_KEYBOARD;
    c->button = key_code;
}

// --- learning ----------------------------------------------------------------------

__attribute__((format(printf, 3, 4))) static void describe(char *description, int size, const char *format, ...)
{
    // A caller may learn a control without wanting the text, so a null buffer or a size of 0 is
    // simply skipped. Longer text is cut to the size and still terminated.
    if (!description || size <= 0) return;
    va_list args;
    va_start(args, format);
    vsnprintf(description, (size_t)size, format, args);
    va_end(args);
}

// The scans do not stop at a find: each one overwrites both record and description, which keeps
// the two in agreement. With "a" (code 1) and "b" (code 2) pressed together "b" stays, and a
// joypad button pressed in the same step replaces it. When nothing is found the old binding is
// untouched, so the call can be repeated until it returns true.
bool learn_player_control(int player, int control, char *description, int description_size)
{
    PlayerControl *c = control_record(player, control);
    if (!c) return false;
    bool found = false;
    // Devices that are not installed are skipped whole, so their state is not consulted.
    if (keyboard_installed) {
        for (int code = 0; code < KEY_CODE_COUNT; code++) {
            if (!is_key_pressed(code)) continue;
            c->type = CONTROL_TYPE_KEYBOARD;
            c->button = code;
            describe(description, description_size, "Keyboard button %s", key_names[code]);
            found = true;
        }
    }
    if (joystick_installed) {
        for (int port = 0; port < JOYSTICK_LIMIT; port++)
            for (int button = 0; button < JOYSTICK_BUTTON_LIMIT; button++) {
                if (!is_joypad_button_pressed(port, button)) continue;
                c->type = CONTROL_TYPE_JOYPAD;
                c->port = port;
                c->button = button;
                describe(description, description_size, "Joypad on port %d, button %d", port, button);
                found = true;
            }
        // Axes count while held beyond the dead zone, not only in the step
        // they got there.
        for (int port = 0; port < JOYSTICK_LIMIT; port++)
            for (int stick = 0; stick < JOYSTICK_STICK_LIMIT; stick++)
                for (int axis = 0; axis < JOYSTICK_AXIS_LIMIT; axis++) {
                    // The positive side is asked first and wins if both should answer true; -1
                    // stands for an axis held in neither direction.
                    int direction = is_joystick_direction_held(port, stick, axis, 1)   ? 1
                                    : is_joystick_direction_held(port, stick, axis, 0) ? 0
                                                                                       : -1;
                    // Must come before the type is chosen: -1 counts as true in the condition
                    // below and would bind a resting axis as positive.
                    if (direction < 0) continue;
                    c->type = direction ? CONTROL_TYPE_JOYSTICK_AXIS_POSITIVE : CONTROL_TYPE_JOYSTICK_AXIS_NEGATIVE;
                    c->port = port;
                    c->stick = stick;
                    c->axis = axis;
                    // Shows the raw reading next to the calibrated centre, which lets a user see
                    // how far the axis is from rest.
                    describe(description, description_size,
                             "Joypad on port %d, stick %d and axis %d set to %s. Value = %d. Default = %d.", port,
                             stick, axis, direction ? "+ve" : "-ve", joystick_axis_states[port][stick][axis][1].raw,
                             joystick_calibration[port][stick][axis].centre);
                    found = true;
                }
    }
    return found;
}

// --- "#PLAYER_INPUT" lines -------------------------------------------------------------

const char *format_player_input_line(int player, int control)
{
    // Static so that the pointer outlives the call; a caller who needs two lines at once has to
    // copy the first.
    static char line[PLAYER_INPUT_LINE_SIZE];
    PlayerControl *c = control_record(player, control);
    if (!c) {
        line[0] = '\0';
        return line;
    }
    // Players count from 0 in the tables and from 1 in the line: player 0 is written as 1, and
    // parse_player_input_line takes the 1 off again.
    int n = snprintf(line, sizeof line, "#PLAYER_INPUT %d %s = ", player + 1,
                     get_parameter_entry_name_at("CONTROL_CONSTANTS", control));
    // snprintf returns the length it wanted, not what fitted. If 300 characters were wanted, n
    // becomes the real 255 and room becomes 1, so the writes below stay inside the buffer and add
    // only a terminator.
    if (n < 0 || n >= (int)sizeof line) n = (int)strlen(line);
    char *rest = line + n;
    size_t room = sizeof line - (size_t)n;
    // A type without a case leaves the line ending in "= ". Read back, that yields no binding
    // parts and changes nothing.
    switch (c->type) {
    case CONTROL_TYPE_KEYBOARD:
        // A button outside the key table is written as "N/A" instead of indexing past the names.
        snprintf(rest, room, "(KEYBOARD)(%s)",
                 c->button >= 0 && c->button < KEY_CODE_COUNT ? key_names[c->button] : key_names[0]);
        break;
    case CONTROL_TYPE_JOYPAD: snprintf(rest, room, "(JOYPAD)(%i)(%i)", c->port, c->button); break;
    case CONTROL_TYPE_JOYSTICK_AXIS_POSITIVE:
        snprintf(rest, room, "(JOYSTICK_AXIS_POSITIVE)(%i)(%i)(%i)", c->port, c->stick, c->axis);
        break;
    case CONTROL_TYPE_JOYSTICK_AXIS_NEGATIVE:
        snprintf(rest, room, "(JOYSTICK_AXIS_NEGATIVE)(%i)(%i)(%i)", c->port, c->stick, c->axis);
        break;
    default: break;
    }
    // Key names lose their case here, "Left Shift" becoming "LEFT SHIFT"; they are still found on
    // reading because names_match ignores case.
    upper_text_in_place(line);
    return line;
}

// Both names must end together, so a shared beginning is not enough: "PAGE" matches "Page" but not
// "Page Up", where the table name still has characters left.
static bool names_match(const char *name, const char *table_name)
{
    for (; *name && *table_name; name++, table_name++)
        if (upper_char(*name) != upper_char(*table_name)) return false;
    return *name == '\0' && *table_name == '\0';
}

// Searches upward from code 0, which decides shared names: ";" stands at codes 68 and 101, and 68
// is returned.
int find_key_code_by_name(const char *name)
{
    for (int code = 0; code < KEY_CODE_COUNT; code++)
        if (names_match(name, key_names[code])) return code;
    return -1;
}

// The parts of the binding between parentheses, empty ones skipped.
#define BINDING_PART_LIMIT 5
// "(KEYBOARD)(LEFT SHIFT)" gives "KEYBOARD" and "LEFT SHIFT", with the inner space kept. Text
// between a closing and the next opening parenthesis is a part too, so "(A) (B)" gives three, the
// middle one a space. The longest binding needs four parts; anything beyond the fifth is ignored.
static int split_binding_parts(const char *text, char parts[BINDING_PART_LIMIT][PLAYER_INPUT_LINE_SIZE])
{
    int count = 0;
    const char *p = text;
    while (*p && count < BINDING_PART_LIMIT) {
        // Skips a whole run of parentheses, so ")(" acts as a single separator and "()" yields no
        // part.
        p += strspn(p, "()");
        size_t length = strcspn(p, "()");
        // Nothing but parentheses was left, as after the last ")" of a normal binding.
        if (length == 0) break;
        // A part longer than the row is cut to 255 characters, but p still moves on by the full
        // length, so the rest of it does not turn up as another part.
        snprintf(parts[count++], PLAYER_INPUT_LINE_SIZE, "%.*s", (int)length, p);
        p += length;
    }
    return count;
}

// Takes the number at the start of the text and ignores what follows: "3x" reads as 3, while "x"
// fails because strtol consumed nothing.
static bool read_binding_number(const char *text, int *value)
{
    char *end = nullptr;
    long number = strtol(text, &end, 10);
    // The range is tested while the value is still a long, before the cast could change it. On
    // failure the caller's value is not written.
    if (end == text || number < INT32_MIN || number > INT32_MAX) return false;
    *value = (int)number;
    return true;
}

void parse_player_input_line(const char *text)
{
    if (!text) return;
    char word[PLAYER_INPUT_LINE_SIZE];
    int at = copy_word(text, word, sizeof word);
    // atoi gives 0 for a word that is no number, and the range test refuses it along with real
    // numbers outside 1 to PLAYER_COUNT.
    int player_number = atoi(word);
    if (player_number < 1 || player_number > PLAYER_COUNT) return;
    copy_word(text + at, word, sizeof word);
    int control = get_parameter_value("CONTROL_CONSTANTS", word);
    // Also the check on the word list's result: a number outside the control table gives no
    // record, and the line is dropped.
    PlayerControl *c = control_record(player_number - 1, control);
    if (!c) return;

    // The binding starts two characters behind the first "="; a line that
    // ends before that holds none.
    const char *equals = strchr(text, '=');
    // The test for a terminator right behind the "=" keeps equals + 2 from pointing past the end
    // of the text. For "= (KEYBOARD)(=)" the first "=" is the separator, so the key named "="
    // further on does no harm.
    if (!equals || equals[1] == '\0') return;
    char parts[BINDING_PART_LIMIT][PLAYER_INPUT_LINE_SIZE];
    int count = split_binding_parts(equals + 2, parts);
    if (count < 1) return;

    // Numbers are collected here first and copied to the record only when all of them were
    // readable, so a half-valid line cannot leave a mixed binding.
    int numbers[3];
    if (strcmp(parts[0], "KEYBOARD") == 0) {
        if (count < 2) return;
        int code = find_key_code_by_name(parts[1]);
        if (code < 0) return;
        c->type = CONTROL_TYPE_KEYBOARD;
        c->button = code;
    } else if (strcmp(parts[0], "JOYPAD") == 0) {
        // The type word, the port and the button make three parts; stick and axis keep their old
        // values.
        if (count < 3 || !read_binding_number(parts[1], &numbers[0]) || !read_binding_number(parts[2], &numbers[1]))
            return;
        c->type = CONTROL_TYPE_JOYPAD;
        c->port = numbers[0];
        c->button = numbers[1];
    } else if (strcmp(parts[0], "JOYSTICK_AXIS_POSITIVE") == 0 || strcmp(parts[0], "JOYSTICK_AXIS_NEGATIVE") == 0) {
        // The type word plus port, stick and axis, in the order format_player_input_line writes
        // them.
        if (count < 4) return;
        for (int i = 0; i < 3; i++)
            if (!read_binding_number(parts[1 + i], &numbers[i])) return;
        c->type = strcmp(parts[0], "JOYSTICK_AXIS_POSITIVE") == 0 ? CONTROL_TYPE_JOYSTICK_AXIS_POSITIVE
                                                                  : CONTROL_TYPE_JOYSTICK_AXIS_NEGATIVE;
        c->port = numbers[0];
        c->stick = numbers[1];
        c->axis = numbers[2];
    }
}
