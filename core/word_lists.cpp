/*
 * Holds the word lists in memory and fills them from two text sources, one with the expected total
 * of entries and one with the lists. Both loaders, for loose files and for the packfile, open
 * their sources and hand them to one shared reader, which clears the old tables first. The entries
 * of all lists lie in two flat parallel arrays, names and values, and each list is a start and a
 * size within them. Name and extension lines fill the next free list slot, and the size line reads
 * the entries and completes it.
 */
#include "core/word_lists.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/text_helpers.h"

// These four arrays are parallel: one index gives a list's name, extension, size and first flat
// entry.
char parameter_list_names[PARAMETER_LIST_LIMIT][PARAMETER_NAME_SIZE];
char parameter_list_extensions[PARAMETER_LIST_LIMIT][PARAMETER_NAME_SIZE];
int parameter_list_sizes[PARAMETER_LIST_LIMIT];
int parameter_list_starts[PARAMETER_LIST_LIMIT];
int parameter_list_count = 0;

// A pointer to fixed-size rows, so all names form one block that can be reallocated or shifted
// with a single memmove.
char (*parameter_entry_names)[PARAMETER_NAME_SIZE] = nullptr;
int *parameter_entry_values = nullptr;
int parameter_entry_count = 0;

// Room in the flat arrays; at least parameter_entry_count.
static int parameter_entry_capacity = 0;

// Lines are upper-cased before they are compared, so the keys must stay in upper case.
static const char *LIST_NAME_KEY = "#PARAMETER LIST NAME = ";
static const char *LIST_EXTENSION_KEY = "#PARAMETER LIST EXTENSION = ";
static const char *LIST_SIZE_KEY = "#PARAMETER LIST SIZE = ";
static const char *LIST_END_KEY = "#END_OF_PARAMETER_LIST";

// Shared with the editor's inserts; grows geometrically so a run of
// inserts does not reallocate every time.
bool reserve_parameter_entries(int capacity)
{
    if (capacity <= parameter_entry_capacity) return true;
    // With room for 100, a request for 101 makes room for 200; a request above the double is taken
    // as it is.
    if (capacity < parameter_entry_capacity * 2) capacity = parameter_entry_capacity * 2;
    void *names = realloc(parameter_entry_names, (size_t)capacity * PARAMETER_NAME_SIZE);
    if (!names) return false;
    // Stored before the second realloc, because the old names block may be gone already. If the
    // values then fail, the capacity keeps its old figure, which both arrays still satisfy.
    parameter_entry_names = (char(*)[PARAMETER_NAME_SIZE])names;
    void *values = realloc(parameter_entry_values, (size_t)capacity * sizeof(int));
    if (!values) return false;
    parameter_entry_values = (int *)values;
    parameter_entry_capacity = capacity;
    return true;
}

// The counts stay as they were; clear_parameter_lists resets them too. The capacity must drop to
// 0, or the next reserve would take the freed room as still there.
void free_parameter_lists()
{
    free(parameter_entry_names);
    free(parameter_entry_values);
    parameter_entry_names = nullptr;
    parameter_entry_values = nullptr;
    parameter_entry_capacity = 0;
}

void clear_parameter_lists()
{
    free_parameter_lists();
    memset(parameter_list_names, 0, sizeof parameter_list_names);
    memset(parameter_list_extensions, 0, sizeof parameter_list_extensions);
    memset(parameter_list_sizes, 0, sizeof parameter_list_sizes);
    memset(parameter_list_starts, 0, sizeof parameter_list_starts);
    parameter_list_count = 0;
    parameter_entry_count = 0;
}

// Copies a name into a 64-byte field; a longer one is cut (and reported,
// since its lookups will then fail).
static void store_name(char *dest, const char *name)
{
    // The terminator needs a byte, so a name of exactly PARAMETER_NAME_SIZE characters is already
    // too long.
    if (strlen(name) >= PARAMETER_NAME_SIZE) {
        show_error_format("Global Parameter List name too long (cut to %d characters): %.100s", PARAMETER_NAME_SIZE - 1,
                          escape_line_text(name).c_str());
    }
    snprintf(dest, PARAMETER_NAME_SIZE, "%s", name);
}

static bool is_entry_separator(char c) { return c == ' ' || c == '='; }

// "NAME = 12": the name runs to the first blank or equals sign, the value is
// the next word. A line without a value word gives 0.
static void parse_entry_line(const char *line, char *name, int *value)
{
    // i walks the line and n the name, so characters past the name's room are skipped without
    // being taken for the value. "WALL = 12" gives "WALL", skips " = " and reads 12.
    int i = 0;
    int n = 0;
    while (line[i] && !is_entry_separator(line[i])) {
        if (n < PARAMETER_LINE_SIZE - 1) name[n++] = line[i];
        i++;
    }
    name[n] = '\0';
    while (line[i] && is_entry_separator(line[i])) i++;
    *value = atoi(line + i);
}

// The state of one load: where lines come from, the total to compare against, and flags that let
// each warning appear once instead of for every line.
struct ListReader {
    TextSource *source;
    bool warned_long_line;
    bool warned_size;
    int reserved;  // the size file's total
};

// False means that no further line could be read. The line end is removed here, so it never
// becomes part of a name or extension.
static bool read_list_line(ListReader *reader, char *line)
{
    bool cut = false;
    if (!read_text_line(reader->source, line, PARAMETER_LINE_SIZE, &cut)) return false;
    if (cut && !reader->warned_long_line) {
        show_error_message("Global Parameter List line too long: its end was ignored.");
        reader->warned_long_line = true;
    }
    cut_at_line_end(line);
    upper_text_in_place(line);
    return true;
}

static void add_entry(ListReader *reader, const char *name, int value)
{
    // With a total of 5, the sixth entry gives the warning, but it is still added.
    if (parameter_entry_count >= reader->reserved && !reader->warned_size) {
        show_error_message("Global Parameter List Size is smaller than the lists it holds!");
        reader->warned_size = true;
    }
    // When no room can be made the entry is dropped and the count stays, so the arrays remain in
    // step.
    if (parameter_entry_count >= parameter_entry_capacity && !reserve_parameter_entries(parameter_entry_count + 16))
        return;
    store_name(parameter_entry_names[parameter_entry_count], name);
    parameter_entry_values[parameter_entry_count] = value;
    parameter_entry_count++;
}

// Reads one list at its size line: its entries follow without keys.
static void read_list_entries(ListReader *reader, int size, bool keep)
{
    int start = parameter_entry_count;
    char line[PARAMETER_LINE_SIZE];
    char name[PARAMETER_LINE_SIZE];
    int read = 0;
    for (; read < size; read++) {
        if (!read_list_line(reader, line)) break;
        int value = 0;
        parse_entry_line(line, name, &value);
        if (keep) add_entry(reader, name, value);
    }
    // The lines of a list that is not kept still had to be read, so that the caller goes on at the
    // next key line.
    if (!keep) return;
    if (read < size) show_error_message("Global Parameter List ends inside a list.");
    parameter_list_starts[parameter_list_count] = start;
    // Counted from what was stored, not from the size line, so a list cut short or with dropped
    // entries does not claim entries it lacks.
    parameter_list_sizes[parameter_list_count] = parameter_entry_count - start;
    // Only this step makes the list part of the table, so its name and extension must come before
    // its size line.
    parameter_list_count++;
}

static void read_parameter_list_file(ListReader *reader)
{
    char line[PARAMETER_LINE_SIZE];
    bool warned_lists = false;
    while (read_list_line(reader, line)) {
        // Noted now but acted on at the bottom of the loop, so other keys on the same line are
        // still handled.
        bool last = strstr(line, LIST_END_KEY) != nullptr;
        // A list past the table is read over (its entries are not lines of
        // keys) but not kept.
        bool room = parameter_list_count < PARAMETER_LIST_LIMIT;
        if (!room && !warned_lists && (strstr(line, LIST_NAME_KEY) || strstr(line, LIST_SIZE_KEY))) {
            show_error_format("Global Parameter List holds more than %d lists: the rest are ignored.",
                              PARAMETER_LIST_LIMIT);
            warned_lists = true;
        }
        if (const char *name = find_after(line, LIST_NAME_KEY)) {
            if (room) {
                store_name(parameter_list_names[parameter_list_count], name);
                // Clears what an earlier extension line may have left in this slot, for a list
                // that has none of its own.
                parameter_list_extensions[parameter_list_count][0] = '\0';
            }
        }
        if (const char *extension = find_after(line, LIST_EXTENSION_KEY)) {
            if (room) store_name(parameter_list_extensions[parameter_list_count], extension);
        }
        if (const char *size_text = find_after(line, LIST_SIZE_KEY)) {
            int size = atoi(size_text);
            if (size < 0) {
                show_error_message("Global Parameter List has a negative list size: read as 0.");
                size = 0;
            }
            read_list_entries(reader, size, room);
        }
        if (last) break;
    }
}

// A file not had that was told already (there but unreadable) is not
// called missing as well.
static void read_parameter_lists(TextSource *size_source, bool have_size, TextSource *list_source, bool have_list,
                                 bool size_told = false, bool list_told = false)
{
    // Comes before any check of the sources, so a failed load leaves empty tables rather than the
    // previous lists.
    clear_parameter_lists();
    ListReader reader = {list_source, false, false, 0};
    if (have_size) {
        char line[PARAMETER_LINE_SIZE];
        if (read_text_line(size_source, line, sizeof line, nullptr)) reader.reserved = atoi(line);
        // A negative total counts as 0, so the first entry stored brings the size warning.
        if (reader.reserved < 0) reader.reserved = 0;
        // Room beyond this is made as entries come, so a wild total costs nothing.
        reserve_parameter_entries(reader.reserved < 65536 ? reader.reserved : 65536);
    } else {
        if (!size_told) show_error_message("Global Parameter List Size Not Found!");
        // Already reported; the lists are still read into room made as they come.
        reader.warned_size = true;
    }
    if (!have_list) {
        if (!list_told) show_error_message("Global Parameter List Not Found!");
        return;
    }
    read_parameter_list_file(&reader);
}

void load_parameter_lists()
{
    TextSource size_source, list_source;
    char path[PROJECT_PATH_SIZE];
    snprintf(path, sizeof path, "%s", make_project_path("gpl_list_size.txt"));
    bool have_size = open_loose_text(&size_source, path);
    // errno is looked at directly after the failed open, before another call can change it. A
    // missing file is left for read_parameter_lists to report; any other cause is shown here.
    bool size_told = !have_size && errno != ENOENT;
    if (size_told) show_unreadable_file(path, errno);
    snprintf(path, sizeof path, "%s", make_project_path("global_parameter_list.txt"));
    bool have_list = open_loose_text(&list_source, path);
    bool list_told = !have_list && errno != ENOENT;
    if (list_told) show_unreadable_file(path, errno);
    read_parameter_lists(&size_source, have_size, &list_source, have_list, size_told, list_told);
    close_text(&size_source);
    close_text(&list_source);
}

// Passes no told flags, so a text that cannot be opened for whatever reason is reported as not
// found.
void load_parameter_lists_from_packfile()
{
    TextSource size_source, list_source;
    bool have_size = open_packed_text(&size_source, "data.dat", "gpl_list_size.txt");
    bool have_list = open_packed_text(&list_source, "data.dat", "global_parameter_list.txt");
    read_parameter_lists(&size_source, have_size, &list_source, have_list);
    close_text(&size_source);
    close_text(&list_source);
}
