// The message box of the X display: a small window of our own with the
// whole text, wrapped to the box's width, and an OK button. Return, Escape,
// Space, the OK button and the box's own close button close it; it takes the
// keyboard itself, so it needs no window manager.
#pragma once

enum XMessageBoxResult {
    X_MESSAGE_BOX_CLOSED = 0,   // the user closed it
    X_MESSAGE_BOX_STOPPED = 1,  // stop said so while it was up
    X_MESSAGE_BOX_FAILED = -1   // no display, or the display went away
};

// Waits until the box is closed. stop is asked several times a second
// (and at once after a signal); when it answers true the box goes at once.
int show_x_message_box(const char *text, bool (*stop)());

// The box's text broken into lines of at most width columns of a fixed
// font: at the text's own line breaks, else at the last blank that fits,
// else inside a word that is longer than a line. Blanks at a break are
// dropped. Lines past max_lines are dropped, the last kept line then saying
// how many more there were.
struct WrappedText {
    static constexpr int MAX_LINES = 48;
    char lines[MAX_LINES][160];
    int count;
};
void wrap_message_text(const char *text, int width, int max_lines, WrappedText *wrapped);

// Whether a client message closes the box: the window manager's close
// request (type WM_PROTOCOLS, 32-bit data, first value WM_DELETE_WINDOW),
// and no other client's message that only looks like it.
bool is_box_close_request(unsigned long message_type, int format, long first_value, unsigned long protocols_atom,
                          unsigned long delete_atom);
