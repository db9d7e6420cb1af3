// The damage rule of the source text files: the kinds, how a reader notes
// one, and the message that names a damaged file.
#include "core/text_damage.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_helpers.h"

// The kinds' texts: what the file says that was not read as it says, then
// how to mend the file. Each is the literal format of its typed note below,
// so that the compiler checks the note's arguments against it.
#define EMPTY_TEXT "it is empty: it may have lost all it held; give it its keys again"
// Where the message can be read again once its box is closed, as the
// editor's menu says it when it refuses the file.
#define DAMAGE_LOG_TEXT "This message is kept in logfile.txt of the working folder (build modes 1 and 2 write it)."
// A prepare writes no log: what it shows is all there is.
#define DAMAGE_PREPARE_TEXT "This message is on the prepare's standard error: a prepare writes no logfile.txt."
#define NO_KEYS_TEXT "it holds none of %s: it may not be %s"
// Takes the end key twice, once as what is missing and once as what to add, so a note must pass it
// twice.
#define NO_END_LINE_TEXT "it has no '%s' line: it may be cut short; if it is whole, add '%s' as its last line"
#define LINE_TOO_LONG_TEXT                                                                                             \
    "a line is longer than %d characters, and its end was not read: shorten the line to what it should hold"
#define NUL_BYTE_TEXT                                                                                                  \
    "a line holds a NUL byte, and what follows the byte was not read: remove the byte, and mend what the line lost"
#define UNKNOWN_LINE_TEXT "a line holds no key of %s: mend its key, or remove the line"
#define FOREIGN_KEY_TEXT "%s holds a '%s' line, a key of %s: move the line to its part of the file, or remove it"
// Its five arguments are the record, the end key, the key read by mistake, then the end key and
// the record again.
#define SECTION_READ_PAST_TEXT                                                                                         \
    "its %s section has no '%s' line and read a '%s' line as its own: add '%s' after its last %s"
#define BAD_VALUE_TEXT "its %s value '%s' is not %s: write the value as its field holds it"
#define RECORD_OUTSIDE_TEXT                                                                                            \
    "%s names %s %d, outside the %d that its '%s' line gives: mend the number or the count: that record's lines were " \
    "ignored"
#define RECORD_REPEATED_TEXT                                                                                           \
    "%s names %s %d a second time, and the lines after it fill that %s again: give each %s its own number"
#define RECORD_UNNUMBERED_TEXT                                                                                         \
    "%s sets a %s before any '%s' line, and that setting was ignored: put the line under the number of its %s"
#define COUNT_REPEATED_TEXT                                                                                            \
    "its '%s' line comes a second time, over the %s read before it: keep one '%s' line, with the count of all its %s"
#define SHAPE_AFTER_PLANE_TEXT                                                                                         \
    "its '%s' line comes after a plane that it shapes, with another value: keep one value for it, in the head above "  \
    "the planes"
#define LIST_SWALLOWED_TEXT                                                                                            \
    "its %s %d has a '%s' count of %d, and that list took a '%s' line as one of its %s: if the list is shorter, "      \
    "make that count the lines it has"
#define STRAY_LIST_LINE_TEXT "%s holds a '%s' line that no list takes: count it in its record's '%s' line, or remove it"
#define SHORT_PLANE_TEXT                                                                                               \
    "its %s plane ends after %zu of %zu %s: give the plane all its values, or mend the one that is no number"
#define MISSING_RECORDS_TEXT                                                                                           \
    "its %s section has %d of the %d %s that its '%s' line gives: if none is lost, make that count %d"
// The last placeholder takes a whole phrase that note_long_plane builds, since the wording changes
// with the number of values in a unit.
#define LONG_PLANE_TEXT                                                                                                \
    "its %s plane holds %zu values, %zu more than %s: remove the values that are too many, or mend the size lines "    \
    "that shape the plane"
#define SHORT_LIST_TEXT "it describes only %d of its %d %s: if none is lost, make its count %d"
#define MISSING_KEY_TEXT "%s has no '%s' line before its '%s' line: add the line, with its value"

// A line's start as a message shows it: its blanks and tabs before the text
// left out, bytes that are no text shown as '?', cut to a short length.
#define LINE_START_SIZE 40
// Works byte by byte: a character of two bytes in UTF-8 shows as two '?', and so does a tab inside
// the text as one. The size bounds the text without its dots, so 30 plain characters with a size
// of 24 give 24 of them and "...", 27 in all.
static std::string show_text_start(const char *line, size_t size)
{
    while (*line == ' ' || *line == '\t') line++;
    std::string start;
    for (; *line && start.size() < size; line++) {
        unsigned char c = (unsigned char)*line;
        start += c >= 32 && c < 127 ? (char)c : '?';
    }
    // Text is left here only when the size stopped the loop, so a text of exactly that size gets
    // no dots.
    if (*line) start += "...";
    return start;
}

static std::string make_line_start(const char *line) { return show_text_start(line, LINE_START_SIZE); }

#define VALUE_START_SIZE 24
std::string show_damaged_value(const char *value) { return show_text_start(value, VALUE_START_SIZE); }

// Strips from the end only, so "#TILE DATA = " becomes "#TILE DATA" and keeps the blank inside it.
// A key made of nothing but these characters gives an empty name.
std::string name_text_key(const char *key)
{
    std::string name = key;
    size_t end = name.size();
    while (end > 0 && strchr(" =:(", name[end - 1])) end--;
    name.resize(end);
    return name;
}

// Overwrites whatever fault is held. The rule that the first fault stays is kept by takes_note,
// which the notes ask beforehand; finish_text_damage calls this directly because it has to replace
// a fault already noted.
static void __attribute__((format(printf, 5, 6)))
set_text_damage(TextDamage *damage, int kind, int line_number, const char *line, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    damage->kind = kind;
    damage->fault = format_text_list(format, args);
    va_end(args);
    // Without a line the number is 0, which show_text_damage takes as the sign to name no line,
    // even if the caller passed a number.
    damage->line = line ? line_number : 0;
    damage->start = line ? make_line_start(line) : std::string();
}

// Whether a note is to be taken: only the first fault of a reading is. A
// line read after the file's end line was never the file's: what it holds
// is not noted, here and nowhere else, whichever part of a reader read it
// and whenever the note is made.
static bool takes_note(const TextDamage *damage, int line_number, const char *line)
{
    if (has_text_damage(*damage)) return false;
    return !(damage->end_line > 0 && line && line_number > damage->end_line);
}

// The kind is pasted into both DAMAGE_<kind> and <kind>_TEXT, so a new kind needs both names. The
// text reaches set_text_damage as a literal, which lets the compiler check the arguments. At least
// one argument must follow the line, and damage, line_number and line are evaluated more than
// once, so they must have no side effects.
#define note_kind(damage, kind, line_number, line, ...)                                                                \
    do {                                                                                                               \
        if (takes_note(damage, line_number, line))                                                                     \
            set_text_damage(damage, DAMAGE_##kind, line_number, line, kind##_TEXT, __VA_ARGS__);                       \
    } while (0)

void note_line_too_long(TextDamage *damage, const char *line, int longest)
{
    note_kind(damage, LINE_TOO_LONG, damage->lines_read, line, longest);
}

void note_nul_byte(TextDamage *damage, const char *line)
{
    // This text has no placeholder and so no argument to give note_kind; it goes through "%s"
    // instead, after the same takes_note test.
    if (takes_note(damage, damage->lines_read, line))
        set_text_damage(damage, DAMAGE_NUL_BYTE, damage->lines_read, line, "%s", NUL_BYTE_TEXT);
}

void note_unknown_line(TextDamage *damage, const char *line, const char *part)
{
    note_kind(damage, UNKNOWN_LINE, damage->lines_read, line, part);
}

void note_foreign_key(TextDamage *damage, int line_number, const char *line, const char *where, const char *key,
                      const char *owner)
{
    note_kind(damage, FOREIGN_KEY, line_number, line, where, key, owner);
}

void note_section_read_past(TextDamage *damage, int line_number, const char *line, const char *one, const char *end_key,
                            const char *key)
{
    // The order follows the text's placeholders. They are all strings, so the compiler's format
    // check would not catch two of them swapped.
    note_kind(damage, SECTION_READ_PAST, line_number, line, one, end_key, key, end_key, one);
}

void note_bad_value(TextDamage *damage, const char *line, const char *field, const char *value, const char *values)
{
    note_kind(damage, BAD_VALUE, damage->lines_read, line, field, value, values);
}

void note_record_outside(TextDamage *damage, const char *line, const char *where, const char *one, int number,
                         int count, const char *count_key)
{
    note_kind(damage, RECORD_OUTSIDE, damage->lines_read, line, where, one, number, count, count_key);
}

void note_record_repeated(TextDamage *damage, const char *line, const char *where, const char *one, int number)
{
    note_kind(damage, RECORD_REPEATED, damage->lines_read, line, where, one, number, one, one);
}

void note_record_unnumbered(TextDamage *damage, const char *line, const char *where, const char *one,
                            const char *number_key)
{
    note_kind(damage, RECORD_UNNUMBERED, damage->lines_read, line, where, one, number_key, one);
}

void note_count_repeated(TextDamage *damage, const char *line, const char *count_key, const char *what)
{
    note_kind(damage, COUNT_REPEATED, damage->lines_read, line, count_key, what, count_key, what);
}

void note_shape_after_plane(TextDamage *damage, const char *line, const char *key)
{
    note_kind(damage, SHAPE_AFTER_PLANE, damage->lines_read, line, key);
}

void note_list_swallowed(TextDamage *damage, const char *line, const char *one, int record, const char *list_key,
                         int lines, const char *swallowed_key, const char *list_what)
{
    note_kind(damage, LIST_SWALLOWED, damage->lines_read, line, one, record, list_key, lines, swallowed_key, list_what);
}

void note_stray_list_line(TextDamage *damage, const char *line, const char *where, const char *list_line_key,
                          const char *count_key)
{
    note_kind(damage, STRAY_LIST_LINE, damage->lines_read, line, where, list_line_key, count_key);
}

void note_short_plane(TextDamage *damage, int key_line_number, const char *key_line, const char *plane, size_t whole,
                      size_t units, const char *unit)
{
    note_kind(damage, SHORT_PLANE, key_line_number, key_line, plane, whole, units, unit);
}

void note_long_plane(TextDamage *damage, int line_number, const char *line, const char *plane, size_t values,
                     size_t units, size_t per_unit, const char *unit)
{
    // With 3 layers of 400 values the phrase is "the 1200 of its 3 layers"; with 300 cells of one
    // value it is "its 300 cells".
    std::string holds =
        per_unit == 1 ? "its " + std::to_string(units) + " " + unit
                      : "the " + std::to_string(units * per_unit) + " of its " + std::to_string(units) + " " + unit;
    size_t whole = units * per_unit;
    // The difference is unsigned, so values must not be below whole. For 1205 values against 1200
    // the message tells 5 more.
    note_kind(damage, LONG_PLANE, line_number, line, plane, values, values - whole, holds.c_str());
}

void note_missing_records(TextDamage *damage, const RecordNumbers &numbers, const char *one, int found, int count,
                          const char *what, const char *count_key)
{
    // The fault is shown at the count's line, read earlier, and not at the last line read. This
    // also lets the note be made after the end line was read: the count's number lies before it.
    // Without a count line the message names no line.
    const char *line = numbers.count_line ? numbers.count_text.c_str() : nullptr;
    // found is passed twice, as what the section has and as the count to write: 7 records of 9
    // give "has 7 of the 9" and "make that count 7".
    note_kind(damage, MISSING_RECORDS, numbers.count_line, line, one, found, count, what, count_key, found);
}

void note_short_list(TextDamage *damage, const char *line, int found, int count, const char *what)
{
    // A nullptr line, given when the text ran out, makes the message name no line although
    // lines_read is passed.
    note_kind(damage, SHORT_LIST, damage->lines_read, line, found, count, what, found);
}

void note_missing_key(TextDamage *damage, const char *line, const char *part, const char *key, const char *end_key)
{
    note_kind(damage, MISSING_KEY, damage->lines_read, line, part, key, end_key);
}

bool finish_text_damage(TextDamage *damage, bool keyed, const char *no_keys_what, const char *no_keys_mend,
                        const char *end_key)
{
    // A file of no text at all (no byte, or only blank lines) is empty;
    // one without any of its keys is not such a file at all, whatever its
    // lines held; a file without its end line whose last line holds no
    // key or a value cut short was cut in that line.
    bool cut_line =
        (damage->kind == DAMAGE_UNKNOWN_LINE || damage->kind == DAMAGE_BAD_VALUE) && damage->line == damage->lines_read;
    // The first two cases replace any fault already noted, and they come before the end line's
    // case because a file with no keys would mostly lack its end line too. The third replaces only
    // a fault in the last line, so an earlier one is still told.
    if (!keyed && !damage->text_met) set_text_damage(damage, DAMAGE_EMPTY, 0, nullptr, "%s", EMPTY_TEXT);
    else if (!keyed) set_text_damage(damage, DAMAGE_NO_KEYS, 0, nullptr, NO_KEYS_TEXT, no_keys_what, no_keys_mend);
    else if (!has_end_line(*damage) && (!has_text_damage(*damage) || cut_line))
        set_text_damage(damage, DAMAGE_NO_END_LINE, 0, nullptr, NO_END_LINE_TEXT, end_key, end_key);
    return has_text_damage(*damage);
}

void show_text_damage(const TextDamage &damage, const char *what, const char *path)
{
    std::string where;
    if (damage.line > 0) where = " (its line " + std::to_string(damage.line) + ": '" + damage.start + "')";
    // The kind leaves out the path, so two damaged files with the same what share one kind, and
    // the message shown once for a kind covers both. The text below names the path.
    std::string kind = std::string(what) + " is damaged";
    // The fault already holds its mend after a colon, so the line's number and start follow the
    // mend, and the full stop comes after both.
    std::string text = std::string(what) + " '" + path + "' is damaged: " + damage.fault + where +
                       ". It was read as far as it goes, and its file is left as it is. " +
                       (prepare_run ? DAMAGE_PREPARE_TEXT : DAMAGE_LOG_TEXT);
    // The box closes, and the editor's menu later refuses the file: the log
    // is where the fault and its line can be read again.
    show_logged_error_message_of_kind(kind.c_str(), text.c_str());
}

void log_packed_file_kept(const char *packed_file, const char *what, const char *name)
{
    show_error_format_unless_reported(
        true,
        "%s was left as it was: the %s '%s' was not read whole from its file, and packed it would lose what the file lost.",
        packed_file, what, name);
}

bool is_blank_text_line(const char *line)
{
    // A carriage return is blank because a reader using keep_returns leaves it in the line. A line
    // feed would count as text. An empty line is blank.
    for (; *line; line++)
        if (*line != ' ' && *line != '\t' && *line != '\r') return false;
    return true;
}

// The value is written even when the answer is false, and the callers go on with it: "12abc" gives
// 12 and false, a text without digits gives 0 and false. "12 #KEY" gives 12 and true.
bool read_whole_number(const char *text, long long min, long long max, int *value)
{
    const char *end;
    long long number = parse_decimal(text, &end);
    *value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : (int)number;
    // The range is tested on the number before it was held to 32 bits. "5000000000" stores
    // INT_MAX, yet fails a max of INT_MAX instead of passing as that number.
    if (end == text || number < min || number > max) return false;
    while (*end == ' ' || *end == '\t' || *end == '\r') end++;
    return *end == '\0' || *end == '#';
}

std::string quote_text_key(const char *key) { return "'" + name_text_key(key) + "'"; }

int read_noted_number(TextDamage *damage, const char *line, const char *key, const char *value, long long min,
                      long long max, const char *values)
{
    int number;
    // The read stands first in the condition because it sets number, which is returned in every
    // case. Once a fault is held, only the building of the message's strings is passed over.
    if (!read_whole_number(value, min, max, &number) && !has_text_damage(*damage))
        note_bad_value(damage, line, quote_text_key(key).c_str(), show_damaged_value(value).c_str(), values);
    return number;
}

// Must run before any other use of the numbers, as the struct's plain ints have no initial value.
// Run again, it drops all marks of the earlier count.
void start_record_numbers(RecordNumbers *numbers, int count, int kept, const TextDamage &damage, const char *count_line)
{
    numbers->count_line = count_line ? damage.lines_read : 0;
    numbers->count_text = count_line ? count_line : "";
    numbers->count = count;
    // Only the kept records get a mark, and a negative kept gives none. count stays as the file
    // gave it: with count 500 and kept 256, numbers up to 499 lie inside the count, but only 0 to
    // 255 are tracked.
    numbers->numbered.assign((size_t)(kept > 0 ? kept : 0), false);
    numbers->numbered_count = 0;
}

int read_record_number(TextDamage *damage, RecordNumbers *numbers, const RecordPart &part, const char *line,
                       const char *value)
{
    int number;
    // The full int range is allowed here, so that a number such as -1 is told as a record outside
    // the count and not as a bad value.
    bool whole = read_whole_number(value, INT_MIN, INT_MAX, &number);
    // The sign is tested before the cast, which would turn a negative number into a huge index.
    bool kept = number >= 0 && (size_t)number < numbers->numbered.size();
    // With a fault already held no other is looked for, but the marking below still runs, so
    // numbered_count stays right for the rest of the reading.
    if (has_text_damage(*damage)) {
    } else if (!whole) {
        note_bad_value(damage, line, quote_text_key(part.number_key).c_str(), show_damaged_value(value).c_str(),
                       INT_VALUES);
    } else if (number < 0 || number >= numbers->count) {
        // Numbers count from 0, so a count of 5 takes 0 to 4.
        note_record_outside(damage, line, part.where, part.one, number, numbers->count,
                            name_text_key(part.count_key).c_str());
    } else if (kept && numbers->numbered[(size_t)number]) {
        // Repeats are found among the kept records only; a second 300 with 256 kept is not noted,
        // as it has no mark.
        note_record_repeated(damage, line, part.where, part.one, number);
    }
    // Marked after the repeat test, or each record would look repeated at its first line. A number
    // that did not read whole marks too: "7x" marks record 7. A repeat leaves numbered_count as it
    // is, so that counts different records.
    if (kept && !numbers->numbered[(size_t)number]) {
        numbers->numbered[(size_t)number] = true;
        numbers->numbered_count++;
    }
    return number;
}

void check_unkeyed_line(TextDamage *damage, const char *line, const char *part, const char *key, const char *owner)
{
    // Blank lines are allowed anywhere and pass without a note. The test for a held fault comes
    // first and spares the scan of the line.
    if (has_text_damage(*damage) || is_blank_text_line(line)) return;
    if (key) note_foreign_key(damage, damage->lines_read, line, part, name_text_key(key).c_str(), owner);
    else note_unknown_line(damage, line, part);
}

bool check_end_line(TextDamage *damage, const char *line, const char *end_key)
{
    // The key is found anywhere in the line, not only at its start.
    if (!strstr(line, end_key)) return false;
    // The line must have been counted already, so this is called after it is read. Later lines
    // with the key also give true but do not move the end, or the lines between would become the
    // file's again.
    if (damage->end_line == 0) damage->end_line = damage->lines_read;
    return true;
}

// A line read: counted, and noted when it was cut short.
static void count_read_line(TextDamage *damage, const char *line, int size, bool cut, bool nul_cut)
{
    // Counted before the notes below, which take lines_read as the number of this line; the first
    // line is thus 1.
    damage->lines_read++;
    // A line cut by a NUL byte counts as text even if only blanks stand before the byte, so such a
    // file is not told as empty.
    if (!damage->text_met) damage->text_met = nul_cut || !is_blank_text_line(line);
    // The longest line is one less than the buffer's size, which leaves room for the terminating
    // NUL. A line both too long and cut by a NUL byte is told as too long, since the first note is
    // the one kept.
    if (cut) note_line_too_long(damage, line, size - 1);
    if (nul_cut) note_nul_byte(damage, line);
}

bool read_noted_file_line(FILE *file, char *line, int size, TextDamage *damage, bool keep_returns)
{
    // The source lasts for this one call; the place reached in the text stays with the FILE, so
    // the next call goes on from there.
    TextSource source = {file, nullptr};
    return read_noted_text_line(&source, line, size, damage, keep_returns);
}

bool read_noted_text_line(TextSource *source, char *line, int size, TextDamage *damage, bool keep_returns)
{
    bool cut, nul_cut;
    if (!read_source_line(source, line, size, &cut, &nul_cut)) return false;
    // Cut before it is counted and noted, so that a message shows the line as the reader gets it,
    // without a '?' for its carriage return.
    if (!keep_returns) cut_at_line_end(line);
    count_read_line(damage, line, size, cut, nul_cut);
    return true;
}

// The caller passes line_begins as true for the first part alone: a line read in three parts then
// counts once, and a note on any of them names the same line number. No part is noted as too long,
// since the next call takes up the rest.
int read_noted_line_part(TextSource *source, char *part, int size, TextDamage *damage, bool line_begins, bool *ended)
{
    int length = read_source_line_part(source, part, size, ended);
    // Returned before the count, so reaching the text's end adds no line.
    if (length < 0) return -1;
    if (line_begins) damage->lines_read++;
    if (end_line_at_nul(source, part, length, ended)) note_nul_byte(damage, part);
    return length;
}

// Only finds the end and computes no value, so a number too large for a double passes as well.
// "-1.5e3 x" gives the place of " x"; what follows the number is left for the caller to judge.
const char *skip_decimal_fraction(const char *text)
{
    const char *at = text;
    while (*at == ' ' || *at == '\t') at++;
    if (*at == '-' || *at == '+') at++;
    // Digits on both sides of the point are counted together, so "5." and ".5" are taken, while
    // "." and a lone sign give nullptr.
    int digits = 0;
    for (; *at >= '0' && *at <= '9'; at++) digits++;
    if (*at == '.')
        for (at++; *at >= '0' && *at <= '9'; at++) digits++;
    if (digits == 0) return nullptr;
    // An 'e' right after the digits must lead to an exponent with a digit: "1e" and "1e+" give
    // nullptr and do not fall back to the 1.
    if (*at == 'e' || *at == 'E') {
        at++;
        if (*at == '-' || *at == '+') at++;
        if (*at < '0' || *at > '9') return nullptr;
        while (*at >= '0' && *at <= '9') at++;
    }
    return at;
}
