/*
 * Reads one text file at a time into a table of lines, each holding heap copies of its words.
 * load_script_source empties the table, then upper-cases each line, cuts its comment and passes it
 * on as a label, a define or a line to store. In scripts mode words are substituted while they are
 * stored, so a define affects the lines below it and not those above. Labels and defines take no
 * place in the table, so a table index is not a file line; each entry carries its file line for
 * the messages. The table and the defines are shared state that the next load replaces.
 */
#include "compiler/script_source.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "compiler/compiler_word_lists.h"
#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/text_helpers.h"

// append_source_line grows this with realloc, so a pointer or reference to an entry holds only
// until the next append.
SourceLine *source_lines = nullptr;
int source_line_count = 0;
static int source_line_capacity = 0;

// Entry i of both arrays forms one define, and entries from define_count on are out of use. They
// may still hold text of an earlier file, because load_script_source resets just the count.
static char define_names[MAX_DEFINES][DEFINE_TEXT_SIZE];
static char define_values[MAX_DEFINES][DEFINE_TEXT_SIZE];
int define_count = 0;

// The labels of the file being read, each with the file line it stands on.
static std::unordered_map<std::string, int> file_labels;

// Room for a prefix and the longest word a source line can hold.
#define SUBSTITUTED_WORD_SIZE (SOURCE_LINE_BUFFER_SIZE + DEFINE_TEXT_SIZE + 2)

void forget_defines()
{
    memset(define_names, 0, sizeof define_names);
    memset(define_values, 0, sizeof define_values);
    define_count = 0;
}

// Frees from the inside out: word texts, word arrays, then the table. The capacity must return to
// 0 together with the pointer, or append_source_line would write through a null table. A second
// call finds no lines and changes nothing.
void free_source_lines()
{

    for (int i = 0; i < source_line_count; i++) {
        for (int w = 0; w < source_lines[i].word_count; w++) free(source_lines[i].words[w].text);
        free(source_lines[i].words);
    }
    free(source_lines);
    source_lines = nullptr;
    source_line_count = 0;
    source_line_capacity = 0;
}

// The text still belongs to the table: callers must not free it, and it is gone once the lines are
// freed or another file is loaded.
const char *get_source_word(int line_index, int word_index)
{
    if (line_index < 0 || line_index >= source_line_count) return "";
    const SourceLine &line = source_lines[line_index];
    if (word_index < 0 || word_index >= line.word_count) return "";
    return line.words[word_index].text;
}

int get_next_source_line_index()
{
    int last_stored = source_line_count - 1;
    return last_stored + 1;
}

// Takes the index that a SourceWord keeps, so the -1 of a word that no define produced gives an
// empty text.
const char *get_define_name(int index)
{
    if (index < 0 || index >= define_count) return "";
    return define_names[index];
}

// Splits off at most three words, so "#DEFINE SPEED 12 34" stores 12 and ignores the rest. The
// value is kept as written, without applying earlier defines to it. Each error path returns before
// define_count changes.
void parse_define(const char *line, MessageLine at)
{
    char tokens[3][SOURCE_LINE_BUFFER_SIZE] = {{0}};
    int token_count = 0;
    const char *separators = " \n\t";
    const char *p = line;
    while (token_count < 3) {
        p += strspn(p, separators);
        if (*p == '\0') break;
        size_t length = strcspn(p, separators);
        if (length >= SOURCE_LINE_BUFFER_SIZE) length = SOURCE_LINE_BUFFER_SIZE - 1;
        memcpy(tokens[token_count], p, length);
        tokens[token_count][length] = '\0';
        token_count++;
        // Measured again on the uncut word, so the tail of an overlong word is skipped and not
        // taken for the next token.
        p += strcspn(p, separators);
    }
    // In scripts mode each line starting with # comes here, so a directive other than #DEFINE is
    // dropped with no message and no source line. The comparison relies on the loader's
    // upper-casing.
    if (token_count == 0 || strcmp(tokens[0], "#DEFINE") != 0) return;

    if (token_count < 2) {
        show_compile_error(at, "#DEFINE MISSING 2 ARGUMENTS");
        return;
    }
    if (token_count < 3) {
        show_compile_error(at, "#DEFINE MISSING 1 ARGUMENT AFTER '%s'", escape_line_text(line).c_str());
        return;
    }
    if (define_count >= MAX_DEFINES) {
        show_compile_error(at, "TOO MANY #DEFINES (AT MOST %d): '%s' IGNORED", MAX_DEFINES,
                           escape_line_text(tokens[1]).c_str());
        return;
    }
    // 63 characters fit, as the 64th byte holds the terminator. A longer text is refused whole,
    // since a cut name would match a different word.
    if (strlen(tokens[1]) >= DEFINE_TEXT_SIZE || strlen(tokens[2]) >= DEFINE_TEXT_SIZE) {
        show_compile_error(at, "#DEFINE NAME OR VALUE LONGER THAN %d CHARACTERS: '%s' IGNORED", DEFINE_TEXT_SIZE - 1,
                           escape_line_text(line).c_str());
        return;
    }
    // Both fit their fields, as checked above.
    memcpy(define_names[define_count], tokens[1], strlen(tokens[1]) + 1);
    memcpy(define_values[define_count], tokens[2], strlen(tokens[2]) + 1);
    define_count++;
}

// Takes off at most one leading "-" or "!", looks up the rest and puts the prefix back: with SPEED
// defined as 12, "-SPEED" gives "-12". The value is not looked up again, so a define whose value
// names another define yields that name. Without a match the word comes back as it was and
// define_index is not written, so the caller must set it first.
const char *apply_define(const char *word, int *define_index)
{
    static char result[SUBSTITUTED_WORD_SIZE];
    const char *prefix = "";
    const char *rest = word;
    // A lone "-" is not split, so it is looked up as a whole word.
    if (word[0] == '-' && word[1] != '\0') {
        prefix = "-";
        rest = word + 1;
    }
    if (word[0] == '!') {
        prefix = "!";
        rest = word + 1;
    }
    // Searching from the newest down is what lets a redefinition win, because parse_define appends
    // without looking for an older entry of that name.
    for (int i = define_count - 1; i >= 0; i--) {
        if (strcmp(define_names[i], rest) != 0) continue;
        if (define_index != nullptr) *define_index = i;
        snprintf(result, sizeof result, "%s%s", prefix, define_values[i]);
        return result;
    }
    snprintf(result, sizeof result, "%s%s", prefix, rest);
    return result;
}

// Splits at the first dot and substitutes each half by itself: with A as 3 and B as 7, "A.-B"
// gives "3.-7". In "A.B.C" the halves are "A" and "B.C".
const char *apply_defines_to_word(const char *word, int *define_index_1, int *define_index_2)
{
    static char result[2 * SUBSTITUTED_WORD_SIZE];
    if (define_index_1 != nullptr) *define_index_1 = -1;
    if (define_index_2 != nullptr) *define_index_2 = -1;
    const char *dot = strchr(word, '.');
    if (dot == nullptr) {
        snprintf(result, sizeof result, "%s", apply_define(word, define_index_1));
        return result;
    }
    std::string first(word, dot - word);
    // The first result must be copied before the second call: apply_define returns the same static
    // buffer both times, and the first half would otherwise read as the second.
    std::string first_result = apply_define(first.c_str(), define_index_1);
    snprintf(result, sizeof result, "%s.%s", first_result.c_str(), apply_define(dot + 1, define_index_2));
    return result;
}

static SourceLine &append_source_line()
{
    if (source_line_count == source_line_capacity) {
        int capacity = source_line_capacity == 0 ? 64 : source_line_capacity * 2;
        source_lines = (SourceLine *)realloc(source_lines, sizeof(SourceLine) * capacity);
        source_line_capacity = capacity;
    }
    SourceLine &line = source_lines[source_line_count++];
    line.words = nullptr;
    line.word_count = 0;
    line.file_line = 0;
    line.piece = false;
    return line;
}

static void store_line(char *text, int scripts_mode, int file_line, bool piece)
{
    SourceLine &line = append_source_line();
    line.file_line = file_line;
    line.piece = piece;
    int capacity = 0;
    const char *separators = "\t ";
    for (char *p = text + strspn(text, separators); *p != '\0'; p += strspn(p, separators)) {
        size_t length = strcspn(p, separators);
        // The word is ended in place for copying, then its separator is put back so that the
        // loop's strspn can go on from there. For the last word the saved byte is the terminator
        // itself, which ends the loop.
        char saved = p[length];
        p[length] = '\0';
        SourceWord word = {nullptr, -1, -1};
        // The substituted text is static and overwritten by the next word, hence the copy, which
        // free_source_lines frees.
        if (scripts_mode) word.text = strdup(apply_defines_to_word(p, &word.define_index_1, &word.define_index_2));
        else word.text = strdup(p);
        p[length] = saved;
        p += length;
        if (line.word_count == capacity) {
            capacity = capacity == 0 ? 8 : capacity * 2;
            line.words = (SourceWord *)realloc(line.words, sizeof(SourceWord) * capacity);
        }
        line.words[line.word_count++] = word;
    }
}

static void store_label(const char *name, MessageLine at)
{
    if (!label_list_exists) {
        // Without a LABEL list the label has nowhere to go; it must not land
        // in whichever list happens to be first.
        show_compile_error(at, "LABEL '%s' IGNORED: NO LABEL LIST EXISTS,", escape_line_text(name).c_str());
        return;
    }
    // A jump finds the first of two labels of one name, so the second could
    // never be reached as written.
    auto first = file_labels.emplace(name, at.file_line);
    // emplace leaves an existing entry alone, so the map still holds the first label's line for
    // the message.
    if (!first.second) {
        show_compile_error(at, "LABEL '%s' IS WRITTEN TWICE (FIRST ON LINE %d)", escape_line_text(name).c_str(),
                           first.first->second);
        return;
    }
    // The label is stored with the index of the last line before it: after 5 stored lines that is
    // 4. With no line stored yet it is 0 rather than -1.
    add_word_to_list(label_list_index, name, source_line_count > 0 ? source_line_count - 1 : 0);
}

void load_script_source(const char *path, int scripts_mode, int split_punctuation)
{
    // The old contents go before the open, so a file that cannot be opened leaves an empty table.
    // The label list must go too, as its entries hold indexes into the old lines.
    define_count = 0;
    free_source_lines();
    file_labels.clear();
    if (label_list_exists) clear_word_list(label_list_index);

    FILE *file = open_file(path, "r");
    if (file == nullptr) {
        if (errno != ENOENT) show_unreadable_file(path, errno);
        else show_error_format("ERROR! SCRIPT '%s' NOT FOUND FOR LOADING! YOU FLIPPIN' MUPPET!", path);
        return;
    }
    skip_byte_order_mark(file);
    TextSource source = {file, nullptr};
    char buffer[SOURCE_LINE_BUFFER_SIZE];
    int file_line = 1;
    bool line_ended = false;
    bool piece_before = false;  // the part before ended no line
    // A line longer than the buffer is read as several lines, each of the
    // same file line and each marked as a piece for the messages.
    for (int length; (length = read_source_line_part(&source, buffer, sizeof buffer, &line_ended)) >= 0;
         file_line += line_ended ? 1 : 0, piece_before = !line_ended) {
        bool nul_cut = end_line_at_nul(&source, buffer, length, &line_ended);
        bool piece = piece_before || !line_ended;
        MessageLine at = {file_line, piece};
        if (nul_cut) show_compile_error(at, "NUL BYTE");
        // Upper-casing comes before the tests below, so directives, labels and words match in
        // whatever case they are written. Blanking the punctuation separates words that touch:
        // "WAIT(5)" is stored as WAIT and 5.
        for (char *p = buffer; *p; p++) {
            *p = upper_char(*p);
            if (split_punctuation && (*p == ',' || *p == '(' || *p == ')')) *p = ' ';
        }
        char *comment = strstr(buffer, "//");
        if (comment != nullptr) *comment = '\0';
        trim_whitespace(buffer);
        // continue still runs the loop's step, so blank and comment lines advance file_line.
        if (buffer[0] == '\0') continue;
        // Labels are taken in both modes, but # lines are defines in scripts only. Elsewhere they
        // are stored like other lines, which is how the syntax reader finds its "#END".
        if (buffer[0] == '.') store_label(buffer + 1, at);
        else if (buffer[0] == '#' && scripts_mode) parse_define(buffer, at);
        else store_line(buffer, scripts_mode, file_line, piece);
    }
    fclose(file);
}
