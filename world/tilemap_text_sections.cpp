// The counted sections of a tilemap text file: zones, spawn points, AI zone
// gates, AI zone remote connections and AI nodes. Each section is one entry
// of TILEMAP_SECTIONS with its record's field table; one loop reads every
// section and one writes it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/log.h"
#include "core/text_helpers.h"
#include "world/text_fields.h"
#include "world/tilemap_files.h"
#include "world/tilemap_text.h"

struct TextSection {
    const char *count_key;   // on the main level; the section's lines follow it
    bool count_after_key;    // the count stands right after the key wherever it is,
                             // else it is the number that follows a key at the start of the line
    bool blank_after_count;  // a blank line follows the count line
    const char *number_key;  // selects the record the following lines fill
    const char *end_key;
    const char *what;     // the records' name in the limit message
    const char *one;      // one record's name
    const char *where;    // the section, as the damage names it
    size_t array, count;  // offsets in Tilemap of the array and its length
    size_t record_size;
    void (*make_record)(void *record);    // a record no line has filled yet
    void (*number_record)(void *record);  // what its numbering line resets
    const TextField *fields;
    int field_count;
    // The record's list (a TEXT_LIST field): exactly the count's lines
    // after its count line, whatever they hold.
    const char *list_line_key;  // what each of the list's lines begins with
    const char *list_what;      // the list's lines as the damage names them
    void (*clear_list)(void *record);
    void (*read_list_line)(void *record, const char *line);
    void (*append_list)(std::string *out, const void *record);
};

// --- zones ------------------------------------------------------------------

static constexpr TextField ZONE_TEXT_FIELDS[] = {
    TEXT_FIELD(Zone, "#NAME = ", "\t\t", TEXT_NAME, name),
    TEXT_FIELD(Zone, "#X POS = ", "\t\t", TEXT_INT, x),
    TEXT_FIELD(Zone, "#Y POS = ", "\t\t", TEXT_INT, y),
    TEXT_FIELD(Zone, "#WIDTH = ", "\t\t", TEXT_INT, width),
    TEXT_FIELD(Zone, "#HEIGHT = ", "\t\t", TEXT_INT, height),
    TEXT_FIELD(Zone, "#ID TYPE = ", "\t\t", TEXT_NAME, type_name),
    TEXT_FIELD(Zone, "#UID = ", "\t\t", TEXT_INT, uid),
};

static void make_zone(void *record)
{
    Zone *zone = (Zone *)record;
    memset(zone, 0, sizeof *zone);
    copy_world_name(zone->name, "UNSET");
    copy_world_name(zone->type_name, "UNSET");
    zone->name_index = -1;
    zone->type = -1;
}

static void number_zone(void *record)
{
    Zone *zone = (Zone *)record;
    free(zone->spawn_point_list);
    zone->spawn_point_list = nullptr;
    zone->spawn_point_list_count = 0;
    zone->flag = 0;
}

// --- spawn points -----------------------------------------------------------

static constexpr TextField SPAWN_POINT_TEXT_FIELDS[] = {
    TEXT_FIELD(SpawnPoint, "#UNIQUE IDENTIFIER NUMBER = ", "\t", TEXT_INT, uid),
    TEXT_FIELD(SpawnPoint, "#PARENT UID = ", "\t", TEXT_INT, parent_uid),
    TEXT_FIELD(SpawnPoint, "#NEXT SIBLING UID = ", "\t", TEXT_INT, next_sibling_uid),
    TEXT_FIELD(SpawnPoint, "#NAME = ", "\t\t", TEXT_NAME, name),
    TEXT_FIELD(SpawnPoint, "#SCRIPT = ", "\t\t", TEXT_NAME, script_name),
    TEXT_FIELD(SpawnPoint, "#X POS = ", "\t\t", TEXT_INT, x),
    TEXT_FIELD(SpawnPoint, "#Y POS = ", "\t\t", TEXT_INT, y),
    TEXT_FIELD(SpawnPoint, "#ID TYPE = ", "\t\t", TEXT_NAME, type_name),
    TEXT_LIST_FIELD(SpawnPoint, PARAMETER_COUNT_KEY, "\t\t", parameter_count, parameters),
};

static void make_spawn_point(void *record)
{
    SpawnPoint *point = (SpawnPoint *)record;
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

static void number_spawn_point(void *record)
{
    SpawnPoint *point = (SpawnPoint *)record;
    point->flag = 0;
    point->selection = 0;
    point->last_spawn_frame = -1;
    point->last_spawn_entity = -1;
}

static void clear_spawn_point_list(void *record)
{
    SpawnPoint *point = (SpawnPoint *)record;
    free(point->parameters);
    point->parameters = nullptr;
    point->parameter_count = 0;
}

// A line without the parameter key adds no parameter.
static void read_spawn_point_parameter(void *record, const char *line)
{
    SpawnPoint *point = (SpawnPoint *)record;
    const char *text = find_after(line, PARAMETER_LINE_KEY);
    if (!text || point->parameter_count >= TILEMAP_RECORD_LIMIT) return;
    Parameter parameter;
    split_parameter_text(text, &parameter);
    Parameter *grown =
        (Parameter *)realloc(point->parameters, (size_t)(point->parameter_count + 1) * sizeof(Parameter));
    if (!grown) return;
    point->parameters = grown;
    point->parameters[point->parameter_count++] = parameter;
}

static void append_spawn_point_parameters(std::string *out, const void *record)
{
    const SpawnPoint &p = *(const SpawnPoint *)record;
    for (int j = 0; p.parameters && j < p.parameter_count; j++) append_parameter_line(out, "\t\t\t", p.parameters[j]);
}

// --- AI zone gates and remote connections ------------------------------------

static constexpr TextField AI_ZONE_GATE_TEXT_FIELDS[] = {
    TEXT_FIELD(AiZoneGate, "#START X = ", "\t", TEXT_INT, start_x),
    TEXT_FIELD(AiZoneGate, "#START Y = ", "\t", TEXT_INT, start_y),
    TEXT_FIELD(AiZoneGate, "#END X = ", "\t", TEXT_INT, end_x),
    TEXT_FIELD(AiZoneGate, "#END Y = ", "\t", TEXT_INT, end_y),
};

// Also what a gate's numbering line does: its derived fields start cleared.
static void make_gate(void *record)
{
    AiZoneGate *gate = (AiZoneGate *)record;
    memset(gate, 0, sizeof *gate);
    gate->rect_a_start = gate->rect_a_end = gate->rect_b_start = gate->rect_b_end = -1;
    gate->zone_a = gate->zone_b = -1;
}

static constexpr TextField AI_ZONE_REMOTE_TEXT_FIELDS[] = {
    TEXT_FIELD(AiZoneRemote, "#CONNECTIVE DIRECTION = ", "\t", TEXT_INT, direction),
    TEXT_FIELD(AiZoneRemote, "#START X = ", "\t", TEXT_INT, start_x),
    TEXT_FIELD(AiZoneRemote, "#START Y = ", "\t", TEXT_INT, start_y),
    TEXT_FIELD(AiZoneRemote, "#END X = ", "\t", TEXT_INT, end_x),
    TEXT_FIELD(AiZoneRemote, "#END Y = ", "\t", TEXT_INT, end_y),
};

static void make_remote(void *record)
{
    AiZoneRemote *remote = (AiZoneRemote *)record;
    memset(remote, 0, sizeof *remote);
    remote->reserved_1 = remote->reserved_2 = -1;
    remote->direction = -1;
}

static void number_remote(void *record)
{
    AiZoneRemote *remote = (AiZoneRemote *)record;
    remote->reserved_1 = remote->reserved_2 = -1;
}

// --- AI nodes ---------------------------------------------------------------

static constexpr TextField AI_NODE_TEXT_FIELDS[] = {
    TEXT_FIELD(AiNode, "#UNIQUE IDENTIFIER NUMBER = ", "\t\t", TEXT_INT, uid),
    TEXT_FIELD(AiNode, "#X POS = ", "\t\t", TEXT_INT, x),
    TEXT_FIELD(AiNode, "#Y POS = ", "\t\t", TEXT_INT, y),
    TEXT_FIELD(AiNode, "#ID TYPE: ", "\t\t", TEXT_NAME, type_name),
    TEXT_FIELD(AiNode, "#LOCATION TYPE: ", "\t\t", TEXT_NAME, location_name),
    TEXT_LIST_FIELD(AiNode, "#CONNECTIONS = ", "\t\t", connection_count, connection_uids),
};

static void make_ai_node(void *record)
{
    AiNode *node = (AiNode *)record;
    memset(node, 0, sizeof *node);
    copy_world_name(node->type_name, "UNSET");
    copy_world_name(node->location_name, "UNSET");
    node->type = -1;
    node->location = -1;
    node->family = -1;
}

static void number_ai_node(void *record) { ((AiNode *)record)->selection = 0; }

void free_ai_node_connection_arrays(AiNode *node)
{
    free(node->connection_indexes);
    free(node->connection_uids);
    free(node->connection_values);
    node->connection_indexes = node->connection_uids = node->connection_values = nullptr;
    node->connection_count = 0;
}

static void clear_ai_node_list(void *record) { free_ai_node_connection_arrays((AiNode *)record); }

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

#define CONNECTION_LINE_KEY "#CONNECTION ("

// "#CONNECTION (j) = uid(value)": after the first " = ", the uid up to '('
// and the value up to ')'. A line without them adds no connection.
static void read_ai_node_connection(void *record, const char *line)
{
    const char *after = strstr(line, " = ");
    if (!after) return;
    after += 3;
    const char *open = strchr(after, '(');
    if (!open) return;
    append_connection((AiNode *)record, read_text_number(after), read_text_number(open + 1));
}

static void append_ai_node_connections(std::string *out, const void *record)
{
    const AiNode &n = *(const AiNode *)record;
    int connections = n.connection_uids ? n.connection_count : 0;
    for (int j = 0; j < connections; j++)
        append_text_format(out, "\t\t\t#CONNECTION (%i) = %i(%i)\n", j, n.connection_uids[j],
                           n.connection_values ? n.connection_values[j] : 0);
}

// --- the sections -----------------------------------------------------------

#define SECTION_RECORDS(array, count, Record) offsetof(Tilemap, array), offsetof(Tilemap, count), sizeof(Record)
#define SECTION_FIELDS(table) table, TEXT_FIELD_COUNT(table)

// In file order, which is also the order in which a main-level line is
// tried against their count keys.
static const TextSection TILEMAP_SECTIONS[] = {
    {"#ZONE DATA = ", true, true, "#ZONE NUMBER = ", "#END OF ZONE DATA", "zones", "zone", "its zone section",
     SECTION_RECORDS(zones, zone_count, Zone), make_zone, number_zone, SECTION_FIELDS(ZONE_TEXT_FIELDS), nullptr,
     nullptr, nullptr, nullptr, nullptr},
    {"#SPAWN POINT DATA = ", false, false, "#SPAWN POINT NUMBER = ", "#END OF SPAWN POINT DATA", "spawn points",
     "spawn point", "its spawn point section", SECTION_RECORDS(spawn_points, spawn_point_count, SpawnPoint),
     make_spawn_point, number_spawn_point, SECTION_FIELDS(SPAWN_POINT_TEXT_FIELDS), PARAMETER_LINE_KEY, "parameters",
     clear_spawn_point_list, read_spawn_point_parameter, append_spawn_point_parameters},
    {"#AI ZONE GATE DATA = ", false, true, "#GATE NUMBER = ", "#END OF AI ZONE GATE DATA", "AI zone gates",
     "AI zone gate", "its AI zone gate section", SECTION_RECORDS(ai_zone_gates, ai_zone_gate_count, AiZoneGate),
     make_gate, make_gate, SECTION_FIELDS(AI_ZONE_GATE_TEXT_FIELDS), nullptr, nullptr, nullptr, nullptr, nullptr},
    {"#AI ZONE REMOTE DATA = ", false, true, "#REMOTE CONNECTION NUMBER = ", "#END OF AI ZONE REMOTE DATA",
     "AI zone remote connections", "AI zone remote connection", "its AI zone remote connection section",
     SECTION_RECORDS(ai_zone_remotes, ai_zone_remote_count, AiZoneRemote), make_remote, number_remote,
     SECTION_FIELDS(AI_ZONE_REMOTE_TEXT_FIELDS), nullptr, nullptr, nullptr, nullptr, nullptr},
    {"#AI NODE DATA = ", false, true, "#WAYPOINT NUMBER = ", "#END OF AI NODE DATA", "AI nodes", "AI node",
     "its AI node section", SECTION_RECORDS(ai_nodes, ai_node_count, AiNode), make_ai_node, number_ai_node,
     SECTION_FIELDS(AI_NODE_TEXT_FIELDS), CONNECTION_LINE_KEY, "connections", clear_ai_node_list,
     read_ai_node_connection, append_ai_node_connections},
};
static_assert(sizeof TILEMAP_SECTIONS / sizeof TILEMAP_SECTIONS[0] == TILEMAP_SECTION_COUNT,
              "a reading keeps one count flag per section");

static void *get_section_array(const Tilemap &map, const TextSection &section)
{
    void *array;
    memcpy(&array, (const char *)&map + section.array, sizeof array);
    return array;
}

static int32_t *get_section_length(Tilemap &map, const TextSection &section)
{
    return (int32_t *)((char *)&map + section.count);
}

static int32_t get_section_count(const Tilemap &map, const TextSection &section)
{
    int32_t count;
    memcpy(&count, (const char *)&map + section.count, sizeof count);
    return count;
}

// --- reading ----------------------------------------------------------------

bool read_tilemap_line(TilemapReading *reading, char *line)
{
    return read_noted_text_line(reading->source, line, TILEMAP_LINE_SIZE, &reading->damage);
}

static int held_count(int count, const char *what, const char *file_name)
{
    if (count < 0) return 0;
    if (count > TILEMAP_RECORD_LIMIT) {
        show_error_format("Tilemap 'tilemaps/%s' asks for %d %s: only the first %d are kept.", file_name, count, what,
                          TILEMAP_RECORD_LIMIT);
        return TILEMAP_RECORD_LIMIT;
    }
    return count;
}

static const TextField *find_list_field(const TextSection &section)
{
    for (int n = 0; n < section.field_count; n++)
        if (section.fields[n].type == TEXT_LIST) return &section.fields[n];
    return nullptr;
}

bool find_tilemap_key_owner(const char *upper_line, const char **key, const char **owner)
{
    for (const TextSection &section : TILEMAP_SECTIONS) {
        const char *keys[3] = {section.count_key, section.number_key, section.end_key};
        for (const char *k : keys)
            if (strstr(upper_line, k)) {
                *key = k;
                *owner = k == section.count_key ? TILEMAP_MAIN_OWNER : section.where;
                return true;
            }
        for (int n = 0; n < section.field_count; n++)
            if (strstr(upper_line, section.fields[n].key)) {
                *key = section.fields[n].key;
                *owner = section.where;
                return true;
            }
    }
    if ((*key = find_tilemap_main_key(upper_line))) {
        *owner = TILEMAP_MAIN_OWNER;
        return true;
    }
    if (strstr(upper_line, END_OF_FILE_KEY)) {
        *key = END_OF_FILE_KEY;
        *owner = TILEMAP_MAIN_OWNER;
        return true;
    }
    return false;
}

// What a list swallowed that marks it as miscounted: the file's end line,
// or a line that counts or numbers records. A line of the list's own kind
// is its own, whatever it holds.
static const char *find_swallowed_key(const char *line, const TextSection &own)
{
    const char *start = line;
    while (*start == ' ' || *start == '\t') start++;
    if (strncmp(start, own.list_line_key, strlen(own.list_line_key)) == 0) return nullptr;
    if (strstr(line, END_OF_FILE_KEY)) return END_OF_FILE_KEY;
    for (const TextSection &section : TILEMAP_SECTIONS) {
        if (strstr(line, section.count_key)) return section.count_key;
        if (strstr(line, section.number_key)) return section.number_key;
    }
    return nullptr;
}

// A line of the section told where the section ends, where it is known
// whether the section ran past its end key (and so read that part of the
// file as its own).
struct HeldLine {
    int line;  // 0 while there is none
    std::string text;
    const char *key, *owner;
};

// One section's reading. Its records are made as their lines select them,
// never all at once from the count the file claims.
struct SectionReading {
    const TextSection *section;
    int kept;      // the count the file gave, held to TILEMAP_RECORD_LIMIT
    int selected;  // the record the following lines fill, -1 while the lines
                   // fall outside the section's records
    RecordNumbers numbers;
    HeldLine foreign;   // the first line holding a key of another part
    HeldLine end_line;  // the file's end line, read as one of the section's
};

// Grows the array to hold the selected record; nullptr when lines are to be
// ignored. Records are made in order, so none is left uninitialised.
static void *reach_record(Tilemap &map, const SectionReading &in)
{
    const TextSection &section = *in.section;
    if (in.selected < 0 || in.selected >= in.kept) return nullptr;
    char *array = (char *)get_section_array(map, section);
    int32_t *length = get_section_length(map, section);
    if (in.selected >= *length) {
        char *grown = (char *)realloc(array, (size_t)(in.selected + 1) * section.record_size);
        if (!grown) return nullptr;
        memcpy((char *)&map + section.array, &grown, sizeof grown);
        for (int n = *length; n <= in.selected; n++) section.make_record(grown + (size_t)n * section.record_size);
        *length = in.selected + 1;
        array = grown;
    }
    return array + (size_t)in.selected * section.record_size;
}

// A line of the section that holds none of its keys: silent when blank,
// else damage. The file's end line read here ends the file: what follows
// was never the file's, which the notes themselves drop.
static void check_unkeyed_section_line(TilemapReading *reading, SectionReading *in, const char *line)
{
    if (is_blank_text_line(line)) return;
    const TextSection &section = *in->section;
    char upper[TILEMAP_LINE_SIZE];
    snprintf(upper, sizeof upper, "%s", line);
    upper_text_in_place(upper);
    if (!in->end_line.line && check_end_line(&reading->damage, upper, END_OF_FILE_KEY)) {
        in->end_line = {reading->damage.lines_read, line, END_OF_FILE_KEY, TILEMAP_MAIN_OWNER};
        return;
    }
    if (has_text_damage(reading->damage) || in->foreign.line) return;
    const char *key, *owner;
    if (section.list_line_key && strstr(line, section.list_line_key))
        note_stray_list_line(&reading->damage, line, section.where, name_text_key(section.list_line_key).c_str(),
                             name_text_key(find_list_field(section)->key).c_str());
    else if (find_tilemap_key_owner(upper, &key, &owner)) in->foreign = {reading->damage.lines_read, line, key, owner};
    else check_unkeyed_line(&reading->damage, line, section.where, nullptr, nullptr);
}

// A record's list: exactly the count's lines after its count line,
// whatever they hold.
static void read_section_list(TilemapReading *reading, SectionReading *in, void *record, const TextField &list,
                              char *line, const char *value)
{
    const TextSection &section = *in->section;
    TextDamage *damage = &reading->damage;
    int lines = read_noted_number(damage, line, list.key, value, 0, INT32_MAX, COUNT_VALUES);
    if (record) section.clear_list(record);
    for (int k = 0; k < lines; k++) {
        if (!read_tilemap_line(reading, line)) break;
        if (!has_text_damage(*damage))
            if (const char *swallowed = find_swallowed_key(line, section))
                note_list_swallowed(damage, line, section.one, in->selected, name_text_key(list.key).c_str(), lines,
                                    name_text_key(swallowed).c_str(), section.list_what);
        if (record) section.read_list_line(record, line);
    }
}

// The record's settings that the line holds; false when it holds none.
static bool read_section_fields(TextDamage *damage, const TextSection &section, void *record, const char *line)
{
    bool keyed = false;
    for (int n = 0; n < section.field_count; n++) {
        const TextField &field = section.fields[n];
        if (field.type == TEXT_LIST) continue;
        if (record ? !read_noted_text_field(damage, field, record, line) : !strstr(line, field.key)) continue;
        keyed = true;
    }
    return keyed;
}

// What the section read that is told where it ends: a key of another part,
// or the file's end line, read as its own because its end key was missing;
// and fewer records than its count.
static void finish_section(TextDamage *damage, const SectionReading &in, bool ended)
{
    const TextSection &section = *in.section;
    // The first line it read past is told; one after the file's end line
    // is no line of the file, and its note is dropped.
    bool foreign_first = in.foreign.line && (!in.end_line.line || in.foreign.line < in.end_line.line);
    const HeldLine &past = foreign_first ? in.foreign : in.end_line;
    if (past.line && (!ended || in.end_line.line)) {
        if (ended || &past != &in.end_line)
            note_section_read_past(damage, past.line, past.text.c_str(), section.one, section.end_key,
                                   name_text_key(past.key).c_str());
    } else if (in.foreign.line) {
        note_foreign_key(damage, in.foreign.line, in.foreign.text.c_str(), section.where,
                         name_text_key(in.foreign.key).c_str(), in.foreign.owner);
    }
    if (in.numbers.numbered_count < in.kept)
        note_missing_records(damage, in.numbers, section.one, in.numbers.numbered_count, in.numbers.count, section.what,
                             name_text_key(section.count_key).c_str());
}

// Every line up to the section's end key is read as the section's own:
// what it reads that is not is damage, once the record it fills (if any)
// has taken it.
static void read_section(TilemapReading *reading, Tilemap &map, const TextSection &section, int count,
                         const char *count_line)
{
    TextDamage *damage = &reading->damage;
    SectionReading in = {&section,  held_count(count, section.what, reading->file_name), 0, RecordNumbers(), HeldLine(),
                         HeldLine()};
    in.foreign.line = in.end_line.line = 0;
    start_record_numbers(&in.numbers, count, in.kept, *damage, count_line);
    RecordPart part = {section.where, section.one, section.number_key, section.count_key};
    const TextField *list = find_list_field(section);
    char line[TILEMAP_LINE_SIZE];
    bool ended = false;
    while (read_tilemap_line(reading, line)) {
        if (strstr(line, section.end_key)) {
            ended = true;
            break;
        }
        const char *v;
        if ((v = find_after(line, section.number_key))) {
            int n = read_record_number(damage, &in.numbers, part, line, v);
            in.selected = n >= 0 && n < in.kept ? n : -1;
            if (void *record = reach_record(map, in)) section.number_record(record);
            continue;
        }
        void *record = reach_record(map, in);
        if (list && (v = find_after(line, list->key))) {
            read_section_list(reading, &in, record, *list, line, v);
            continue;
        }
        if (!read_section_fields(damage, section, record, line)) check_unkeyed_section_line(reading, &in, line);
    }
    finish_section(damage, in, ended);
}

bool read_tilemap_sections(const char *line, TilemapReading *reading, Tilemap &map)
{
    bool keyed = false;
    for (int s = 0; s < TILEMAP_SECTION_COUNT; s++) {
        const TextSection &section = TILEMAP_SECTIONS[s];
        const char *after = find_after(line, section.count_key);
        if (!after) continue;
        keyed = true;
        const char *value = section.count_after_key ? after : line + strlen(section.count_key);
        int count = read_noted_number(&reading->damage, line, section.count_key, value, 0, INT32_MAX, COUNT_VALUES);
        if (reading->counted[s])
            note_count_repeated(&reading->damage, line, name_text_key(section.count_key).c_str(), section.what);
        reading->counted[s] = true;
        read_section(reading, map, section, count, line);
    }
    return keyed;
}

// --- writing ----------------------------------------------------------------

void write_tilemap_sections(FILE *file, const Tilemap &map)
{
    std::string out;
    for (const TextSection &section : TILEMAP_SECTIONS) {
        const char *array = (const char *)get_section_array(map, section);
        int count = array ? get_section_count(map, section) : 0;
        append_text_format(&out, "%s%d\n%s", section.count_key, count, section.blank_after_count ? "\n" : "");
        for (int k = 0; k < count; k++) {
            append_text_format(&out, "\t%s%d\n", section.number_key, k);
            append_text_fields(&out, array + (size_t)k * section.record_size, section.fields, section.field_count,
                               section.append_list);
            out += "\n";
        }
        append_text_format(&out, "%s\n\n", section.end_key);
        fwrite(out.data(), 1, out.size(), file);
        out.clear();
    }
}
