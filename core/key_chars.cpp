// The characters of the keys (UK layout) and the text entry field built on
// them.
#include "core/input.h"

#include <cstring>

namespace {

// Builds three character tables at compile time, indexed by key code, and uses them to turn key
// repeats into edits of a caller's text buffer. An editing step picks one table from the shift
// state and the capitals flag, appends the characters of the repeating keys, then applies deletion
// and finally checks the keys that end the entry.
struct KeyCharTables {
    unsigned char capitals[116];
    unsigned char lower[116];
    unsigned char shifted[116];
};

constexpr void set_key_char(KeyCharTables &t, int code, unsigned char capital, unsigned char lower,
                            unsigned char shifted)
{
    t.capitals[code] = capital;
    t.lower[code] = lower;
    t.shifted[code] = shifted;
}

constexpr KeyCharTables build_key_char_tables()
{
    // Value-initialised to zero, so a key not set below, such as KEYCODE_ENTER, yields no
    // character.
    KeyCharTables t{};
    for (int i = 0; i < 26; i++) set_key_char(t, KEYCODE_A + i, 'A' + i, 'a' + i, 'A' + i);
    // Indexed by digit, starting at 0: KEYCODE_0 + 2 gives '"' with shift.
    const unsigned char digit_shifted[10] = {')', '!', '"', 163, '$', '%', '^', '&', '*', '('};
    for (int i = 0; i < 10; i++) {
        set_key_char(t, KEYCODE_0 + i, '0' + i, '0' + i, digit_shifted[i]);
        set_key_char(t, KEYCODE_PAD_0 + i, '0' + i, '0' + i, '0' + i);
    }
    set_key_char(t, KEYCODE_TILDE, '`', '`', 172);
    set_key_char(t, KEYCODE_MINUS, '-', '-', '_');
    set_key_char(t, KEYCODE_EQUALS, '=', '=', '+');
    set_key_char(t, KEYCODE_OPEN_BRACE, '[', '[', '{');
    set_key_char(t, KEYCODE_CLOSE_BRACE, ']', ']', '}');
    set_key_char(t, KEYCODE_COLON, ';', ';', ':');
    set_key_char(t, KEYCODE_QUOTE, '\'', '\'', '@');
    set_key_char(t, KEYCODE_BACKSLASH, '\\', '\\', '|');
    set_key_char(t, KEYCODE_BACKSLASH2, '\\', '\\', '|');
    set_key_char(t, KEYCODE_COMMA, ',', ',', '<');
    set_key_char(t, KEYCODE_STOP, '.', '.', '>');
    set_key_char(t, KEYCODE_SLASH, '/', '/', '?');
    set_key_char(t, KEYCODE_SPACE, ' ', ' ', ' ');
    set_key_char(t, KEYCODE_PAD_SLASH, '/', '/', '/');
    set_key_char(t, KEYCODE_PAD_ASTERISK, '*', '*', '*');
    set_key_char(t, KEYCODE_PAD_MINUS, '-', '-', '-');
    set_key_char(t, KEYCODE_PAD_PLUS, '+', '+', '+');
    return t;
}

constexpr KeyCharTables key_char_tables = build_key_char_tables();

}  // namespace

const unsigned char (&key_chars_capitals)[116] = key_char_tables.capitals;
const unsigned char (&key_chars_lower)[116] = key_char_tables.lower;
const unsigned char (&key_chars_shifted)[116] = key_char_tables.shifted;

// The caller must leave room for one more character and the terminator: at length 4 this writes
// indexes 4 and 5.
static void append_char(char *text, int c)
{
    size_t length = strlen(text);
    text[length] = (char)c;
    text[length + 1] = '\0';
}

// Returns 0 when idle, 1 when the entry is ended and 2 while it continues; an unknown mode comes
// back unchanged.
int edit_text_field(char *text, int mode, int max_length, bool capitals_only, bool refuse_blanks)
{
    switch (mode) {
    case 1: return 0;
    case 3: return 2;
    case 4: text[0] = '\0'; return 2;
    case 2: break;
    default: return mode;
    }
    bool left_shift = is_key_held(KEYCODE_LEFT_SHIFT);
    // Shift takes precedence over capitals_only, whose table still gives digits and punctuation
    // unshifted.
    const unsigned char *table = left_shift ? key_chars_shifted : capitals_only ? key_chars_capitals : key_chars_lower;
    // Several keys may arrive in one step; the length is checked before each
    // so the text never grows past its maximum.
    for (int code = 0; code < KEY_CODE_COUNT; code++) {
        if ((int)strlen(text) >= max_length) break;
        if (!is_key_repeating(code, 10, 5)) continue;
        unsigned char c = table[code];
        // Also skips KEYCODE_ANY, whose table entry is zero.
        if (c == 0 || (c == ' ' && refuse_blanks)) continue;
        append_char(text, c);
    }
    // Measured again after the appends, so a backspace in the same step removes the character just
    // typed; the check for zero keeps length - 1 from wrapping.
    size_t length = strlen(text);
    if (length > 0 && (is_key_repeating(KEYCODE_BACKSPACE, 10, 5) || is_key_repeating(KEYCODE_PAD_DELETE, 10, 5)))
        text[length - 1] = '\0';
    if (is_key_repeating(KEYCODE_DELETE, 10, 5)) text[0] = '\0';
    // Enter and Escape give the same result, and the edits of this step are kept either way.
    if (is_key_pressed(KEYCODE_ENTER) || is_key_pressed(KEYCODE_ESCAPE) || is_key_pressed(KEYCODE_PAD_ENTER)) return 1;
    return 2;
}
