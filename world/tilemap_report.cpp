// The tilemap section of the cross-reference report, and the renames that
// carry a word-list entry's new name into the maps. Names are compared
// exactly.
#include "world/tilemap_report.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/run_flags.h"
#include "core/text_helpers.h"
#include "core/word_lists.h"
#include "world/ai_nodes.h"
#include "world/program_hooks.h"
#include "world/report.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

// The attribute lets the compiler check the arguments against the format. In this position it
// needs a declaration apart from the definition.
static void report(const char *format, ...) __attribute__((format(printf, 1, 2)));

static void report(const char *format, ...)
{
    char line[REPORT_LINE_SIZE];
    va_list args;
    va_start(args, format);
    // A line that does not fit the buffer is cut, its line feed included, and still ends in a NUL.
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    add_report_line(line);
}

bool is_stale_world_value(const char *list_name, int value)
{
    // A name that was not found comes in as a negative value; it is left to the caller's own
    // handling, and resolve_world_name passes it on unchanged.
    if (value < 0) return false;
    // Values index from 0: with 5 tilesets, 4 is the last good value and 5 is stale.
    if (strcmp(list_name, "TILESETS") == 0) return value >= tileset_count;
    if (strcmp(list_name, "TILEMAPS") == 0) return value >= tilemap_count;
    // Without the hook there is no table to compare with, so the value is taken as good. The same
    // holds for SPRITES below.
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
    // The codes are 1 for found, -2 for a word missing from its list and -3 for a missing list. On
    // anything but 1 the parameter's old value stays, and report_tilemaps sets it to 0 for -2 and
    // -3.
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
    // The text is built from the inside out, for example "spawn point 'door' of map 'cave',
    // parameter 2". A null point and a negative parameter leave their parts out.
    std::string record = "map '" + std::string(map.name) + "'";
    if (point) record = "spawn point '" + std::string(point->name) + "' of " + record;
    if (parameter >= 0) record += ", parameter " + std::to_string(parameter);
    note_unresolved_name(name_world_file("TILEMAPS", map.load_name), record, what, name, list, list_missing);
}

// The uids of spawn point relations that name no point of their map, kept
// as the linking drops them, for the report that runs after it.
struct UnlinkedUid {
    // Indexes into tilemaps and the map's spawn points, so neither may be reordered between the
    // linking and the report.
    int map, point;
    // The pointer is kept, not the text, so it must outlive the report, as a string literal does.
    const char *what;  // "parent", "next sibling"
    int uid;
};
// Filled by keep_unlinked_spawn_point_uid, searched by check_spawn_point_links and emptied at the
// end of report_tilemaps.
static std::vector<UnlinkedUid> unlinked_uids;

void keep_unlinked_spawn_point_uid(int map, int point, const char *what, int uid)
{
    if (prepare_run && uid != -1) unlinked_uids.push_back({map, point, what, uid});
}

void forget_unlinked_spawn_point_uids() { unlinked_uids.clear(); }

static std::string map_record(const Tilemap &map) { return "map '" + std::string(map.name) + "'"; }

// A type name of a zone, spawn point or AI node checked against its list;
// true when it names something (or nothing: "UNSET"). One that does not
// gets its line and its note.
static bool check_type_name(const Tilemap &map, const std::string &shown, const std::string &record, const char *what,
                            const char *name, const char *list)
{
    if (strcmp(name, "UNSET") == 0) return true;
    // Only -3 is told as a missing list; any other code but 1 is told as a missing entry.
    int found = check_parameter_entry(list, name);
    if (found == 1) return true;
    // The report line shows the kind of name in capitals, while the note below takes it as given.
    std::string upper = upper_text(what);
    if (found == -3)
        report("   TILEMAP '%s' %s %s '%s' CANNOT FIND WORD LIST '%s'.\n", map.name, shown.c_str(), upper.c_str(), name,
               list);
    else report("   TILEMAP '%s' %s CANNOT FIND %s '%s'.\n", map.name, shown.c_str(), upper.c_str(), name);
    note_unresolved_name(name_world_file("TILEMAPS", map.load_name), record + " of " + map_record(map), what, name,
                         list, found == -3);
    return false;
}

// Goes on after a bad zone, so that one run names them all.
static bool check_zone_types(const Tilemap &map)
{
    bool found = true;
    // A null array counts as empty, whatever the count says; the other loops over a map's arrays
    // do the same.
    for (int z = 0; map.zones && z < map.zone_count; z++) {
        std::string zone = std::to_string(z);
        if (!check_type_name(map, "ZONE " + zone, "zone " + zone, "zone type", map.zones[z].type_name, "ZONE_TYPES"))
            found = false;
    }
    return found;
}

// t and s must be the indexes the linking used, since the lost uids are matched by them and not by
// name.
static bool check_spawn_point_links(const Tilemap &map, int t, int s)
{
    const SpawnPoint &point = map.spawn_points[s];
    bool found = check_type_name(map, "SPAWN POINT '" + std::string(point.name) + "'",
                                 "spawn point '" + std::string(point.name) + "'", "spawn point type", point.type_name,
                                 "SPAWN_POINT_TYPES");
    // No early exit on a match: one point can have lost both its parent and its next sibling.
    for (const UnlinkedUid &lost : unlinked_uids) {
        if (lost.map != t || lost.point != s) continue;
        report("   TILEMAP '%s' SPAWN POINT '%s' CANNOT FIND %s UID %d.\n", map.name, point.name,
               upper_text(lost.what).c_str(), lost.uid);
        note_unresolved_uid(name_world_file("TILEMAPS", map.load_name),
                            "spawn point '" + std::string(point.name) + "' of " + map_record(map), lost.what, lost.uid,
                            "spawn points of " + map_record(map));
        found = false;
    }
    return found;
}

// Before the connections are resolved, which drops those that name no
// node; a link to the node itself is dropped as the Part says, in silence.
static bool check_ai_nodes(const Tilemap &map)
{
    bool found = true;
    std::vector<int> uids;
    // All uids are gathered before any connection is checked, because a node may link to one that
    // comes later in the array.
    for (int n = 0; map.ai_nodes && n < map.ai_node_count; n++) uids.push_back(map.ai_nodes[n].uid);
    // binary_search below needs the sorted order. Uids 7, 3, 9 become 3, 7, 9, and a connection to
    // 4 is then reported.
    std::sort(uids.begin(), uids.end());
    for (int n = 0; map.ai_nodes && n < map.ai_node_count; n++) {
        const AiNode &node = map.ai_nodes[n];
        std::string number = std::to_string(n);
        if (!check_type_name(map, "AI NODE " + number, "AI node " + number, "AI node type", node.type_name,
                             "AI_NODE_TYPES"))
            found = false;
        if (!check_type_name(map, "AI NODE " + number, "AI node " + number, "location type", node.location_name,
                             "LOCATION_TYPES"))
            found = false;
        for (int k = 0; node.connection_uids && k < node.connection_count; k++) {
            int uid = node.connection_uids[k];
            // -1 is an empty connection. The node's own uid is in the list too, so a link to
            // itself passes here.
            if (uid == -1 || std::binary_search(uids.begin(), uids.end(), uid)) continue;
            report("   TILEMAP '%s' AI NODE %d CONNECTION %d CANNOT FIND NODE UID %d.\n", map.name, n, k, uid);
            note_unresolved_uid(name_world_file("TILEMAPS", map.load_name),
                                "AI node " + number + " of " + map_record(map) + ", connection " + std::to_string(k),
                                "node", uid, "AI nodes of " + map_record(map));
            found = false;
        }
    }
    return found;
}

// Resolves as it reports: tileset, script, parameter values and AI node connections are all set in
// the maps here. The result is false for a refused file, a tileset name that is not found, or a
// failed prepare check. A missing script or parameter value gets its line and withholds the map's
// okay line, but does not change the result.
bool report_tilemaps()
{
    bool passed = true;
    for (int t = 0; t < tilemap_count; t++) {
        Tilemap &map = tilemaps[t];
        if (map.file_refused) {
            // Nothing of it was read: no tileset, no points to call okay.
            map.tileset = -1;
            report("'%s' COULD NOT BE READ: %s.\n", map.name, describe_refused_file("TILEMAPS", map.load_name).c_str());
            passed = false;
            continue;
        }
        // -1 covers both "UNSET" and a name that is not found; the branches below tell them apart,
        // and only the second fails the report.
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
        // Zone types, spawn point links and AI nodes are checked in a prepare only; other runs
        // skip these checks and their lines.
        if (prepare_run && !check_zone_types(map)) passed = false;
        bool points_okay = true;
        for (int s = 0; map.spawn_points && s < map.spawn_point_count; s++) {
            SpawnPoint &point = map.spawn_points[s];
            point.script = resolve_world_name("SCRIPTS", point.script_name);
            // -1 is left for a point without a script, and -2 marks one whose script name was
            // given but not found.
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
                // Both failures end with the value 0, so nothing the parameter held before is
                // used. A row with the variable name "UNSET" gets no note, but it still withholds
                // the okay line.
                if (found == -2 || found == -3) {
                    // A row the editor left unfilled names no list.
                    if (strcmp(parameter.variable_name, "UNSET") != 0)
                        note_map_name(map, &point, k, "value", parameter.value_name, parameter.list_name, found == -3);
                    parameter.value = 0;
                    points_okay = false;
                }
            }
            // Unlike a missing script, a bad type or lost link also fails the whole report.
            if (prepare_run && !check_spawn_point_links(map, t, s)) points_okay = passed = false;
        }
        // A map without spawn points gets this line too, as nothing cleared the flag.
        if (points_okay) report("ALL SPAWN POINTS IN TILEMAP '%s' ARE OKAY.\n", map.name);
        if (prepare_run && !check_ai_nodes(map)) passed = false;
        // Done in every run, not just in a prepare, for each map whose file was not refused.
        resolve_ai_node_connections(t);
    }
    // The entries belong to the linking just reported; left in place, they would be told again by
    // the next report.
    unlinked_uids.clear();
    // Having no maps at all is a pass with a line of its own.
    if (passed) add_report_line(tilemap_count > 0 ? "ALL TILEMAPS PEACHY!\n" : "NO TILEMAPS TO PROCESS...\n");
    return passed;
}

void rename_tilemap(const char *old_name, const char *new_name)
{
    // The loop does not stop at the first match, so maps that share the name are renamed together.
    for (int t = 0; t < tilemap_count; t++)
        if (strcmp(tilemaps[t].name, old_name) == 0) copy_world_name(tilemaps[t].name, new_name);
}

// Only the word changes. The index that report_tilemaps resolved into the map's tileset is not
// touched.
void rename_default_tilesets(const char *old_name, const char *new_name)
{
    for (int t = 0; t < tilemap_count; t++)
        if (strcmp(tilemaps[t].default_tileset_name, old_name) == 0)
            copy_world_name(tilemaps[t].default_tileset_name, new_name);
}

// Works on the names alone, as rename_default_tilesets does: a point's resolved script value stays
// as it is, -2 included.
void rename_spawn_point_scripts(const char *old_name, const char *new_name)
{
    for (int t = 0; t < tilemap_count; t++)
        for (int s = 0; tilemaps[t].spawn_points && s < tilemaps[t].spawn_point_count; s++) {
            SpawnPoint &point = tilemaps[t].spawn_points[s];
            if (strcmp(point.script_name, old_name) == 0) copy_world_name(point.script_name, new_name);
        }
}

// The list must match as well as the word, because the same word can stand in several lists:
// renaming it in SCRIPTS must not touch a parameter that takes it from SPRITES. The parameter's
// resolved value stays.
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
