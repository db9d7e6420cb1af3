// The word-list picker: a list column on the left, the chosen list's entries
// (or a number pad for "NUMBER") on the right.
#include "editor/parameter_picker.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/input.h"
#include "core/maths.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "editor/editor_state.h"
#include "editor/simple_gui.h"
#include "render/primitives.h"

int picker_list_scroll = 0;
int picker_entry_scroll = 0;
unsigned char picker_number_mode = 0;
static int picker_number = 0;

#define PICKER_GROUP 800
#define PICKER_LIST_SCROLLBAR 4
#define PICKER_ENTRY_SCROLLBAR 5
#define PICKER_WIDTH 480
#define PICKER_HEIGHT 384

// The input step of the picker's last call; -1 before the first.
static int picker_last_step = -1;

void reset_parameter_picker_state()
{
    picker_list_scroll = 0;
    picker_entry_scroll = 0;
    picker_number_mode = 0;
    picker_number = 0;
    picker_last_step = -1;
}

// Cuts a longer text to 63 characters and a closing zero; the buffer has to hold all of
// PARAMETER_NAME_SIZE.
static void copy_name(char *buffer, const char *text) { snprintf(buffer, PARAMETER_NAME_SIZE, "%s", text); }

// Leaves picker_last_step alone: code that closes the picker sets it to -1, while a fresh session
// goes on to store the current step.
static void end_session()
{
    delete_button(PICKER_GROUP, PICKER_LIST_SCROLLBAR);
    delete_button(PICKER_GROUP, PICKER_ENTRY_SCROLLBAR);
    picker_list_scroll = 0;
    picker_entry_scroll = 0;
    picker_number = 0;
    picker_number_mode = 0;
}

// A text that is a whole decimal int, else 0.
static int read_number(const char *text)
{
    char *end = nullptr;
    long value = strtol(text, &end, 10);
    // Text after the digits rejects the whole, so 12A gives 0, as does UNSET. long can be wider
    // than int, hence the range test before the cast.
    if (end == text || *end != '\0' || value > INT_MAX || value < INT_MIN) return 0;
    return (int)value;
}

// number * 10 + digit, or false when that would pass the int range.
static bool append_digit(int *number, int digit)
{
    // The digit grows the number away from zero: -12 and 5 give -125. The wider type keeps the
    // product from overflowing before the test, which refuses 8 after 214748364.
    long long grown = (long long)*number * 10 + (*number < 0 ? -digit : digit);
    if (grown > INT_MAX || grown < INT_MIN) return false;
    *number = (int)grown;
    return true;
}

// Creates the bar only when it is missing, so its range stays that of the list it was made for;
// whoever changes the list has to delete the bar first.
static void keep_scrollbar(int id, bool wanted, int x, int y, int range, int *scroll)
{
    if (!wanted) {
        delete_button(PICKER_GROUP, id);
        return;
    }
    if (!has_button(PICKER_GROUP, id))
        create_vertical_scrollbar(PICKER_GROUP, id, scroll, x, y, 16, 368, 0, range, 1, 32, 0);
}

enum NumberKey { NUMBER_KEY_NONE = -1, NUMBER_KEY_CLEAR = 10, NUMBER_KEY_DELETE, NUMBER_KEY_ACCEPT };

static int draw_number_pad(int x, int y, int mx, int my)
{
    char text[32];
    snprintf(text, sizeof text, "%d", picker_number);
    draw_text_centred(x + 330, y + 28, text, 255, 255, 255);
    int key = NUMBER_KEY_NONE;
    struct {
        int id, cx, x0;
        const char *text;
    } words[] = {
        {NUMBER_KEY_DELETE, 330, 306, "DELETE"},
        {NUMBER_KEY_CLEAR, 230, 206, "CLEAR"},
        {NUMBER_KEY_ACCEPT, 430, 406, "ACCEPT"},
    };
    for (const auto &w : words) {
        draw_text_centred(x + w.cx, y + 92, w.text, 255, 255, 0);
        draw_rect(x + w.x0, y + 84, x + w.x0 + 48, y + 108, 0, 255, 0);
        if (point_in_box(x + w.x0, y + 84, x + w.x0 + 48, y + 108, mx, my)) key = w.id;
    }
    for (int d = 0; d <= 9; d++) {
        snprintf(text, sizeof text, "%d", d);
        draw_text(x + 213 + 12 * d, y + 60, text, 0, 255, 255, TEXT_SCALE_ONE);
        int x0 = x + 210 + 12 * d;
        draw_rect(x0, y + 56, x0 + 12, y + 72, 0, 255, 0);
        // Neighbouring digits share an edge: the right one is not this one's.
        if (mx >= x0 && mx < x0 + 12 && my >= y + 56 && my <= y + 72) key = d;
    }
    return key;
}

void close_parameter_picker()
{
    end_session();
    picker_last_step = -1;
}

// Draws, tests the mouse and applies a press in one call per frame. The choice lives in the
// caller's two buffers, and the highlights are looked up from them again each time. A press on
// another list or a number key writes to them at once, so they can have changed even if the picker
// is closed without a choice. locked stops a change of list but leaves the entries open.
unsigned char run_parameter_picker(int x, int y, char *list, char *entry, unsigned char locked)
{
    // A caller that left the picker open without closing it ended that
    // session: its scrolls and number must not leak into this one.
    if (picker_last_step == -1 ||
        (input_frame_counter != picker_last_step && input_frame_counter != picker_last_step + 1))
        end_session();
    picker_last_step = input_frame_counter;

    int mx = get_mouse_x(), my = get_mouse_y();
    fill_rect(x, y, x + PICKER_WIDTH, y + PICKER_HEIGHT, 0, 0, 0);
    draw_rect(x, y, x + PICKER_WIDTH, y + PICKER_HEIGHT, 0, 0, 255);
    draw_rect(x, y, x + 180, y + PICKER_HEIGHT, 0, 0, 255);
    draw_rect(x, y, x + PICKER_WIDTH, y + 16, 0, 0, 255);
    draw_text_centred(x + 90, y + 4, "LIST", 255, 255, 255);
    draw_text_centred(x + 330, y + 4, "ENTRIES", 255, 255, 255);

    // The mode follows the list shown, every frame.
    picker_number_mode = strcmp(list, "NUMBER") == 0 ? 1 : 0;
    // The entry's text carries the number from frame to frame: with 12 in it, key 5 makes 125
    // below, which is written back and read here next time. UNSET reads as 0.
    if (picker_number_mode) picker_number = read_number(entry);

    int c = get_parameter_list_count();
    // Row c, after the last list, is NUMBER. In number mode n stays 0, so the entry column gets no
    // scrollbar.
    int current_list = c, current_entry = -1, first = -1, end = -1, n = 0;
    if (!picker_number_mode) {
        current_list = find_parameter_list(list);
        current_entry = find_parameter_entry(list, entry);
        get_parameter_list_range(list, &first, &end);
        n = end - first;
        if (n < 0) n = 0;
    }

    // The extra last row counts too: 100 lists make 101 rows, and a scroll of 56, the end of the
    // range, shows rows 56 to 100.
    keep_scrollbar(PICKER_LIST_SCROLLBAR, c > PICKER_ROWS, x + 164, y + 16, c - 44, &picker_list_scroll);
    keep_scrollbar(PICKER_ENTRY_SCROLLBAR, n > PICKER_ROWS, x + 464, y + 16, n - 44, &picker_entry_scroll);
    int w0 = c > PICKER_ROWS ? 16 : 0, w1 = n > PICKER_ROWS ? 16 : 0;
    // Without its bar a column gives the user no way to scroll back, so its rows start at the
    // first.
    if (!has_button(PICKER_GROUP, PICKER_LIST_SCROLLBAR)) picker_list_scroll = 0;
    if (!has_button(PICKER_GROUP, PICKER_ENTRY_SCROLLBAR)) picker_entry_scroll = 0;

    int list_row = -1, entry_row = -1;
    if (y + 20 < my && my < y + 380) {
        // Rows are 8 pixels high: 80 pixels below the top of the first row, with a scroll of 5, is
        // 10 + 5, row 15.
        list_row = (my - y - 20) / 8 + picker_list_scroll;
        entry_row = (my - y - 20) / 8 + picker_entry_scroll;
    }
    int column = -1;
    // Less the bar's 16 pixels, so that dragging a bar does not also choose a row.
    if (x + 3 < mx && mx < x + 177 - w0) column = 0;
    else if (x + 183 < mx && mx < x + 477 - w1) column = 1;

    int shown_lists = c < 44 ? c : 44;
    for (int i = 0; i <= shown_lists; i++) {
        int r = i + picker_list_scroll;
        if (r > c) break;
        const char *name = r == c ? "NUMBER" : get_parameter_list_name(r);
        int cr = 0, cg = 0, cb = 255;
        if (locked) cr = 255, cg = 0, cb = 255;
        if (r == current_list) cr = 0, cg = 255, cb = 255;
        if (r == list_row && column == 0 && !locked) cr = 255, cg = 255, cb = 255;
        draw_text_cut((174 - w0) / 6, x + 3, y + 20 + 8 * i, name, cr, cg, cb);
    }

    int key = NUMBER_KEY_NONE;
    if (picker_number_mode) {
        key = draw_number_pad(x, y, mx, my);
    } else {
        int shown_entries = n < 44 ? n : 44;
        for (int i = 0; i <= shown_entries; i++) {
            int r = i + picker_entry_scroll;
            if (r > n) break;
            int top = y + 20 + 8 * i;
            if (r == n) {
                draw_text_cut((294 - w1) / 6, x + 183, top, "UNSET", 255, 0, 0);
                continue;
            }
            int cr = 0, cg = 255, cb = 0;
            if (first + r == current_entry) cr = 255, cg = 255, cb = 0;
            if (r == entry_row && column == 1) cr = 255, cg = 255, cb = 255;
            draw_text_cut((294 - w1) / 6, x + 183, top, get_parameter_entry_name(first + r), cr, cg, cb);
        }
        int shown_row = entry_row - picker_entry_scroll;
        if (strcmp(list, "TEXT") == 0 && entry_row >= 0 && entry_row < n && shown_row >= 0 &&
            shown_row <= shown_entries) {
            fill_rect(x, y + PICKER_HEIGHT, x + PICKER_WIDTH, y + 400, 0, 0, 0);
            draw_rect(x, y + PICKER_HEIGHT, x + PICKER_WIDTH, y + 400, 0, 0, 255);
            // The row itself serves as the text's index, so the TEXT list has to keep the order of
            // the text table.
            draw_text_cut(79, x + 3, y + 388, get_text(entry_row), 255, 255, 255);
        }

        // Only a step with a letter pressed moves the scroll and the pointer.
        bool letter_pressed = false;
        for (int letter = KEYCODE_A; letter <= KEYCODE_Z; letter++) {
            if (!is_key_pressed(letter)) continue;
            letter_pressed = true;
            char wanted = (char)('A' + letter - KEYCODE_A);
            // Finds the first entry that starts with the letter or a later one, which suits
            // entries in alphabetical order; when none does, the scroll stays.
            for (int j = 0; j < n; j++) {
                if (get_parameter_entry_name(first + j)[0] >= wanted) {
                    picker_entry_scroll = j;
                    break;
                }
            }
            // Puts the pointer on the top row, so that the entry jumped to is the one lit up.
            set_mouse_position(x + 186, y + 24);
        }
        // Too near the end for a full column, the scroll is held at its last place and the pointer
        // goes down to the entry instead: of 60 entries, entry 30 gives scroll 16 and the pointer
        // 14 rows down.
        if (letter_pressed && picker_entry_scroll + PICKER_ROWS > n + 1) {
            int old = picker_entry_scroll;
            int s = n - 44 < 0 ? 0 : n - 44;
            picker_entry_scroll = s;
            set_mouse_position(x + 186, y + 24 + 8 * (old - s));
        }
    }

    if (is_mouse_button_pressed(0)) {
        if (column == 0 && !locked && list_row >= 0) {
            if (list_row < c && list_row != current_list) {
                copy_name(list, get_parameter_list_name(list_row));
                copy_name(entry, "UNSET");
                picker_entry_scroll = 0;
                // The bar carries the old list's range; the next frame makes a new one if it is
                // wanted.
                delete_button(PICKER_GROUP, PICKER_ENTRY_SCROLLBAR);
                picker_number_mode = 0;
            } else if (list_row == c && current_list != c) {
                copy_name(list, "NUMBER");
                copy_name(entry, "UNSET");
                picker_entry_scroll = 0;
                delete_button(PICKER_GROUP, PICKER_ENTRY_SCROLLBAR);
                picker_number_mode = 1;
                picker_number = 0;
            }
        } else if (column == 1 && !picker_number_mode && entry_row >= 0) {
            bool closes = false;
            if (entry_row < n) {
                copy_name(entry, get_parameter_entry_name(first + entry_row));
                closes = true;
            } else if (entry_row == n) {
                copy_name(entry, "UNSET");
                closes = true;
            }
            if (closes) {
                end_session();
                picker_last_step = -1;
                return 0;
            }
        } else if (column == 1 && picker_number_mode && key != NUMBER_KEY_NONE) {
            if (key == NUMBER_KEY_ACCEPT) {
                // Written even when no digit was pressed, so accepting at once turns UNSET into 0.
                snprintf(entry, PARAMETER_NAME_SIZE, "%d", picker_number);
                end_session();
                picker_last_step = -1;
                return 0;
            }
            // NUMBER_KEY_NONE is also below 10 but was ruled out above. DELETE takes the last
            // digit off, so 125 becomes 12, and 0 stays 0.
            if (key <= 9) append_digit(&picker_number, key);  // refused past the int range
            else if (key == NUMBER_KEY_CLEAR) picker_number = 0;
            else if (key == NUMBER_KEY_DELETE) picker_number /= 10;
            snprintf(entry, PARAMETER_NAME_SIZE, "%d", picker_number);
        }
    }
    draw_buttons(PICKER_GROUP, 0);
    return 1;
}
