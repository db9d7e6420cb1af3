// Reading and writing the settings of a world text file by their tables.
#include "world/text_fields.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/text_helpers.h"
#include "core/text_damage.h"

// Moves settings between text lines and records through TextField tables: read_text_field finds a
// key in a line and stores the value after it at the field's offset, and append_text_fields walks
// a table and prints from the same offsets. Records are handled as raw bytes, so a field's type
// must agree with the real width of the member at its offset. Output gathers in the caller's
// string, mostly through append_text_format. Parameter lines have no table; they have a splitter
// and a writer of their own.
int read_text_number_found(const char *text, bool *found)
{
    const char *end;
    long long value = parse_decimal(text, &end);
    *found = end != text;
    // Clamped rather than cast, which would wrap: 3000000000 gives 2147483647.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return (int)value;
}

// A text without a number and a plain "0" both give 0 here; read_text_number_found tells them
// apart.
int read_text_number(const char *text)
{
    bool found;
    return read_text_number_found(text, &found);
}

const char *read_text_field(const TextField &field, void *record, const char *line, bool *whole)
{
    const char *value = find_after(line, field.key);
    if (!value) return nullptr;
    char *at = (char *)record + field.offset;
    bool read_whole = true;
    switch (field.type) {
    case TEXT_INT:
    case TEXT_STATISTIC:
    case TEXT_DAMAGE_BITS: {
        int32_t number;
        read_whole = read_whole_number(value, INT32_MIN, INT32_MAX, &number);
        // Stored even when the number did not read whole: read_whole only reports it. Four bytes
        // are written, so the member must be 32 bits wide.
        memcpy(at, &number, 4);
        break;
    }
    case TEXT_NAME: copy_world_name(at, value); break;
    case TEXT_BYTE:
    case TEXT_SPACED_BYTE: {
        int number;
        read_whole = read_whole_number(value, 0, 255, &number);
        *(uint8_t *)at = (uint8_t)number;
        break;
    }
    // The search is case-sensitive, so a line must be upper-cased beforehand for "true" to count.
    case TEXT_TRUE_FALSE: *(uint8_t *)at = strstr(value, "TRUE") ? 1 : 0; break;
    case TEXT_LIST: {
        int count;
        // Parsed only to check it; the record's count is left untouched.
        read_whole = read_whole_number(value, 0, INT32_MAX, &count);
        break;
    }
    }
    if (whole) *whole = read_whole;
    return value;
}

void __attribute__((cold))
note_text_field_value(TextDamage *damage, const TextField &field, const char *line, const char *value)
{
    // Only the first damage is kept, and later bad values return before any text is built for
    // them.
    if (has_text_damage(*damage)) return;
    note_bad_value(damage, line, quote_text_key(field.key).c_str(), show_damaged_value(value).c_str(),
                   describe_text_field_values(field));
}

// The wording must follow the ranges read_text_field checks. Names and TRUE/FALSE always read
// whole, so read_noted_text_field never asks about them.
const char *describe_text_field_values(const TextField &field)
{
    switch (field.type) {
    case TEXT_BYTE:
    case TEXT_SPACED_BYTE: return "a number from 0 to 255";
    case TEXT_LIST: return COUNT_VALUES;
    default: return INT_VALUES;
    }
}

static int32_t get_int_field(const void *record, size_t offset)
{
    int32_t value;
    memcpy(&value, (const char *)record + offset, 4);
    return value;
}

// Only for TEXT_LIST fields, since others have no array offset. With a count of 5 but a null array
// the result is 0, so the count line promises no entries that cannot be written.
int count_text_list(const TextField &field, const void *record)
{
    void *array;
    memcpy(&array, (const char *)record + field.array, sizeof array);
    return array ? get_int_field(record, field.offset) : 0;
}

void append_text_format(std::string *out, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char buffer[512];
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    int length = vsnprintf(buffer, sizeof buffer, format, args);
    // A length of 511 still fits, as the terminator takes the last byte; 512 goes to the longer
    // buffer. A negative length, a formatting error, appends nothing.
    if (length >= 0 && (size_t)length < sizeof buffer) {
        out->append(buffer, (size_t)length);
    } else if (length > 0) {
        std::string longer((size_t)length + 1, '\0');
        vsnprintf(&longer[0], longer.size(), format, again);
        out->append(longer.data(), (size_t)length);
    }
    va_end(again);
    va_end(args);
}

// The damage types as letters: the k-th of 16 places holds 'A' + k when bit
// k is set.
static void append_damage_letters(std::string *out, int32_t bits)
{
    char letters[17];
    // Bits 5 give "A C" and thirteen blanks; bits from 16 up have no letter.
    for (int k = 0; k < 16; k++) letters[k] = (bits >> k & 1) ? (char)('A' + k) : ' ';
    letters[16] = '\0';
    append_text_format(out, "\\ %s\n", letters);
}

static void append_text_field(std::string *out, const TextField &field, const void *record)
{
    const char *at = (const char *)record + field.offset;
    *out += field.indent;
    *out += field.key;
    switch (field.type) {
    case TEXT_INT:
    case TEXT_STATISTIC:
    case TEXT_DAMAGE_BITS: append_text_format(out, "%d\n", get_int_field(record, field.offset)); break;
    case TEXT_NAME: append_text_format(out, "%s\n", at); break;
    case TEXT_BYTE: append_text_format(out, "%d\n", *(const uint8_t *)at); break;
    case TEXT_SPACED_BYTE: append_text_format(out, " %d\n", *(const uint8_t *)at); break;
    case TEXT_TRUE_FALSE: *out += *(const uint8_t *)at == 1 ? "TRUE\n" : "FALSE\n"; break;
    case TEXT_LIST: append_text_format(out, "%d\n", count_text_list(field, record)); break;
    }
    if (field.type == TEXT_DAMAGE_BITS && get_int_field(record, field.offset) > 0)
        append_damage_letters(out, get_int_field(record, field.offset));
}

void append_text_fields(std::string *out, const void *record, const TextField *fields, int field_count,
                        void (*append_list)(std::string *out, const void *record))
{
    for (int n = 0; n < field_count; n++) {
        append_text_field(out, fields[n], record);
        // Runs between the count line and any blank line. The callback gets the record but not the
        // field, so it cannot tell two lists of one table apart.
        if (fields[n].type == TEXT_LIST && append_list) append_list(out, record);
        if (fields[n].blank_after) *out += "\n";
    }
}

void split_parameter_text(const char *text, Parameter *parameter)
{
    // Clears every name first, so the early return below leaves the later ones empty.
    memset(parameter, 0, sizeof *parameter);
    parameter->variable = -1;
    parameter->value = -1;
    const char *equals = strchr(text, '=');
    size_t variable_length = equals ? (size_t)(equals - text) : strlen(text);
    snprintf(parameter->variable_name, WORLD_NAME_SIZE, "%.*s", (int)(variable_length < 63 ? variable_length : 63),
             text);
    if (!equals) return;
    // Searched only after the '=', so "a:b=c:d" splits into "a:b", "c" and "d".
    const char *colon = strchr(equals + 1, ':');
    // In "door=states:open" the '=' is at 4 and the ':' at 11, giving 11 - 4 - 1 = 6 characters,
    // "states".
    size_t list_length = colon ? (size_t)(colon - equals - 1) : strlen(equals + 1);
    snprintf(parameter->list_name, WORLD_NAME_SIZE, "%.*s", (int)(list_length < 63 ? list_length : 63), equals + 1);
    if (colon) copy_world_name(parameter->value_name, colon + 1);
}

// Both separators are written even around empty names: "door" alone becomes "door=:", which splits
// back into the same names.
void append_parameter_line(std::string *out, const char *indent, const Parameter &parameter)
{
    append_text_format(out, "%s" PARAMETER_LINE_KEY "%s=%s:%s\n", indent, parameter.variable_name, parameter.list_name,
                       parameter.value_name);
}
