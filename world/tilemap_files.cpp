// Tilemap text files: head values, the cell planes as comma-separated
// numbers, the vertex colours, then the counted sections of zones, spawn
// points, AI zone gates, AI zone remote connections and AI nodes.
#include "world/tilemap_files.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/word_lists.h"
#include "world/program_hooks.h"
#include "world/tilemap_planes.h"
#include "world/tilemaps.h"

static const char *const VERTEX_MODE_KEYS[4] = {"#VERTEX_MODE_NONE", "#VERTEX_MODE_SINGLE_MAP_VALUE",
                                                "#VERTEX_MODE_SIMPLE_TILE_VALUES",
                                                "#VERTEX_MODE_COMPLEX_TILE_VALUES"};

// The usual decimal reading (leading blanks and a sign, stopping at the
// first character that is not a digit), held to 32 bits.
static int read_number(const char *text)
{
    long value = strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return (int)value;
}

// --- the number planes ------------------------------------------------------

// Tokens separated by commas, carriage returns, tabs or line feeds, a further
// line read only when the current one is used up (as the comma-separated
// reader does), but knowing where the file ends so that a short plane stops
// there instead of reading nothing a million times. A line is read whole
// however long it is: a value that the buffer's end would cut in two is
// carried over and read on, so no cell takes half a number and no later
// cell shifts.
struct PlaneReader {
    FILE *file;
    char line[CSV_LINE_SIZE];
    char *at;
    bool ended;
    bool line_open;  // the current line goes on past what the buffer holds
};

// No number needs more characters than this; a longer token keeps its
// first ones, wherever it lies in the line.
#define PLANE_TOKEN_SIZE 64

static void start_plane(PlaneReader *reader, FILE *file)
{
    reader->file = file;
    reader->line[0] = '\0';
    reader->at = nullptr;
    reader->ended = false;
    reader->line_open = false;
}

static bool is_plane_separator(int c)
{
    return c == ',' || c == '\r' || c == '\t' || c == '\n';
}

// Reads on into the buffer from offset; false at the end of the file.
static bool fill_plane_line(PlaneReader *reader, size_t offset)
{
    bool ended;
    int length = read_line_part(reader->file, reader->line + offset, (int)(sizeof reader->line - offset), &ended);
    if (length < 0) {
        reader->line[offset] = '\0';
        reader->line_open = false;
        return false;
    }
    // A NUL byte ends the line: what follows it on that line is read away,
    // never joined to a token, and the next line is read whole.
    if (!ended && strlen(reader->line + offset) < (size_t)length) {
        int c;
        while ((c = getc(reader->file)) != EOF && c != '\n') {
        }
        ended = true;
    }
    reader->line_open = !ended;
    return true;
}

// The next token, cut out of the line in place; nullptr at the end of the file.
static char *next_plane_token(PlaneReader *reader)
{
    while (!reader->ended) {
        if (reader->at) {
            while (*reader->at && is_plane_separator((unsigned char)*reader->at)) reader->at++;
            if (*reader->at) {
                char *token = reader->at;
                while (*reader->at && !is_plane_separator((unsigned char)*reader->at)) reader->at++;
                if (*reader->at || !reader->line_open) {
                    if (*reader->at) *reader->at++ = '\0';
                    if (strlen(token) > PLANE_TOKEN_SIZE) token[PLANE_TOKEN_SIZE] = '\0';
                    return token;
                }
                // The buffer ends inside the token: it moves to the front
                // and the line is read on behind it.
                size_t kept = strlen(token);
                if (kept >= PLANE_TOKEN_SIZE) {
                    memmove(reader->line, token, PLANE_TOKEN_SIZE);
                    reader->line[PLANE_TOKEN_SIZE] = '\0';
                    int c;
                    while ((c = getc(reader->file)) != EOF && !is_plane_separator(c)) {
                    }
                    reader->line_open = c != EOF && c != '\n';
                    reader->at = reader->line + PLANE_TOKEN_SIZE;
                    return reader->line;
                }
                memmove(reader->line, token, kept + 1);
                reader->at = reader->line;
                if (!fill_plane_line(reader, kept)) {
                    reader->at = reader->line + kept;
                    return reader->line;
                }
                continue;
            }
        }
        if (!fill_plane_line(reader, 0)) {
            reader->ended = true;
            return nullptr;
        }
        reader->at = reader->line;
    }
    return nullptr;
}

// What the planes left of their last line is passed over, however long it
// is, so that the next line read is a line of its own.
static void finish_plane(PlaneReader *reader)
{
    if (!reader->line_open) return;
    int c;
    while ((c = getc(reader->file)) != EOF && c != '\n') {
    }
    reader->line_open = false;
}

static int read_plane_int(PlaneReader *reader)
{
    char *token = next_plane_token(reader);
    return token ? read_number(token) : 0;
}

static float read_plane_float(PlaneReader *reader, float missing)
{
    char *token = next_plane_token(reader);
    return token ? (float)atof(token) : missing;
}

// --- the sections -----------------------------------------------------------

// A section's records are made as their lines select them, never all at once
// from the count the file claims.
struct SectionState {
    int count;     // the count the file gave, held to TILEMAP_RECORD_LIMIT
    int selected;  // the record the following lines fill
};

static bool read_section_line(TextSource *source, char *line, const char *file_name, bool *warned)
{
    bool cut = false;
    if (!read_text_line(source, line, TILEMAP_LINE_SIZE, &cut)) return false;
    if (cut && !*warned) {
        char message[TILEMAP_LINE_SIZE + 128];
        snprintf(message, sizeof message, "A line of 'tilemaps/%s' is too long: its end was ignored.", file_name);
        show_error_message_of_kind("A line of 'tilemaps/%s' is too long: its end was ignored.", message);
        *warned = true;
    }
    cut_at_line_end(line);
    return true;
}

static int held_count(int count, const char *what, const char *file_name)
{
    if (count < 0) return 0;
    if (count > TILEMAP_RECORD_LIMIT) {
        char message[256];
        snprintf(message, sizeof message, "Tilemap 'tilemaps/%s' asks for %d %s: only the first %d are kept.",
                 file_name, count, what, TILEMAP_RECORD_LIMIT);
        show_error_message_of_kind("Tilemap 'tilemaps/%s' asks for %d %s: only the first %d are kept.", message);
        return TILEMAP_RECORD_LIMIT;
    }
    return count;
}

// The numbering line's record, or -1 while the lines fall outside the
// section's records.
static void select_record(SectionState *state, const char *value)
{
    int n = read_number(value);
    state->selected = n >= 0 && n < state->count ? n : -1;
}

// Grows the array to hold the selected record; false when lines are to be
// ignored. Records are made with make_record, in order, so none is left
// uninitialised.
template <typename Record>
static Record *reach_record(Record **array, int32_t *length, const SectionState &state,
                            void (*make_record)(Record *))
{
    if (state.selected < 0 || state.selected >= state.count) return nullptr;
    if (state.selected >= *length) {
        Record *grown = (Record *)realloc(*array, (size_t)(state.selected + 1) * sizeof(Record));
        if (!grown) return nullptr;
        *array = grown;
        for (int n = *length; n <= state.selected; n++) make_record(&grown[n]);
        *length = state.selected + 1;
    }
    return &(*array)[state.selected];
}

static void make_zone(Zone *zone)
{
    memset(zone, 0, sizeof *zone);
    copy_world_name(zone->name, "UNSET");
    copy_world_name(zone->type_name, "UNSET");
    zone->name_index = -1;
    zone->type = -1;
}

static void read_zone_section(TextSource *source, Tilemap &map, int count, const char *file_name, bool *warned)
{
    SectionState state = {held_count(count, "zones", file_name), 0};
    char line[TILEMAP_LINE_SIZE];
    while (read_section_line(source, line, file_name, warned)) {
        if (strstr(line, "#END OF ZONE DATA")) break;
        const char *v;
        if ((v = find_after(line, "#ZONE NUMBER = "))) {
            select_record(&state, v);
            if (Zone *zone = reach_record(&map.zones, &map.zone_count, state, make_zone)) {
                free(zone->spawn_point_list);
                zone->spawn_point_list = nullptr;
                zone->spawn_point_list_count = 0;
                zone->flag = 0;
            }
            continue;
        }
        Zone *zone = reach_record(&map.zones, &map.zone_count, state, make_zone);
        if (!zone) continue;
        if ((v = find_after(line, "#NAME = "))) copy_world_name(zone->name, v);
        if ((v = find_after(line, "#X POS = "))) zone->x = read_number(v);
        if ((v = find_after(line, "#Y POS = "))) zone->y = read_number(v);
        if ((v = find_after(line, "#WIDTH = "))) zone->width = read_number(v);
        if ((v = find_after(line, "#HEIGHT = "))) zone->height = read_number(v);
        if ((v = find_after(line, "#ID TYPE = "))) copy_world_name(zone->type_name, v);
        if ((v = find_after(line, "#UID = "))) zone->uid = read_number(v);
    }
}

static void make_spawn_point(SpawnPoint *point)
{
    memset(point, 0, sizeof *point);
    copy_world_name(point->name, "UNSET");
    copy_world_name(point->type_name, "UNSET");
    copy_world_name(point->script_name, "UNSET");
    point->type = -1;
    point->script = -1;
    point->next_sibling_uid = -1;
    point->parent_uid = -1;
    point->parent = point->child = point->prev_sibling = point->next_sibling = -1;
    point->last_spawn_frame = -1;
    point->last_spawn_entity = -1;
}

// "variable=list:value", split at the first '=' and the first ':' after it;
// a missing separator leaves the names after it empty.
static void split_parameter(const char *text, Parameter *parameter)
{
    memset(parameter, 0, sizeof *parameter);
    parameter->variable = -1;
    parameter->value = -1;
    const char *equals = strchr(text, '=');
    size_t variable_length = equals ? (size_t)(equals - text) : strlen(text);
    snprintf(parameter->variable_name, WORLD_NAME_SIZE, "%.*s", (int)(variable_length < 63 ? variable_length : 63),
             text);
    if (!equals) return;
    const char *colon = strchr(equals + 1, ':');
    size_t list_length = colon ? (size_t)(colon - equals - 1) : strlen(equals + 1);
    snprintf(parameter->list_name, WORLD_NAME_SIZE, "%.*s", (int)(list_length < 63 ? list_length : 63),
             equals + 1);
    if (colon) copy_world_name(parameter->value_name, colon + 1);
}

static void append_parameter(SpawnPoint *point, const Parameter &parameter)
{
    if (point->parameter_count >= TILEMAP_RECORD_LIMIT) return;
    Parameter *grown = (Parameter *)realloc(point->parameters, (size_t)(point->parameter_count + 1) * sizeof(Parameter));
    if (!grown) return;
    point->parameters = grown;
    point->parameters[point->parameter_count++] = parameter;
}

static void read_spawn_point_section(TextSource *source, Tilemap &map, int count, const char *file_name,
                                     bool *warned)
{
    SectionState state = {held_count(count, "spawn points", file_name), 0};
    char line[TILEMAP_LINE_SIZE];
    while (read_section_line(source, line, file_name, warned)) {
        if (strstr(line, "#END OF SPAWN POINT DATA")) break;
        const char *v;
        if ((v = find_after(line, "#SPAWN POINT NUMBER = "))) {
            select_record(&state, v);
            if (SpawnPoint *point = reach_record(&map.spawn_points, &map.spawn_point_count, state, make_spawn_point)) {
                point->flag = 0;
                point->selection = 0;
                point->last_spawn_frame = -1;
                point->last_spawn_entity = -1;
            }
            continue;
        }
        SpawnPoint *point = reach_record(&map.spawn_points, &map.spawn_point_count, state, make_spawn_point);
        if ((v = find_after(line, "#PARAMETERS = "))) {
            // Exactly the next p lines are the parameters, whatever they hold.
            int p = read_number(v);
            if (point) {
                free(point->parameters);
                point->parameters = nullptr;
                point->parameter_count = 0;
            }
            for (int k = 0; k < p; k++) {
                if (!read_section_line(source, line, file_name, warned)) break;
                const char *text = find_after(line, "#PARAMETER ");
                if (!point || !text) continue;
                Parameter parameter;
                split_parameter(text, &parameter);
                append_parameter(point, parameter);
            }
            continue;
        }
        if (!point) continue;
        if ((v = find_after(line, "#UNIQUE IDENTIFIER NUMBER = "))) point->uid = read_number(v);
        if ((v = find_after(line, "#PARENT UID = "))) point->parent_uid = read_number(v);
        if ((v = find_after(line, "#NEXT SIBLING UID = "))) point->next_sibling_uid = read_number(v);
        if ((v = find_after(line, "#NAME = "))) copy_world_name(point->name, v);
        if ((v = find_after(line, "#SCRIPT = "))) copy_world_name(point->script_name, v);
        if ((v = find_after(line, "#X POS = "))) point->x = read_number(v);
        if ((v = find_after(line, "#Y POS = "))) point->y = read_number(v);
        if ((v = find_after(line, "#ID TYPE = "))) copy_world_name(point->type_name, v);
    }
}

static void make_gate(AiZoneGate *gate)
{
    memset(gate, 0, sizeof *gate);
    gate->rect_a_start = gate->rect_a_end = gate->rect_b_start = gate->rect_b_end = -1;
    gate->zone_a = gate->zone_b = -1;
}

static void read_gate_section(TextSource *source, Tilemap &map, int count, const char *file_name, bool *warned)
{
    SectionState state = {held_count(count, "AI zone gates", file_name), 0};
    char line[TILEMAP_LINE_SIZE];
    while (read_section_line(source, line, file_name, warned)) {
        if (strstr(line, "#END OF AI ZONE GATE DATA")) break;
        const char *v;
        if ((v = find_after(line, "#GATE NUMBER = "))) {
            select_record(&state, v);
            if (AiZoneGate *gate = reach_record(&map.ai_zone_gates, &map.ai_zone_gate_count, state, make_gate))
                make_gate(gate);
            continue;
        }
        AiZoneGate *gate = reach_record(&map.ai_zone_gates, &map.ai_zone_gate_count, state, make_gate);
        if (!gate) continue;
        if ((v = find_after(line, "#START X = "))) gate->start_x = read_number(v);
        if ((v = find_after(line, "#START Y = "))) gate->start_y = read_number(v);
        if ((v = find_after(line, "#END X = "))) gate->end_x = read_number(v);
        if ((v = find_after(line, "#END Y = "))) gate->end_y = read_number(v);
    }
}

static void make_remote(AiZoneRemote *remote)
{
    memset(remote, 0, sizeof *remote);
    remote->reserved_1 = remote->reserved_2 = -1;
    remote->direction = -1;
}

static void read_remote_section(TextSource *source, Tilemap &map, int count, const char *file_name, bool *warned)
{
    SectionState state = {held_count(count, "AI zone remote connections", file_name), 0};
    char line[TILEMAP_LINE_SIZE];
    while (read_section_line(source, line, file_name, warned)) {
        if (strstr(line, "#END OF AI ZONE REMOTE DATA")) break;
        const char *v;
        if ((v = find_after(line, "#REMOTE CONNECTION NUMBER = "))) {
            select_record(&state, v);
            if (AiZoneRemote *remote =
                    reach_record(&map.ai_zone_remotes, &map.ai_zone_remote_count, state, make_remote)) {
                remote->reserved_1 = remote->reserved_2 = -1;
            }
            continue;
        }
        AiZoneRemote *remote = reach_record(&map.ai_zone_remotes, &map.ai_zone_remote_count, state, make_remote);
        if (!remote) continue;
        if ((v = find_after(line, "#CONNECTIVE DIRECTION = "))) remote->direction = read_number(v);
        if ((v = find_after(line, "#START X = "))) remote->start_x = read_number(v);
        if ((v = find_after(line, "#START Y = "))) remote->start_y = read_number(v);
        if ((v = find_after(line, "#END X = "))) remote->end_x = read_number(v);
        if ((v = find_after(line, "#END Y = "))) remote->end_y = read_number(v);
    }
}

static void make_ai_node(AiNode *node)
{
    memset(node, 0, sizeof *node);
    copy_world_name(node->type_name, "UNSET");
    copy_world_name(node->location_name, "UNSET");
    node->type = -1;
    node->location = -1;
    node->family = -1;
}

static void free_ai_node_connection_arrays(AiNode *node)
{
    free(node->connection_indexes);
    free(node->connection_uids);
    free(node->connection_values);
    node->connection_indexes = node->connection_uids = node->connection_values = nullptr;
    node->connection_count = 0;
}

static void append_connection(AiNode *node, int uid, int value)
{
    int n = node->connection_count;
    if (n >= TILEMAP_RECORD_LIMIT) return;
    int32_t *indexes = (int32_t *)realloc(node->connection_indexes, (size_t)(n + 1) * sizeof(int32_t));
    if (!indexes) return;
    node->connection_indexes = indexes;
    int32_t *uids = (int32_t *)realloc(node->connection_uids, (size_t)(n + 1) * sizeof(int32_t));
    if (!uids) return;
    node->connection_uids = uids;
    int32_t *values = (int32_t *)realloc(node->connection_values, (size_t)(n + 1) * sizeof(int32_t));
    if (!values) return;
    node->connection_values = values;
    indexes[n] = -1;
    uids[n] = uid;
    values[n] = value;
    node->connection_count = n + 1;
}

// "#CONNECTION (j) = uid(value)": after the first " = ", the uid up to '('
// and the value up to ')'. A line without them adds no connection.
static void read_connection_line(const char *line, AiNode *node)
{
    const char *after = strstr(line, " = ");
    if (!after) return;
    after += 3;
    const char *open = strchr(after, '(');
    if (!open) return;
    append_connection(node, read_number(after), read_number(open + 1));
}

static void read_ai_node_section(TextSource *source, Tilemap &map, int count, const char *file_name, bool *warned)
{
    SectionState state = {held_count(count, "AI nodes", file_name), 0};
    char line[TILEMAP_LINE_SIZE];
    while (read_section_line(source, line, file_name, warned)) {
        if (strstr(line, "#END OF AI NODE DATA")) break;
        const char *v;
        if ((v = find_after(line, "#WAYPOINT NUMBER = "))) {
            select_record(&state, v);
            if (AiNode *node = reach_record(&map.ai_nodes, &map.ai_node_count, state, make_ai_node))
                node->selection = 0;
            continue;
        }
        AiNode *node = reach_record(&map.ai_nodes, &map.ai_node_count, state, make_ai_node);
        if ((v = find_after(line, "#CONNECTIONS = "))) {
            // Exactly the next c lines are the connections, whatever they hold.
            int c = read_number(v);
            if (node) free_ai_node_connection_arrays(node);
            for (int j = 0; j < c; j++) {
                if (!read_section_line(source, line, file_name, warned)) break;
                if (node) read_connection_line(line, node);
            }
            continue;
        }
        if (!node) continue;
        if ((v = find_after(line, "#UNIQUE IDENTIFIER NUMBER = "))) node->uid = read_number(v);
        if ((v = find_after(line, "#X POS = "))) node->x = read_number(v);
        if ((v = find_after(line, "#Y POS = "))) node->y = read_number(v);
        if ((v = find_after(line, "#ID TYPE: "))) copy_world_name(node->type_name, v);
        if ((v = find_after(line, "#LOCATION TYPE: "))) copy_world_name(node->location_name, v);
    }
}

// --- reading ----------------------------------------------------------------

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
    map.has_empty_runs = 0;
    copy_world_name(map.default_tileset_name, "UNSET");
    map.vertex_mode = VERTEX_MODE_NONE;
}

static void take_name_from_file(const char *file_name, Tilemap &map)
{
    char name[WORLD_NAME_SIZE];
    copy_world_name(name, file_name);
    for (char *c = name; *c; c++) *c = (char)toupper((unsigned char)*c);
    if (char *dot = strchr(name, '.')) *dot = '\0';
    copy_world_name(map.name, name);
    copy_world_name(map.load_name, name);
}

void load_tilemap_text(const char *file_name, int tilemap)
{
    std::string relative = std::string("tilemaps/") + file_name;
    TextSource source;
    if (!open_loose_text(&source, make_project_path(relative.c_str()))) return;
    Tilemap &map = tilemaps[tilemap];
    clear_for_reading(map);
    take_name_from_file(file_name, map);

    TilemapPlaneSizes sizes = TilemapPlaneSizes();
    char line[TILEMAP_LINE_SIZE];
    bool warned = false;
    bool ended = false;
    while (!ended && read_section_line(&source, line, file_name, &warned)) {
        for (char *c = line; *c; c++) *c = (char)toupper((unsigned char)*c);
        const char *v;
        if (strstr(line, "#END OF FILE")) ended = true;
        if ((v = find_after(line, "#DEFAULT TILE SET = "))) copy_world_name(map.default_tileset_name, v);
        for (int mode = 0; mode < 4; mode++)
            if (strstr(line, VERTEX_MODE_KEYS[mode])) map.vertex_mode = mode;
        if ((v = find_after(line, "#MAP WIDTH = "))) map.width = read_number(v);
        if ((v = find_after(line, "#MAP HEIGHT = "))) map.height = read_number(v);
        if ((v = find_after(line, "#MAP LAYERS = "))) map.layers = read_number(v);
        if ((v = find_after(line, "#MAP UID = "))) map.uid = read_number(v);
        if ((v = find_after(line, "#MAP SPAWN POINT NEXT UID = "))) map.next_spawn_point_uid = read_number(v);
        if ((v = find_after(line, "#MAP WAYPOINT NEXT UID = "))) map.next_ai_node_uid = read_number(v);
        if ((v = find_after(line, "#MAP ZONE NEXT UID = "))) map.next_zone_uid = read_number(v);
        // "#RLE MAP = " names a packing the maps never use: its value is ignored.
        // Each plane begins on the line after its key.
        PlaneReader planes;
        start_plane(&planes, source.file);
        int64_t cells = count_tilemap_cells(map);
        bool sized = cells >= 0;
        if (map.vertex_mode == VERTEX_MODE_SINGLE_MAP_VALUE && strstr(line, "#MAP DEFAULT VERTEX COLOUR") && sized) {
            size_t floats = (size_t)count_vertex_colour_floats(map, VERTEX_MODE_SINGLE_MAP_VALUE);
            if (resize_float_plane(&map.layer_colours, &sizes.layer_colours, floats, 1.0f))
                for (size_t n = 0; n < floats; n++) map.layer_colours[n] = read_plane_float(&planes, 1.0f);
        }
        size_t k = sized ? (size_t)cells : 0;
        if (strstr(line, "#MAP TILE DATA") && sized && resize_int16_plane(&map.tiles, &sizes.tiles, k))
            for (size_t n = 0; n < k; n++) map.tiles[n] = (int16_t)read_plane_int(&planes);
        if (strstr(line, "#MAP GROUP DATA") && sized && resize_byte_plane(&map.block_groups, &sizes.block_groups, k))
            for (size_t n = 0; n < k; n++) map.block_groups[n] = (uint8_t)read_plane_int(&planes);
        if (strstr(line, "#MAP HELPER TAG DATA") && sized &&
            resize_byte_plane(&map.helper_tags, &sizes.helper_tags, k) &&
            resize_byte_plane((uint8_t **)&map.helper_dx, &sizes.helper_dx, k) &&
            resize_byte_plane((uint8_t **)&map.helper_dy, &sizes.helper_dy, k)) {
            for (size_t n = 0; n < k; n++) {
                map.helper_tags[n] = (uint8_t)read_plane_int(&planes);
                map.helper_dx[n] = (int8_t)read_plane_int(&planes);
                map.helper_dy[n] = (int8_t)read_plane_int(&planes);
            }
        }
        if (map.vertex_mode == VERTEX_MODE_SIMPLE_TILE_VALUES && strstr(line, "#MAP VERTEX DATA") && sized &&
            resize_float_plane(&map.tile_colours, &sizes.tile_colours, 3 * k, 1.0f))
            for (size_t n = 0; n < 3 * k; n++) map.tile_colours[n] = read_plane_float(&planes, 1.0f);
        if (map.vertex_mode == VERTEX_MODE_COMPLEX_TILE_VALUES && strstr(line, "#MAP DETAILED VERTEX DATA") &&
            sized && resize_float_plane(&map.corner_colours, &sizes.corner_colours, 12 * k, 1.0f))
            for (size_t n = 0; n < 12 * k; n++) map.corner_colours[n] = read_plane_float(&planes, 1.0f);
        finish_plane(&planes);
        if ((v = find_after(line, "#ZONE DATA = "))) read_zone_section(&source, map, read_number(v), file_name, &warned);
        static const char *const SPAWN_KEY = "#SPAWN POINT DATA = ";
        static const char *const GATE_KEY = "#AI ZONE GATE DATA = ";
        static const char *const REMOTE_KEY = "#AI ZONE REMOTE DATA = ";
        static const char *const NODE_KEY = "#AI NODE DATA = ";
        // These four counts stand right after a key that starts the line.
        if (strstr(line, SPAWN_KEY))
            read_spawn_point_section(&source, map, read_number(line + strlen(SPAWN_KEY)), file_name, &warned);
        if (strstr(line, GATE_KEY))
            read_gate_section(&source, map, read_number(line + strlen(GATE_KEY)), file_name, &warned);
        if (strstr(line, REMOTE_KEY))
            read_remote_section(&source, map, read_number(line + strlen(REMOTE_KEY)), file_name, &warned);
        if (strstr(line, NODE_KEY))
            read_ai_node_section(&source, map, read_number(line + strlen(NODE_KEY)), file_name, &warned);
    }
    close_text(&source);
    int width = map.width, height = map.height, layers = map.layers;
    if (!fit_tilemap_planes(map, &sizes)) {
        // Saved, the empty map would replace the whole map in the file.
        map.file_refused = 1;
        char message[320];
        snprintf(message, sizeof message,
                 "Tilemap 'tilemaps/%s' has a size of %d x %d x %d cells, which cannot be: it was read as empty, "
                 "and its file is left as it is.",
                 file_name, width, height, layers);
        show_error_message_of_kind("Tilemap 'tilemaps/%s' has a size of %d x %d x %d cells, which cannot be: it was read as empty, "
                 "and its file is left as it is.", message);
    }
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
    int64_t cells = count_tilemap_cells(map);
    if (cells < 0 || !map.tiles) cells = 0;
    fprintf(file, "#DEFAULT TILE SET = %s\n\n", map.default_tileset_name);
    fprintf(file, "#MAP WIDTH = %d\n", map.width);
    fprintf(file, "#MAP HEIGHT = %d\n", map.height);
    fprintf(file, "#MAP LAYERS = %d\n", map.layers);
    fprintf(file, "#MAP UID = %d\n", map.uid);
    fprintf(file, "#MAP SPAWN POINT NEXT UID = %d\n", map.next_spawn_point_uid);
    fprintf(file, "#MAP WAYPOINT NEXT UID = %d\n", map.next_ai_node_uid);
    fprintf(file, "#MAP ZONE NEXT UID = %d\n", map.next_zone_uid);
    fprintf(file, "#RLE MAP = FALSE\n\n");
    int mode = map.vertex_mode >= 0 && map.vertex_mode < 4 ? map.vertex_mode : VERTEX_MODE_NONE;
    fputs(VERTEX_MODE_KEYS[mode], file);

    reset_csv_writer();
    fprintf(file, "#MAP TILE DATA\n");
    for (int64_t n = 0; n < cells; n++) write_csv_int(file, map.tiles[n], 0);
    end_csv_line(file);
    fprintf(file, "\n");
    fprintf(file, "#MAP GROUP DATA\n");
    for (int64_t n = 0; n < cells; n++) write_csv_int(file, map.block_groups ? (int8_t)map.block_groups[n] : 0, 0);
    end_csv_line(file);
    fprintf(file, "\n");
    fprintf(file, "#MAP HELPER TAG DATA\n");
    for (int64_t n = 0; n < cells; n++) {
        write_csv_int(file, map.helper_tags ? (int8_t)map.helper_tags[n] : 0, 0);
        write_csv_int(file, map.helper_dx ? map.helper_dx[n] : 0, 0);
        write_csv_int(file, map.helper_dy ? map.helper_dy[n] : 0, 0);
    }
    end_csv_line(file);
    fprintf(file, "\n");
    if (mode == VERTEX_MODE_SINGLE_MAP_VALUE) {
        fprintf(file, "#MAP DEFAULT VERTEX COLOUR\n");
        for (int layer = 0; layer < map.layers; layer++) {
            for (int k = 0; k < 3; k++)
                write_csv_float(file, map.layer_colours ? map.layer_colours[3 * layer + k] : 1.0f, 0);
            end_csv_line(file);
        }
        fprintf(file, "\n");
    }
    if (mode == VERTEX_MODE_SIMPLE_TILE_VALUES) {
        fprintf(file, "#MAP VERTEX DATA\n");
        for (int64_t n = 0; n < 3 * cells; n++) write_csv_float(file, map.tile_colours ? map.tile_colours[n] : 1.0f, 0);
        end_csv_line(file);
        fprintf(file, "\n");
    }
    if (mode == VERTEX_MODE_COMPLEX_TILE_VALUES) {
        fprintf(file, "#MAP DETAILED VERTEX DATA\n");
        for (int64_t n = 0; n < 12 * cells; n++)
            write_csv_float(file, map.corner_colours ? map.corner_colours[n] : 1.0f, 0);
        end_csv_line(file);
        fprintf(file, "\n");
    }

    int zones = map.zones ? map.zone_count : 0;
    fprintf(file, "#ZONE DATA = %d\n\n", zones);
    for (int k = 0; k < zones; k++) {
        const Zone &z = map.zones[k];
        fprintf(file, "\t#ZONE NUMBER = %d\n", k);
        fprintf(file, "\t\t#NAME = %s\n", z.name);
        fprintf(file, "\t\t#X POS = %d\n", z.x);
        fprintf(file, "\t\t#Y POS = %d\n", z.y);
        fprintf(file, "\t\t#WIDTH = %d\n", z.width);
        fprintf(file, "\t\t#HEIGHT = %d\n", z.height);
        fprintf(file, "\t\t#ID TYPE = %s\n", z.type_name);
        fprintf(file, "\t\t#UID = %i\n\n", z.uid);
    }
    fprintf(file, "#END OF ZONE DATA\n\n");

    int points = map.spawn_points ? map.spawn_point_count : 0;
    fprintf(file, "#SPAWN POINT DATA = %d\n", points);
    for (int k = 0; k < points; k++) {
        const SpawnPoint &p = map.spawn_points[k];
        int parameters = p.parameters ? p.parameter_count : 0;
        fprintf(file, "\t#SPAWN POINT NUMBER = %d\n", k);
        fprintf(file, "\t#UNIQUE IDENTIFIER NUMBER = %d\n", p.uid);
        fprintf(file, "\t#PARENT UID = %d\n", p.parent_uid);
        fprintf(file, "\t#NEXT SIBLING UID = %d\n", p.next_sibling_uid);
        fprintf(file, "\t\t#NAME = %s\n", p.name);
        fprintf(file, "\t\t#SCRIPT = %s\n", p.script_name);
        fprintf(file, "\t\t#X POS = %d\n", p.x);
        fprintf(file, "\t\t#Y POS = %d\n", p.y);
        fprintf(file, "\t\t#ID TYPE = %s\n", p.type_name);
        fprintf(file, "\t\t#PARAMETERS = %d\n", parameters);
        for (int j = 0; j < parameters; j++)
            fprintf(file, "\t\t\t#PARAMETER %s=%s:%s\n", p.parameters[j].variable_name, p.parameters[j].list_name,
                    p.parameters[j].value_name);
        fprintf(file, "\n");
    }
    fprintf(file, "#END OF SPAWN POINT DATA\n\n");

    int gates = map.ai_zone_gates ? map.ai_zone_gate_count : 0;
    fprintf(file, "#AI ZONE GATE DATA = %d\n\n", gates);
    for (int k = 0; k < gates; k++) {
        const AiZoneGate &g = map.ai_zone_gates[k];
        fprintf(file, "\t#GATE NUMBER = %d\n", k);
        fprintf(file, "\t#START X = %d\n", g.start_x);
        fprintf(file, "\t#START Y = %d\n", g.start_y);
        fprintf(file, "\t#END X = %d\n", g.end_x);
        fprintf(file, "\t#END Y = %d\n", g.end_y);
        fprintf(file, "\n");
    }
    fprintf(file, "#END OF AI ZONE GATE DATA\n\n");

    int remotes = map.ai_zone_remotes ? map.ai_zone_remote_count : 0;
    fprintf(file, "#AI ZONE REMOTE DATA = %d\n\n", remotes);
    for (int k = 0; k < remotes; k++) {
        const AiZoneRemote &r = map.ai_zone_remotes[k];
        fprintf(file, "\t#REMOTE CONNECTION NUMBER = %d\n", k);
        fprintf(file, "\t#CONNECTIVE DIRECTION = %d\n", r.direction);
        fprintf(file, "\t#START X = %d\n", r.start_x);
        fprintf(file, "\t#START Y = %d\n", r.start_y);
        fprintf(file, "\t#END X = %d\n", r.end_x);
        fprintf(file, "\t#END Y = %d\n", r.end_y);
        fprintf(file, "\n");
    }
    fprintf(file, "#END OF AI ZONE REMOTE DATA\n\n");

    int nodes = map.ai_nodes ? map.ai_node_count : 0;
    fprintf(file, "#AI NODE DATA = %d\n\n", nodes);
    for (int k = 0; k < nodes; k++) {
        const AiNode &n = map.ai_nodes[k];
        int connections = n.connection_uids ? n.connection_count : 0;
        fprintf(file, "\t#WAYPOINT NUMBER = %d\n", k);
        fprintf(file, "\t\t#UNIQUE IDENTIFIER NUMBER = %d\n", n.uid);
        fprintf(file, "\t\t#X POS = %d\n", n.x);
        fprintf(file, "\t\t#Y POS = %d\n", n.y);
        fprintf(file, "\t\t#ID TYPE: %s\n", n.type_name);
        fprintf(file, "\t\t#LOCATION TYPE: %s\n", n.location_name);
        fprintf(file, "\t\t#CONNECTIONS = %d\n", connections);
        for (int j = 0; j < connections; j++)
            fprintf(file, "\t\t\t#CONNECTION (%i) = %i(%i)\n", j, n.connection_uids[j],
                    n.connection_values ? n.connection_values[j] : 0);
        fprintf(file, "\n");
    }
    fprintf(file, "#END OF AI NODE DATA\n\n");
    fprintf(file, "#END OF FILE\n");
}

bool save_tilemap_text(int tilemap)
{
    std::string relative = std::string("tilemaps/") + tilemaps[tilemap].name + ".txt";
    ReplacementFile replacement;
    FILE *file = open_replacement_file(make_project_path(relative.c_str()), &replacement);
    if (file) {
        write_tilemap_text(file, tilemaps[tilemap]);
        if (commit_replacement_file(&replacement)) return true;
    }
    show_error_message("Could not save map!");
    return false;
}

static bool is_name_of_a_tilemap(const char *name)
{
    for (int t = 0; t < tilemap_count; t++)
        if (strcasecmp(tilemaps[t].name, name) == 0) return true;
    return false;
}

void save_all_tilemaps()
{
    std::vector<bool> saved((size_t)tilemap_count, false);
    // A map whose file was refused at load is empty here: its file stays,
    // and so does any file under its old name.
    for (int t = 0; t < tilemap_count; t++)
        if (tilemaps[t].changed == 1 && !tilemaps[t].file_refused) saved[(size_t)t] = save_tilemap_text(t);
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
    save_tilemaps_dat();
}
