/*
 * Keeps one record for each key, mouse button, mouse axis, joystick button and stick direction,
 * and answers the program's questions from those records. update_input is the step that moves time
 * on: it fills raw_input from Allegro or from a feed, turns it into InputState records, updates
 * the demo slots and advances input_frame_counter. Answers therefore stay the same between two
 * updates, except where a double-tap query or consume_mouse_button changes a record. The install
 * functions set the flags that decide which devices are polled when there is no feed.
 */
#include "core/input.h"

#include <allegro.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "core/demos.h"
#include "core/log.h"
#include "core/maths.h"
#include "core/player_controls.h"

// Record 0, KEYCODE_ANY, belongs to no key of its own; poll_keyboard_states derives it from the
// others.
InputState key_states[KEY_CODE_COUNT];
static InputState mouse_button_states[MOUSE_BUTTON_COUNT];
// Here down and down_before hold coordinates, not flags: the position at this poll and at the one
// before.
static InputState mouse_axis_states[MOUSE_AXIS_COUNT];
static int mouse_axis_windows[MOUSE_AXIS_COUNT] = {1, 1, 1};
// The latest movements of each axis, used as a ring of mouse_axis_windows[axis] slots. Slots
// beyond the window are neither written nor averaged.
static int mouse_axis_deltas[MOUSE_AXIS_COUNT][MOUSE_WINDOW_LIMIT];
static InputState joystick_button_states[JOYSTICK_LIMIT][JOYSTICK_BUTTON_LIMIT];
// The last index is the direction: 0 towards negative positions, 1 towards positive ones.
InputState joystick_axis_states[JOYSTICK_LIMIT][JOYSTICK_STICK_LIMIT][JOYSTICK_AXIS_LIMIT][2];
JoystickCalibration joystick_calibration[JOYSTICK_LIMIT][JOYSTICK_STICK_LIMIT][JOYSTICK_AXIS_LIMIT];
// The time stamp for presses, counted in calls of update_input. Windows for double taps are
// measured in the same unit.
int input_frame_counter = 0;
// Distance from the centre, in raw axis units, within which a stick counts as at rest.
int joystick_dead_zone = 64;
static int mouse_full_scale = 64;
unsigned char keyboard_installed = 0;
static unsigned char mouse_installed = 0;
unsigned char joystick_installed = 0;
static int mouse_drag_origin_x = 0;
static int mouse_drag_origin_y = 0;

// What the joysticks reported at the last poll: queries beyond these counts
// answer false.
static int reported_joystick_count = 0;
static int reported_button_count[JOYSTICK_LIMIT];
static int reported_stick_count[JOYSTICK_LIMIT];
static int reported_axis_count[JOYSTICK_LIMIT][JOYSTICK_STICK_LIMIT];

// The pointer is kept and the structure is read again at each poll, so it must stay alive until
// the feed is replaced or cleared. A feed function, when set, takes precedence over it.
static const RawInput *input_feed = nullptr;
static InputFeedFunction input_feed_function = nullptr;
static RawInput raw_input;

void set_input_feed(const RawInput *feed) { input_feed = feed; }

void set_input_feed_function(InputFeedFunction feed) { input_feed_function = feed; }

static bool input_is_fed() { return input_feed != nullptr || input_feed_function != nullptr; }

// The one place where engine key codes meet the platform's key array: the
// platform numbers its modifier and lock keys twelve places higher.
int map_key_code_to_platform(int code)
{
    // Code 0 means any key and has no place in the platform's array, so it gives -1 like a code
    // out of range.
    if (code <= 0 || code >= KEY_CODE_COUNT) return -1;
    if (code >= KEYCODE_LEFT_SHIFT) return KEY_LSHIFT + (code - KEYCODE_LEFT_SHIFT);
    return code;
}

static int limit_count(int count, int limit) { return clamp_int(count, 0, limit); }

static void read_platform_input(RawInput *raw)
{
    // Clearing first makes a device that is not installed read as untouched, with no joysticks
    // present.
    memset(raw, 0, sizeof *raw);
    if (keyboard_installed) {
        poll_keyboard();
        for (int code = 1; code < KEY_CODE_COUNT; code++) {
            int index = map_key_code_to_platform(code);
            raw->key_down[code] = (index >= 0 && index < KEY_MAX && key[index]) ? 1 : 0;
        }
    }
    if (mouse_installed) {
        poll_mouse();
        raw->mouse_buttons = mouse_b;
        raw->mouse_x = mouse_x;
        raw->mouse_y = mouse_y;
        raw->mouse_z = mouse_z;
    }
    if (joystick_installed) {
        poll_joystick();
        // The counts come from the platform and bound the loops over our fixed arrays, so they are
        // limited before use; from here on they can be trusted as indices' upper bounds.
        raw->joystick_count = limit_count(num_joysticks, JOYSTICK_LIMIT);
        for (int port = 0; port < raw->joystick_count; port++) {
            const JOYSTICK_INFO &info = joy[port];
            raw->button_count[port] = limit_count(info.num_buttons, JOYSTICK_BUTTON_LIMIT);
            raw->stick_count[port] = limit_count(info.num_sticks, JOYSTICK_STICK_LIMIT);
            for (int b = 0; b < raw->button_count[port]; b++) raw->button_down[port][b] = info.button[b].b ? 1 : 0;
            for (int s = 0; s < raw->stick_count[port]; s++) {
                raw->axis_count[port][s] = limit_count(info.stick[s].num_axis, JOYSTICK_AXIS_LIMIT);
                for (int a = 0; a < raw->axis_count[port][s]; a++)
                    raw->axis_position[port][s][a] = info.stick[s].axis[a].pos;
            }
        }
    }
}

static void read_raw_input(RawInput *raw)
{
    if (input_is_fed()) {
        if (input_feed_function) {
            // The structure is cleared for the function, which thus needs to fill in nothing but
            // the input it wants to report.
            memset(raw, 0, sizeof *raw);
            input_feed_function(raw);
        } else {
            *raw = *input_feed;
        }
        // A feed's counts are limited like the platform's, since the polling loops index the state
        // arrays by them. This covers ports beyond joystick_count as well.
        raw->joystick_count = limit_count(raw->joystick_count, JOYSTICK_LIMIT);
        for (int port = 0; port < JOYSTICK_LIMIT; port++) {
            raw->button_count[port] = limit_count(raw->button_count[port], JOYSTICK_BUTTON_LIMIT);
            raw->stick_count[port] = limit_count(raw->stick_count[port], JOYSTICK_STICK_LIMIT);
            for (int s = 0; s < JOYSTICK_STICK_LIMIT; s++)
                raw->axis_count[port][s] = limit_count(raw->axis_count[port][s], JOYSTICK_AXIS_LIMIT);
        }
    } else {
        read_platform_input(raw);
    }
}

static void remember_reported_joysticks(const RawInput *raw)
{
    // The queries compare their arguments with these counts. Ports and sticks that are gone get 0,
    // so their old records, which polling no longer updates, cannot answer.
    reported_joystick_count = raw->joystick_count;
    for (int port = 0; port < JOYSTICK_LIMIT; port++) {
        bool present = port < raw->joystick_count;
        reported_button_count[port] = present ? raw->button_count[port] : 0;
        reported_stick_count[port] = present ? raw->stick_count[port] : 0;
        for (int s = 0; s < JOYSTICK_STICK_LIMIT; s++)
            reported_axis_count[port][s] = present && s < raw->stick_count[port] ? raw->axis_count[port][s] : 0;
    }
}

// --- set-up ----------------------------------------------------------------

void reset_key_states() { memset(key_states, 0, sizeof key_states); }

void reset_mouse_states()
{
    memset(mouse_button_states, 0, sizeof mouse_button_states);
    memset(mouse_axis_states, 0, sizeof mouse_axis_states);
    memset(mouse_axis_deltas, 0, sizeof mouse_axis_deltas);
    // A window of 1 makes the average equal to the latest movement.
    for (int &window : mouse_axis_windows) window = 1;
}

void reset_joystick_states()
{
    memset(joystick_button_states, 0, sizeof joystick_button_states);
    memset(joystick_axis_states, 0, sizeof joystick_axis_states);
}

// Drops the feeds and restores the default settings along with the records. The installed flags,
// the joystick calibration and the reported joystick counts are left as they are.
void reset_input_state()
{
    reset_key_states();
    reset_mouse_states();
    reset_joystick_states();
    input_feed = nullptr;
    input_feed_function = nullptr;
    memset(&raw_input, 0, sizeof raw_input);
    input_frame_counter = 0;
    joystick_dead_zone = 64;
    mouse_full_scale = 64;
    mouse_drag_origin_x = mouse_drag_origin_y = 0;
}

int install_keyboard_input()
{
    if (install_keyboard() != 0) {
        keyboard_installed = 0;
        // Text mode is set before the message is shown, so the program is out of its graphics mode
        // by then.
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        show_error_message("Error initialising keyboard!\n");
        return 1;
    }
    keyboard_installed = 1;
    reset_key_states();
    return 0;
}

int install_mouse_input()
{
    // install_mouse returns the number of buttons on success, so failure is tested as -1 and not
    // as any value other than 0.
    if (install_mouse() == -1) {
        mouse_installed = 0;
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        show_error_message("Error initialising mouse!\n");
        return 1;
    }
    mouse_installed = 1;
    reset_mouse_states();
    return 0;
}

// Takes the present position of each axis as its centre, so the sticks should be at rest when it
// runs. It goes through read_raw_input, so a feed is calibrated in the same way as real hardware.
void calibrate_joystick_centres()
{
    read_raw_input(&raw_input);
    remember_reported_joysticks(&raw_input);
    for (int port = 0; port < raw_input.joystick_count; port++)
        for (int s = 0; s < raw_input.stick_count[port]; s++)
            for (int a = 0; a < raw_input.axis_count[port][s]; a++) {
                JoystickCalibration &c = joystick_calibration[port][s][a];
                c.centre = nearest_multiple(raw_input.axis_position[port][s][a], 128);
                // The extents are absolute positions, not distances from the centre; axis_strength
                // compares them directly with the position read.
                c.positive_extent = 128;
                c.negative_extent = -128;
            }
}

static int install_platform_joystick() { return install_joystick(JOY_TYPE_AUTODETECT); }
static bool platform_first_needs_calibration() { return num_joysticks > 0 && (joy[0].flags & JOYFLAG_CALIBRATE); }
static const char *platform_next_calibration_step() { return calibrate_joystick_name(0); }
static int platform_read_key() { return readkey(); }
static int platform_calibrate_step() { return calibrate_joystick(0); }

// The calls that install_joystick_input needs, gathered in a table so that set_joystick_platform
// can put others in their place.
static const JoystickPlatform ALLEGRO_JOYSTICK_PLATFORM = {install_platform_joystick, platform_first_needs_calibration,
                                                           platform_next_calibration_step, platform_read_key,
                                                           platform_calibrate_step};
static const JoystickPlatform *joystick_platform = &ALLEGRO_JOYSTICK_PLATFORM;

void set_joystick_platform(const JoystickPlatform *platform)
{
    // Null brings back Allegro's own calls. The table is not copied, so it must outlive its use.
    joystick_platform = platform ? platform : &ALLEGRO_JOYSTICK_PLATFORM;
}

int install_joystick_input()
{
    if (joystick_platform->install() != 0) {
        joystick_installed = 0;
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        show_error_format("Error initialising joystick\n%s\n", allegro_error);
        return 1;
    }
    // Must be set before calibrate_joystick_centres below: read_platform_input skips the joysticks
    // while the flag is 0, and there would be no axes to calibrate.
    joystick_installed = 1;
    // Runs one step at a time, waiting for a key before each, until the platform asks for no more
    // calibration.
    while (joystick_platform->first_needs_calibration()) {
        joystick_platform->next_calibration_step();
        // Escape leaves the joystick uncalibrated and installation succeeds.
        if ((joystick_platform->read_key() & 0xff) == 27) return 0;
        if (joystick_platform->calibrate_step() != 0) {
            set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
            show_error_message("Error calibrating joystick!\n");
            return 1;
        }
    }
    calibrate_joystick_centres();
    reset_joystick_states();
    return 0;
}

int install_input()
{
    install_keyboard_input();
    install_mouse_input();
    install_joystick_input();
    clear_player_controls();
    reset_demo_slots();
    return 0;
}

bool is_keyboard_installed() { return keyboard_installed != 0; }
bool is_mouse_installed() { return mouse_installed != 0; }
bool is_joystick_installed() { return joystick_installed != 0; }

// --- polling ---------------------------------------------------------------

// The rule shared by keys and buttons; true when the input went down now.
static bool update_button_state(InputState &state, bool is_down)
{
    // The old state must be saved before it is overwritten, because a press or a release is seen
    // as the difference between the two.
    state.down_before = state.down;
    state.down = is_down ? 1 : 0;
    if (is_down) {
        // frames_held is 1 at the poll that first sees the input down.
        state.frames_held++;
        state.strength = 100;
    } else {
        state.frames_held = 0;
        // Consumption lasts until the input is up. It is cleared in the same poll that sees the
        // release, so the released query still answers true after a consumed press.
        state.consumed = 0;
        state.strength = 0;
    }
    if (!state.down_before && state.down) {
        // Keeps the stamps of the last two presses; state_double_tapped works from the distance
        // between them.
        state.press_before = state.last_press;
        state.last_press = input_frame_counter;
        return true;
    }
    return false;
}

static void poll_keyboard_states(const RawInput *raw)
{
    bool any_went_down = false, any_down = false;
    for (int code = 1; code < KEY_CODE_COUNT; code++) {
        if (update_button_state(key_states[code], raw->key_down[code] != 0)) any_went_down = true;
        if (key_states[code].down) any_down = true;
    }
    InputState &any = key_states[KEYCODE_ANY];
    // A newly pressed key counts as a fresh press of KEYCODE_ANY even while other keys are held.
    // With A held for ten polls, pressing B sets down_before to 0 again, so
    // is_key_pressed(KEYCODE_ANY) is true once more.
    if (any_went_down) {
        any.press_before = any.last_press;
        any.last_press = input_frame_counter;
        any.down_before = 0;
        any.down = 1;
    } else if (any_down) {
        any.frames_held++;
        any.strength = 100;
        any.down_before = 1;
        any.down = 1;
    } else {
        any.frames_held = 0;
        any.consumed = 0;
        any.strength = 0;
        // Both flags fall together, so KEYCODE_ANY does not report a release.
        any.down_before = 0;
        any.down = 0;
    }
}

static void poll_mouse_states(const RawInput *raw)
{
    for (int b = 0; b < MOUSE_BUTTON_COUNT; b++)
        update_button_state(mouse_button_states[b], (raw->mouse_buttons >> b) & 1);
    const int coordinates[MOUSE_AXIS_COUNT] = {raw->mouse_x, raw->mouse_y, raw->mouse_z};
    for (int axis = 0; axis < MOUSE_AXIS_COUNT; axis++) {
        InputState &state = mouse_axis_states[axis];
        state.down_before = state.down;
        state.down = coordinates[axis];
        int window = clamp_int(mouse_axis_windows[axis], 1, MOUSE_WINDOW_LIMIT);
        // The frame counter picks the slot, so the newest movement replaces the oldest: with a
        // window of 4, frame 10 writes slot 2. The window is at least 1, which keeps the modulo
        // from dividing by zero.
        mouse_axis_deltas[axis][positive_modulo(input_frame_counter, window)] = state.down - state.down_before;
    }
}

// Strength of a deflection beyond the dead zone towards the extent:
// (position - edge) / (extent - edge) * 100, truncated. A strength is 0 to
// 100 wherever it is read, so where that quotient leaves the range it is
// clamped: an extent at or behind the dead zone's edge (the extents stay 0
// when calibration was ended with Escape) would give a negative strength or
// divide by zero, and reads as full deflection, 100; a position beyond a
// calibrated extent reads as 100 too.
static int axis_strength(int position, int edge, int extent)
{
    // Works in double so that far-apart positions cannot overflow. With edge 64 and extent 128,
    // position 96 gives 32 / 64, a strength of 50; on the other side -96 with edge -64 and extent
    // -128 gives -32 / -64, also 50.
    double span = (double)extent - edge;
    double travelled = (double)position - edge;
    if (span == 0 || (span > 0) != (travelled > 0)) return 100;
    return clamp_int(truncate_to_int(travelled / span * 100.0), 0, 100);
}

static void step_axis_record(InputState &state)
{
    // The counterpart of update_button_state for a stick direction. The caller has already set
    // down, down_before and strength, so just the hold count, the consumed mark and the press
    // stamps are left to do.
    if (state.down) {
        state.frames_held++;
    } else {
        state.frames_held = 0;
        state.consumed = 0;
    }
    if (!state.down_before && state.down) {
        state.press_before = state.last_press;
        state.last_press = input_frame_counter;
    }
}

static void poll_joystick_states(const RawInput *raw)
{
    for (int port = 0; port < raw->joystick_count; port++) {
        for (int b = 0; b < raw->button_count[port]; b++)
            update_button_state(joystick_button_states[port][b], raw->button_down[port][b] != 0);
        for (int s = 0; s < raw->stick_count[port]; s++)
            for (int a = 0; a < raw->axis_count[port][s]; a++) {
                InputState &negative = joystick_axis_states[port][s][a][0];
                InputState &positive = joystick_axis_states[port][s][a][1];
                const JoystickCalibration &c = joystick_calibration[port][s][a];
                int p = raw->axis_position[port][s][a];
                // The edges themselves still count as rest: with centre 0 and dead zone 64,
                // position 64 is neutral and 65 is a deflection.
                int upper = c.centre + joystick_dead_zone;
                int lower = c.centre - joystick_dead_zone;
                // The raw position of the axis is kept in the positive record alone, for both
                // directions.
                positive.raw_before = positive.raw;
                positive.raw = p;
                positive.down_before = positive.down;
                negative.down_before = negative.down;
                // Both directions are set in each branch, so a stick thrown from one side to the
                // other between two polls releases one direction and presses the other in the same
                // poll.
                if (p > upper) {
                    positive.down = 1;
                    negative.down = 0;
                    positive.strength = axis_strength(p, upper, c.positive_extent);
                    negative.strength = 0;
                } else if (p < lower) {
                    negative.down = 1;
                    positive.down = 0;
                    negative.strength = axis_strength(p, lower, c.negative_extent);
                    positive.strength = 0;
                } else {
                    positive.down = negative.down = 0;
                    positive.strength = negative.strength = 0;
                }
                // Must follow the branches above, which give down its new value; the step compares
                // it with down_before to find a press.
                step_axis_record(negative);
                step_axis_record(positive);
            }
    }
}

// A test that drives the real program from outside (keys and clicks sent
// through the X server) cannot know how fast a loaded machine lets the
// program run, nor when the platform's event thread has passed a press on.
// With ARCADE_INPUT_FRAME_FILE set, every poll writes what it saw there, six
// 32-bit little-endian fields at offset 0: the polls so far, the presses so
// far (keys and mouse buttons that went down), the keys and buttons down at
// this poll, the poll of the latest press, and the pointer's x and y. The
// test then holds a key until the program has polled it down, lets it go
// once it has polled it up, and counts a double click in the program's own
// polls, whatever the load.
static const int POLL_RECORD_FIELDS = 6;

static void count_presses(const InputState *states, int count, uint32_t *pressed, uint32_t *held)
{
    for (int i = 0; i < count; i++) {
        // Counts a press at the poll where the input went down, whereas held counts it for as long
        // as it stays down.
        if (states[i].down && !states[i].down_before) (*pressed)++;
        if (states[i].down) (*held)++;
    }
}

static void publish_input_poll()
{
    // -2 means that the environment has not been looked at yet, -1 that nothing is published. The
    // variable is thus read once, at the first poll.
    static int file = -2;
    static uint32_t polls = 0, presses = 0, latest_press = 0;
    if (file == -2) {
        const char *path = getenv("ARCADE_INPUT_FRAME_FILE");
        file = path && *path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }
    if (file < 0) return;
    polls++;
    uint32_t pressed = 0, held = 0;
    // Key 0 stands for any key: counting it would count each press twice.
    count_presses(&key_states[1], KEY_CODE_COUNT - 1, &pressed, &held);
    count_presses(mouse_button_states, MOUSE_BUTTON_COUNT, &pressed, &held);
    presses += pressed;
    // Stamped with this function's own poll count, not input_frame_counter, which
    // reset_input_state can set back to 0.
    if (pressed) latest_press = polls;
    const uint32_t fields[POLL_RECORD_FIELDS] = {
        polls, presses, held, latest_press, (uint32_t)mouse_axis_states[0].down, (uint32_t)mouse_axis_states[1].down};
    unsigned char bytes[POLL_RECORD_FIELDS * 4];
    // Splitting by shifts gives little-endian bytes whatever the machine's own order.
    for (int f = 0; f < POLL_RECORD_FIELDS; f++)
        for (int b = 0; b < 4; b++) bytes[f * 4 + b] = (unsigned char)(fields[f] >> (8 * b));
    // One write of the whole record at offset 0 replaces the one before, so the file stays 24
    // bytes long. After a failed or short write, publishing stops for the rest of the run.
    if (pwrite(file, bytes, sizeof bytes, 0) != (ssize_t)sizeof bytes) {
        close(file);
        file = -1;
    }
}

void update_input()
{
    read_raw_input(&raw_input);
    // A feed stands in for the hardware, so with one set the three kinds of device are polled even
    // if none was installed.
    bool fed = input_is_fed();
    if (keyboard_installed || fed) poll_keyboard_states(&raw_input);
    if (joystick_installed || fed) {
        // The counts are renewed together with the records, so a query never meets a joystick's
        // new count with the records of an earlier poll.
        remember_reported_joysticks(&raw_input);
        poll_joystick_states(&raw_input);
    }
    if (mouse_installed || fed) poll_mouse_states(&raw_input);
    // Runs when the records are fresh but before the counter moves, so the demo slots see the
    // frame number with which this step's presses were stamped.
    update_demo_slots();
    input_frame_counter++;
    publish_input_poll();
}

// --- queries shared by keys, buttons and axis directions --------------------

static bool state_held(const InputState &s) { return s.down && !s.consumed; }
// True for a single update: at the next one down_before is set as well.
static bool state_pressed(const InputState &s) { return s.down && !s.down_before && !s.consumed; }
static bool state_released(const InputState &s) { return s.down_before && !s.down && !s.consumed; }

// A repeat interval below 1 repeats in every step after the delay rather than
// dividing by zero. first_offset is 0 for keys and joysticks, 1 for mouse
// buttons (whose first repeat comes one interval later).
static bool state_repeating(const InputState &s, int delay, int interval, int first_offset)
{
    // With delay 20 and interval 5, a held key answers at the press and then when frames_held is
    // 20, 25, 30 and so on. A mouse button, with first_offset 1, skips 20 and goes on from 25.
    if (state_pressed(s)) return true;
    if (!state_held(s)) return false;
    if (interval < 1) interval = 1;
    // Widened before subtracting, so that an extreme delay cannot overflow.
    long long since = (long long)s.frames_held - delay;
    return since >= first_offset && since % interval == 0;
}

static bool state_double_tapped(InputState &s, int window)
{
    if (!state_held(s)) return false;
    // Presses at frames 100 and 110 are 10 apart: a window of 11 accepts them, a window of 10 does
    // not. The input need only be held, so the query may come some frames after the second press.
    if ((long long)s.last_press - s.press_before >= window) return false;
    // Using up the pair: the stamps are now exactly window apart, so asking again during the same
    // hold answers false. The query changes the record, so of two callers asking in one frame just
    // the first is told.
    s.last_press = 0;
    s.press_before = -window;
    return true;
}

static float state_strength(const InputState &s) { return s.consumed ? 0.0f : (float)s.strength; }

// Null for a code out of range, which the key queries below turn into false or 0.
static InputState *key_record(int code) { return (code >= 0 && code < KEY_CODE_COUNT) ? &key_states[code] : nullptr; }

bool is_key_held(int code)
{
    InputState *s = key_record(code);
    return s && state_held(*s);
}
bool is_key_pressed(int code)
{
    InputState *s = key_record(code);
    return s && state_pressed(*s);
}
bool is_key_released(int code)
{
    InputState *s = key_record(code);
    return s && state_released(*s);
}

bool is_key_repeating(int code, int delay, int interval)
{
    InputState *s = key_record(code);
    return s && state_repeating(*s, delay, interval, 0);
}

bool is_key_double_tapped(int code, int window)
{
    InputState *s = key_record(code);
    return s && state_double_tapped(*s, window);
}

float get_key_strength(int code)
{
    InputState *s = key_record(code);
    return s ? state_strength(*s) : 0.0f;
}

int get_first_pressed_key()
{
    // Where several keys went down in the same frame, the lowest code wins. The loop stops before
    // the modifier and lock keys, so Shift alone is not reported.
    for (int code = 1; code < KEYCODE_LEFT_SHIFT; code++)
        if (is_key_pressed(code)) return code;
    return -1;
}

int key_code_to_char(int code, bool capitals)
{
    if (code < 0 || code >= KEY_CODE_COUNT) return -1;
    unsigned char c;
    // Either Shift key decides before capitals is looked at, so Shift with capitals on uses the
    // shifted table.
    if (is_key_held(KEYCODE_LEFT_SHIFT) || is_key_held(KEYCODE_RIGHT_SHIFT)) c = key_chars_shifted[code];
    else if (capitals) c = key_chars_capitals[code];
    else c = key_chars_lower[code];
    // A zero in the table means that the key has no character. Others pass through signed char, so
    // a byte above 127 comes out negative: 233 becomes -23.
    return c ? (int)(signed char)c : -1;
}

// --- joysticks -------------------------------------------------------------

static InputState *button_record(int port, int button)
{
    // Tested against what the last poll reported, not the size of the arrays, so a button the
    // joystick lacks gives null and the query answers false.
    if (port < 0 || port >= reported_joystick_count) return nullptr;
    if (button < 0 || button >= reported_button_count[port]) return nullptr;
    return &joystick_button_states[port][button];
}

static InputState *direction_record(int port, int stick, int axis, int direction)
{
    if (port < 0 || port >= reported_joystick_count) return nullptr;
    if (stick < 0 || stick >= reported_stick_count[port]) return nullptr;
    if (axis < 0 || axis >= reported_axis_count[port][stick]) return nullptr;
    // Matches the last index of joystick_axis_states: 0 is the negative direction, 1 the positive
    // one.
    if (direction < 0 || direction > 1) return nullptr;
    return &joystick_axis_states[port][stick][axis][direction];
}

bool is_joypad_button_held(int port, int button)
{
    InputState *s = button_record(port, button);
    return s && state_held(*s);
}
bool is_joypad_button_pressed(int port, int button)
{
    InputState *s = button_record(port, button);
    return s && state_pressed(*s);
}
bool is_joypad_button_released(int port, int button)
{
    InputState *s = button_record(port, button);
    return s && state_released(*s);
}
bool is_joypad_button_repeating(int port, int button, int delay, int interval)
{
    InputState *s = button_record(port, button);
    return s && state_repeating(*s, delay, interval, 0);
}
bool is_joypad_button_double_tapped(int port, int button, int window)
{
    InputState *s = button_record(port, button);
    return s && state_double_tapped(*s, window);
}
float get_joypad_button_strength(int port, int button)
{
    InputState *s = button_record(port, button);
    return s ? state_strength(*s) : 0.0f;
}

bool is_joystick_direction_held(int port, int stick, int axis, int direction)
{
    InputState *s = direction_record(port, stick, axis, direction);
    return s && state_held(*s);
}
bool is_joystick_direction_pressed(int port, int stick, int axis, int direction)
{
    InputState *s = direction_record(port, stick, axis, direction);
    return s && state_pressed(*s);
}
bool is_joystick_direction_released(int port, int stick, int axis, int direction)
{
    InputState *s = direction_record(port, stick, axis, direction);
    return s && state_released(*s);
}
bool is_joystick_direction_repeating(int port, int stick, int axis, int direction, int delay, int interval)
{
    InputState *s = direction_record(port, stick, axis, direction);
    return s && state_repeating(*s, delay, interval, 0);
}
bool is_joystick_direction_double_tapped(int port, int stick, int axis, int direction, int window)
{
    InputState *s = direction_record(port, stick, axis, direction);
    return s && state_double_tapped(*s, window);
}
float get_joystick_direction_strength(int port, int stick, int axis, int direction)
{
    InputState *s = direction_record(port, stick, axis, direction);
    return s ? state_strength(*s) : 0.0f;
}

// --- mouse -----------------------------------------------------------------

static InputState *mouse_record(int button)
{
    return (button >= 0 && button < MOUSE_BUTTON_COUNT) ? &mouse_button_states[button] : nullptr;
}

bool is_mouse_button_held(int button)
{
    InputState *s = mouse_record(button);
    return s && state_held(*s);
}
bool is_mouse_button_pressed(int button)
{
    InputState *s = mouse_record(button);
    return s && state_pressed(*s);
}
bool is_mouse_button_released(int button)
{
    InputState *s = mouse_record(button);
    return s && state_released(*s);
}

bool is_mouse_button_repeating(int button, int delay, int interval)
{
    InputState *s = mouse_record(button);
    // The 1 holds back the first repeat for one interval after the delay, unlike keys and joystick
    // buttons.
    return s && state_repeating(*s, delay, interval, 1);
}

bool is_mouse_button_double_tapped(int button, int window)
{
    InputState *s = mouse_record(button);
    return s && state_double_tapped(*s, window);
}

void consume_mouse_button(int button)
{
    InputState *s = mouse_record(button);
    // Hides the rest of this press from other callers: the button no longer counts as held,
    // pressed, repeating or double tapped until update_button_state sees it up and clears the
    // mark.
    if (s) s->consumed = 1;
}

int get_mouse_x() { return mouse_axis_states[0].down; }
int get_mouse_y() { return mouse_axis_states[1].down; }
int get_mouse_z() { return mouse_axis_states[2].down; }

int get_mouse_axis_average(int axis)
{
    if (axis < 0 || axis >= MOUSE_AXIS_COUNT) return 0;
    // The same limits as in poll_mouse_states, so the slots summed are those that polling fills.
    int window = clamp_int(mouse_axis_windows[axis], 1, MOUSE_WINDOW_LIMIT);
    long long sum = 0;
    for (int i = 0; i < window; i++) sum += mouse_axis_deltas[axis][i];
    // The division truncates towards zero: movements 4, 5, 6 and 0 average 15 / 4 = 3.
    return wrap_int32(sum / window);
}

int get_mouse_axis_strength(int axis)
{
    // A full scale of 0 is taken as 1 to avoid dividing by zero. With a full scale of 64, an
    // average of 16 gives 25, and an average of 100 gives 156, limited to 100.
    int scale = mouse_full_scale != 0 ? mouse_full_scale : 1;
    long long strength = (long long)get_mouse_axis_average(axis) * 100 / scale;
    return (int)(strength < -100 ? -100 : strength > 100 ? 100 : strength);
}

void set_mouse_position(int x, int y)
{
    // Moves the platform's pointer without touching the records, so get_mouse_x and get_mouse_y
    // keep the old position until the next update_input.
    if (mouse_installed) position_mouse(x, y);
}

bool start_mouse_drag(int button)
{
    // The origin is taken only in the frame of the press, so a caller may ask in each frame of the
    // drag without moving it.
    if (!is_mouse_button_pressed(button)) return false;
    mouse_drag_origin_x = get_mouse_x();
    mouse_drag_origin_y = get_mouse_y();
    return true;
}

// Origin minus present position, so the sign runs against the movement: from 100 to 130 gives -30.
int get_mouse_drag_dx() { return mouse_drag_origin_x - get_mouse_x(); }
int get_mouse_drag_dy() { return mouse_drag_origin_y - get_mouse_y(); }

void set_joystick_dead_zone(int dead_zone) { joystick_dead_zone = dead_zone; }
int get_joystick_dead_zone() { return joystick_dead_zone; }
void set_mouse_full_scale(int full_scale) { mouse_full_scale = full_scale; }
int get_mouse_full_scale() { return mouse_full_scale; }

void set_mouse_axis_window(int axis, int window)
{
    if (axis < 0 || axis >= MOUSE_AXIS_COUNT) return;
    // Movements already stored are kept, so after a change the average can include older ones
    // until as many polls as the new window have passed.
    mouse_axis_windows[axis] = clamp_int(window, 1, MOUSE_WINDOW_LIMIT);
}
