// Tilemap text files: head values, the cell planes as comma-separated
// numbers, the vertex colours, then the counted sections of zones, spawn
// points, AI zone gates, AI zone remote connections and AI nodes. This file
// reads and writes the head and the file as a whole; the planes and the
// sections have files of their own (world/tilemap_text.h).
#include "world/tilemap_files.h"

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/unsaved_files.h"
#include "core/word_lists.h"
#include "world/program_hooks.h"
#include "world/text_fields.h"
#include "world/tilemap_planes.h"
#include "world/tilemap_text.h"
#include "world/tilemaps.h"

static const char *const VERTEX_MODE_KEYS[4] = {"#VERTEX_MODE_NONE", "#VERTEX_MODE_SINGLE_MAP_VALUE",
                                                "#VERTEX_MODE_SIMPLE_TILE_VALUES", "#VERTEX_MODE_COMPLEX_TILE_VALUES"};

// The head values, in the order they are written.
static constexpr TextField TILEMAP_HEAD_FIELDS[] = {
    TEXT_FIELD_BLANK_AFTER(Tilemap, "#DEFAULT TILE SET = ", "", TEXT_NAME, default_tileset_name),
    TEXT_FIELD(Tilemap, "#MAP WIDTH = ", "", TEXT_INT, width),
    TEXT_FIELD(Tilemap, "#MAP HEIGHT = ", "", TEXT_INT, height),
    TEXT_FIELD(Tilemap, "#MAP LAYERS = ", "", TEXT_INT, layers),
    TEXT_FIELD(Tilemap, "#MAP UID = ", "", TEXT_INT, uid),
    TEXT_FIELD(Tilemap, "#MAP SPAWN POINT NEXT UID = ", "", TEXT_INT, next_spawn_point_uid),
    TEXT_FIELD(Tilemap, "#MAP WAYPOINT NEXT UID = ", "", TEXT_INT, next_ai_node_uid),
    TEXT_FIELD(Tilemap, "#MAP ZONE NEXT UID = ", "", TEXT_INT, next_zone_uid),
};

// --- reading ----------------------------------------------------------------

// Every map's file holds one of the size lines at least: a file without any
// is no map.
static bool is_size_field(const TextField &field)
{
    return field.offset == offsetof(Tilemap, width) || field.offset == offsetof(Tilemap, height) ||
           field.offset == offsetof(Tilemap, layers);
}

#define RLE_MAP_KEY "#RLE MAP = "

const char *find_tilemap_main_key(const char *upper_line)
{
    for (const TextField &field : TILEMAP_HEAD_FIELDS)
        if (strstr(upper_line, field.key)) return field.key;
    for (const char *key : VERTEX_MODE_KEYS)
        if (strstr(upper_line, key)) return key;
    if (strstr(upper_line, RLE_MAP_KEY)) return RLE_MAP_KEY;
    return find_tilemap_plane_key(upper_line);
}

// A main-level line that holds none of the main level's keys: silent when
// it holds nothing but blanks, tabs, carriage returns and commas (what the
// planes' reader passes over), else damage.
static void check_unkeyed_main_line(TilemapReading *reading, const char *line)
{
    if (line[strspn(line, " \t\r,")] == '\0') return;
    const char *key, *owner;
    if (!find_tilemap_key_owner(line, &key, &owner)) key = owner = nullptr;
    check_unkeyed_line(&reading->damage, line, TILEMAP_MAIN_PART, key, owner);
}

// Empties what a file gives a map, so that reading starts from nothing.
static void clear_for_reading(Tilemap &map)
{
    for (int s = 0; map.spawn_points && s < map.spawn_point_count; s++) free(map.spawn_points[s].parameters);
    free(map.spawn_points);
    map.spawn_points = nullptr;
    map.spawn_point_count = 0;
    for (int z = 0; map.zones && z < map.zone_count; z++) {
        free(map.zones[z].spawn_point_list);
        free(map.zones[z].ai_node_list);
    }
    free(map.zones);
    map.zones = nullptr;
    map.zone_count = 0;
    for (int n = 0; map.ai_nodes && n < map.ai_node_count; n++) free_ai_node_connection_arrays(&map.ai_nodes[n]);
    free(map.ai_nodes);
    map.ai_nodes = nullptr;
    map.ai_node_count = 0;
    free(map.ai_zone_gates);
    map.ai_zone_gates = nullptr;
    map.ai_zone_gate_count = 0;
    free(map.ai_zone_remotes);
    map.ai_zone_remotes = nullptr;
    map.ai_zone_remote_count = 0;
    free_tilemap_planes(map);
    free(map.shape_map);
    free(map.sides_map);
    free(map.mask_map);
    free(map.empty_runs);
    map.shape_map = map.sides_map = map.mask_map = nullptr;
    map.empty_runs = nullptr;
    map.changed = 0;
    map.file_refused = 0;
    map.file_damaged = 0;
    map.has_empty_runs = 0;
    copy_world_name(map.default_tileset_name, "UNSET");
    map.vertex_mode = VERTEX_MODE_NONE;
}

static void take_name_from_file(const char *file_name, Tilemap &map)
{
    char name[WORLD_NAME_SIZE];
    copy_world_name(name, file_name);
    upper_text_in_place(name);
    if (char *dot = strchr(name, '.')) *dot = '\0';
    copy_world_name(map.name, name);
    copy_world_name(map.load_name, name);
}

// The head values the (upper-cased) main-level line holds; true when it
// holds any. *sized tells whether a size line was among them.
static bool read_tilemap_head(TilemapReading *reading, Tilemap &map, const char *line, bool *sized)
{
    bool keyed = false;
    for (const TextField &field : TILEMAP_HEAD_FIELDS) {
        int32_t before;
        memcpy(&before, (const char *)&map + field.offset, sizeof before);
        if (!read_noted_text_field(&reading->damage, field, &map, line)) continue;
        keyed = true;
        if (!is_size_field(field)) continue;
        *sized = true;
        int32_t after;
        memcpy(&after, (const char *)&map + field.offset, sizeof after);
        if (reading->plane_read && after != before)
            note_shape_after_plane(&reading->damage, line, name_text_key(field.key).c_str());
    }
    for (int mode = 0; mode < 4; mode++) {
        if (!strstr(line, VERTEX_MODE_KEYS[mode])) continue;
        keyed = true;
        if (reading->colour_plane_read && map.vertex_mode != mode)
            note_shape_after_plane(&reading->damage, line, VERTEX_MODE_KEYS[mode]);
        map.vertex_mode = mode;
    }
    // "#RLE MAP = " names a packing the maps never use: its value is ignored.
    if (strstr(line, RLE_MAP_KEY)) keyed = true;
    return keyed;
}

void load_tilemap_text(const char *file_name, int tilemap)
{
    std::string relative = std::string("tilemaps/") + file_name;
    TextSource source;
    if (!open_loose_text(&source, make_project_path(relative.c_str()))) {
        // A missing file reads as the empty map; one that is there but
        // cannot be read is no map at all, and never stands in for itself.
        int error = errno;
        if (error == ENOENT) return;
        Tilemap &map = tilemaps[tilemap];
        clear_for_reading(map);
        take_name_from_file(file_name, map);
        map.file_refused = 1;
        show_logged_error_format(
            "Tilemap '%s' cannot be read: %s. It was read as empty, and its file is left as it is.",
            name_project_file_as_on_disk(relative.c_str()).c_str(), describe_file_error(error));
        return;
    }
    Tilemap &map = tilemaps[tilemap];
    clear_for_reading(map);
    take_name_from_file(file_name, map);

    TilemapPlaneSizes sizes = TilemapPlaneSizes();
    TilemapReading reading = {&source, file_name, TextDamage(), {}, false, false, OpenPlane()};
    reading.open_plane.plane = nullptr;
    bool sized = false;
    char line[TILEMAP_LINE_SIZE];
    while (!has_end_line(reading.damage) && read_tilemap_line(&reading, line)) {
        upper_text_in_place(line);
        if (continue_tilemap_plane(&reading, line)) continue;
        bool ends = strstr(line, END_OF_FILE_KEY) != nullptr;
        bool keyed = ends;
        if (read_tilemap_head(&reading, map, line, &sized)) keyed = true;
        if (read_tilemap_planes(line, &reading, map, &sizes)) keyed = true;
        if (read_tilemap_sections(line, &reading, map)) keyed = true;
        if (!keyed) check_unkeyed_main_line(&reading, line);
        // After the line's own keys: a section they start reads the lines
        // after it as the file's.
        if (ends) check_end_line(&reading.damage, line, END_OF_FILE_KEY);
    }
    close_tilemap_plane(&reading);
    close_text(&source);
    int width = map.width, height = map.height, layers = map.layers;
    if (!fit_tilemap_planes(map, &sizes)) {
        // Saved, the empty map would replace the whole map in the file.
        map.file_refused = 1;
        show_error_format(
            "Tilemap '%s' has a size of %d x %d x %d cells, which cannot be: it was read as empty, and its file is left as it is.",
            name_project_file_as_on_disk(relative.c_str()).c_str(), width, height, layers);
        return;
    }
    // Saved, a damaged map would replace the file's whole with what could
    // be read of it.
    if (!finish_text_damage(&reading.damage, sized, "a map's size lines ('#MAP WIDTH', '#MAP HEIGHT', '#MAP LAYERS')",
                            "a map, or its head may be lost", END_OF_FILE_KEY))
        return;
    map.file_damaged = 1;
    show_text_damage(reading.damage, "Tilemap", name_project_file_as_on_disk(relative.c_str()).c_str());
}

void load_all_tilemaps()
{
    destroy_all_tilemaps();
    int first = -1, end = -1;
    get_parameter_list_range("TILEMAPS", &first, &end);
    const char *extension = get_parameter_list_extension("TILEMAPS");
    for (int entry = first; entry >= 0 && entry < end; entry++) {
        const char *name = get_parameter_entry_name(entry);
        char caption[WORLD_NAME_SIZE + 32];
        snprintf(caption, sizeof caption, "LOADING TILEMAP : %s", name);
        show_world_loading_screen(caption, 20);
        std::string file_name = std::string(name) + (extension ? extension : "");
        int tilemap = create_tilemap(0);
        if (tilemap < 0) break;
        load_tilemap_text(file_name.c_str(), tilemap);
    }
}

// --- writing ----------------------------------------------------------------

static void write_tilemap_text(FILE *file, const Tilemap &map)
{
    std::string head;
    append_text_fields(&head, &map, TILEMAP_HEAD_FIELDS, TEXT_FIELD_COUNT(TILEMAP_HEAD_FIELDS), nullptr);
    head += RLE_MAP_KEY "FALSE\n\n";
    int mode = map.vertex_mode >= 0 && map.vertex_mode < 4 ? map.vertex_mode : VERTEX_MODE_NONE;
    head += VERTEX_MODE_KEYS[mode];
    fwrite(head.data(), 1, head.size(), file);
    write_tilemap_planes(file, map, mode);
    write_tilemap_sections(file, map);
    fprintf(file, "%s\n", END_OF_FILE_KEY);
}

bool save_tilemap_text(int tilemap)
{
    std::string path = make_project_path((std::string("tilemaps/") + tilemaps[tilemap].name + ".txt").c_str());
    ReplacementFile replacement;
    FILE *file = open_replacement_file(path.c_str(), &replacement);
    if (file) {
        write_tilemap_text(file, tilemaps[tilemap]);
        if (commit_replacement_file(&replacement)) return true;
    }
    show_unsaved_file("Could not save map!", path.c_str(), get_replacement_error());
    return false;
}

static bool is_name_of_a_tilemap(const char *name)
{
    for (int t = 0; t < tilemap_count; t++)
        if (strcasecmp(tilemaps[t].name, name) == 0) return true;
    return false;
}

// A map not read whole from its file; -1 when every map was.
static int find_map_not_read_whole()
{
    for (int t = 0; t < tilemap_count; t++)
        if (tilemaps[t].file_refused || tilemaps[t].file_damaged) return t;
    return -1;
}

void save_all_tilemaps()
{
    std::vector<bool> saved((size_t)tilemap_count, false);
    // A map whose file was refused at load is empty here, and one whose
    // file is damaged holds only what could be read: their files stay, and
    // so does any file under their old names.
    for (int t = 0; t < tilemap_count; t++)
        if (tilemaps[t].changed == 1 && !tilemaps[t].file_refused && !tilemaps[t].file_damaged)
            saved[(size_t)t] = save_tilemap_text(t);
    // A renamed map's old file goes only once its new file is in place, and
    // never when a map now bears the old name (the file is that map's; names
    // differing only in case are one file here).
    for (int t = 0; t < tilemap_count; t++) {
        const Tilemap &map = tilemaps[t];
        if (!saved[(size_t)t] || strcmp(map.load_name, "UNSET") == 0 || !map.load_name[0]) continue;
        if (is_name_of_a_tilemap(map.load_name)) continue;
        std::string old_file = std::string("tilemaps/") + map.load_name + ".txt";
        remove_file(make_project_path(old_file.c_str()));
    }
    // Packed, such a map would lose there what its file lost.
    int partial = find_map_not_read_whole();
    if (partial >= 0) {
        log_packed_file_kept("tilemaps.dat", "map", tilemaps[partial].load_name);
        return;
    }
    save_tilemaps_dat();
}
