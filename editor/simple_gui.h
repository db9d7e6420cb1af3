// The Simple GUI: a fixed table of buttons, each bound to an integer of its
// caller. Callers create their buttons once, then every frame call
// update_buttons (which writes the new values straight into the bound
// variables) and draw_buttons. Groups and ids are the callers' own numbers.
#pragma once

#define BUTTON_LIMIT 128
#define BUTTON_REPEAT_DELAY 10
#define BUTTON_REPEAT_INTERVAL 2
// The frame drawn over a radio button that is not chosen (a veil that dims
// it), so that the chosen one of a row shows at full light. Every sprite set
// a radio button is made from holds it at this number (the editor icons).
#define RADIO_UNCHOSEN_FRAME 47

enum ButtonKind {
    BUTTON_TOGGLE = 0,
    BUTTON_RADIO = 1,
    BUTTON_HORIZONTAL_GAUGE = 2,
    BUTTON_VERTICAL_GAUGE = 3,
    BUTTON_SPINNER = 4,
    BUTTON_NONE = 5,
    BUTTON_HORIZONTAL_SCROLLBAR = 6,
    BUTTON_VERTICAL_SCROLLBAR = 7,
    BUTTON_BIT_FLAG = 8,
    BUTTON_RADIO_ALT = 9
};

enum ButtonState { BUTTON_FREE = 0, BUTTON_ACTIVE = 1, BUTTON_HIDDEN = 2, BUTTON_DISABLED = 3 };

struct Button {
    int kind;
    int group;
    int id;
    int on;
    int state;
    int sprite_set;
    int frame;
    int overlay_frame;
    unsigned char blink_show;
    unsigned char blink_hide;
    int *target;
    int x, y, width, height;
    unsigned char changed;
    int mask;
    int radio_value;
    int min, max;
    int step;
    int increment;
    int repeat_delay;
    int repeat_interval;
    unsigned char wrap;
    int knob_length;
    int page_step;
    int held_frames;
    unsigned char dragging;
    int drag_start;
    int mouse_button;
    int knob_position;
    int drag_start_value;
    unsigned char centred;
    unsigned char drawn;
};

extern Button buttons[BUTTON_LIMIT];
// The slot whose scrollbar knob is being dragged, -1 for none; while set,
// only that slot is updated.
extern int captured_button;

// Creators: each takes the lowest free slot and returns it, or -1 (with a
// message) when every slot is in use.
int create_toggle_button(int group, int id, int *target, int x, int y, int sprite_set, int frame, int mouse_button);
int create_radio_button(int group, int id, int *target, int x, int y, int sprite_set, int frame, int mouse_button,
                        int value);
int create_radio_button_alt(int group, int id, int *target, int x, int y, int sprite_set, int frame, int mouse_button,
                            int value);
int create_bitflag_button(int group, int id, int *target, int x, int y, int sprite_set, int frame, int mouse_button,
                          int mask);
int create_spinner_button(int group, int id, int *target, int x, int y, int sprite_set, int frame, int mouse_button,
                          int min, int max, int increment, unsigned char wrap);
int create_horizontal_gauge(int group, int id, int *target, int x, int y, int width, int height, int min, int max,
                            int step, int mouse_button, unsigned char centred, unsigned char drawn);
int create_vertical_gauge(int group, int id, int *target, int x, int y, int width, int height, int min, int max,
                          int step, int mouse_button, unsigned char centred, unsigned char drawn);
int create_horizontal_scrollbar(int group, int id, int *target, int x, int y, int width, int height, int min, int max,
                                int page_step, int knob_length, int mouse_button);
int create_vertical_scrollbar(int group, int id, int *target, int x, int y, int width, int height, int min, int max,
                              int page_step, int knob_length, int mouse_button);

// Group operations; group -1 means every slot.
void disable_button_group(int group);
void enable_button_group(int group);
void hide_button_group(int group);
void show_button_group(int group);
void delete_button_group(int group);
void set_button_group_overlay_frame(int group, int frame);
void set_button_group_blink_flag(int group, unsigned char flag);
void delete_all_buttons();

// Single buttons, matched on group and id (every match counts).
unsigned char was_button_changed(int group, int id);
unsigned char has_button(int group, int id);
void delete_button(int group, int id);

// Per frame.
void update_buttons();
// group -1 draws every slot; otherwise mode 0 draws the group's slots and
// mode 1 every other group's.
void draw_buttons(int group, int mode);
