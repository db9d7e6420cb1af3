/*
 * Shows a text as a row of child entities, one per character, and later rewrites their frames by
 * following the NEXT_SIBLING links. Texts come from the text table, an entity's array or a
 * formatted number. Each spawn operation cuts its text into one shared buffer, centres the
 * position on it and then creates the letters. Updates create and remove nothing, and use the
 * buffer only for part of a table text. Since each copy overwrites the buffer, a text must be used
 * up before the next is copied.
 */
#include "runtime/text_entities.h"

#include <cstring>

#include "core/text_helpers.h"
#include "core/text_table.h"
#include "runtime/entities.h"
#include "runtime/entity_arrays.h"
#include "runtime/entity_creation.h"

// Makes no range check, so callers test the index first.
static inline int32_t *slots_of(int entity) { return entity_table[entity].slots; }

// Adds in 64 bits and keeps the low 32, so positions wrap instead of overflowing.
static int32_t wrapped_sum(int32_t a, long long b) { return (int32_t)(uint32_t)((long long)a + b); }

// Returns the index after the last character handled, or -1 as soon as no entity can be created;
// letters made before that remain. A negative count means the whole text.
int spawn_text_entities(bool include_blanks, int tag, const char *text, int creator, int script, int insert_mode, int x,
                        int y, int dx, int dy, int start, int count)
{
    int length = (int)strlen(text);
    int first = 0, end = length;
    if (count >= 0) {
        first = start < 0 ? 0 : start;
        if (first > length) first = length;
        // The sum is tested in 64 bits so that a huge count cannot overflow. With length 10, start
        // 4 and count 3, characters 4 to 6 are shown and 7 is returned.
        end = (long long)first + count < length ? first + count : length;
    } else {
        // A whole text ignores start, and CHILD_PARAM_1 below must then count from 0.
        start = 0;
    }
    for (int i = first; i < end; i++) {
        // Read as unsigned so that bytes above 127 give high frames, not negative ones.
        unsigned char c = (unsigned char)text[i];
        if (c != ' ' || include_blanks) {
            int letter = create_child_entity(creator, script, x, y, insert_mode, -1);
            if (letter == -1) return -1;
            int32_t *s = slots_of(letter);
            // Frame 0 is the blank, so 'A' (65) gets frame 33.
            s[FRAME] = (int)c - 32;
            s[CHILD_PARAM_1] = i - start;
            s[CHILD_PARAM_2] = tag;
            s[CHILD_PARAM_3] = length;
        }
        // Skipped blanks still move the position, which keeps the gap between words.
        x = wrapped_sum(x, dx);
        y = wrapped_sum(y, dy);
    }
    return end;
}

int centre_text_offsets(const char *text, int flags, int *x, int *y, int dx, int dy)
{
    int length = (int)strlen(text);
    // Moves back by half the full advance: 5 characters at a step of 8 shift x by -20.
    if (flags & CENTRE_TEXT_X) *x = wrapped_sum(*x, -((long long)dx * length / 2));
    if (flags & CENTRE_TEXT_Y) *y = wrapped_sum(*y, -((long long)dy * length / 2));
    return length;
}

// The nth entity along the links takes the nth character, blanks included, so letters spawned
// without their blanks do not line up with a text that has some. It stops at the end of the chain
// or of the text, whichever comes first.
void update_text_entities(int first_letter, const char *text)
{
    int letter = first_letter;
    int i = 0;
    do {
        if (!is_entity_index(letter)) return;
        slots_of(letter)[FRAME] = (int)(unsigned char)text[i] - 32;
        letter = slots_of(letter)[NEXT_SIBLING];
        i++;
    } while (letter != -1 && text[i] != 0);
}

static char letter_text[LETTER_TEXT_SIZE];

// The text cut to LETTER_TEXT_SIZE - 1 characters, into the shared buffer.
static const char *copy_letter_text(const char *text, int start, int count)
{
    int length = (int)strlen(text);
    if (start < 0) start = 0;
    if (start > length) start = length;
    // Compared with what is left, not by adding start and count, which could overflow.
    if (count < 0 || count > length - start) count = length - start;
    if (count > LETTER_TEXT_SIZE - 1) count = LETTER_TEXT_SIZE - 1;
    // memcpy requires that text does not itself point into letter_text.
    memcpy(letter_text, text + start, (size_t)count);
    letter_text[count] = 0;
    return letter_text;
}

// The spawn operations' common end: centred on the whole text, then shown
// from its start to its end.
static int spawn_centred(bool include_blanks, int tag, const char *text, int creator, int script, int insert_mode,
                         int flags, int x, int y, int dx, int dy)
{
    centre_text_offsets(text, flags, &x, &y, dx, dy);
    return spawn_text_entities(include_blanks, tag, text, creator, script, insert_mode, x, y, dx, dy, 0, -1);
}

int spawn_text_table_letters(bool include_blanks, int tag, int creator, int script, int insert_mode, int flags, int x,
                             int y, int dx, int dy, int start, int count, int text_index)
{
    const char *text = get_text(text_index);
    if (count >= 0) {
        // A start at or past the end spawns nothing and is returned unchanged.
        if (start >= (int)strlen(text)) return start;
        text = copy_letter_text(text, start, count);
    } else {
        text = copy_letter_text(text, 0, -1);
    }
    // For a partial text, the centring and the returned index both refer to the cut part, not to
    // the whole table text.
    return spawn_centred(include_blanks, tag, text, creator, script, insert_mode, flags, x, y, dx, dy);
}

void update_text_table_letters(int first_letter, int text_index, int start, int count)
{
    const char *text = get_text(text_index);
    if (count >= 0) {
        if (start >= (int)strlen(text)) return;
        text = copy_letter_text(text, start, count);
    }
    update_text_entities(first_letter, text);
}

int spawn_array_text_letters(bool include_blanks, int tag, int creator, int script, int insert_mode, int flags, int x,
                             int y, int dx, int dy, int uid)
{
    const char *text = copy_letter_text(get_entity_array_text(creator, uid, -1), 0, -1);
    return spawn_centred(include_blanks, tag, text, creator, script, insert_mode, flags, x, y, dx, dy);
}

void update_array_text_letters(int first_letter, int entity, int uid)
{
    update_text_entities(first_letter, get_entity_array_text(entity, uid, -1));
}

int spawn_number_letters(bool include_blanks, int tag, int creator, int script, int insert_mode, int flags, int x,
                         int y, int dx, int dy, int number, int width, bool zeros)
{
    const char *text = copy_letter_text(format_padded_int(number, width, zeros), 0, -1);
    return spawn_centred(include_blanks, tag, text, creator, script, insert_mode, flags, x, y, dx, dy);
}

void update_number_letters(int first_letter, int number, int width, bool zeros)
{
    // If the new text is shorter than the chain, the letters past its end keep their old frames,
    // so width and zeros should match those used at spawning.
    update_text_entities(first_letter, format_padded_int(number, width, zeros));
}
