/*
 * Turns hiscore entries into text and hands that text to the letter-entity calls, either to spawn
 * a chain or to rewrite one. Each function asks the hiscore tables for a name, a score text or a
 * joined line, passes it through one shared copy, and stops there if the fetch gave null. Spawns
 * then centre and create the letters, while updates need only the first letter of an existing
 * chain.
 */
#include "runtime/hiscore_letters.h"

#include <cstdio>

#include "core/log.h"
#include "runtime/hiscores.h"
#include "runtime/text_entities.h"

// The fetched text, copied, since the next hiscore call reuses its buffer;
// null after the message when the entry does not exist.
static const char *fetched(const char *text)
{
    // Names hold at most 256 characters and the other texts are built in a buffer of this same
    // size, so nothing is cut. The next fetch overwrites the copy.
    static char copy[HISCORE_LINE_SIZE];
    if (!text) {
        // Follows the more exact message the table lookup has already shown for the bad id or
        // entry.
        show_error_message("No returned name due to inaccurate hiscore table information");
        return nullptr;
    }
    snprintf(copy, sizeof copy, "%s", text);
    return copy;
}

static int spawn_centred_from(bool include_blanks, int tag, const char *text, int creator, int script, int insert_mode,
                              int flags, int x, int y, int dx, int dy, int start)
{
    if (!text) return -1;
    // Moves this function's own x and y, which the spawn below then uses.
    centre_text_offsets(text, flags, &x, &y, dx, dy);
    return spawn_text_entities(include_blanks, tag, text, creator, script, insert_mode, x, y, dx, dy, start, -1);
}

int spawn_hiscore_name_letters(bool include_blanks, int tag, int creator, int script, int insert_mode, int flags, int x,
                               int y, int dx, int dy, int start, int table, int entry)
{
    return spawn_centred_from(include_blanks, tag, fetched(get_hiscore_name(table, entry)), creator, script,
                              insert_mode, flags, x, y, dx, dy, start);
}

int spawn_hiscore_score_letters(bool include_blanks, int tag, int creator, int script, int insert_mode, int flags,
                                int x, int y, int dx, int dy, int start, int count, int table, int entry,
                                bool zero_fill)
{
    const char *text = fetched(get_hiscore_score_text(table, entry, zero_fill));
    // Must come before the centring, which is given the text.
    if (!text) return -1;
    int ignored_x = x, ignored_y = y;
    centre_text_offsets(text, flags, &ignored_x, &ignored_y, dx, dy);
    return spawn_text_entities(include_blanks, tag, text, creator, script, insert_mode, x, y, dx, dy, start, count);
}

int spawn_hiscore_line_letters(bool include_blanks, int tag, int creator, int script, int insert_mode, int flags, int x,
                               int y, int dx, int dy, int start, int table, int entry, bool zero_fill, bool name_first,
                               int gap)
{
    // The line getter holds gap within 0 to 256. Name "ANN", score 1500, score size 6, zero fill,
    // name first and gap 2 give "ANN  001500".
    return spawn_centred_from(include_blanks, tag, fetched(get_hiscore_line(table, entry, zero_fill, name_first, gap)),
                              creator, script, insert_mode, flags, x, y, dx, dy, start);
}

void update_hiscore_name_letters(int first_letter, int table, int entry)
{
    const char *text = fetched(get_hiscore_name(table, entry));
    // On a failed fetch the existing letters are left untouched.
    if (text) update_text_entities(first_letter, text);
}

void update_hiscore_score_letters(int first_letter, int table, int entry, bool zero_fill)
{
    // An entry of -1 fails here, though get_hiscore_score takes it as the last.
    const char *text = fetched(get_hiscore_score_text(table, entry, zero_fill));
    if (text) update_text_entities(first_letter, text);
}

void update_hiscore_line_letters(int first_letter, int table, int entry, bool zero_fill, bool name_first, int gap)
{
    const char *text = fetched(get_hiscore_line(table, entry, zero_fill, name_first, gap));
    if (text) update_text_entities(first_letter, text);
}
