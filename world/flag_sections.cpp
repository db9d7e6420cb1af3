/*
 * Carries non-zero flags through a save as lines of text, in one section for spawn points and one
 * for zones. Both share a line format and a reader; a FlagSectionKeys table supplies the key texts
 * and the setter that tell them apart. The writers walk the tilemaps and append, leaving what the
 * file already holds in place. The readers look for their start key, parse lines up to the end key
 * and hand each triple to the setter, which finds the record by uid, so the maps have to be loaded
 * first.
 */
#include "world/flag_sections.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/log.h"
#include "core/state_files.h"
#include "core/text_helpers.h"
#include "world/tilemaps.h"
#include "world/zones.h"

#define FLAG_LINE_SIZE 512

// One section's texts: its start key and the three keys of a line.
struct FlagSectionKeys {
    const char *start;
    // Each key ends in "= ", so its number begins right after the matched text.
    const char *map_uid, *uid, *value;
    const char *no_uid_message;
    void (*set_flag)(int map_uid, int uid, int value);
};

// The line that ends either section.
#define FLAG_SECTION_END_KEY "#END_OF_DATA"

static const FlagSectionKeys SPAWN_POINT_KEYS = {
    "#START_OF_SPAWN_POINT_FLAG_DATA", "#SPAWN_POINT_MAP_UID = ", "SPAWN_POINT_UID = ",
    "SPAWN_POINT_FLAG_VALUE = ",       "No uid for flag!",        set_spawn_point_flag_by_uid};
static const FlagSectionKeys ZONE_KEYS = {"#START_OF_ZONE_FLAG_DATA", "#ZONE_FLAG_MAP_UID = ", "ZONE_FLAG_UID = ",
                                          "ZONE_FLAG_VALUE = ",       "No index for flag!",    set_zone_flag_by_uid};

// Uids that match no map or point change nothing.
void set_spawn_point_flag_by_uid(int map_uid, int spawn_point_uid, int value)
{
    int map = find_tilemap_by_uid(map_uid);
    if (map < 0) return;
    Tilemap &t = tilemaps[map];
    for (int s = 0; t.spawn_points && s < t.spawn_point_count; s++)
        if (t.spawn_points[s].uid == spawn_point_uid) t.spawn_points[s].flag = value;
}

// One record's line, of the keys its reader reads.
static void write_flag_line(FILE *file, const FlagSectionKeys &keys, int map_uid, int uid, int value)
{
    // Map 3, point 12 and flag 1 give "#SPAWN_POINT_MAP_UID = 3 SPAWN_POINT_UID = 12
    // SPAWN_POINT_FLAG_VALUE = 1" after the tab.
    fprintf(file, "\t%s%i %s%i %s%i\n", keys.map_uid, map_uid, keys.uid, uid, keys.value, value);
}

void write_spawn_point_flags(const char *save_file_name)
{
    FILE *file = open_file(make_project_path(save_file_name), "a");
    if (!file) {
        show_error_message("Cannot append Spawn Point Flags to save file!");
        return;
    }
    fprintf(file, "%s\n", SPAWN_POINT_KEYS.start);
    for (int t = 0; t < tilemap_count; t++)
        for (int s = 0; tilemaps[t].spawn_points && s < tilemaps[t].spawn_point_count; s++) {
            const SpawnPoint &point = tilemaps[t].spawn_points[s];
            if (point.flag != 0) write_flag_line(file, SPAWN_POINT_KEYS, tilemaps[t].uid, point.uid, point.flag);
        }
    fprintf(file, "%s\n\n", FLAG_SECTION_END_KEY);
    fclose(file);
}

void write_zone_flags(const char *save_file_name)
{
    FILE *file = open_file(make_project_path(save_file_name), "a");
    if (!file) {
        show_error_message("Cannot append Zone Flags to save file!");
        return;
    }
    fprintf(file, "%s\n", ZONE_KEYS.start);
    for (int t = 0; t < tilemap_count; t++)
        for (int z = 0; tilemaps[t].zones && z < tilemaps[t].zone_count; z++) {
            const Zone &zone = tilemaps[t].zones[z];
            if (zone.flag != 0) write_flag_line(file, ZONE_KEYS, tilemaps[t].uid, zone.uid, zone.flag);
        }
    fprintf(file, "%s\n\n", FLAG_SECTION_END_KEY);
    fclose(file);
}

// The decimal number after a key, up to the next blank, held to 32 bits.
static int read_key_number(const char *text)
{
    // strtol stops at the blank before the next key and gives 0 where there are no digits. Where
    // long is 64 bits, the checks below turn 3000000000 into 2147483647 instead of letting the
    // cast wrap it.
    long value = strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return (int)value;
}

// A line of at most FLAG_LINE_SIZE - 1 characters, trimmed.
static bool read_flag_line(FILE *file, char *line)
{
    if (!read_file_line(file, line, FLAG_LINE_SIZE)) return false;
    // The section keys are compared as whole lines, so surrounding whitespace has to go first.
    trim_whitespace(line);
    return true;
}

static void read_flag_section(const char *save_file_name, const FlagSectionKeys &keys)
{
    FILE *file = open_state_file(make_project_path(save_file_name), "r");
    if (!file) {
        show_error_message("Flag reading routine cannot read from Save File!");
        return;
    }
    char line[FLAG_LINE_SIZE];
    bool started = false;
    while (read_flag_line(file, line)) {
        if (!started) {
            // Both sections close with the same end key, so it counts only once this section's own
            // start key has been seen; otherwise the end of an earlier section would stop the
            // scan.
            started = strcmp(line, keys.start) == 0;
            continue;
        }
        if (strcmp(line, FLAG_SECTION_END_KEY) == 0) break;
        const char *map_text = strstr(line, keys.map_uid);
        if (!map_text) continue;
        map_text += strlen(keys.map_uid);
        // Each search begins after the previous key, so the keys are accepted only in the order
        // write_flag_line puts them. A line lacking a later key is reported and skipped, and
        // reading goes on.
        const char *uid_text = strstr(map_text, keys.uid);
        if (!uid_text) {
            show_error_message(keys.no_uid_message);
            continue;
        }
        uid_text += strlen(keys.uid);
        const char *value_text = strstr(uid_text, keys.value);
        if (!value_text) {
            show_error_message("No value for flag!");
            continue;
        }
        value_text += strlen(keys.value);
        keys.set_flag(read_key_number(map_text), read_key_number(uid_text), read_key_number(value_text));
    }
    close_state_file(file, make_project_path(save_file_name));
}

void read_spawn_point_flags(const char *save_file_name) { read_flag_section(save_file_name, SPAWN_POINT_KEYS); }

void read_zone_flags(const char *save_file_name) { read_flag_section(save_file_name, ZONE_KEYS); }
