// The damage rule of the map and tileset text files. Their readers read
// every line as the format reads it; beside that, each notes what a reading
// dropped, bent or misplaced of what the file holds: signs that the file
// lost or bent something. Such a file is read as far as it goes, marked
// damaged and named once, and is never written over, so the one copy of
// what it held is kept.
#pragma once
#include <cstdio>
#include <string>

// The kinds of damage, each with its text and how to mend the file
// (TEXT_DAMAGE_KINDS).
enum TextDamageKind {
    DAMAGE_NO_KEYS,            // none of the file's keys: not such a file at all
    DAMAGE_NO_END_LINE,        // cut short, or the end line lost
    DAMAGE_LINE_TOO_LONG,      // a line longer than the reader takes
    DAMAGE_NUL_BYTE,           // a line cut by a NUL byte
    DAMAGE_UNKNOWN_LINE,       // a line holding no key of its part of the file
    DAMAGE_FOREIGN_KEY,        // a key of another part of the file
    DAMAGE_SECTION_READ_PAST,  // a section without its end key read another part
    DAMAGE_BAD_VALUE,          // a value that does not read whole as its field
    DAMAGE_RECORD_OUTSIDE,     // a record number outside the count
    DAMAGE_RECORD_REPEATED,    // a record numbered a second time
    DAMAGE_RECORD_UNNUMBERED,  // a record's setting before any numbering line
    DAMAGE_COUNT_REPEATED,     // a count key a second time
    DAMAGE_SHAPE_AFTER_PLANE,  // a size or mode line changed after its plane
    DAMAGE_LIST_SWALLOWED,     // a list took a key line as one of its lines
    DAMAGE_STRAY_LIST_LINE,    // a list line that no list takes
    DAMAGE_SHORT_PLANE,        // a plane that ends before its last cell
    DAMAGE_MISSING_RECORDS,    // fewer records than a section's count
    DAMAGE_KIND_COUNT
};

// What one reading of a file met. The first fault met is told, as the one
// that explains those after it, with two exceptions settled when reading
// ends (finish_text_damage): a file that holds none of its keys is told as
// that, and a last line that holds no key or a value cut short, in a file
// without its end line, is told as the file being cut short.
struct TextDamage {
    int kind;           // a TextDamageKind; -1 while nothing is wrong
    std::string fault;  // the kind's text, filled in
    int line;           // the line at fault, counted from 1; 0 for none
    std::string start;  // that line's start, as the message shows it
    int lines_read;     // lines the reading has read so far
    bool end_met;       // a line holding "#END OF FILE" was read as the file's own
};
void start_text_damage(TextDamage *damage);
// Notes a fault of the kind, its text filled from the arguments as the
// kind's format says; line is the line at fault (nullptr for none, which
// names no line). Only the first is kept.
void note_text_damage(TextDamage *damage, TextDamageKind kind, const char *line, ...);
// The same for a line read earlier, of that number.
void note_text_damage_at(TextDamage *damage, TextDamageKind kind, int line_number, const char *line, ...);
// Whether a fault was noted already: checks that only name a fault can be
// passed over once one is.
inline bool has_text_damage(const TextDamage &damage) { return damage.kind >= 0; }

// Settles the fault at the reading's end: keyed is whether any of the
// file's keys was read, and no_keys_what and no_keys_mend name them and
// what the file may be. False when the file is whole.
bool finish_text_damage(TextDamage *damage, bool keyed, const char *no_keys_what, const char *no_keys_mend);
// "<What> '<path>' is damaged: <fault>: <mend> (its line N: '<start>'). It
// was read as far as it goes, and its file is left as it is.", always
// written to the log, and shown once for its kind.
void show_text_damage(const TextDamage &damage, const char *what, const char *path);

// At the editor's exit, with a file read damaged: the packed file is left as
// it was, since packed from what was read it would lose what the file lost.
// The file had its box at load, so this only goes to the log.
void log_packed_file_kept(const char *packed_file, const char *what, const char *name);

// A line as the world text readers read it: at most size - 1 characters,
// cut at its first carriage return or line feed; *cut when its end did not
// fit, *nul_cut when a NUL byte cut text off it. False at the file's end.
bool read_world_text_line(FILE *file, char *line, int size, bool *cut, bool *nul_cut);
// Only blanks, tabs and a carriage return.
bool is_blank_text_line(const char *line);
// A key as a message names it: without the " = " (or ": ", " (") its value
// follows.
std::string name_text_key(const char *key);
// A value as a message shows it: its start, bytes that are no text as '?'.
std::string show_damaged_value(const char *value);
// The usual decimal reading (blanks, a sign, digits) in one pass, as the
// readers make it for every number of a file: the number, held far past 32
// bits, and where it ends (text itself when there is no digit).
inline long long parse_decimal(const char *text, const char **end)
{
    const char *at = text;
    while (*at == ' ' || (*at >= '\t' && *at <= '\r')) at++;
    bool negative = *at == '-';
    if (*at == '-' || *at == '+') at++;
    const char *digits = at;
    unsigned long long magnitude = 0;
    for (; *at >= '0' && *at <= '9'; at++)
        if (magnitude < 100000000000000ULL) magnitude = magnitude * 10 + (unsigned long long)(*at - '0');
    *end = at == digits ? text : at;
    return negative ? -(long long)magnitude : (long long)magnitude;
}
// Reads a whole number: digits after optional blanks and a sign, within
// min..max, followed by nothing but blanks or another key ('#'). The value
// is what the usual decimal reading gives, held to 32 bits.
bool read_whole_number(const char *text, long long min, long long max, int *value);
