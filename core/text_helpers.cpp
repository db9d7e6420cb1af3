/*
 * Edits and searches NUL-terminated text, builds formatted and escaped strings, and keeps three
 * stateful tools: a comma-separated writer, a matching reader and a sorted folder listing. The
 * writer gathers values in one static line and puts it out when the next value no longer fits or
 * the caller ends the line. The reader holds one line and a position in it, and refills when the
 * line is used up. Neither remembers which FILE it served, so the reset calls belong between
 * unrelated files. find_first_file loads and sorts a whole listing, which find_next_file then
 * hands out name by name.
 */
#include "core/text_helpers.h"
#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

// The result points into text itself, just behind the first match: "size=12" with key "size="
// gives "12". An empty key matches at once and gives text back.
char *find_after(char *text, const char *key)
{
    if (text == nullptr || key == nullptr) return nullptr;
    char *found = strstr(text, key);
    return found ? found + strlen(key) : nullptr;
}

// The cast selects the char * overload, which only reads, so constant text stays untouched and the
// call does not recurse.
const char *find_after(const char *text, const char *key) { return find_after((char *)text, key); }

void cut_at_line_end(char *text)
{
    if (text == nullptr) return;
    // Without a line end strcspn gives the full length, so the write lands on the existing
    // terminator and changes nothing.
    text[strcspn(text, "\r\n")] = '\0';
}

bool is_whitespace_char(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool is_digit_char(char c) { return c >= '0' && c <= '9'; }

// The tail is cut before the front is measured, so text of blanks alone has length 0 by then and
// start stays 0.
void trim_whitespace(char *text)
{
    if (text == nullptr) return;
    int length = (int)strlen(text);
    while (length > 0 && is_whitespace_char(text[length - 1])) length--;
    text[length] = '\0';
    int start = 0;
    while (start < length && is_whitespace_char(text[start])) start++;
    // The extra 1 carries the terminator along, and the ranges overlap, hence memmove. For "  ab "
    // the length is 4 and start is 2, so 3 bytes move.
    if (start > 0) memmove(text, text + start, length - start + 1);
}

// A test of characters, not of form: signs and points may stand anywhere once the text has two
// characters, so "-5" and "1-2" pass while a lone "-" fails. Empty text passes, as no character
// speaks against it.
bool is_number_text(const char *text)
{
    if (text == nullptr) return false;
    size_t length = strlen(text);
    for (size_t i = 0; i < length; i++) {
        char c = text[i];
        if (is_digit_char(c)) continue;
        if (length >= 2 && (c == '-' || c == '.' || c == '!')) continue;
        return false;
    }
    return true;
}

// A start behind the end finds nothing, and the terminator itself is never matched.
int find_char_from(const char *text, char c, int start)
{
    if (text == nullptr || start < 0) return -1;
    int length = (int)strlen(text);
    for (int i = start; i < length; i++)
        if (text[i] == c) return i;
    return -1;
}

int find_text_from(const char *text, const char *pattern, int start)
{
    if (text == nullptr || pattern == nullptr || start < 0) return -1;
    // A start equal to the length is still allowed; only an empty pattern matches there.
    if (start > (int)strlen(text)) return -1;
    const char *found = strstr(text + start, pattern);
    return found ? (int)(found - text) : -1;
}

// Stops where the shorter text ends, so "AB" and "ABC" count as equal. Bytes compare as unsigned,
// which puts 0x80 and above after ASCII. Both pointers must be valid.
int compare_text_prefix(const char *a, const char *b)
{
    for (int i = 0; a[i] != '\0' && b[i] != '\0'; i++) {
        if ((unsigned char)a[i] > (unsigned char)b[i]) return 1;
        if ((unsigned char)a[i] < (unsigned char)b[i]) return -1;
    }
    return 0;
}

void replace_char(char *text, char old_char, char new_char)
{
    if (text == nullptr) return;
    for (; *text; text++)
        if (*text == old_char) *text = new_char;
}

void replace_all_in_place(char *text, const char *pattern, const char *replacement)
{
    if (text == nullptr || pattern == nullptr || replacement == nullptr) return;
    size_t pattern_length = strlen(pattern);
    size_t replacement_length = strlen(replacement);
    // An empty pattern, or a replacement holding the pattern, would never end.
    if (pattern_length == 0 || strstr(replacement, pattern) != nullptr) return;
    char *found;
    // Each pass searches from the beginning again, so a match formed by an earlier replacement is
    // replaced too: "aabb" with "ab" replaced by "" becomes "ab", then "".
    while ((found = strstr(text, pattern)) != nullptr) {
        size_t length = strlen(text);
        // Tests the length the text would have, leaving a byte for the terminator. At length 510,
        // swapping 1 character for 3 gives 512 and stops; replacements already made stay.
        if (length - pattern_length + replacement_length >= REPLACE_TEXT_LIMIT) return;
        // Moves the tail and its terminator before the replacement is written over the gap. In
        // "a%b" with "%" becoming "xx", 2 bytes move from offset 2 to offset 3.
        memmove(found + replacement_length, found + pattern_length, length - (found - text) - pattern_length + 1);
        memcpy(found, replacement, replacement_length);
    }
}

// The result lives in one static buffer, so it must be used or copied before the next call. 7 at
// width 3 with zeros gives "007".
const char *format_padded_int(int value, int width, bool zeros)
{
    static char buffer[PADDED_INT_SIZE];
    char digits[16];
    snprintf(digits, sizeof digits, "%i", value);
    int length = (int)strlen(digits);
    int pad = width - length;
    // Keeps padding, digits and terminator within the buffer: one digit allows at most 62 pad
    // characters. A number wider than width gets no padding and is not cut.
    if (pad > PADDED_INT_SIZE - 1 - length) pad = PADDED_INT_SIZE - 1 - length;
    if (pad < 0) pad = 0;
    memset(buffer, zeros ? '0' : ' ', pad);
    memcpy(buffer + pad, digits, length + 1);
    return buffer;
}

std::string format_text_list(const char *format, va_list args)
{
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy, made beforehand.
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    std::string text;
    if (length > 0) {
        // The string keeps room for its terminator, which vsnprintf writes.
        text.resize((size_t)length);
        vsnprintf(&text[0], (size_t)length + 1, format, again);
    }
    va_end(again);
    return text;
}

std::string escape_bytes(const char *text, bool (*needs_escape)(unsigned char c))
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    if (!text) return out;
    // Unsigned bytes keep the shift below within 0 to 15; a signed 0xEF could give a negative
    // index into HEX.
    for (const unsigned char *c = (const unsigned char *)text; *c; c++) {
        if (!needs_escape(*c)) {
            out += (char)*c;
            continue;
        }
        out += "\\x";
        out += HEX[*c >> 4];
        out += HEX[*c & 15];
    }
    return out;
}

// Works byte by byte, so a character of several bytes is escaped in pieces: the UTF-8 pair C3 A9
// becomes "\xC3\xA9".
static bool is_unshowable_line_byte(unsigned char c) { return (c < 0x20 && c != '\t') || c >= 0x7f; }

std::string escape_line_text(const char *text) { return escape_bytes(text, is_unshowable_line_byte); }

void reverse_text(char *text)
{
    if (text == nullptr) return;
    std::reverse(text, text + strlen(text));
}

int count_char(const char *text, char c)
{
    int count = 0;
    for (; text && *text; text++)
        if (*text == c) count++;
    return count;
}

int copy_word(const char *text, char *dest, int dest_size)
{
    int i = 0;
    while (text[i] == ' ') i++;
    int n = 0;
    while (text[i] != '\0' && text[i] != ' ') {
        // Characters that do not fit are passed over but still counted in i, so the returned index
        // lies behind the whole word. "  ab cd" gives "ab" and 4.
        if (n < dest_size - 1) dest[n++] = text[i];
        i++;
    }
    if (dest_size > 0) dest[n] = '\0';
    return i;
}

int count_words(const char *text)
{
    if (text == nullptr) return 0;
    char word[256];
    int count = 0;
    int position = 0;
    while (true) {
        int next = copy_word(text + position, word, sizeof word);
        // An empty word means that only blanks or the end were left. A word longer than the buffer
        // still counts once, because copy_word steps over all of it.
        if (word[0] == '\0') break;
        count++;
        position += next;
    }
    return count;
}

// Unlike copy_word, this stops when dest is full, so the result is the number of characters
// stored, not the distance to c.
int copy_until_char(const char *text, char *dest, char c, int dest_size)
{
    int n = 0;
    while (text[n] != '\0' && text[n] != c && n < dest_size - 1) {
        dest[n] = text[n];
        n++;
    }
    if (dest_size > 0) dest[n] = '\0';
    return n;
}

// --- comma-separated writer -------------------------------------------------

static char csv_out_line[CSV_LINE_SIZE];
static bool csv_first_call = true;

void reset_csv_writer()
{
    csv_out_line[0] = '\0';
    csv_first_call = true;
}

// An empty or null value adds neither field nor comma, but end_line still takes effect. With a
// null file, lines are built and dropped in the same way.
void append_csv_value(FILE *file, const char *value, int end_line)
{
    if (csv_first_call) {
        csv_out_line[0] = '\0';
        csv_first_call = false;
    }
    if (value == nullptr) value = "";
    size_t value_length = strlen(value);
    if (value_length > 0) {
        // A value never splits across lines (one too long for a line at all
        // is cut to fit: the line buffer is all there is).
        if (value_length > CSV_LINE_SIZE - 2) value_length = CSV_LINE_SIZE - 2;
        size_t line_length = strlen(csv_out_line);
        // The 2 stands for a comma and the terminator. A line of 1000 characters takes a value of
        // 21 but goes out before one of 22.
        if (value_length + line_length + 2 >= CSV_LINE_SIZE) {
            if (file) fprintf(file, "%s\n", csv_out_line);
            csv_out_line[0] = '\0';
            line_length = 0;
        }
        if (line_length > 0) csv_out_line[line_length++] = ',';
        memcpy(csv_out_line + line_length, value, value_length);
        csv_out_line[line_length + value_length] = '\0';
    }
    if (end_line) {
        if (file) fprintf(file, "%s\n", csv_out_line);
        csv_out_line[0] = '\0';
    }
}

void write_csv_int(FILE *file, int value, int end_line)
{
    char text[32];
    snprintf(text, sizeof text, "%d", value);
    append_csv_value(file, text, end_line);
}

void write_csv_float(FILE *file, float value, int end_line)
{
    char text[64];
    // 0.5 becomes "0.500000". The largest float needs 39 digits before the point, so 64 bytes
    // suffice.
    snprintf(text, sizeof text, "%6.6f", value);
    append_csv_value(file, text, end_line);
}

// The empty value adds no field, so this only puts out what has gathered; straight after an ended
// line it writes an empty one.
void end_csv_line(FILE *file) { append_csv_value(file, "", 1); }

// --- comma-separated reader -------------------------------------------------

static char csv_in_line[CSV_LINE_SIZE];
// -1 means that no line is held and the next read must fetch one; otherwise this is the index of
// the next unread character.
static int csv_in_position = -1;
static const char *CSV_SEPARATORS = ",\r\t\n";

void reset_csv_reader()
{
    csv_in_position = -1;
    csv_in_line[0] = '\0';
}

// Moves to the start of the next token, reading lines as needed; false at
// the end of the file.
static bool seek_csv_token(FILE *file)
{
    while (true) {
        if (csv_in_position >= 0) {
            // The terminator test must come first: strchr also finds '\0' in the separators, and
            // the skip would run past the line. Runs of separators count as one, so "1,,2" holds
            // two tokens.
            while (csv_in_line[csv_in_position] != '\0' && strchr(CSV_SEPARATORS, csv_in_line[csv_in_position]))
                csv_in_position++;
            if (csv_in_line[csv_in_position] != '\0') return true;
            csv_in_position = -1;
        }
        if (file == nullptr || fgets(csv_in_line, CSV_LINE_SIZE, file) == nullptr) {
            csv_in_line[0] = '\0';
            return false;
        }
        csv_in_position = 0;
    }
}

void read_csv_text(FILE *file, char *dest, int dest_size)
{
    if (dest_size > 0) dest[0] = '\0';
    if (!seek_csv_token(file)) return;
    int n = 0;
    while (csv_in_line[csv_in_position] != '\0' && !strchr(CSV_SEPARATORS, csv_in_line[csv_in_position])) {
        // The rest of a token too long for dest is skipped, so the next read starts at the next
        // token.
        if (n < dest_size - 1) dest[n++] = csv_in_line[csv_in_position];
        csv_in_position++;
    }
    if (dest_size > 0) dest[n] = '\0';
}

// The buffer is as large as a line, so no token is cut. The end of the file gives 0, just as a
// token "0" does.
int read_csv_int(FILE *file)
{
    char token[CSV_LINE_SIZE];
    read_csv_text(file, token, sizeof token);
    return atoi(token);
}

float read_csv_float(FILE *file)
{
    char token[CSV_LINE_SIZE];
    read_csv_text(file, token, sizeof token);
    return (float)atof(token);
}

// --- directory listing ------------------------------------------------------

static std::vector<std::string> listing_names;
static size_t listing_next = 0;
static char listing_name[LISTING_NAME_SIZE];
// Set only by find_first_file, so it outlasts find_next_file and close_file_listing.
static int listing_error = 0;

std::string upper_text(const std::string &text)
{
    std::string result = text;
    for (char &c : result) c = upper_char(c);
    return result;
}

void upper_text_in_place(char *text)
{
    for (; *text; text++) *text = upper_char(*text);
}

void close_file_listing()
{
    listing_names.clear();
    listing_next = 0;
}

const char *find_first_file(const char *folder, const char *suffix, bool upper_case)
{
    close_file_listing();
    if (suffix == nullptr) suffix = "";
    char resolved[RESOLVED_PATH_SIZE];
    const char *path =
        (folder == nullptr || folder[0] == '\0') ? "." : resolve_file_case(folder, resolved, sizeof resolved);
    DIR *dir = opendir(path);
    // errno is taken at once, before another call can change it.
    listing_error = dir == nullptr ? errno : 0;
    if (dir == nullptr) return nullptr;
    // The platform's wildcard match ignores case, as the names in word lists
    // are upper case and files on disk often are not.
    std::string wanted = upper_text(suffix);
    struct dirent *entry;
    while ((entry = readdir(dir)) != nullptr) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string upper = upper_text(name);
        // Keeps the subtraction below from wrapping when a name is shorter than the suffix. An
        // empty suffix accepts every name.
        if (upper.size() < wanted.size()) continue;
        if (upper.compare(upper.size() - wanted.size(), wanted.size(), wanted) != 0) continue;
        listing_names.push_back(name);
    }
    closedir(dir);
    // Names that differ only in case are ordered by their own bytes, so the result does not depend
    // on the order readdir gives.
    std::sort(listing_names.begin(), listing_names.end(), [](const std::string &a, const std::string &b) {
        std::string ua = upper_text(a), ub = upper_text(b);
        return ua != ub ? ua < ub : a < b;
    });
    return find_next_file(upper_case);
}

int get_file_listing_error() { return listing_error; }

const char *find_next_file(bool upper_case)
{
    if (listing_next >= listing_names.size()) return nullptr;
    std::string name = listing_names[listing_next++];
    if (upper_case) name = upper_text(name);
    snprintf(listing_name, sizeof listing_name, "%s", name.c_str());
    return listing_name;
}

// Any change to the constants or the order of steps gives other codes for the same text, so codes
// already stored would no longer match. text must not be null.
void make_check_code(const char *text, char code[CHECK_CODE_SIZE + 1])
{
    static const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // FNV-1a over the text, then mixed so that a change of any character
    // changes every character of the code.
    uint64_t hash = 1469598103934665603ull;
    for (const char *c = text; *c; c++) hash = (hash ^ (unsigned char)*c) * 1099511628211ull;
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    for (int i = 0; i < CHECK_CODE_SIZE; i++) {
        // 62 is the number of DIGITS. Each character takes the remainder, and the quotient is
        // mixed again for the next one.
        code[i] = DIGITS[hash % 62];
        hash /= 62;
        hash = hash * 0x9E3779B97F4A7C15ull + (uint64_t)i;
    }
    code[CHECK_CODE_SIZE] = 0;
}

// The order of the tests matters: null and empty are refused before strlen runs. ".." is refused
// anywhere, so "a..b" fails too.
bool is_plain_file_name(const char *name)
{
    return name && name[0] && strlen(name) < 128 && !strchr(name, '/') && !strchr(name, '\\') && !strchr(name, ':') &&
           !strstr(name, "..");
}
