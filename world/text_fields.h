// The records of the world's text files (tilemaps and tilesets) as tables of
// fields: each line of a table is one setting, in the order the writer puts
// them, giving its key, where its value lives in the record, its type and
// how its line is written. A reader finds every key anywhere in a line and
// takes the value right after it; one loop writes a record's lines from its
// table. A new setting is a new line of its table.
#pragma once
#include <cstddef>
#include <string>

#include "core/text_damage.h"
#include "world/parameters.h"

enum TextType {
    TEXT_INT,          // "%d"; the usual decimal reading, held to 32 bits
    TEXT_NAME,         // the rest of the line, cut to a name field
    TEXT_BYTE,         // one byte, "%d"
    TEXT_SPACED_BYTE,  // one byte, its number written after one blank more
    TEXT_TRUE_FALSE,   // one byte: "TRUE" when it is 1, else "FALSE"; read as 1
                       // when the rest of the line holds "TRUE"
    TEXT_STATISTIC,    // as TEXT_INT; the tile reader marks a tile whose
                       // statistic is not 0 as having statistics
    TEXT_DAMAGE_BITS,  // as TEXT_INT; a value above 0 is followed by a line of
                       // its bits as letters, for a person reading the file
    TEXT_LIST,         // the count of the record's list (0 while the array is
                       // not there), its lines written right after it; the
                       // record's reader takes them
};

struct TextField {
    const char *key;     // found anywhere in a line; the value follows it
    const char *indent;  // written before the key
    TextType type;
    size_t offset;     // of the field in the record
    size_t array;      // TEXT_LIST: offset of the list's array
    bool blank_after;  // a blank line follows the field's line
};

#define TEXT_FIELD(Record, key, indent, type, field)                                                                   \
    {                                                                                                                  \
        key, indent, type, offsetof(Record, field), 0, false                                                           \
    }
#define TEXT_FIELD_AT(Record, key, indent, type, field, index)                                                         \
    {                                                                                                                  \
        key, indent, type, offsetof(Record, field) + 4 * (index), 0, false                                             \
    }
#define TEXT_FIELD_BLANK_AFTER(Record, key, indent, type, field)                                                       \
    {                                                                                                                  \
        key, indent, type, offsetof(Record, field), 0, true                                                            \
    }
#define TEXT_LIST_FIELD(Record, key, indent, count, array_field)                                                       \
    {                                                                                                                  \
        key, indent, TEXT_LIST, offsetof(Record, count), offsetof(Record, array_field), false                          \
    }

#define TEXT_FIELD_COUNT(table) ((int)(sizeof(table) / sizeof((table)[0])))

// The usual decimal reading (leading blanks and a sign, stopping at the
// first character that is not a digit; 0 when there is none), held to 32 bits.
int read_text_number(const char *text);
// The same, *found set to whether the text starts with a number at all.
int read_text_number_found(const char *text, bool *found);

// The field's value taken from the line when its key stands in it; the
// value text (right after the key), or nullptr when the key is not there.
// A TEXT_LIST field is only found, never taken. *whole (when given) tells
// whether a number read whole within its field's values
// (describe_text_field_values); names and TRUE/FALSE take any text.
const char *read_text_field(const TextField &field, void *record, const char *line, bool *whole = nullptr);
const char *describe_text_field_values(const TextField &field);
// The same, a value that does not read whole noted as the field's bad
// value (core/text_damage.h). Inline, as readers call it for every field
// of every line.
void note_text_field_value(TextDamage *damage, const TextField &field, const char *line, const char *value);
inline const char *read_noted_text_field(TextDamage *damage, const TextField &field, void *record, const char *line)
{
    bool whole;
    const char *value = read_text_field(field, record, line, &whole);
    if (value && !whole) note_text_field_value(damage, field, line, value);
    return value;
}
// The count a TEXT_LIST field writes.
int count_text_list(const TextField &field, const void *record);

// The lines of every field of the table, in table order; a list's lines,
// written by append_list, follow its count line.
void append_text_fields(std::string *out, const void *record, const TextField *fields, int field_count,
                        void (*append_list)(std::string *out, const void *record));
void append_text_format(std::string *out, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Keys that more than one file reads and writes.
#define END_OF_FILE_KEY "#END OF FILE"
#define PARAMETER_LINE_KEY "#PARAMETER "
// The line that counts them, in the map's spawn points and the tileset's
// tiles alike.
#define PARAMETER_COUNT_KEY "#PARAMETERS = "

// "variable=list:value" (the text after PARAMETER_LINE_KEY), split at the first
// '=' and the first ':' after it into a parameter whose indexes are -1; a
// missing separator leaves the names after it empty. Every name is cut to
// its field.
void split_parameter_text(const char *text, Parameter *parameter);
// "<indent>#PARAMETER variable=list:value\n".
void append_parameter_line(std::string *out, const char *indent, const Parameter &parameter);
