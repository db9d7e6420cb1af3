// The Simple GUI buttons.
#include "editor/simple_gui.h"

#include <cstring>

#include "core/input.h"
#include "core/log.h"
#include "core/maths.h"
#include "editor/editor_state.h"
#include "render/primitives.h"
#include "render/sprite_sets.h"

// Runs a fixed pool of mouse-driven buttons, each bound to an int through its target pointer. A
// creator takes a free slot and fills it in, update_buttons turns mouse input into writes to the
// targets, and draw_buttons shows the result. Callers ask was_button_changed after an update. A
// target is read on every update, so its int must outlive the button. Drawing also stores each
// scrollbar's knob_position, which the next update tests the mouse against. While a scrollbar knob
// is dragged, captured_button gives that slot all the input.
Button buttons[BUTTON_LIMIT];
// The slot whose knob is being dragged, or -1. It is set in update_scrollbar when the knob is
// pressed, and cleared there on release or in free_slot.
int captured_button = -1;
// Flips between 0 and 1 on each draw_buttons call; draw_graphic uses it to hide overlays on
// alternate draws.
static unsigned char button_blink = 0;

// The memset also clears what free_slot leaves set, such as kind and the repeat timings. take_slot
// runs free_slot again, so a new button still gets its defaults.
void reset_simple_gui_state()
{
    delete_all_buttons();
    std::memset(buttons, 0, sizeof buttons);
    captured_button = -1;
    button_blink = 0;
}

// Wipes the slot but keeps its kind. The wipe also ends a drag and clears changed, so a deleted
// button no longer reports a change.
static void free_slot(int slot)
{
    Button &b = buttons[slot];
    int kind = b.kind;
    std::memset(&b, 0, sizeof b);
    b.kind = kind;
    b.group = -1;
    b.id = -1;
    b.state = BUTTON_FREE;
    b.sprite_set = -1;
    b.frame = -1;
    b.overlay_frame = -1;
    b.target = nullptr;
    b.repeat_delay = BUTTON_REPEAT_DELAY;
    b.repeat_interval = BUTTON_REPEAT_INTERVAL;
    // A freed scrollbar must not keep every other button deaf.
    if (captured_button == slot) captured_button = -1;
}

// Neighbouring buttons share their edges: half-open boxes give a pixel on a
// shared edge to one button only.
static bool is_over(const Button &b, int mx, int my)
{
    // A button at x 80 with width 32 takes the pixels 80 to 111; 112 belongs to the next one.
    return mx >= b.x && mx < b.x + b.width && my >= b.y && my < b.y + b.height;
}

// Takes the lowest free slot, or returns -1 after an error message when the pool is full. Creators
// must test for -1 before indexing buttons.
static int take_slot(int kind, int group, int id, int *target, int x, int y)
{
    for (int slot = 0; slot < BUTTON_LIMIT; slot++) {
        if (buttons[slot].state != BUTTON_FREE) continue;
        // Clears what an earlier user may have left in the slot and sets the defaults, so creators
        // need to fill in only the fields of their own kind.
        free_slot(slot);
        Button &b = buttons[slot];
        b.kind = kind;
        b.group = group;
        b.id = id;
        b.target = target;
        b.x = x;
        b.y = y;
        b.state = BUTTON_ACTIVE;
        return slot;
    }
    show_error_message("Could not create button! You ain't been cleaning up behind you, have you?!");
    return -1;
}

// A button without a target reads as 0 and its writes are dropped. A press still sets changed, but
// a toggle falls back to off when update_buttons compares it with the target.
static int read_target(const Button &b) { return b.target ? *b.target : 0; }

static void write_target(Button &b, int value)
{
    if (b.target) *b.target = value;
}

// Shared by the kinds drawn from a sprite. The frame's size becomes the clickable box, and the
// overlay starts as the same frame until a creator or set_button_group_overlay_frame replaces it.
static int create_graphic(int kind, int group, int id, int *target, int x, int y, int sprite_set, int frame,
                          int mouse_button)
{
    int slot = take_slot(kind, group, id, target, x, y);
    if (slot < 0) return -1;
    Button &b = buttons[slot];
    b.sprite_set = sprite_set;
    b.frame = frame;
    b.overlay_frame = frame;
    b.mouse_button = mouse_button;
    b.width = get_frame_width(sprite_set, frame);
    b.height = get_frame_height(sprite_set, frame);
    return slot;
}

int create_toggle_button(int group, int id, int *target, int x, int y, int sprite_set, int frame, int mouse_button)
{
    int slot = create_graphic(BUTTON_TOGGLE, group, id, target, x, y, sprite_set, frame, mouse_button);
    if (slot < 0) return -1;
    buttons[slot].on = read_target(buttons[slot]) > 0;
    buttons[slot].blink_show = 1;
    return slot;
}

// The buttons of one row share a target and differ in value. None of them knows the others: a
// press writes its value, and update_buttons switches off those that no longer match.
static int create_radio_kind(int kind, int group, int id, int *target, int x, int y, int sprite_set, int frame,
                             int mouse_button, int value)
{
    int slot = create_graphic(kind, group, id, target, x, y, sprite_set, frame, mouse_button);
    if (slot < 0) return -1;
    buttons[slot].radio_value = value;
    buttons[slot].on = read_target(buttons[slot]) == value;
    buttons[slot].blink_show = 1;
    // Over its own face the overlay would leave a chosen button and the rest
    // of its row looking the same.
    buttons[slot].overlay_frame = RADIO_UNCHOSEN_FRAME;
    return slot;
}

int create_radio_button(int group, int id, int *target, int x, int y, int sprite_set, int frame, int mouse_button,
                        int value)
{
    return create_radio_kind(BUTTON_RADIO, group, id, target, x, y, sprite_set, frame, mouse_button, value);
}

int create_radio_button_alt(int group, int id, int *target, int x, int y, int sprite_set, int frame, int mouse_button,
                            int value)
{
    return create_radio_kind(BUTTON_RADIO_ALT, group, id, target, x, y, sprite_set, frame, mouse_button, value);
}

// Several buttons can share one target, each with its own mask, since a press flips only the bits
// in that mask.
int create_bitflag_button(int group, int id, int *target, int x, int y, int sprite_set, int frame, int mouse_button,
                          int mask)
{
    int slot = create_graphic(BUTTON_BIT_FLAG, group, id, target, x, y, sprite_set, frame, mouse_button);
    if (slot < 0) return -1;
    buttons[slot].mask = mask;
    buttons[slot].on = (read_target(buttons[slot]) & mask) != 0;
    buttons[slot].blink_show = 1;
    return slot;
}

// The sign of increment gives the direction, so a pair of up and down buttons is two spinners on
// one target.
int create_spinner_button(int group, int id, int *target, int x, int y, int sprite_set, int frame, int mouse_button,
                          int min, int max, int increment, unsigned char wrap)
{
    int slot = create_graphic(BUTTON_SPINNER, group, id, target, x, y, sprite_set, frame, mouse_button);
    if (slot < 0) return -1;
    Button &b = buttons[slot];
    b.min = min;
    b.max = max;
    b.increment = increment;
    b.wrap = wrap;
    return slot;
}

// Leaves the target's value as it is until the mouse is used, while create_scrollbar clamps it at
// once.
static int create_gauge(int kind, int group, int id, int *target, int x, int y, int width, int height, int min, int max,
                        int step, int mouse_button, unsigned char centred, unsigned char drawn)
{
    int slot = take_slot(kind, group, id, target, x, y);
    if (slot < 0) return -1;
    Button &b = buttons[slot];
    b.width = width;
    b.height = height;
    b.min = min;
    b.max = max;
    b.step = step;
    b.mouse_button = mouse_button;
    b.centred = centred;
    b.drawn = drawn;
    return slot;
}

int create_horizontal_gauge(int group, int id, int *target, int x, int y, int width, int height, int min, int max,
                            int step, int mouse_button, unsigned char centred, unsigned char drawn)
{
    return create_gauge(BUTTON_HORIZONTAL_GAUGE, group, id, target, x, y, width, height, min, max, step, mouse_button,
                        centred, drawn);
}

int create_vertical_gauge(int group, int id, int *target, int x, int y, int width, int height, int min, int max,
                          int step, int mouse_button, unsigned char centred, unsigned char drawn)
{
    return create_gauge(BUTTON_VERTICAL_GAUGE, group, id, target, x, y, width, height, min, max, step, mouse_button,
                        centred, drawn);
}

static int create_scrollbar(int kind, int group, int id, int *target, int x, int y, int width, int height, int min,
                            int max, int page_step, int knob_length, int mouse_button)
{
    int slot = take_slot(kind, group, id, target, x, y);
    if (slot < 0) return -1;
    Button &b = buttons[slot];
    b.width = width;
    b.height = height;
    b.min = min;
    b.max = max;
    b.page_step = page_step;
    b.knob_length = knob_length;
    b.mouse_button = mouse_button;
    // Creation can change the caller's variable: a value of 120 with a range of 0 to 100 becomes
    // 100 here, which keeps the knob inside its track on the first draw.
    write_target(b, clamp_int(read_target(b), min, max));
    return slot;
}

int create_horizontal_scrollbar(int group, int id, int *target, int x, int y, int width, int height, int min, int max,
                                int page_step, int knob_length, int mouse_button)
{
    return create_scrollbar(BUTTON_HORIZONTAL_SCROLLBAR, group, id, target, x, y, width, height, min, max, page_step,
                            knob_length, mouse_button);
}

int create_vertical_scrollbar(int group, int id, int *target, int x, int y, int width, int height, int min, int max,
                              int page_step, int knob_length, int mouse_button)
{
    return create_scrollbar(BUTTON_VERTICAL_SCROLLBAR, group, id, target, x, y, width, height, min, max, page_step,
                            knob_length, mouse_button);
}

// --- groups -------------------------------------------------------------------

static bool in_group(const Button &b, int group) { return group == -1 || b.group == group; }

// Passing BUTTON_FREE as from means any state. That value is available for it because free slots
// are skipped before the test.
static void change_group_state(int group, int from, int to)
{
    for (int slot = 0; slot < BUTTON_LIMIT; slot++) {
        Button &b = buttons[slot];
        if (b.state == BUTTON_FREE || !in_group(b, group)) continue;
        if (from == BUTTON_FREE || b.state == from) b.state = to;
    }
}

// Applies to hidden buttons too, and since disabled buttons are drawn, they become visible.
void disable_button_group(int group) { change_group_state(group, BUTTON_FREE, BUTTON_DISABLED); }
void enable_button_group(int group) { change_group_state(group, BUTTON_DISABLED, BUTTON_ACTIVE); }
void hide_button_group(int group) { change_group_state(group, BUTTON_FREE, BUTTON_HIDDEN); }
// Hiding does not remember the earlier state: a button that was disabled before it was hidden
// comes back active.
void show_button_group(int group) { change_group_state(group, BUTTON_HIDDEN, BUTTON_ACTIVE); }

// Group -1 deletes every button. free_slot also releases the mouse if the dragged scrollbar is
// among them.
void delete_button_group(int group)
{
    for (int slot = 0; slot < BUTTON_LIMIT; slot++)
        if (buttons[slot].state != BUTTON_FREE && in_group(buttons[slot], group)) free_slot(slot);
}

// Group -1 reaches free slots as well, but take_slot resets the overlay before a slot is used
// again.
void set_button_group_overlay_frame(int group, int frame)
{
    for (Button &b : buttons)
        if (in_group(b, group)) b.overlay_frame = frame;
}

void set_button_group_blink_flag(int group, unsigned char flag)
{
    for (Button &b : buttons)
        if (in_group(b, group)) b.blink_show = flag;
}

void delete_all_buttons()
{
    for (int slot = 0; slot < BUTTON_LIMIT; slot++) free_slot(slot);
    captured_button = -1;
}

// True if the button acted in its latest update; update_slot clears the flag at the start of the
// next one. Here, in has_button and in delete_button the group must match exactly: -1 does not
// stand for all groups.
unsigned char was_button_changed(int group, int id)
{
    for (const Button &b : buttons)
        if (b.state != BUTTON_FREE && b.group == group && b.id == id && b.changed) return 1;
    return 0;
}

unsigned char has_button(int group, int id)
{
    for (const Button &b : buttons)
        if (b.state != BUTTON_FREE && b.group == group && b.id == id) return 1;
    return 0;
}

// Frees every button with this group and id, not just the first, so duplicates go together.
void delete_button(int group, int id)
{
    for (int slot = 0; slot < BUTTON_LIMIT; slot++)
        if (buttons[slot].state != BUTTON_FREE && buttons[slot].group == group && buttons[slot].id == id)
            free_slot(slot);
}

// --- the update -----------------------------------------------------------------

static void fire_spinner(Button &b)
{
    b.changed = 1;
    int t = read_target(b) + b.increment;
    if (t > b.max) t = b.wrap ? b.min : b.max;
    if (t < b.min) t = b.wrap ? b.max : b.min;
    write_target(b, t);
}

// Fires on the press, then repeats while the button is held. The press frame counts as 1, so with
// a delay of 20 and an interval of 5 the repeats come at frames 25, 30 and so on. Only a new press
// restarts the count.
static void update_spinner(Button &b, bool pressed, bool held)
{
    bool fire = false;
    if (pressed) {
        fire = true;
        b.held_frames = 0;
    }
    if (held || pressed) {
        b.held_frames++;
        // The interval is tested before the remainder is taken, since a remainder by 0 is
        // undefined. An interval of 0 therefore means no repeat.
        if (b.held_frames > b.repeat_delay && b.repeat_interval > 0 &&
            (b.held_frames - b.repeat_delay) % b.repeat_interval == 0)
            fire = true;
    }
    if (fire) fire_spinner(b);
}

// offset is the mouse position inside the box and length the box's size along the gauge. With 0 to
// 100 in steps of 10 over 200 pixels, offset 57 gives 28, cut to 20. changed is set on each held
// frame, even when the value stays the same.
static void update_gauge(Button &b, int offset, int length)
{
    int range = b.max - b.min;
    // These tests keep the divisions below from dividing by 0: no step, no length, or a range
    // shorter than one step leaves the target alone.
    if (b.step <= 0 || length <= 0 || range / b.step == 0) return;
    // Half a step in pixels, which turns cutting down into rounding to the nearest step. In the
    // example above it adds 10, so offset 57 becomes 67 and gives 30.
    if (b.centred) offset += (int)((float)(length / 2) / (float)(range / b.step));
    float t = (float)offset / (float)length;
    int v = (int)lerp((float)b.min, (float)b.max, t);
    // Without centring the larger end of the range is left out. With min 10 and max 0, offset 0
    // gives 10 and is lowered to 9.
    if (!b.centred && v == (b.min > b.max ? b.min : b.max)) v--;
    // Steps count from 0, not from min.
    v -= v % b.step;
    write_target(b, v);
    b.changed = 1;
}

// A press beside the knob moves by one page, and a press on it starts a drag. knob_position comes
// from the last draw_scrollbar call, so the press is judged against the knob as it was last drawn.
static void update_scrollbar(int slot, int offset, int length, bool pressed, bool held)
{
    Button &b = buttons[slot];
    int t = read_target(b);
    if (pressed) {
        if (offset < b.knob_position) {
            write_target(b, t - b.page_step < b.min ? b.min : t - b.page_step);
            b.changed = 1;
        } else if (offset > b.knob_position + b.knob_length) {
            write_target(b, t + b.page_step > b.max ? b.max : t + b.page_step);
            b.changed = 1;
        } else {
            // From now on update_buttons serves only this slot, so the drag goes on when the
            // pointer leaves the box.
            captured_button = slot;
            b.dragging = 1;
            b.drag_start = offset;
            b.drag_start_value = t;
        }
    }
    if (held && b.dragging) {
        // The knob's start can move over the track less the knob's own length. With a range of 200
        // over a travel of 100, each pixel is worth 2: 15 pixels from a start value of 40 give 70.
        // Measuring from the drag's start keeps rounding from piling up. With no travel the value
        // stays put.
        int travel = length - b.knob_length;
        float s = travel != 0 ? (float)(b.max - b.min) / (float)travel : 0.0f;
        int v = b.drag_start_value + (int)((float)(offset - b.drag_start) * s);
        write_target(b, clamp_int(v, b.min, b.max));
        b.changed = 1;
    } else {
        // Reached on release, and on each update without a drag. It must run for the capture to
        // end, which is why update_slot lets the captured slot through wherever the pointer is.
        b.dragging = 0;
        if (captured_button == slot) captured_button = -1;
    }
}

static void update_slot(int slot, int mx, int my)
{
    Button &b = buttons[slot];
    // Comes before the early returns, so that a change is not reported again once the pointer has
    // left or the button has been disabled.
    b.changed = 0;
    if (b.state != BUTTON_ACTIVE) return;
    if (!is_over(b, mx, my) && captured_button != slot) return;
    bool pressed = is_mouse_button_pressed(b.mouse_button);
    bool held = is_mouse_button_held(b.mouse_button);
    int rx = mx - b.x, ry = my - b.y;
    switch (b.kind) {
    case BUTTON_TOGGLE:
        if (pressed) {
            b.on = b.on ? 0 : 1;
            write_target(b, b.on);
            b.changed = 1;
        }
        break;
    case BUTTON_RADIO:
    case BUTTON_RADIO_ALT:
        if (pressed) {
            b.on = 1;
            write_target(b, b.radio_value);
            b.changed = 1;
        }
        break;
    case BUTTON_BIT_FLAG:
        if (pressed) {
            // Flips the mask's bits and keeps the rest: with mask 4, target 5 becomes 1, and the
            // next press makes it 5 again.
            write_target(b, read_target(b) ^ b.mask);
            b.on = (read_target(b) & b.mask) != 0;
            b.changed = 1;
        }
        break;
    case BUTTON_SPINNER: update_spinner(b, pressed, held); break;
    case BUTTON_HORIZONTAL_GAUGE:
        if (held) update_gauge(b, rx, b.width);
        break;
    case BUTTON_VERTICAL_GAUGE:
        if (held) update_gauge(b, ry, b.height);
        break;
    case BUTTON_HORIZONTAL_SCROLLBAR: update_scrollbar(slot, rx, b.width, pressed, held); break;
    case BUTTON_VERTICAL_SCROLLBAR: update_scrollbar(slot, ry, b.height, pressed, held); break;
    default: break;
    }
}

// Call once per frame: spinner repeats count these calls, and each one clears the changed flags of
// the slots it visits.
void update_buttons()
{
    int mx = get_mouse_x(), my = get_mouse_y();
    if (captured_button >= 0 && captured_button < BUTTON_LIMIT) {
        update_slot(captured_button, mx, my);
    } else {
        captured_button = -1;
        for (int slot = 0; slot < BUTTON_LIMIT; slot++) update_slot(slot, mx, my);
    }
    // Takes on from the targets again, after all writes. This switches off the other radio buttons
    // of a row and shows values that other code has written. Hidden and disabled buttons are kept
    // in step too.
    for (Button &b : buttons) {
        if (b.state == BUTTON_FREE) continue;
        int t = read_target(b);
        if (b.kind == BUTTON_TOGGLE) b.on = t != 0;
        else if (b.kind == BUTTON_RADIO || b.kind == BUTTON_RADIO_ALT) b.on = t == b.radio_value;
        else if (b.kind == BUTTON_BIT_FLAG) b.on = (t & b.mask) != 0;
    }
}

// --- drawing ----------------------------------------------------------------------

static void draw_face(int set, int frame, int x, int y)
{
    if (is_valid_sprite_frame(set, frame)) draw_masked_frame(set, frame, x, y, 255, 255, 255);
}

// The overlay marks a button that is off or disabled; one that is on shows its bare face. With
// blink_hide set and blink_show clear, the overlay is left out on every other draw.
static void draw_graphic(const Button &b)
{
    draw_face(b.sprite_set, b.frame, b.x, b.y);
    if (b.on == 0 || b.state == BUTTON_DISABLED) {
        bool blinked_away = b.blink_hide && button_blink == 1 && !b.blink_show;
        if (!blinked_away) draw_face(b.sprite_set, b.overlay_frame, b.x, b.y);
    }
}

// Draws one cell per step, with those below the target's value filled. A gauge with drawn not 1
// stays invisible but still takes the mouse.
static void draw_gauge(const Button &b, bool horizontal)
{
    if (b.drawn != 1) return;
    fill_rect(b.x, b.y, b.x + b.width, b.y + b.height, 0, 0, 0);
    int range = b.max - b.min;
    // A range that runs downwards, or is shorter than one step, gets only the black background.
    if (b.step <= 0 || range / b.step <= 0) return;
    int n = range / b.step;
    float u = (float)(horizontal ? b.width : b.height) / (float)n;
    int filled = read_target(b) - b.min;
    for (int v = 0; v < range; v += b.step) {
        int k = v / b.step;
        // With 100 pixels for 10 steps, u is 10 and cell 3 runs from 30 to 38. The 2 taken off
        // leave a gap before the next cell.
        int from = (int)((float)k * u), to = (int)((float)k * u + u) - 2;
        int x0, y0, x1, y1;
        if (horizontal) {
            x0 = b.x + from, x1 = b.x + to, y0 = b.y + 1, y1 = b.y + b.height - 2;
        } else {
            x0 = b.x + 1, x1 = b.x + b.width - 2, y0 = b.y + from, y1 = b.y + to;
        }
        if (v < filled) fill_rect(x0, y0, x1, y1, 255, 255, 0);
        else draw_rect(x0, y0, x1, y1, 0, 0, 255);
    }
}

// Takes a changeable button because it stores knob_position for update_scrollbar. With a length of
// 120, a knob of 20 and a value halfway through the range, the knob starts at 50. An empty range
// puts it at 0.
static void draw_scrollbar(Button &b, bool horizontal)
{
    fill_rect(b.x, b.y, b.x + b.width - 1, b.y + b.height - 1, 0, 0, 0);
    int length = horizontal ? b.width : b.height;
    float f = b.max != b.min ? (float)(read_target(b) - b.min) / (float)(b.max - b.min) : 0.0f;
    b.knob_position = (int)((float)(length - b.knob_length) * f);
    draw_rect(b.x, b.y, b.x + b.width - 1, b.y + b.height - 1, 0, 0, 255);
    int k = b.knob_position;
    if (horizontal) fill_rect(b.x + k, b.y + 2, b.x + k + b.knob_length, b.y + b.height - 3, 0, 255, 0);
    else fill_rect(b.x + 2, b.y + k, b.x + b.width - 3, b.y + k + b.knob_length, 0, 255, 0);
}

// Mode 0 draws the given group, mode 1 everything except it; group -1 draws all groups in either
// mode. Slots are drawn in order, so where buttons overlap the higher slot ends up on top.
void draw_buttons(int group, int mode)
{
    button_blink = button_blink ? 0 : 1;
    for (Button &b : buttons) {
        if (b.state != BUTTON_ACTIVE && b.state != BUTTON_DISABLED) continue;
        bool chosen = group == -1 || (mode == 0 && b.group == group) || (mode == 1 && b.group != group);
        if (!chosen) continue;
        switch (b.kind) {
        case BUTTON_TOGGLE:
        case BUTTON_RADIO:
        case BUTTON_RADIO_ALT:
        case BUTTON_SPINNER:
        case BUTTON_BIT_FLAG: draw_graphic(b); break;
        case BUTTON_HORIZONTAL_GAUGE: draw_gauge(b, true); break;
        case BUTTON_VERTICAL_GAUGE: draw_gauge(b, false); break;
        case BUTTON_HORIZONTAL_SCROLLBAR: draw_scrollbar(b, true); break;
        case BUTTON_VERTICAL_SCROLLBAR: draw_scrollbar(b, false); break;
        default: break;
        }
    }
}
