// Shared text, number and file helpers: key lookups in text lines, the
// comma-separated number planes of the text formats, and the folder listing
// that finds project files and fills word lists.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>

#define CSV_LINE_SIZE 1024
#define PADDED_INT_SIZE 64
#define REPLACE_TEXT_LIMIT 512
#define LISTING_NAME_SIZE 256

// Lines and keys.
char *find_after(char *text, const char *key);
const char *find_after(const char *text, const char *key);
void cut_at_line_end(char *text);
void trim_whitespace(char *text);
bool is_whitespace_char(char c);
bool is_digit_char(char c);
bool is_number_text(const char *text);
int find_char_from(const char *text, char c, int start);
int find_text_from(const char *text, const char *pattern, int start);
int compare_text_prefix(const char *a, const char *b);
void replace_char(char *text, char old_char, char new_char);
// text must have room for REPLACE_TEXT_LIMIT characters; a replacement that
// would grow it past that stops the replacing.
void replace_all_in_place(char *text, const char *pattern, const char *replacement);
const char *format_padded_int(int value, int width, bool zeros);
// The whole of a printf-style text, however long; empty when the format
// cannot be expanded.
std::string format_text_list(const char *format, va_list args);
// Upper case has one rule: a to z become A to Z and every other byte stays.
// It is toupper's in the C locale, the only one the program runs in; it is
// written out inline because some readers apply it to every byte they read.
inline char upper_char(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }
// The text with every letter in upper case.
std::string upper_text(const std::string &text);
// The same, in place.
void upper_text_in_place(char *text);
// The text with every byte for which needs_escape holds written as "\x" and
// two upper-case hex digits.
std::string escape_bytes(const char *text, bool (*needs_escape)(unsigned char c));
// A line of a file (or a word of one) fit to be quoted in a message: a byte
// below 0x20 but TAB, or of 0x7F and above, would show as nothing, or as
// something else, or upset the box; each is escaped as "\xEF" is.
std::string escape_line_text(const char *text);
// Eight letters and digits from the text, changing when any character of it
// changes: the tamper codes of hiscore entries and save files.
#define CHECK_CODE_SIZE 8
void make_check_code(const char *text, char code[CHECK_CODE_SIZE + 1]);
// A name a project file may have: not empty, shorter than 128 characters,
// and with no separator, drive colon or "..", so it stays in its folder.
bool is_plain_file_name(const char *name);
void reverse_text(char *text);
int count_char(const char *text, char c);
int count_words(const char *text);
// Copies the first blank-separated word of text (after leading blanks) into
// dest (at most dest_size - 1 characters); the index behind the word.
int copy_word(const char *text, char *dest, int dest_size);
// Copies text up to (not including) c or the end; the number copied.
int copy_until_char(const char *text, char *dest, char c, int dest_size);

// Comma-separated planes.
void append_csv_value(FILE *file, const char *value, int end_line);
void write_csv_int(FILE *file, int value, int end_line);
void write_csv_float(FILE *file, float value, int end_line);
void end_csv_line(FILE *file);
int read_csv_int(FILE *file);
float read_csv_float(FILE *file);
// Copies the next token into dest (at most dest_size - 1 characters).
void read_csv_text(FILE *file, char *dest, int dest_size);
void reset_csv_reader();
// Forgets the writer's line and its first-call state (for tests and for a
// fresh run in the same process).
void reset_csv_writer();

// Directory listing: one listing at a time, names in byte order of their
// upper-cased form (upper-cased themselves unless upper_case is false).
// Names are returned in a buffer the next call overwrites; nullptr when
// there is none.
const char *find_first_file(const char *folder, const char *suffix, bool upper_case = true);
const char *find_next_file(bool upper_case);
void close_file_listing();
// Why the folder of the last find_first_file could not be listed (ENOENT
// when it is not there); 0 when it was.
int get_file_listing_error();
