// The damage rule of the project's source text files (maps, tilesets,
// paths, settings, prefabs, texts, frame lists, datatables, word lists).
// Their readers read every line as the format reads it; beside that, each
// notes what a reading dropped, bent or misplaced of what the file holds:
// signs that the file lost or bent something. Such a file is read as far as
// it goes, marked damaged and named once; where the editor writes its
// format it is never written over, so the one copy of what it held is kept.
// A prepare fails on it.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The kinds of damage, each with its text and how to mend the file
// (core/text_damage.cpp).
enum TextDamageKind {
    DAMAGE_EMPTY,              // no text at all: no byte, or only blank lines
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
    DAMAGE_LONG_PLANE,         // values past a plane's last cell
    DAMAGE_SHORT_LIST,         // a list that ends before the count of its first line
    DAMAGE_MISSING_KEY,        // a key a part must hold is not there when the part ends
};

// What one reading of a file met. The first fault met is told, as the one
// that explains those after it, with two exceptions settled when reading
// ends (finish_text_damage): a file that holds none of its keys is told as
// that, and a last line that holds no key or a value cut short, in a file
// without its end line, is told as the file being cut short.
struct TextDamage {
    int kind = -1;          // a TextDamageKind; -1 while nothing is wrong
    std::string fault;      // the kind's text, filled in
    int line = 0;           // the line at fault, counted from 1; 0 for none
    std::string start;      // that line's start, as the message shows it
    int lines_read = 0;     // lines the reading has read so far
    int end_line = 0;       // the line that ends the file (check_end_line); 0 for none
    bool text_met = false;  // a line of more than blanks was read
};
inline bool has_end_line(const TextDamage &damage) { return damage.end_line > 0; }

// One note per kind, its arguments typed. Each keeps only the first fault
// of a reading. line is the line at fault, noted as the reading's last line
// read (damage->lines_read); the notes that take a line_number name a line
// read earlier. Once the file's end line was read (check_end_line), the
// lines after it are not the file's, and a note of one of them is dropped:
// that is decided in the notes alone, never by their callers. Names
// of parts, records and keys are given as the message shows them ("its
// tile data", "zone", "#ZONE DATA").
void note_line_too_long(TextDamage *damage, const char *line, int longest);
void note_nul_byte(TextDamage *damage, const char *line);
// A line holding no key of part ("its head", "its tile data").
void note_unknown_line(TextDamage *damage, const char *line, const char *part);
// where holds a key of owner's part.
void note_foreign_key(TextDamage *damage, int line_number, const char *line, const char *where, const char *key,
                      const char *owner);
// The section of record one has no end_key line and read key's line.
void note_section_read_past(TextDamage *damage, int line_number, const char *line, const char *one, const char *end_key,
                            const char *key);
// field's value is not one of values ("a whole number", ...); field is
// named as the message shows it, quotes included.
void note_bad_value(TextDamage *damage, const char *line, const char *field, const char *value, const char *values);
void note_record_outside(TextDamage *damage, const char *line, const char *where, const char *one, int number,
                         int count, const char *count_key);
void note_record_repeated(TextDamage *damage, const char *line, const char *where, const char *one, int number);
void note_record_unnumbered(TextDamage *damage, const char *line, const char *where, const char *one,
                            const char *number_key);
void note_count_repeated(TextDamage *damage, const char *line, const char *count_key, const char *what);
void note_shape_after_plane(TextDamage *damage, const char *line, const char *key);
void note_list_swallowed(TextDamage *damage, const char *line, const char *one, int record, const char *list_key,
                         int lines, const char *swallowed_key, const char *list_what);
void note_stray_list_line(TextDamage *damage, const char *line, const char *where, const char *list_line_key,
                          const char *count_key);
// A plane that ends before its last cell, named at the line of its key.
void note_short_plane(TextDamage *damage, int key_line_number, const char *key_line, const char *plane, size_t whole,
                      size_t units, const char *unit);
// A plane given values past its last cell, named at the line of the first
// of them: values against the units (cells, layers) of per_unit values.
void note_long_plane(TextDamage *damage, int line_number, const char *line, const char *plane, size_t values,
                     size_t units, size_t per_unit, const char *unit);
struct RecordNumbers;
// Fewer records than a count, named at the line of the count's key.
void note_missing_records(TextDamage *damage, const RecordNumbers &numbers, const char *one, int found, int count,
                          const char *what, const char *count_key);
// A file that counts its lines of what on its first line and gives found of
// count: line is the line where the reading stopped, nullptr at the end.
void note_short_list(TextDamage *damage, const char *line, int found, int count, const char *what);

// part ended without a key it must hold (key as the message names it,
// "#HI-SCORE TABLE TYPE"), at line, the one holding end_key ("#ENTRIES").
void note_missing_key(TextDamage *damage, const char *line, const char *part, const char *key, const char *end_key);

// Whether a fault was noted already: checks that only name a fault can be
// passed over once one is.
inline bool has_text_damage(const TextDamage &damage) { return damage.kind >= 0; }

// Settles the fault at the reading's end: keyed is whether any of the
// file's keys was read, and no_keys_what and no_keys_mend name them and
// what the file may be; a format with keys read with none is empty when it
// holds no text at all (no byte, or only blank lines). False when the
// file is whole. A format without keys or end line has nothing to settle:
// an empty one is whole, and has_text_damage tells what its lines met.
// end_key is the format's end line ("#END OF FILE").
bool finish_text_damage(TextDamage *damage, bool keyed, const char *no_keys_what, const char *no_keys_mend,
                        const char *end_key);
// "<What> '<path>' is damaged: <fault>: <mend> (its line N: '<start>'). It
// was read as far as it goes, and its file is left as it is.", then where
// the message can be read again; always written to the log, and shown
// once for its kind.
// In a prepare that place is its standard error, as arcade_prepare shows
// its messages there and writes no log.
void show_text_damage(const TextDamage &damage, const char *what, const char *path);

// At the editor's exit, with a file read damaged: the packed file is left as
// it was, since packed from what was read it would lose what the file lost.
// The file had its box at load, so this only goes to the log.
void log_packed_file_kept(const char *packed_file, const char *what, const char *name);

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

// --- the checks every reader makes ------------------------------------------

// What a number may be, as the bad value note names it.
#define INT_VALUES "a number from -2147483648 to 2147483647"
#define COUNT_VALUES "a count from 0 to 2147483647"

// A key as a message quotes it: "'#TILE DATA'" for "#TILE DATA = ".
std::string quote_text_key(const char *key);

// The number of key's line (value: the text right after the key), as the
// usual decimal reading gives it, held to 32 bits; a value that does not
// read whole within min..max is noted as key's bad value, values naming
// what it may be (INT_VALUES, COUNT_VALUES).
int read_noted_number(TextDamage *damage, const char *line, const char *key, const char *value, long long min,
                      long long max, const char *values);

// A counted part of a file, as the damage names its records: "its zone
// section" names "zone" 5 on a "#ZONE NUMBER = " line, outside the count of
// its "#ZONE DATA = " line.
struct RecordPart {
    const char *where;       // the part that holds the records
    const char *one;         // one record
    const char *number_key;  // the key of the line that numbers a record
    const char *count_key;   // the key of the line that counts them
};
// The records a part's count line gave, and those numbered since.
struct RecordNumbers {
    int count;                   // what the count line gave
    std::vector<bool> numbered;  // of the records the reader keeps
    int numbered_count;          // of those, the records numbered
    int count_line;              // the count's line; 0 for none
    std::string count_text;      // that line
};
// kept: how many of count the reader keeps (count, or its limit).
// count_line: the line that gave the count, read last in damage (nullptr
// when no line gave it).
void start_record_numbers(RecordNumbers *numbers, int count, int kept, const TextDamage &damage,
                          const char *count_line);
// A numbering line's number (value: the text right after the part's
// number key), as the usual decimal reading gives it. Noted when it does
// not read whole, lies outside the count, or names a record a second time;
// the record is marked numbered when it is one of those kept.
int read_record_number(TextDamage *damage, RecordNumbers *numbers, const RecordPart &part, const char *line,
                       const char *value);

// A line that holds no key of part (as the message names it, "its head"):
// nothing when it is blank; a key of another part of the file (key as the
// file holds it, owner naming its part) is noted as that, any other line
// as holding no key. key is nullptr when the line holds no key at all.
void check_unkeyed_line(TextDamage *damage, const char *line, const char *part, const char *key, const char *owner);

// Whether the line holds the format's end key; the first such line is the
// file's end line (damage->end_line), after which nothing is the file's.
bool check_end_line(TextDamage *damage, const char *line, const char *end_key);

struct TextSource;
// The next line of a source (at most size - 1 characters, cut at its first
// carriage return or line feed, or only at its line feed with
// keep_returns), counted in damage, and noted when it is longer than the
// reader takes or cut by a NUL byte. False at the text's end.
bool read_noted_text_line(TextSource *source, char *line, int size, TextDamage *damage, bool keep_returns = false);
// The same for a file the reader opened itself.
bool read_noted_file_line(FILE *file, char *line, int size, TextDamage *damage, bool keep_returns = false);
// A line of no length limit read in parts (read_source_line_part): the
// line is counted at its first part (line_begins). A NUL byte ends the
// line (end_line_at_nul): the rest of it is read away, noted when the NUL
// cut text off it, and *ended set. The part's length in bytes; -1 at the
// text's end.
int read_noted_line_part(TextSource *source, char *part, int size, TextDamage *damage, bool line_begins, bool *ended);

// Where a decimal fraction that starts the text (after blanks and tabs)
// ends: a sign, digits with at most one decimal point, at least one digit,
// and an exponent; nullptr when the text does not start with one.
const char *skip_decimal_fraction(const char *text);
