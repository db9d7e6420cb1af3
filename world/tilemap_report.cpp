// The tilemap section of the cross-reference report, and the renames that
// carry a word-list entry's new name into the maps. Names are compared
// exactly.
#include "world/tilemap_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/word_lists.h"
#include "world/ai_nodes.h"
#include "world/program_hooks.h"
#include "world/report.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

static void report(const char *format, ...) __attribute__((format(printf, 1, 2)));

static void report(const char *format, ...)
{
    char line[REPORT_LINE_SIZE];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    add_report_line(line);
}

bool is_stale_world_value(const char *list_name, int value)
{
    if (value < 0) return false;
    if (strcmp(list_name, "TILESETS") == 0) return value >= tileset_count;
    if (strcmp(list_name, "TILEMAPS") == 0) return value >= tilemap_count;
    if (strcmp(list_name, "SCRIPTS") == 0) return world_hooks.script_count && value >= world_hooks.script_count();
    if (strcmp(list_name, "SPRITES") == 0)
        return world_hooks.sprite_frame_count && world_hooks.sprite_frame_count(value) < 0;
    return false;
}

int resolve_world_name(const char *list_name, const char *name)
{
    int value = get_parameter_value(list_name, name);
    return is_stale_world_value(list_name, value) ? -1 : value;
}

// The parameter's value word checked as check_parameter_value does, a value
// beyond its table counting as a missing entry.
static int check_spawn_point_parameter(Parameter &parameter)
{
    int found = check_parameter_value(parameter.list_name, parameter.value_name);
    if (found != 1) return found;
    int value = get_parameter_value(parameter.list_name, parameter.value_name);
    if (strcmp(parameter.list_name, "NUMBER") != 0 && is_stale_world_value(parameter.list_name, value)) return -2;
    parameter.value = value;
    return 1;
}

// A name of the map (of its spawn point, and of that point's parameter,
// where given) that names nothing; the record is named only then.
static void note_map_name(const Tilemap &map, const SpawnPoint *point, int parameter, const char *what,
                          const char *name, const char *list, bool list_missing)
{
    std::string record = "map '" + std::string(map.name) + "'";
    if (point) record = "spawn point '" + std::string(point->name) + "' of " + record;
    if (parameter >= 0) record += ", parameter " + std::to_string(parameter);
    note_unresolved_name(name_world_file("TILEMAPS", map.load_name), record, what, name, list, list_missing);
}

bool report_tilemaps()
{
    bool passed = true;
    for (int t = 0; t < tilemap_count; t++) {
        Tilemap &map = tilemaps[t];
        map.tileset = resolve_world_name("TILESETS", map.default_tileset_name);
        if (map.tileset != -1) {
            report("'%s' HAS A TILESET ASSIGNED.\n", map.name);
        } else if (strcmp(map.default_tileset_name, "UNSET") != 0) {
            report("'%s' CANNOT FIND TILESET '%s'.\n", map.name, map.default_tileset_name);
            note_map_name(map, nullptr, -1, "tileset", map.default_tileset_name, "TILESETS", false);
            passed = false;
        } else {
            report("'%s' STILL NEEDS TILESET ASSIGNED.\n", map.name);
        }
        bool points_okay = true;
        for (int s = 0; map.spawn_points && s < map.spawn_point_count; s++) {
            SpawnPoint &point = map.spawn_points[s];
            point.script = resolve_world_name("SCRIPTS", point.script_name);
            if (point.script == -1 && strcmp(point.script_name, "UNSET") != 0) {
                point.script = -2;
                report("   TILEMAP '%s' SPAWN POINT '%s' CANNOT FIND SCRIPT '%s'.\n", map.name, point.name,
                       point.script_name);
                note_map_name(map, &point, -1, "script", point.script_name, "SCRIPTS", false);
                points_okay = false;
            }
            for (int k = 0; point.parameters && k < point.parameter_count; k++) {
                Parameter &parameter = point.parameters[k];
                int found = check_spawn_point_parameter(parameter);
                if (found == -2)
                    report("   TILEMAP '%s' SPAWN POINT '%s' PARAMETER %i = '%s' CANNOT FIND '%s' IN WORD LIST '%s'.\n",
                           map.name, point.name, k, parameter.variable_name, parameter.value_name, parameter.list_name);
                else if (found == -3)
                    report("   TILEMAP '%s' SPAWN POINT '%s' PARAMETER %i = '%s' CANNOT FIND WORD LIST '%s'.\n",
                           map.name, point.name, k, parameter.variable_name, parameter.list_name);
                if (found == -2 || found == -3) {
                    // A row the editor left unfilled names no list.
                    if (strcmp(parameter.variable_name, "UNSET") != 0)
                        note_map_name(map, &point, k, "value", parameter.value_name, parameter.list_name, found == -3);
                    parameter.value = 0;
                    points_okay = false;
                }
            }
        }
        if (points_okay) report("ALL SPAWN POINTS IN TILEMAP '%s' ARE OKAY.\n", map.name);
        resolve_ai_node_connections(t);
    }
    if (passed) add_report_line(tilemap_count > 0 ? "ALL TILEMAPS PEACHY!\n" : "NO TILEMAPS TO PROCESS...\n");
    return passed;
}

void rename_tilemap(const char *old_name, const char *new_name)
{
    for (int t = 0; t < tilemap_count; t++)
        if (strcmp(tilemaps[t].name, old_name) == 0) copy_world_name(tilemaps[t].name, new_name);
}

void rename_default_tilesets(const char *old_name, const char *new_name)
{
    for (int t = 0; t < tilemap_count; t++)
        if (strcmp(tilemaps[t].default_tileset_name, old_name) == 0)
            copy_world_name(tilemaps[t].default_tileset_name, new_name);
}

void rename_spawn_point_scripts(const char *old_name, const char *new_name)
{
    for (int t = 0; t < tilemap_count; t++)
        for (int s = 0; tilemaps[t].spawn_points && s < tilemaps[t].spawn_point_count; s++) {
            SpawnPoint &point = tilemaps[t].spawn_points[s];
            if (strcmp(point.script_name, old_name) == 0) copy_world_name(point.script_name, new_name);
        }
}

void rename_spawn_point_parameter_values(const char *list_name, const char *old_word, const char *new_word)
{
    for (int t = 0; t < tilemap_count; t++)
        for (int s = 0; tilemaps[t].spawn_points && s < tilemaps[t].spawn_point_count; s++) {
            SpawnPoint &point = tilemaps[t].spawn_points[s];
            for (int k = 0; point.parameters && k < point.parameter_count; k++) {
                Parameter &parameter = point.parameters[k];
                if (strcmp(parameter.list_name, list_name) == 0 && strcmp(parameter.value_name, old_word) == 0)
                    copy_world_name(parameter.value_name, new_word);
            }
        }
}
