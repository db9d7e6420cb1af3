/*
 * Gathers what a script wants saved, writes it out as a text file and reads such a file back.
 * Requests pile up in save_requests until save_game writes them section by section to a temporary
 * file, which the section writers here reopen in append mode; a checksum line closes the file
 * before it is renamed to its final name. load_game compares that checksum first and only then
 * lets the readers change flags, each scanning for its own section. Both operations leave the
 * requests empty.
 */
#include "runtime/save_games.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/files.h"
#include "core/log.h"
#include "core/maths.h"
#include "core/state_files.h"
#include "core/text_helpers.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/entity_arrays.h"
#include "world/flag_sections.h"

// How the messages about a save's file name it.
#define SAVE_FILE_KIND "Save game file"

SaveRequests save_requests = {0, 0, 0, nullptr, 0, nullptr, 0};

// The entity sections a load parsed; kept until the next load.
struct ParsedSavedEntity {
    int tag;
    // Counts the variable lines under the tag; their names and values are not kept.
    int variable_count;
};
static ParsedSavedEntity *parsed_entities = nullptr;
static int parsed_entity_count = 0;

void clear_save_requests()
{
    free(save_requests.flags);
    free(save_requests.entities);
    // Null pointers and zero counts make a second call harmless and let the next realloc start a
    // fresh block.
    save_requests = {0, 0, 0, nullptr, 0, nullptr, 0};
}

void request_save_spawn_point_flags() { save_requests.spawn_point_flags = 1; }
void request_save_zone_flags() { save_requests.zone_flags = 1; }
void request_save_unused() { save_requests.unused = 1; }

// Only the number is stored; the value is read when the save is written, so later changes to the
// flag still get in. A flag requested twice is written twice.
void request_save_flag(int flag)
{
    if (flag < 0 || flag >= flag_value_count || save_requests.flag_count >= SAVE_REQUEST_LIMIT) {
        show_error_format("Flag %i cannot be saved: it is outside the flag list!", flag);
        return;
    }
    // realloc acts as malloc on the first request, when the pointer is null. The result goes into
    // its own variable because a failed realloc leaves the old block valid, and the earlier
    // requests must stay reachable.
    int *grown = (int *)realloc(save_requests.flags, sizeof(int) * (size_t)(save_requests.flag_count + 1));
    if (!grown) return;
    save_requests.flags = grown;
    save_requests.flags[save_requests.flag_count++] = flag;
}

// As with flags, the slots are read at save time, not here. The tag is taken as given, with no
// check that it is unique.
void request_save_entity(int entity, int tag)
{
    if (!is_entity_index(entity) || save_requests.entity_count >= SAVE_REQUEST_LIMIT) {
        show_error_format("Entity %i cannot be saved: it is not an entity!", entity);
        return;
    }
    SavedEntityRequest *grown = (SavedEntityRequest *)realloc(
        save_requests.entities, sizeof(SavedEntityRequest) * (size_t)(save_requests.entity_count + 1));
    if (!grown) return;
    save_requests.entities = grown;
    save_requests.entities[save_requests.entity_count++] = {entity, tag};
}

// The save's file name: the text with ".SAV", upper-cased; false with a
// message when the number names no text or the text would lead out of the
// project folder.
static bool make_save_file_name(int text_index, bool saving, char *name, int size)
{
    const char *text = get_file_name_text(text_index, "Save game", saving);
    if (!text) return false;
    // The suffix is added before upper-casing and the check comes last, so the name tested is
    // exactly the one opened later: "slot1" becomes "SLOT1.SAV". A text too long for the buffer is
    // cut by snprintf.
    snprintf(name, (size_t)size, "%s.SAV", text);
    upper_text_in_place(name);
    if (is_plain_file_name(name)) return true;
    show_error_format("Save file name '%.128s' is not allowed!", name);
    return false;
}

static FILE *open_in_project(const char *file_name, const char *mode)
{
    return open_file(make_project_path(file_name), mode);
}

void write_saved_flags(const char *file_name)
{
    // Append mode keeps the id line and the sections already written to this file.
    FILE *file = open_in_project(file_name, "a");
    if (!file) {
        show_error_message("Cannot append Global Flags to save file!");
        return;
    }
    fputs("#START_OF_FLAG_DATA\n", file);
    for (int i = 0; i < save_requests.flag_count; i++) {
        int flag = save_requests.flags[i];
        // The index is checked again because the flag list may have changed since the request; a
        // flag now outside it is written as 0.
        int value = flag >= 0 && flag < flag_value_count ? flag_values[flag] : 0;
        // The line carries the flag's name, and read_saved_flags turns it back into a number
        // through the list in use at load time.
        fprintf(file, "\tGLOBAL_FLAG_NAME = '%s' GLOBAL_FLAG_VALUE = %i\n", get_parameter_entry_name_at("FLAG", flag),
                value);
    }
    fputs("#END_OF_DATA\n\n", file);
    fclose(file);
}

static void write_saved_variables(FILE *file, int entity)
{
    // A language file without an "ALIVE" variable has no slots set apart
    // for the engine alone, so every variable is saved.
    int first = get_parameter_value("VARIABLE", "ALIVE");
    // The end is capped at the slot count so the loop never reads past an entity's slots. With
    // ALIVE at 10 and 50 variables, all within the slot count, the header says 40 and slots 10 to
    // 49 follow; if first reaches end, it says 0 and no lines follow.
    int end = get_parameter_list_size("VARIABLE");
    if (end > ENTITY_SLOT_COUNT) end = ENTITY_SLOT_COUNT;
    if (first < 0) first = 0;
    fprintf(file, "\t\t#START_OF_VARIABLES_COUNT = %i\n", end > first ? end - first : 0);
    for (int slot = first; slot < end; slot++)
        fprintf(file, "\t\t\t#ENTITY_VARIABLE '%s' = %i\n", get_parameter_entry_name_at("VARIABLE", slot),
                entity_table[entity].slots[slot]);
    fputs("\t\t#END_OF_VARIABLES\n", file);
}

static void write_saved_entity(FILE *file, int entity, int tag)
{
    // The tag line has to come first, since read_saved_entities counts variable lines towards the
    // latest tag it has met.
    fprintf(file, "\t#ENTITY_TAG = %i\n", tag);
    write_saved_variables(file, entity);
    write_entity_arrays(file, entity);
    fputs("\t#END_OF_THIS_ENTITY\n\n", file);
}

void write_saved_entities(const char *file_name)
{
    FILE *file = open_in_project(file_name, "a");
    if (!file) {
        show_error_message("Cannot append Entity Data to save file!");
        return;
    }
    fprintf(file, "#START_OF_ENTITY_DATA_COUNT = %i\n\n", save_requests.entity_count);
    for (int i = 0; i < save_requests.entity_count; i++)
        write_saved_entity(file, save_requests.entities[i].entity, save_requests.entities[i].tag);
    fputs("#END_OF_ENTITY_DATA\n\n", file);
    fclose(file);
}

// The result sits in a static buffer that the next call overwrites, so a caller that needs it
// longer must copy it.
const char *checksum_text(const char *text)
{
    static char code[CHECK_CODE_SIZE + 1];
    make_check_code(text, code);
    return code;
}

// Reads the file's lines trimmed; false when it cannot be opened. The
// callback sees each line, empty ones included.
template <typename Visit> static bool read_trimmed_lines(const char *file_name, Visit visit)
{
    FILE *file = open_state_file(make_project_path(file_name), "r");
    if (!file) return false;
    char line[SAVE_LINE_SIZE];
    // fgets takes at most 511 characters at a time, so a longer line reaches the callback in
    // pieces, each trimmed on its own. Saving and loading split it alike, which keeps their
    // checksums comparable.
    while (fgets(line, sizeof line, file)) {
        trim_whitespace(line);
        // A callback returning false ends the reading early, yet the function still returns true:
        // its result tells only whether the file opened.
        if (!visit(line)) break;
    }
    close_state_file(file, make_project_path(file_name));
    return true;
}

const char *compute_save_checksum(const char *file_name)
{
    std::string joined;
    read_trimmed_lines(file_name, [&](const char *line) {
        // Leaving out the checksum line gives the same result before it is appended and after.
        // Lines are joined trimmed and without separators, so indentation, blank lines and line
        // endings don't count: "\tX = 1", an empty line and "Y" join to "X = 1Y".
        if (line[0] && !strstr(line, "#SAVE FILE CHECKSUM = ")) joined += line;
        return true;
    });
    return checksum_text(joined.c_str());
}

const char *read_stored_checksum(const char *file_name)
{
    static char stored[SAVE_LINE_SIZE];
    // This value stays if the file can't be opened or holds no checksum line.
    snprintf(stored, sizeof stored, "UNSET");
    read_trimmed_lines(file_name, [&](const char *line) {
        const char *found = strstr(line, "#SAVE FILE CHECKSUM = ");
        if (found) {
            snprintf(stored, sizeof stored, "%s", found + strlen("#SAVE FILE CHECKSUM = "));
            trim_whitespace(stored);
        }
        return true;
    });
    return stored;
}

void read_saved_flags(const char *file_name)
{
    // Captured by reference, so it carries over from line to line: flag lines before the start
    // marker are ignored, and the end marker stops the scan.
    bool inside = false;
    bool opened = read_trimmed_lines(file_name, [&](char *line) {
        if (!inside) {
            inside = strcmp(line, "#START_OF_FLAG_DATA") == 0;
            return true;
        }
        if (strcmp(line, "#END_OF_DATA") == 0) return false;
        const char *name_start = strstr(line, "GLOBAL_FLAG_NAME = '");
        if (!name_start) return true;
        name_start += strlen("GLOBAL_FLAG_NAME = '");
        char name[SAVE_LINE_SIZE];
        copy_until_char(name_start, name, '\'', sizeof name);
        const char *value_text = strstr(name_start, "GLOBAL_FLAG_VALUE = ");
        if (!value_text) {
            show_error_message("No value for flag!");
            return true;
        }
        int index = find_parameter_entry_in_list("FLAG", name);
        // A name the current FLAG list lacks is skipped and the rest still load. Flags the file
        // doesn't mention keep their present values.
        if (index < 0) return true;
        int flag = get_parameter_entry_value(index);
        // The index found above is a position among the parameter entries; the entry's value is
        // the flag number. A line with name 'DOOR' and value 3 thus sets the flag DOOR stands for
        // to 3.
        if (flag >= 0 && flag < flag_value_count) flag_values[flag] = atoi(value_text + strlen("GLOBAL_FLAG_VALUE = "));
        return true;
    });
    if (!opened) show_error_message("Flag reading routine cannot read from Save File!");
}

void free_parsed_saved_entities()
{
    free(parsed_entities);
    parsed_entities = nullptr;
    parsed_entity_count = 0;
}

void read_saved_entities(const char *file_name)
{
    free_parsed_saved_entities();
    bool opened = read_trimmed_lines(file_name, [&](const char *line) {
        if (strstr(line, "#ENTITY_TAG = ")) {
            ParsedSavedEntity *grown = (ParsedSavedEntity *)realloc(
                parsed_entities, sizeof(ParsedSavedEntity) * (size_t)(parsed_entity_count + 1));
            // Out of memory, the scan stops and the entities parsed so far are kept.
            if (!grown) return false;
            parsed_entities = grown;
            // 14 is the length of "#ENTITY_TAG = ", so "#ENTITY_TAG = 7" yields tag 7.
            parsed_entities[parsed_entity_count++] = {atoi(strstr(line, "#ENTITY_TAG = ") + 14), 0};
        } else if (strstr(line, "#ENTITY_VARIABLE '") && parsed_entity_count > 0) {
            // The count test in the condition keeps this index from becoming -1 when a variable
            // line comes before any tag.
            parsed_entities[parsed_entity_count - 1].variable_count++;
        }
        return !strstr(line, "#END_OF_ENTITY_DATA");
    });
    if (!opened) show_error_message("Can't open save file for reading of entities!");
}

int count_parsed_saved_entities() { return parsed_entity_count; }

void save_game(int text_index)
{
    char name[256];
    if (!make_save_file_name(text_index, true, name, sizeof name) ||
        !may_save_state_file(SAVE_FILE_KIND, make_project_path(name))) {
        clear_save_requests();
        return;
    }
    // Everything goes to a file beside the old save, which is replaced only
    // once the new one is whole.
    char temp_name[272];
    // "SLOT1.SAV" gives "SLOT1.SAV.NEW". The name has at most 255 characters, so with the suffix
    // and terminator it needs 260 bytes and always fits.
    snprintf(temp_name, sizeof temp_name, "%s.NEW", name);
    char temp_path[RESOLVED_PATH_SIZE], final_path[RESOLVED_PATH_SIZE];
    resolve_file_case(make_project_path(temp_name), temp_path, sizeof temp_path);
    // The sections reopen the file this made, under the name as resolved.
    FILE *file = create_temporary_file(temp_path);
    if (!file) {
        show_error_format("Cannot create save file '%s'!", name);
        clear_save_requests();
        return;
    }
    fprintf(file, "#SAVE_DATA (ID = %i)\n\n", random_in_range(100000, 999999));
    // Buffered output may reach the disk only at closing, so a write error can first show in the
    // result of fclose.
    bool written = fclose(file) == 0;
    if (save_requests.spawn_point_flags) write_spawn_point_flags(temp_name);
    if (save_requests.zone_flags) write_zone_flags(temp_name);
    if (save_requests.flag_count > 0) write_saved_flags(temp_name);
    if (save_requests.entity_count > 0) write_saved_entities(temp_name);
    // Must run after the last section and before the checksum line is added. The copy into a
    // string frees it from checksum_text's static buffer.
    std::string checksum = compute_save_checksum(temp_name);
    file = open_in_project(temp_name, "a");
    if (file) {
        fprintf(file, "#SAVE FILE CHECKSUM = %s\n", checksum.c_str());
        written = !ferror(file) && written;
        // fclose stands first so that the file is closed even when written is already false.
        written = fclose(file) == 0 && written;
    } else {
        written = false;
    }
    resolve_file_case(make_project_path(name), final_path, sizeof final_path);
    // The final name is touched only by this rename. If an earlier step failed, the rename is not
    // tried, and the temporary file is removed.
    if (!written || rename(temp_path, final_path) != 0) {
        remove(temp_path);
        show_error_format("Could not save the game to '%s'!", name);
    }
    clear_save_requests();
}

void load_game(int text_index)
{
    // Requests still waiting for a save are dropped, even if the load then fails.
    clear_save_requests();
    char name[256];
    if (!make_save_file_name(text_index, false, name, sizeof name)) return;
    if (check_state_file(SAVE_FILE_KIND, make_project_path(name)) != 0) return;
    // Held as a string so that the comparison below is of the text, not of two buffer addresses.
    std::string stored = read_stored_checksum(name);
    if (stored != compute_save_checksum(name)) {
        char line[400];
        snprintf(line, sizeof line, "Save file '%s' not loaded: its checksum does not match its contents.", name);
        write_log_line(line);
        return;
    }
    // Reached only when the checksums match, so a mismatch leaves flags and parsed entities as
    // they were.
    read_spawn_point_flags(name);
    read_zone_flags(name);
    read_saved_flags(name);
    read_saved_entities(name);
}
