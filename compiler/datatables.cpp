// Datatable sources and "DATATABLE.DAT". The tables are sized by the
// counting pass of #LIST_INDEX_LIST; this reader fills them and never writes
// past what was counted, since the two passes split lines differently.
#include "compiler/datatables.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler/compiler_word_lists.h"
#include "compiler/le32.h"
#include "compiler/script_source.h"
#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/text_damage.h"
#include "core/text_helpers.h"
#include "core/unsaved_files.h"

#define DATATABLE_FILE_NAME "DATATABLE.DAT"
#define DATATABLE_LINE_SIZE 1024
#define DATATABLE_SEPARATORS ",\r\n\t "
// A table larger than this is taken for a mistyped "#SIZE" or a corrupt file.
#define DATATABLE_VALUE_LIMIT (64 * 1024 * 1024)

Datatable *datatables = nullptr;
int32_t datatable_count = 0;

void free_datatable_records()
{
    for (int i = 0; i < datatable_count; i++) {
        free(datatables[i].label_rows);
        free(datatables[i].values);
    }
    free(datatables);
    datatables = nullptr;
    datatable_count = 0;
}

void create_datatables(int count)
{
    free_datatable_records();
    if (count <= 0) return;
    datatables = (Datatable *)calloc(count, sizeof(Datatable));
    if (!datatables) {
        show_error_message("Could not allocate memory for the datatables.");
        return;
    }
    datatable_count = count;
    for (int i = 0; i < count; i++) datatables[i].values_per_row = -1;
}

static void make_table_empty(Datatable &table)
{
    free(table.label_rows);
    free(table.values);
    table.label_rows = nullptr;
    table.values = nullptr;
    table.values_per_row = 0;
    table.rows = 0;
    table.label_count = 0;
}

// One value token: a number, or LIST:WORD; a leading "-" negates either.
// A token that gives a message reads 0; a number that does not read whole
// is damage. The messages name line at.
static int32_t read_value_token(const char *token, const char *line, TextDamage *damage, MessageLine at)
{
    bool negate = token[0] == '-';
    const char *rest = negate ? token + 1 : token;
    int32_t value = 0;
    const char *colon = strchr(rest, ':');
    if (is_number_text(rest)) {
        value = read_noted_number(damage, line, "#DATA", rest, INT32_MIN, INT32_MAX, INT_VALUES);
    } else if (colon) {
        char list_name[DATATABLE_LINE_SIZE];
        snprintf(list_name, sizeof list_name, "%.*s", (int)(colon - rest), rest);
        int list = find_word_list(list_name);
        if (list < 0) {
            show_compile_error(at, "Unrecognised data list name '%s' in line '%s'", escape_line_text(list_name).c_str(),
                               escape_line_text(line).c_str());
            return 0;
        }
        int word = find_exact_word(list, colon + 1);
        if (word < 0) {
            show_compile_error(at, "Unrecognised data list entry '%s' in line '%s'",
                               escape_line_text(colon + 1).c_str(), escape_line_text(line).c_str());
            return 0;
        }
        value = word_lists[list].values[word];
    } else {
        show_compile_error(at, "Unrecognised data entry '%s' in line '%s'", escape_line_text(rest).c_str(),
                           escape_line_text(line).c_str());
        return 0;
    }
    return negate ? (int32_t)(0u - (uint32_t)value) : value;
}

static bool allocate_table(Datatable &table, int32_t values_per_row, const char *path, MessageLine at)
{
    int64_t cells = (int64_t)values_per_row * table.rows;
    if (values_per_row < 0 || cells > DATATABLE_VALUE_LIMIT) {
        show_compile_error(at, "Datatable has an impossible #SIZE.");
        return false;
    }
    table.label_rows = (int32_t *)calloc(table.label_count > 0 ? table.label_count : 1, sizeof(int32_t));
    table.values = (int32_t *)calloc(cells > 0 ? (size_t)cells : 1, sizeof(int32_t));
    if (!table.label_rows || !table.values) {
        show_error_format("Could not allocate memory for datatable '%s'.", escape_line_text(path).c_str());
        free(table.label_rows);
        free(table.values);
        table.label_rows = table.values = nullptr;
        return false;
    }
    table.values_per_row = values_per_row;
    return true;
}

// One reading of a source: the counters of its rows and labels, and what it
// met that the damage rule names (core/text_damage.h).
struct DatatableReading {
    const char *path;
    int32_t counted_rows;
    int32_t row;
    int32_t label;
    bool size_seen;
    bool excess_reported;
    TextDamage damage;
};

// One line that is not skipped, its first token taken; false when the
// table cannot be made and the reading ends. Its messages name it.
static bool read_datatable_line(Datatable &table, DatatableReading *reading, const char *token, const char *line,
                                char **save)
{
    MessageLine at = {reading->damage.lines_read, false};
    if (token[0] == '.') {
        if (!reading->size_seen) {
            show_compile_error(at, "Attempting to read datatable data before line size has been set!");
        } else if (reading->label < table.label_count) {
            table.label_rows[reading->label++] = reading->row;
        }
    } else if (strcmp(token, "#SIZE") == 0) {
        if (reading->size_seen) {
            show_compile_error(at, "Datatable sets its #SIZE twice; the first holds.");
            return true;
        }
        // A size that does not read whole is damage; a negative one, or none,
        // is a table that cannot be made, which says so.
        char *size = strtok_r(nullptr, DATATABLE_SEPARATORS, save);
        int32_t per_row =
            size ? read_noted_number(&reading->damage, line, "#SIZE", size, INT32_MIN, INT32_MAX, COUNT_VALUES) : -1;
        if (!allocate_table(table, per_row, reading->path, at)) return false;
        reading->size_seen = true;
    } else if (strcmp(token, "#DATA") == 0) {
        if (!reading->size_seen) {
            show_compile_error(at, "Attempting to read datatable data before line size has been set!");
            return true;
        }
        if (reading->row >= reading->counted_rows) {
            if (!reading->excess_reported)
                show_compile_error(at, "Datatable has more rows than were counted; line '%s' is left out.",
                                   escape_line_text(line).c_str());
            reading->excess_reported = true;
            return true;
        }
        int32_t *values = table.values + (int64_t)reading->row * table.values_per_row;
        for (int k = 0; k < table.values_per_row; k++) {
            char *value = strtok_r(nullptr, DATATABLE_SEPARATORS, save);
            values[k] = value ? read_value_token(value, line, &reading->damage, at) : -1;
        }
        reading->row++;
    }
    return true;
}

// A source that cannot be found names the directive's line.
static void read_datatable_source(Datatable &table, const char *path, MessageLine directive)
{
    TextSource source;
    if (!open_loose_text(&source, make_project_path(path))) {
        if (errno != ENOENT) show_unreadable_file(make_project_path(path), errno);
        else show_compile_error(directive, "ERROR! FILE '%s' NOT FOUND FOR LISTING!", escape_line_text(path).c_str());
        make_table_empty(table);
        return;
    }
    DatatableReading reading = {path, table.rows, 0, 0, false, false, TextDamage()};
    char buffer[DATATABLE_LINE_SIZE];
    char line[DATATABLE_LINE_SIZE];
    bool made = true;
    // While its lines are read, the messages name the source; then again the
    // language file, whose directive reads it.
    std::string directive_script = current_script_name;
    set_current_script_name(escape_line_text(path).c_str());
    while (made && read_noted_text_line(&source, buffer, sizeof buffer, &reading.damage)) {
        upper_text_in_place(buffer);
        if (buffer[0] == '/' || (buffer[0] && buffer[1] == '/')) continue;
        snprintf(line, sizeof line, "%s", buffer);
        char *save = nullptr;
        char *token = strtok_r(buffer, DATATABLE_SEPARATORS, &save);
        if (token) made = read_datatable_line(table, &reading, token, line, &save);
    }
    close_text(&source);
    set_current_script_name(directive_script.c_str());
    if (has_text_damage(reading.damage)) show_text_damage(reading.damage, "Datatable", path);
    if (!made) {
        make_table_empty(table);
        return;
    }
    if (!reading.size_seen) {
        show_error_format("Datatable '%s' has no #SIZE line; it is left empty.", escape_line_text(path).c_str());
        make_table_empty(table);
        return;
    }
    // Labels the counting pass saw but this one did not point past the end.
    // The row count stays the counted one: rows this pass did not take as
    // rows keep 0.
    for (; reading.label < table.label_count; reading.label++) table.label_rows[reading.label] = reading.row;
}

void read_datatable_sources(int line_index)
{
    MessageLine directive = get_message_line(line_index);
    const char *list_name = get_source_word(line_index, 1);
    int list = find_word_list(list_name);
    if (list < 0) {
        show_compile_error(directive, "ERROR! WORD LIST '%s' NOT FOUND FOR DATATABLES!",
                           escape_line_text(list_name).c_str());
        for (int i = 0; i < datatable_count; i++) make_table_empty(datatables[i]);
        return;
    }
    const WordList &sources = word_lists[list];
    for (int i = 0; i < datatable_count; i++) {
        if (i >= sources.count) {
            make_table_empty(datatables[i]);
            continue;
        }
        char path[SOURCE_LINE_BUFFER_SIZE];
        snprintf(path, sizeof path, "%s/%s%s", sources.name, sources.words[i].text, sources.extension);
        read_datatable_source(datatables[i], path, directive);
    }
}

void write_datatable_file()
{
    int64_t M = 1;
    for (int i = 0; i < datatable_count; i++) {
        const Datatable &table = datatables[i];
        // A table the reader never sized (its list named no source) holds nothing.
        if (table.values_per_row < 0 || !table.values) make_table_empty(datatables[i]);
        M += 3 + table.label_count + (int64_t)table.rows * table.values_per_row;
    }
    unsigned char *bytes = (unsigned char *)malloc((size_t)(M + 1) * 4);
    if (!bytes) {
        show_error_message("Could not allocate memory for 'DATATABLE.DAT'.");
        free_datatable_records();
        return;
    }
    unsigned char *at = bytes;
    put_le32(at, (int32_t)M), at += 4;
    put_le32(at, datatable_count), at += 4;
    for (int i = 0; i < datatable_count; i++) {
        const Datatable &table = datatables[i];
        put_le32(at, table.values_per_row), at += 4;
        put_le32(at, table.rows), at += 4;
        put_le32(at, table.label_count), at += 4;
        for (int l = 0; l < table.label_count; l++) put_le32(at, table.label_rows[l]), at += 4;
        int64_t cells = (int64_t)table.rows * table.values_per_row;
        for (int64_t v = 0; v < cells; v++) put_le32(at, table.values[v]), at += 4;
    }
    size_t size = (size_t)(M + 1) * 4;
    // Unlike the original, a file that cannot be written is reported: the
    // run would otherwise go on with a stale table file.
    if (!save_file_replacing(make_project_path(DATATABLE_FILE_NAME), bytes, size))
        show_unwritten_file("Could not output 'DATATABLE.DAT'.", make_project_path(DATATABLE_FILE_NAME));
    free(bytes);
    free_datatable_records();
}

static bool refuse_datatable_file(const char *reason)
{
    show_error_format("'DATATABLE.DAT' is damaged (%s). No datatable is loaded.", reason);
    free_datatable_records();
    return false;
}

bool load_datatable_image(const unsigned char *bytes, long size)
{
    free_datatable_records();
    if (size < 8) return refuse_datatable_file("shorter than its header");
    int64_t M = get_le32(bytes);
    if (M < 1 || 4 + 4 * M > (int64_t)size) return refuse_datatable_file("shorter than its count says");
    const unsigned char *end = bytes + 4 + 4 * M;
    int32_t count = get_le32(bytes + 4);
    // Every table takes at least three integers.
    if (count < 0 || 3 * (int64_t)count > M - 1) return refuse_datatable_file("a table count beyond its size");

    // First walk the tables to check every count against the size.
    const unsigned char *at = bytes + 8;
    for (int32_t i = 0; i < count; i++) {
        if (end - at < 12) return refuse_datatable_file("a table beyond its size");
        int64_t width = get_le32(at), rows = get_le32(at + 4), labels = get_le32(at + 8);
        at += 12;
        if (width < 0 || rows < 0 || labels < 0) return refuse_datatable_file("negative counts");
        int64_t body = labels + width * rows;
        if (body > (end - at) / 4) return refuse_datatable_file("counts beyond its size");
        for (int64_t l = 0; l < labels; l++) {
            int32_t label_row = get_le32(at + 4 * l);
            if (label_row < 0 || label_row > rows) return refuse_datatable_file("a label row outside its table");
        }
        at += 4 * body;
    }
    if (at != end) return refuse_datatable_file("its count disagrees with its tables");

    create_datatables(count);
    if (count > 0 && !datatables) return false;
    at = bytes + 8;
    for (int32_t i = 0; i < count; i++) {
        Datatable &table = datatables[i];
        table.values_per_row = get_le32(at);
        table.rows = get_le32(at + 4);
        table.label_count = get_le32(at + 8);
        at += 12;
        int64_t cells = (int64_t)table.values_per_row * table.rows;
        table.label_rows = (int32_t *)malloc(sizeof(int32_t) * (size_t)(table.label_count ? table.label_count : 1));
        table.values = (int32_t *)malloc(sizeof(int32_t) * (size_t)(cells ? cells : 1));
        if (!table.label_rows || !table.values) {
            show_error_message("Could not allocate memory for the datatables.");
            free_datatable_records();
            return false;
        }
        for (int32_t l = 0; l < table.label_count; l++, at += 4) table.label_rows[l] = get_le32(at);
        for (int64_t v = 0; v < cells; v++, at += 4) table.values[v] = get_le32(at);
    }
    return true;
}
