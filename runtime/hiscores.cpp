#include "runtime/hiscores.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "core/files.h"
#include "core/log.h"
#include "core/state_files.h"
#include "core/text_damage.h"
#include "core/text_helpers.h"
#include "core/text_table.h"

HiscoreTable *hiscore_tables = nullptr;
int hiscore_table_count = 0;
// The address named in the upload file's header.
static char hiscore_web_page[128] = "http://www.example.com/hiscores/";

// Names the upload codes as this game's, for the score web page.
#define HISCORE_GAME_NUMBER 0x5A454E54u

static char text_buffer[HISCORE_LINE_SIZE];

// How the messages about a table's file name it.
#define HISCORE_FILE_KIND "Hiscore table file"

int find_hiscore_table(int id)
{
    for (int i = 0; i < hiscore_table_count; i++)
        if (hiscore_tables[i].unique_id == id) return i;
    show_error_format("Invalid unique id %i for hiscore table!", id);
    return -1;
}

// The same search without the message, for the create that must know
// whether the id is in use.
static int look_up_table(int id)
{
    for (int i = 0; i < hiscore_table_count; i++)
        if (hiscore_tables[i].unique_id == id) return i;
    return -1;
}

static void free_entries(HiscoreTable &table)
{
    for (int i = 0; i < table.entry_count; i++) free(table.entries[i].name);
    free(table.entries);
    table.entries = nullptr;
    table.entry_count = 0;
}

// Frees the table at index and closes the gap, keeping the others' order.
static void remove_table(int index)
{
    if (index < 0 || index >= hiscore_table_count) return;
    free_entries(hiscore_tables[index]);
    memmove(&hiscore_tables[index], &hiscore_tables[index + 1],
            sizeof(HiscoreTable) * (size_t)(hiscore_table_count - 1 - index));
    hiscore_table_count--;
}

static bool within(int value, int low, int high) { return value >= low && value <= high; }

static bool sizes_allowed(int entry_count, int name_size, int score_size)
{
    return within(entry_count, 1, HISCORE_MAX_ENTRIES) && within(name_size, 1, HISCORE_MAX_NAME_SIZE) &&
           within(score_size, 1, HISCORE_MAX_SCORE_SIZE);
}

bool create_hiscore_table(int id, int type, int entry_count, int name_size, int score_size)
{
    if (!sizes_allowed(entry_count, name_size, score_size)) {
        show_error_format(
            "Hiscore table %i refused: %i entries, name size %i, score size %i (each from 1 to %i, %i, %i)!", id,
            entry_count, name_size, score_size, HISCORE_MAX_ENTRIES, HISCORE_MAX_NAME_SIZE, HISCORE_MAX_SCORE_SIZE);
        return false;
    }
    // A second table under the id would never be found: the first stays as
    // it is, entries and all, so a game that creates its table at every
    // start keeps the scores it loaded.
    if (look_up_table(id) >= 0) return false;
    HiscoreEntry *entries = (HiscoreEntry *)calloc((size_t)entry_count, sizeof(HiscoreEntry));
    if (!entries) return false;
    for (int i = 0; i < entry_count; i++) {
        entries[i].name = (char *)calloc((size_t)name_size + 1, 1);
        if (!entries[i].name) {
            for (int j = 0; j < i; j++) free(entries[j].name);
            free(entries);
            return false;
        }
    }
    HiscoreTable *grown =
        (HiscoreTable *)realloc(hiscore_tables, sizeof(HiscoreTable) * (size_t)(hiscore_table_count + 1));
    if (!grown) {
        for (int i = 0; i < entry_count; i++) free(entries[i].name);
        free(entries);
        return false;
    }
    hiscore_tables = grown;
    HiscoreTable &table = hiscore_tables[hiscore_table_count++];
    table.unique_id = id;
    table.table_type = type;
    table.entry_count = entry_count;
    table.name_size = name_size;
    table.score_size = score_size;
    table.entries = entries;
    return true;
}

// A line end in a name would end its line of the saved file, and the entry
// would be lost at the next load: such a name is refused.
static bool name_allowed(const char *name)
{
    if (!name || !strpbrk(name, "\r\n")) return true;
    show_error_message("A hiscore name may not hold a line end! The name was not taken.");
    return false;
}

static void copy_name(HiscoreTable &table, char *to, const char *name)
{
    snprintf(to, (size_t)table.name_size + 1, "%s", name ? name : "");
}

static void place_entry(HiscoreTable &table, int position, const char *name, int score);

int insert_hiscore_entry(int id, const char *name, int score)
{
    int index = find_hiscore_table(id);
    if (index < 0) return -1;
    if (!name_allowed(name)) return -1;
    HiscoreTable &table = hiscore_tables[index];
    int position = 0;
    while (position < table.entry_count && table.entries[position].score > score) position++;
    place_entry(table, position, name, score);
    return position;
}

// Puts the entry at position (the entry count: nowhere), moving the ones
// from there down by one.
static void place_entry(HiscoreTable &table, int position, const char *name, int score)
{
    if (position >= table.entry_count) return;
    // The last entry drops out; its name buffer is reused at the position.
    HiscoreEntry dropped = table.entries[table.entry_count - 1];
    memmove(&table.entries[position + 1], &table.entries[position],
            sizeof(HiscoreEntry) * (size_t)(table.entry_count - 1 - position));
    table.entries[position] = dropped;
    copy_name(table, table.entries[position].name, name);
    table.entries[position].score = score;
}

int get_hiscore_score(int id, int entry)
{
    int index = find_hiscore_table(id);
    if (index < 0) return -1;
    HiscoreTable &table = hiscore_tables[index];
    if (entry == -1) entry = table.entry_count - 1;
    if (entry < 0 || entry >= table.entry_count) return -1;
    return table.entries[entry].score;
}

// The entry, or null with the Part's message when it lies outside; its
// table through *owner.
static HiscoreEntry *find_entry(int id, int entry, HiscoreTable **owner)
{
    int index = find_hiscore_table(id);
    if (index < 0) return nullptr;
    HiscoreTable &table = hiscore_tables[index];
    *owner = &table;
    if (entry < 0 || entry >= table.entry_count) {
        show_error_format("Entry %i wrong, table %i has %i entries!", entry, id, table.entry_count);
        return nullptr;
    }
    return &table.entries[entry];
}

void set_hiscore_name(int id, int entry, const char *name)
{
    HiscoreTable *table;
    HiscoreEntry *found = find_entry(id, entry, &table);
    if (found && name_allowed(name)) copy_name(*table, found->name, name);
}

const char *get_hiscore_name(int id, int entry)
{
    HiscoreTable *table;
    HiscoreEntry *found = find_entry(id, entry, &table);
    return found ? found->name : nullptr;
}

static void format_score(const HiscoreTable &table, int score, bool zero_fill, char *out, size_t size)
{
    snprintf(out, size, zero_fill ? "%0*d" : "%*d", (int)table.score_size, score);
}

const char *get_hiscore_score_text(int id, int entry, bool zero_fill)
{
    HiscoreTable *table;
    HiscoreEntry *found = find_entry(id, entry, &table);
    if (!found) return nullptr;
    format_score(*table, found->score, zero_fill, text_buffer, sizeof text_buffer);
    return text_buffer;
}

const char *get_hiscore_line(int id, int entry, bool zero_fill, bool name_first, int gap)
{
    HiscoreTable *table;
    HiscoreEntry *found = find_entry(id, entry, &table);
    if (!found) return nullptr;
    char score[64];
    format_score(*table, found->score, zero_fill, score, sizeof score);
    if (gap < 0) gap = 0;
    if (gap > HISCORE_LINE_SIZE / 2) gap = HISCORE_LINE_SIZE / 2;
    const char *first = name_first ? found->name : score;
    const char *second = name_first ? score : found->name;
    snprintf(text_buffer, sizeof text_buffer, "%s%*s%s", first, gap, "", second);
    return text_buffer;
}

void compute_hiscore_check_code(int id, const char *name, int score, char code[HISCORE_CHECK_CODE_SIZE + 1])
{
    char text[HISCORE_MAX_NAME_SIZE + 32];
    snprintf(text, sizeof text, "%i%s%i", id, name ? name : "", score);
    make_check_code(text, code);
}

// A file named by a text entry stays in the project folder: no separators,
// no "..", and a length that fits the path.
static const char *hiscore_file_path(int text_index, bool saving)
{
    const char *name = get_file_name_text(text_index, "Hiscore table", saving);
    if (!name) return nullptr;
    if (!is_plain_file_name(name)) {
        show_error_format("Hiscore file name '%.128s' is not allowed!", name);
        return nullptr;
    }
    return make_project_path(name);
}

void save_hiscore_table(int id, int text_index)
{
    int index = find_hiscore_table(id);
    if (index < 0) return;
    const char *path = hiscore_file_path(text_index, true);
    if (!path || !may_save_state_file(HISCORE_FILE_KIND, path)) return;
    HiscoreTable &table = hiscore_tables[index];
    ReplacementFile replacement;
    FILE *file = open_replacement_file(path, &replacement);
    if (!file) {
        show_error_format("Could not save hiscore table to '%s'!", replacement.final_path);
        return;
    }
    fprintf(file, "#HI-SCORE TABLE SIZE = %i\n", table.entry_count);
    fprintf(file, "#HI-SCORE NAME SIZE = %i\n", table.name_size);
    fprintf(file, "#HI-SCORE SCORE SIZE = %i\n", table.score_size);
    fprintf(file, "#HI-SCORE TABLE TYPE = %i\n", table.table_type);
    fprintf(file, "#HI-SCORE UNIQUE ID = %i\n\n", table.unique_id);
    fprintf(file, "#ENTRIES\n");
    for (int i = 0; i < table.entry_count; i++) {
        char code[HISCORE_CHECK_CODE_SIZE + 1];
        compute_hiscore_check_code(id, table.entries[i].name, table.entries[i].score, code);
        // The name as it was typed, brackets and all: the reader finds the
        // score and the code from the end of the line.
        fprintf(file, "\t[%s][%i][%s]\n", table.entries[i].name, table.entries[i].score, code);
    }
    fprintf(file, "#END OF FILE\n");
    if (!commit_replacement_file(&replacement)) {
        show_error_format("Could not save hiscore table to '%s'!", replacement.final_path);
    }
}

static void copy_field(char *out, int size, const char *text) { snprintf(out, (size_t)size, "%s", text ? text : ""); }

// The last "][" of text, or null.
static char *last_field_break(char *text)
{
    char *found = nullptr;
    for (char *at = strstr(text, "]["); at; at = strstr(at + 1, "][")) found = at;
    return found;
}

// The three fields of an entry line, "[name][score][code]". A score and a
// code never hold a bracket, so they are taken from the end of the line and
// the name is all that stands before them, whatever brackets it holds. A
// line with fewer fields leaves the missing ones empty. False when the line
// holds no '['.
static bool read_entry_fields(char *line, char *name, int name_size, char *score, int score_size, char *code,
                              int code_size)
{
    char *text = strchr(line, '[');
    if (!text) return false;
    text++;
    size_t length = strlen(text);
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) length--;
    if (length > 0 && text[length - 1] == ']') length--;
    text[length] = 0;
    const char *fields[3] = {text, "", ""};
    char *last = last_field_break(text);
    if (last) {
        *last = 0;
        char *middle = last_field_break(text);
        if (middle) {
            *middle = 0;
            fields[1] = middle + 2;
            fields[2] = last + 2;
        } else {
            fields[1] = last + 2;
        }
    }
    copy_field(name, name_size, fields[0]);
    copy_field(score, score_size, fields[1]);
    copy_field(code, code_size, fields[2]);
    return true;
}

// Earlier saves wrote "[" as "\(", "]" as "\)" and "\" as "\\"; a name
// whose code matches only in that form is taken in it, so those tables keep
// their scores.
static void undo_old_escapes(const char *name, char *out, int size)
{
    int length = 0;
    for (const char *c = name; *c && length < size - 1; c++) {
        char value = *c;
        if (value == '\\' && c[1]) {
            c++;
            value = *c == '(' ? '[' : *c == ')' ? ']' : *c;
        }
        out[length++] = value;
    }
    out[length] = 0;
}

// An entry read from a file goes below the equal scores read before it, so
// that a table saved and loaded keeps its order; the blank entries the
// table was made with are not counted as read, so a score of 0 from the
// file goes above them and is kept.
static void place_loaded_entry(HiscoreTable &table, int *loaded_entries, const char *name, int score)
{
    int position = 0;
    while (position < *loaded_entries && table.entries[position].score >= score) position++;
    if (position >= table.entry_count) return;
    place_entry(table, position, name, score);
    if (*loaded_entries < table.entry_count) (*loaded_entries)++;
}

// The header's keys, in the order of HiscoreHeader's values.
static const char *const HEADER_KEYS[5] = {
    "#HI-SCORE TABLE SIZE = ", "#HI-SCORE NAME SIZE = ", "#HI-SCORE SCORE SIZE = ", "#HI-SCORE TABLE TYPE = ",
    "#HI-SCORE UNIQUE ID = "};
// The most each size may be: the create refuses a table beyond them.
static const int HEADER_SIZE_MAXIMA[3] = {HISCORE_MAX_ENTRIES, HISCORE_MAX_NAME_SIZE, HISCORE_MAX_SCORE_SIZE};
#define ENTRIES_KEY "#ENTRIES"
#define HEADER_PART "its head"

// The header as read up to "#ENTRIES": the values in the order of
// HEADER_KEYS, and what the reading met that may have kept it from being a
// table's.
struct HiscoreHeader {
    int values[5];
    bool found[5];
    bool keyed;    // a key or "#ENTRIES" was read
    bool entries;  // the "#ENTRIES" line was read
    TextDamage damage;
};

// Each key is found anywhere in its line and the number after it read; a
// key without a number is as missing.
static void read_header_line(HiscoreHeader &header, const char *line)
{
    bool keyed = false;
    for (int k = 0; k < 5; k++) {
        const char *found = strstr(line, HEADER_KEYS[k]);
        if (!found) continue;
        keyed = true;
        const char *value = found + strlen(HEADER_KEYS[k]);
        const char *end;
        long long number = parse_decimal(value, &end);
        std::string field = quote_text_key(HEADER_KEYS[k]);
        if (end == value) {
            note_bad_value(&header.damage, line, field.c_str(), show_damaged_value(value).c_str(), "a number");
            continue;
        }
        header.values[k] = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : (int)number;
        header.found[k] = true;
        if (k < 3 && (number < 1 || number > HEADER_SIZE_MAXIMA[k])) {
            std::string sizes = "a size from 1 to " + std::to_string(HEADER_SIZE_MAXIMA[k]);
            note_bad_value(&header.damage, line, field.c_str(), show_damaged_value(value).c_str(), sizes.c_str());
        }
    }
    if (keyed) header.keyed = true;
    else if (!is_blank_text_line(line)) note_unknown_line(&header.damage, line, HEADER_PART);
}

// Reads up to and including the "#ENTRIES" line.
static void read_hiscore_header(FILE *file, HiscoreHeader &header)
{
    char line[HISCORE_LINE_SIZE];
    while (read_noted_file_line(file, line, sizeof line, &header.damage)) {
        if (!strstr(line, ENTRIES_KEY)) {
            read_header_line(header, line);
            continue;
        }
        header.keyed = header.entries = true;
        for (int k = 0; k < 5; k++)
            if (!header.found[k])
                note_missing_key(&header.damage, line, HEADER_PART, name_text_key(HEADER_KEYS[k]).c_str(), ENTRIES_KEY);
        return;
    }
    finish_text_damage(&header.damage, header.keyed,
                       "a hiscore table's keys ('#HI-SCORE TABLE SIZE', '#HI-SCORE UNIQUE ID', '#ENTRIES'...)",
                       "a hiscore table", ENTRIES_KEY);
}

static bool header_makes_table(const HiscoreHeader &header)
{
    for (int k = 0; k < 5; k++)
        if (!header.found[k]) return false;
    return header.entries && sizes_allowed(header.values[0], header.values[1], header.values[2]);
}

// The entry lines up to "#END OF FILE", into the table just made.
static void read_hiscore_entries(FILE *file, HiscoreTable &table)
{
    int id = table.unique_id;
    int loaded_entries = 0;
    char line[HISCORE_LINE_SIZE];
    while (read_file_line(file, line, sizeof line) && !strstr(line, "#END OF FILE")) {
        char name[HISCORE_MAX_NAME_SIZE + 1], score_text[32], code[32];
        if (!read_entry_fields(line, name, sizeof name, score_text, sizeof score_text, code, sizeof code)) continue;
        int score = atoi(score_text);
        char expected[HISCORE_CHECK_CODE_SIZE + 1];
        compute_hiscore_check_code(id, name, score, expected);
        if (strcmp(code, expected) != 0 && strchr(name, '\\')) {
            char unescaped[HISCORE_MAX_NAME_SIZE + 1];
            undo_old_escapes(name, unescaped, sizeof unescaped);
            compute_hiscore_check_code(id, unescaped, score, expected);
            if (strcmp(code, expected) == 0) copy_field(name, sizeof name, unescaped);
        }
        if (strcmp(code, expected) != 0) score = 0;
        place_loaded_entry(table, &loaded_entries, name, score);
    }
}

bool load_hiscore_table(int text_index)
{
    const char *project_path = hiscore_file_path(text_index, false);
    if (!project_path) return false;
    const std::string path = project_path;
    if (check_state_file(HISCORE_FILE_KIND, path.c_str()) != 0) return false;
    FILE *file = open_state_file(path.c_str(), "r");
    if (!file) return false;
    HiscoreHeader header = HiscoreHeader();
    read_hiscore_header(file, header);
    if (!header_makes_table(header)) {
        close_state_file(file, path.c_str());
        // Loaded as nothing, as the table's reading has it; but a save would
        // put the new table in place of all the file held, so a file that
        // holds text is told and kept. An empty one has nothing to lose.
        if (header.damage.text_met) {
            show_text_damage(header.damage, HISCORE_FILE_KIND, name_file_as_on_disk(path.c_str()).c_str());
            keep_damaged_state_file(path.c_str());
        }
        return false;
    }
    const int *values = header.values;
    // The file's table replaces one already under its id, its sizes
    // included, so a table loaded twice does not add to itself.
    remove_table(look_up_table(values[4]));
    bool created = create_hiscore_table(values[4], values[3], values[0], values[1], values[2]);
    if (created) read_hiscore_entries(file, hiscore_tables[hiscore_table_count - 1]);
    close_state_file(file, path.c_str());
    return created;
}

void destroy_hiscore_tables()
{
    for (int i = 0; i < hiscore_table_count; i++) free_entries(hiscore_tables[i]);
    free(hiscore_tables);
    hiscore_tables = nullptr;
    hiscore_table_count = 0;
}

void ensure_hiscore_upload_file()
{
    const char *path = make_project_path(HISCORE_UPLOAD_FILE_NAME);
    if (file_exists(path)) return;
    FILE *file = open_file(path, "w");
    if (!file) return;
    fputs("Hiscore Upload Code List\n------------------------\n\n", file);
    fputs("This contains a chronological list of all the hiscores you've ever achieved,\n", file);
    fputs("so the newest ones will always be at the bottom.\n\n", file);
    fputs("To use a code, simply copy everything between the []'s from the appropriate\n", file);
    fprintf(file, "line and then paste it into the box on our webpage (%s).\n\n", hiscore_web_page);
    fclose(file);
}

const char *build_hiscore_upload_code(int score, int64_t time)
{
    // Twelve bytes (time, game, score, little-endian), scrambled so that a
    // code is not read at a glance, then six bits a character with a check
    // character at the end.
    static const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    uint32_t words[3] = {(uint32_t)time, HISCORE_GAME_NUMBER, (uint32_t)score};
    unsigned char bytes[12];
    for (int w = 0; w < 3; w++)
        for (int b = 0; b < 4; b++) bytes[w * 4 + b] = (unsigned char)(words[w] >> (8 * b));
    unsigned char key = 0xA7;
    for (int i = 0; i < 12; i++) {
        bytes[i] ^= key;
        key = (unsigned char)(key * 13 + bytes[i]);
    }
    int length = 0;
    unsigned check = 0;
    for (int i = 0; i < 12; i += 3) {
        uint32_t group = (uint32_t)bytes[i] << 16 | (uint32_t)bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) {
            unsigned digit = (group >> shift) & 63;
            check += digit;
            text_buffer[length++] = DIGITS[digit];
        }
    }
    text_buffer[length++] = DIGITS[check & 63];
    text_buffer[length] = 0;
    return text_buffer;
}

void log_hiscore_upload_code(int id, int score)
{
    find_hiscore_table(id);
    ensure_hiscore_upload_file();
    time_t now = time(nullptr);
    char when[64];
    snprintf(when, sizeof when, "%s", asctime(localtime(&now)));
    char *start = when;
    while (*start == ' ') start++;
    size_t length = strlen(start);
    while (length > 0 && (start[length - 1] == '\n' || start[length - 1] == ' ' || start[length - 1] == '\r'))
        start[--length] = 0;
    const char *code = build_hiscore_upload_code(score, (int64_t)now);
    FILE *file = open_file(make_project_path(HISCORE_UPLOAD_FILE_NAME), "a");
    if (!file) return;
    fprintf(file, "Hi-score %i scored on %s = [%s]\n", score, start, code);
    fclose(file);
}
