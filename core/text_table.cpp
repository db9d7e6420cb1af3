/*
 * Keeps a numbered table of texts and answers lookups by index or by tag. load_text_files sizes
 * the table from the TEXT list and fills it from the TEXTFILES sources in order;
 * write_compiled_texts saves it, and two readers rebuild it from a packed or a loose copy. The
 * compiled form holds no tags, so tag lookups find nothing in a table read from it. Every load
 * frees the old table first, so text pointers handed out earlier end with it.
 */
#include "core/text_table.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/text_damage.h"
#include "core/text_helpers.h"
#include "core/unsaved_files.h"
#include "core/word_lists.h"

// Entries 0 to text_count - 1 are valid and own their texts. While a compiled file is read, the
// allocation may be larger than text_count.
TextEntry *text_table = nullptr;
int text_count = 0;

static const char *INVALID_INDEX_TEXT = "INVALID INDEX!";
static const char *EMPTY_LINE_TEXT = "EMPTY LINE!";
static const char *COMPILED_TEXT_FILE = "cptf.txt";

// Takes exactly length bytes, so text may go on behind them. The caller owns the copy; null means
// that memory ran out.
static char *copy_text(const char *text, int length)
{
    char *copy = (char *)(malloc((size_t)length + 1));
    if (!copy) return nullptr;
    memcpy(copy, text, (size_t)length);
    copy[length] = '\0';
    return copy;
}

void free_text_table()
{
    for (int i = 0; i < text_count; i++) free(text_table[i].text);
    free(text_table);
    text_table = nullptr;
    // With the pointer null and the count 0, a second call does nothing.
    text_count = 0;
}

// Sets an entry's text; a failed copy leaves "" so that no entry is ever
// without a text.
static void set_entry_text(TextEntry &entry, const char *text, int length)
{
    // The entry must hold null or an owned text here, which is why new entries are zeroed first.
    // text must not point into the entry's old text, as that is gone before the copy.
    free(entry.text);
    entry.text = copy_text(text, length);
    entry.length = length;
    if (!entry.text) {
        entry.text = copy_text("", 0);
        entry.length = 0;
    }
}

// A fresh table of count entries, each with an empty text and no tag.
static bool allocate_text_table(int count)
{
    free_text_table();
    // An empty list is a success: the table stays empty and the source lines find no entry to
    // fill.
    if (count <= 0) return true;
    text_table = (TextEntry *)(calloc((size_t)count, sizeof(TextEntry)));
    if (!text_table) {
        show_error_message("Not enough memory for the text table!");
        return false;
    }
    text_count = count;
    for (int i = 0; i < count; i++) set_entry_text(text_table[i], "", 0);
    return true;
}

// --- the sources ------------------------------------------------------------------

static bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// Reads one source file into the entries from *next on. A line whose first
// or second character is '/' is a comment; so is a line without a tag, as
// the compiler's TEXT list skips it too and the indexes must agree. A
// line's words are a tag and a text, whatever they say: only a line cut
// short (too long, or by a NUL byte) is damage.
static void read_text_source(TextSource *source, const char *relative_name, int *next, bool *overflow_reported)
{
    static std::vector<char> line(TEXT_SOURCE_LINE_SIZE);
    TextDamage damage;
    while (read_noted_text_line(source, line.data(), TEXT_SOURCE_LINE_SIZE, &damage)) {
        char *p = line.data();
        // The empty line is ruled out first, so p[1] is at worst the terminator.
        if (p[0] == '\0' || p[0] == '/' || p[1] == '/') continue;
        while (is_blank_or_tab(*p)) p++;
        const char *tag = p;
        while (*p && !is_blank_or_tab(*p)) p++;
        int tag_length = (int)(p - tag);
        // A line of nothing but blanks and tabs ends up here with an empty tag and uses no index.
        if (tag_length == 0) continue;
        while (is_blank_or_tab(*p)) p++;

        // Reading goes on to the end of the file, so damage in it is still noted. The flag belongs
        // to the caller, which keeps the message to one for all files together.
        if (*next >= text_count) {
            if (!*overflow_reported) {
                show_error_message(
                    "The text files hold more lines than the TEXT list has entries: the rest are ignored.");
                *overflow_reported = true;
            }
            continue;
        }
        TextEntry &entry = text_table[*next];
        // The tag is not terminated within the line, so its length limits the copy; a longer one
        // is cut to TEXT_TAG_SIZE - 1 characters. Upper case is needed because find_text_by_tag
        // compares exactly, with an upper-cased key.
        snprintf(entry.tag, TEXT_TAG_SIZE, "%.*s", tag_length, tag);
        upper_text_in_place(entry.tag);
        if (*p) set_entry_text(entry, p, (int)strlen(p));
        else set_entry_text(entry, EMPTY_LINE_TEXT, (int)strlen(EMPTY_LINE_TEXT));
        (*next)++;
    }
    // Texts have no keys and no end line: only the faults noted above.
    if (has_text_damage(damage)) show_text_damage(damage, "Text file", relative_name);
}

void load_text_files()
{
    if (!allocate_text_table(get_parameter_list_size("TEXT"))) return;
    // If the range is not set, first stays -1 and the loop does not run.
    int first = -1, end = -1;
    get_parameter_list_range("TEXTFILES", &first, &end);
    const char *extension = get_parameter_list_extension("TEXTFILES");
    // Runs on across the files, so the order of the TEXTFILES entries decides each text's index. A
    // file that cannot be opened reserves no indexes: the texts of later files move down, and
    // entries left over at the end keep their empty text.
    int next = 0;
    bool overflow_reported = false;
    for (int i = first; i >= 0 && i < end; i++) {
        char relative[TEXT_TAG_SIZE];
        snprintf(relative, sizeof relative, "TEXTFILES/%s%s", get_parameter_entry_name(i), extension ? extension : "");
        TextSource source;
        if (!open_loose_text(&source, make_project_path(relative))) {
            if (errno != ENOENT) show_unreadable_file(make_project_path(relative), errno);
            else show_error_format("ERROR! TEXTFILE '%s' NOT FOUND FOR LOADING FOR DESCRIPTIVE TEXT FILES!", relative);
            continue;
        }
        read_text_source(&source, name_project_file_as_on_disk(relative).c_str(), &next, &overflow_reported);
        close_text(&source);
    }
}

// --- the compiled file -----------------------------------------------------------------

void write_compiled_texts()
{
    ReplacementFile out;
    std::string path = make_project_path(COMPILED_TEXT_FILE);
    if (!open_replacement_file(path.c_str(), &out)) {
        show_unsaved_file("Cannot create 'cptf.txt'!", path.c_str(), get_replacement_error());
        return;
    }
    fprintf(out.file, "%i\n", text_count);
    for (int i = 0; i < text_count; i++) fprintf(out.file, "%i\n%s\n", text_table[i].length, text_table[i].text);
    if (!commit_replacement_file(&out))
        show_unsaved_file("Cannot write 'cptf.txt'!", path.c_str(), get_replacement_error());
}

static void report_damaged_compiled_texts(int read, int count)
{
    show_error_format("'cptf.txt' is damaged: %i of its %i texts could be read.", read, count);
}

// The count, then a length line and a text line per text. Nothing is
// allocated ahead of what the file holds, so a count or length that runs
// past its end only shortens the table.
static void read_compiled_text_source(TextSource *source)
{
    // Emptied before anything is read, so damage leaves only the texts that came before it, and
    // those stay usable.
    free_text_table();
    char number[COMPILED_TEXT_NUMBER_LINE_SIZE];
    if (!read_text_line(source, number, sizeof number, nullptr)) {
        report_damaged_compiled_texts(0, 0);
        return;
    }
    int count = atoi(number);
    if (count < 0) {
        report_damaged_compiled_texts(0, count);
        return;
    }
    static std::vector<char> line(TEXT_SOURCE_LINE_SIZE);
    int capacity = 0;
    for (int i = 0; i < count; i++) {
        bool cut = false;
        if (!read_text_line(source, number, sizeof number, nullptr) ||
            !read_text_line(source, line.data(), TEXT_SOURCE_LINE_SIZE, &cut) || cut) {
            report_damaged_compiled_texts(i, count);
            return;
        }
        // Line ends must go before strlen, or they would count as part of the text.
        cut_at_line_end(number);
        cut_at_line_end(line.data());
        int length = atoi(number);
        int actual = (int)strlen(line.data());
        // A stored length below the line's keeps just that many bytes: 5 with "Hello world" gives
        // "Hello". A length of 5 with "Hell" means characters are lost, and the reading ends.
        if (length < 0 || length > actual) {
            report_damaged_compiled_texts(i, count);
            return;
        }
        // The table grows to 64, 128, 256 entries and so on. The first realloc gets the null
        // pointer left by free_text_table and acts as malloc.
        if (text_count == capacity) {
            int grown = capacity ? capacity * 2 : 64;
            // Held apart from text_table, because a failed realloc leaves the old block valid; the
            // texts read so far are kept.
            void *table = realloc(text_table, sizeof(TextEntry) * (size_t)grown);
            if (!table) {
                show_error_message("Not enough memory for the text table!");
                return;
            }
            text_table = (TextEntry *)table;
            capacity = grown;
        }
        TextEntry &entry = text_table[text_count];
        // realloc does not clear the new memory, and set_entry_text would free whatever stood in
        // the pointer. Zeroing also leaves the tag empty, which tag lookups skip.
        memset(&entry, 0, sizeof entry);
        set_entry_text(entry, line.data(), length);
        // Raised only once the entry is complete, so free_text_table never meets an unset one.
        text_count++;
    }
}

void read_compiled_texts_packed()
{
    TextSource source;
    if (!open_packed_text(&source, "data.dat", COMPILED_TEXT_FILE)) {
        // A failed open also drops the old table, so lookups do not go on serving earlier texts.
        free_text_table();
        show_error_message("Cannot read 'cptf.txt'!");
        return;
    }
    read_compiled_text_source(&source);
    close_text(&source);
}

void read_compiled_texts()
{
    TextSource source;
    if (!open_loose_text(&source, make_project_path(COMPILED_TEXT_FILE))) {
        free_text_table();
        show_error_message("Cannot read 'cptf.txt'!");
        return;
    }
    read_compiled_text_source(&source);
    close_text(&source);
}

// --- lookups ----------------------------------------------------------------------

static bool is_text_index(int index) { return index >= 0 && index < text_count; }

// A bad index gives a message text instead of null, so the result can be shown unchecked. A valid
// pointer lasts until the entry or table is replaced.
const char *get_text(int index)
{
    static char invalid[32];
    if (!is_text_index(index)) {
        snprintf(invalid, sizeof invalid, "%s", INVALID_INDEX_TEXT);
        return invalid;
    }
    return text_table[index].text;
}

// Unlike get_text, this gives null for a bad index, so the message text cannot end up as a file
// name. Callers must check for it.
const char *get_file_name_text(int index, const char *kind, bool saving)
{
    if (is_text_index(index)) return text_table[index].text;
    const char *undone = saving ? "saved" : "loaded";
    char text[128], of_kind[96];
    snprintf(text, sizeof text, "%s text %i names no text: nothing was %s.", kind, index, undone);
    // Each command's kind of file has its box; its other numbers are logged.
    snprintf(of_kind, sizeof of_kind, "%s text names no text: nothing was %s.", kind, undone);
    show_error_message_of_kind(of_kind, text);
    return nullptr;
}

int get_text_length(int index) { return is_text_index(index) ? text_table[index].length : 0; }

// An empty text and a bad index both give -1.
int get_text_length_minus_one(int index) { return get_text_length(index) - 1; }

// Changes the caller's tag to upper case, so it must be writable. Where entries share a tag the
// lowest index wins, and an empty tag is never found.
int find_text_by_tag(char *tag)
{
    upper_text_in_place(tag);
    for (int i = 0; i < text_count; i++)
        if (text_table[i].tag[0] && strcmp(text_table[i].tag, tag) == 0) return i;
    return -1;
}

const char *get_text_by_tag(char *tag)
{
    static char missing[TEXT_TAG_SIZE + 64];
    int index = find_text_by_tag(tag);
    if (index >= 0) return text_table[index].text;
    // The tag is cut so that the words around it fit the buffer too; it shows in upper case, as
    // the search changed it. The next failed lookup overwrites this text.
    snprintf(missing, sizeof missing, "TAG '%.*s' CANNOT BE FOUND!", TEXT_TAG_SIZE - 1, tag);
    return missing;
}

// A missing tag gives 0, not the length of the message that get_text_by_tag returns for it.
int get_text_length_by_tag(char *tag)
{
    int index = find_text_by_tag(tag);
    return index >= 0 ? text_table[index].length : 0;
}
