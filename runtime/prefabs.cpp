#include "runtime/prefabs.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/le32.h"
#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/text_damage.h"
#include "core/text_helpers.h"
#include "core/unresolved_names.h"
#include "core/unsaved_files.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/file_image.h"

Prefab *prefabs = nullptr;
int prefab_count = 0;

#define PREFAB_FILE "prefabs.dat"
// Per prefab in the header: the pair count and two fields nothing reads.
#define PREFAB_HEADER_FIELDS 3

void free_prefabs()
{
    free(prefabs);
    prefabs = nullptr;
    prefab_count = 0;
}

// Count fresh, empty prefabs; false when there is no memory for them.
static bool make_prefabs(int count)
{
    free_prefabs();
    if (count <= 0) return true;
    prefabs = (Prefab *)(calloc((size_t)count, sizeof(Prefab)));
    if (prefabs == nullptr) {
        show_error_message("Could not allocate memory for the prefabs.");
        return false;
    }
    prefab_count = count;
    return true;
}

// --- the text sources -------------------------------------------------------------------

#define PREFAB_START_KEY "#START"
#define PREFAB_END_KEY "#END"

// One reading of a source: what its messages call it, and what it met that
// the damage rule names (core/text_damage.h).
struct PrefabReading {
    const char *name;
    std::string file;  // as it is on disk
    TextDamage damage;
    std::vector<std::string> unknown;  // variable words reported already
};

// A digit, or a sign and a digit: what no word begins with.
static bool starts_as_number(const char *term)
{
    if (*term == '-' || *term == '+') term++;
    return *term >= '0' && *term <= '9';
}

// A decimal term, or else a CONSTANT word; a word found in no list counts
// as -1. Numbers beyond 32 bits are held at the nearest end; a number that
// does not read whole is damage, and so is a term begun as a number that
// the format would take for a word ("5 3", "12abc"), which counts as -1 as
// that word.
static int32_t term_value(const char *term, const char *word, const char *line, PrefabReading *reading)
{
    if (is_number_text(term))
        return read_noted_number(&reading->damage, line, word, term, INT32_MIN, INT32_MAX, INT_VALUES);
    int number;
    if (starts_as_number(term) && !read_whole_number(term, INT32_MIN, INT32_MAX, &number))
        read_noted_number(&reading->damage, line, word, term, INT32_MIN, INT32_MAX, INT_VALUES);
    else if (strcmp(term, "UNSET") != 0 && check_parameter_entry("CONSTANT", term) != 1)
        keep_unresolved_name({reading->file, "prefab '" + std::string(reading->name) + "'", "word", term, "CONSTANT",
                              false, false, reading->damage.lines_read, UNRESOLVED_PREFAB_WORD});
    return get_parameter_value("CONSTANT", term);
}

// The terms of a line after its variable word: separated by commas, line
// ends, tabs and "|", each without the blanks around it. False when the
// line holds none. The line is left as read, for the damage to show.
static bool sum_terms(const char *text, const char *word, const char *line, PrefabReading *reading, int32_t *sum)
{
    bool any = false;
    uint32_t total = 0;
    char term[PREFAB_LINE_SIZE];
    for (const char *at = text; *at;) {
        size_t length = strcspn(at, ",\r\t\n|");
        memcpy(term, at, length);
        term[length] = 0;
        at += length;
        if (*at) at++;
        trim_whitespace(term);
        if (term[0] == 0) continue;
        total += (uint32_t)term_value(term, word, line, reading);
        any = true;
    }
    *sum = (int32_t)total;
    return any;
}

// A pair keeps its place whatever its variable word: the word's value is its
// slot (applying skips a slot outside the record), and a word in no list
// gives the slot -1. Each unknown word is reported once per prefab.
static void parse_prefab_line(const char *line, PrefabReading *reading, Prefab *prefab)
{
    const char *name = reading->name;
    const char *start = line;
    while (*start == ' ' || *start == '\t') start++;
    size_t length = strcspn(start, " \r\t\n|");
    if (length == 0) return;
    char word[PREFAB_LINE_SIZE];
    memcpy(word, start, length);
    word[length] = 0;
    const char *rest = start[length] ? start + length + 1 : start + length;
    int32_t value = 0;
    if (!sum_terms(rest, word, line, reading, &value)) return;

    if (prefab->count >= PREFAB_PAIR_LIMIT) {
        show_error_format("Prefab '%s' holds more than %i values. '%s' and the lines after it are skipped.", name,
                          PREFAB_PAIR_LIMIT, escape_line_text(word).c_str());
        return;
    }
    int slot = -1;
    if (check_parameter_entry("VARIABLE", word) == 1) {
        slot = get_parameter_value("VARIABLE", word);
    } else if (std::find(reading->unknown.begin(), reading->unknown.end(), word) == reading->unknown.end()) {
        reading->unknown.push_back(word);
        show_error_format("Prefab '%s': '%s' is no entity variable; its value is kept with slot -1 and not applied.",
                          name, escape_line_text(word).c_str());
    }
    prefab->slots[prefab->count] = slot;
    prefab->values[prefab->count] = value;
    prefab->count++;
}

void parse_prefab_source(const char *path, const char *name, Prefab *prefab)
{
    prefab->count = 0;
    prefab->source_damaged = false;
    TextSource source;
    if (!open_loose_text(&source, path)) {
        // A missing source is an empty prefab; one that cannot be read is named.
        if (errno != ENOENT) show_unreadable_file(path, errno);
        return;
    }
    PrefabReading reading = {name, name_file_as_on_disk(path), TextDamage(), {}};
    char line[PREFAB_LINE_SIZE];
    bool started = false;
    // A carriage return inside a line parts its terms, as a comma does.
    while (read_noted_text_line(&source, line, sizeof line, &reading.damage, true)) {
        if (!started) {
            started = strstr(line, PREFAB_START_KEY) != nullptr;
            continue;
        }
        if (check_end_line(&reading.damage, line, PREFAB_END_KEY)) break;
        parse_prefab_line(line, &reading, prefab);
    }
    close_text(&source);
    if (!finish_text_damage(&reading.damage, started, "a prefab's keys ('#START', '#END')",
                            "a prefab, or its '#START' line may be lost", PREFAB_END_KEY))
        return;
    prefab->source_damaged = true;
    show_text_damage(reading.damage, "Prefab", reading.file.c_str());
}

void load_prefab_sources()
{
    int count = get_parameter_list_size("PREFABS");
    if (!make_prefabs(count)) return;
    const char *extension = get_parameter_list_extension("PREFABS");
    for (int p = 0; p < prefab_count; p++) {
        const char *entry = get_parameter_entry_name_at("PREFABS", p);
        char relative[PARAMETER_NAME_SIZE * 2 + 16];
        snprintf(relative, sizeof relative, "prefabs/%s%s", entry, extension ? extension : "");
        char path[PROJECT_PATH_SIZE];
        snprintf(path, sizeof path, "%s", make_project_path(relative));
        parse_prefab_source(path, entry, &prefabs[p]);
    }
}

// --- "prefabs.dat" ------------------------------------------------------------------------

static bool refuse_prefabs_file(const char *why)
{
    show_error_format("'%s' is damaged (%s). No prefab is loaded.", PREFAB_FILE, why);
    free_prefabs();
    return false;
}

bool load_prefabs_image(const unsigned char *bytes, long size)
{
    free_prefabs();
    if (size < 4) return refuse_prefabs_file("shorter than its count");
    int64_t count = get_le32(bytes);
    if (count < 0 || 4 + count * 4 * PREFAB_HEADER_FIELDS > (int64_t)size)
        return refuse_prefabs_file("a prefab count beyond its size");
    // Every count is checked against the bytes left before anything is kept.
    const unsigned char *headers = bytes + 4;
    int64_t body = 0;
    for (int64_t p = 0; p < count; p++) {
        int32_t pairs = get_le32(headers + p * 4 * PREFAB_HEADER_FIELDS);
        if (pairs < 0 || pairs > PREFAB_PAIR_LIMIT) return refuse_prefabs_file("a pair count out of range");
        body += 8 * (int64_t)pairs;
    }
    const unsigned char *at = headers + count * 4 * PREFAB_HEADER_FIELDS;
    if (body != (int64_t)size - (at - bytes)) return refuse_prefabs_file("its counts disagree with its size");
    // Any slot is kept as written: applying skips those outside the record.
    if (!make_prefabs((int)count)) return false;
    for (int p = 0; p < prefab_count; p++) {
        Prefab &prefab = prefabs[p];
        prefab.count = get_le32(headers + p * 4 * PREFAB_HEADER_FIELDS);
        for (int i = 0; i < prefab.count; i++, at += 4) prefab.slots[i] = get_le32(at);
        for (int i = 0; i < prefab.count; i++, at += 4) prefab.values[i] = get_le32(at);
    }
    return true;
}

void read_prefabs_dat()
{
    free_prefabs();
    unsigned char *bytes = nullptr;
    long size = 0;
    FileImageResult result = read_project_file_image(PREFAB_FILE, &bytes, &size);
    if (result == FILE_IMAGE_MISSING) return;
    if (result == FILE_IMAGE_FAILED) {
        show_error_message("'prefabs.dat' cannot be read. No prefab is loaded.");
        return;
    }
    load_prefabs_image(bytes, size);
    free(bytes);
}

static void write_le32(FILE *file, int32_t value)
{
    unsigned char bytes[4];
    put_le32(bytes, value);
    fwrite(bytes, 1, 4, file);
}

void write_prefabs_dat()
{
    for (int p = 0; p < prefab_count; p++) {
        if (!prefabs[p].source_damaged) continue;
        const char *name = get_parameter_entry_name_at("PREFABS", p);
        log_packed_file_kept(PREFAB_FILE, "prefab", name ? name : "");
        return;
    }
    ReplacementFile out;
    std::string path = make_project_path(PREFAB_FILE);
    if (!open_replacement_file(path.c_str(), &out)) {
        show_unsaved_file("Cannot create 'prefabs.dat'!", path.c_str(), get_replacement_error());
        return;
    }
    write_le32(out.file, prefab_count);
    for (int p = 0; p < prefab_count; p++) {
        write_le32(out.file, prefabs[p].count);
        write_le32(out.file, 0);
        write_le32(out.file, 0);
    }
    for (int p = 0; p < prefab_count; p++) {
        for (int i = 0; i < prefabs[p].count; i++) write_le32(out.file, prefabs[p].slots[i]);
        for (int i = 0; i < prefabs[p].count; i++) write_le32(out.file, prefabs[p].values[i]);
    }
    if (!commit_replacement_file(&out))
        show_unsaved_file("Cannot write 'prefabs.dat'!", path.c_str(), get_replacement_error());
}

// --- applying -------------------------------------------------------------------------------

static const Prefab *find_prefab(int prefab)
{
    if (prefabs != nullptr && prefab >= 0 && prefab < prefab_count) return &prefabs[prefab];
    show_error_message("Prefab number out of range! Nothing was applied.");
    return nullptr;
}

static void apply_prefab_to_slots(const Prefab &prefab, int32_t *slots)
{
    for (int i = 0; i < prefab.count; i++)
        if (prefab.slots[i] >= 0 && prefab.slots[i] < ENTITY_SLOT_COUNT) slots[prefab.slots[i]] = prefab.values[i];
}

void apply_prefab_to_template(int prefab)
{
    const Prefab *p = find_prefab(prefab);
    if (p) apply_prefab_to_slots(*p, entity_template.slots);
}

void apply_prefab_to_entity(int prefab, int entity)
{
    const Prefab *p = find_prefab(prefab);
    if (p && is_entity_index(entity)) apply_prefab_to_slots(*p, entity_table[entity].slots);
}
