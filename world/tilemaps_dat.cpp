// "tilemaps.dat": a count, then each map's 356-byte record followed by its
// planes and arrays, little-endian, field by field. Fields that held the
// address of an array in memory are written as 0 and never read.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/log.h"
#include "world/tilemap_files.h"
#include "world/tilemap_planes.h"
#include "world/tilemaps.h"

// --- writing ----------------------------------------------------------------

static void put_int(std::string *out, int32_t value)
{
    uint32_t bits = (uint32_t)value;
    char bytes[4] = {(char)(bits & 0xFF), (char)(bits >> 8 & 0xFF), (char)(bits >> 16 & 0xFF),
                     (char)(bits >> 24 & 0xFF)};
    out->append(bytes, 4);
}

static void put_float(std::string *out, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    put_int(out, (int32_t)bits);
}

static void put_name(std::string *out, const char *name)
{
    // At most 63 name bytes, then zeros to the field's end, so that the last
    // byte always ends the name.
    size_t length = strnlen(name, WORLD_NAME_SIZE - 1);
    out->append(name, length);
    out->append(WORLD_NAME_SIZE - length, '\0');
}

static void put_bytes4(std::string *out, uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    char bytes[4] = {(char)a, (char)b, (char)c, (char)d};
    out->append(bytes, 4);
}

static void put_zeros(std::string *out, size_t count)
{
    out->append(count, '\0');
}

static void append_map_record(std::string *out, const Tilemap &map, int vertex_mode)
{
    put_int(out, map.uid);
    put_int(out, map.next_spawn_point_uid);
    put_int(out, map.next_zone_uid);
    put_int(out, map.next_ai_node_uid);
    put_name(out, map.name);
    put_name(out, map.load_name);
    put_name(out, map.default_tileset_name);
    put_int(out, map.tileset);
    put_int(out, map.layers);
    put_int(out, map.width);
    put_int(out, map.height);
    put_int(out, map.ai_nodes ? map.ai_node_count : 0);
    put_int(out, map.spawn_points ? map.spawn_point_count : 0);
    put_int(out, map.zones ? map.zone_count : 0);
    put_int(out, map.ai_zone_rects ? map.ai_zone_rect_count : 0);
    put_int(out, map.ai_zone_gates ? map.ai_zone_gate_count : 0);
    put_int(out, map.ai_zone_remotes ? map.ai_zone_remote_count : 0);
    put_zeros(out, 324 - 248);  // a spare and the array slots up to the zone grid
    put_int(out, map.zone_grid_columns);
    put_int(out, map.zone_grid_cell_count);
    put_int(out, 0);
    put_int(out, map.ai_node_family_count);
    put_int(out, 0);
    put_bytes4(out, map.changed, map.has_empty_runs, 0, 0);
    put_int(out, 0);
    put_int(out, vertex_mode);
}

static void append_zone(std::string *out, const Zone &z)
{
    put_name(out, z.name);
    put_int(out, z.name_index);
    put_int(out, z.x);
    put_int(out, z.y);
    put_int(out, z.width);
    put_int(out, z.height);
    put_int(out, z.uid);
    put_name(out, z.type_name);
    put_int(out, z.type);
    put_int(out, z.flag);
    put_int(out, z.pixel_x);
    put_int(out, z.pixel_y);
    put_int(out, z.pixel_width);
    put_int(out, z.pixel_height);
    put_int(out, z.spawn_point_list ? z.spawn_point_list_count : 0);
    put_int(out, 0);
    put_int(out, z.ai_node_list ? z.ai_node_list_count : 0);
    put_int(out, 0);
}

static void append_gate(std::string *out, const AiZoneGate &g)
{
    put_int(out, g.start_x);
    put_int(out, g.start_y);
    put_int(out, g.end_x);
    put_int(out, g.end_y);
    put_bytes4(out, g.inside_one_zone, g.duplicate_pair, g.several_rects, 0);
    put_int(out, g.rect_a_start);
    put_int(out, g.rect_a_end);
    put_int(out, g.rect_b_start);
    put_int(out, g.rect_b_end);
    put_int(out, g.zone_a);
    put_int(out, g.zone_b);
}

static void append_remote(std::string *out, const AiZoneRemote &r)
{
    put_int(out, r.start_x);
    put_int(out, r.start_y);
    put_int(out, r.end_x);
    put_int(out, r.end_y);
    put_int(out, r.reserved_1);
    put_int(out, r.reserved_2);
    put_int(out, r.direction);
}

static int connection_count_of(const AiNode &n)
{
    return n.connection_indexes && n.connection_uids && n.connection_values ? n.connection_count : 0;
}

static void append_ai_node(std::string *out, const AiNode &n)
{
    put_int(out, n.x);
    put_int(out, n.y);
    put_int(out, n.uid);
    put_name(out, n.type_name);
    put_int(out, n.type);
    put_name(out, n.location_name);
    put_int(out, n.location);
    put_zeros(out, 12);
    put_int(out, connection_count_of(n));
    put_int(out, n.selection);
    put_int(out, n.drag_x);
    put_int(out, n.drag_y);
    put_int(out, n.family);
    put_int(out, n.scratch_distance);
}

static void append_spawn_point(std::string *out, const SpawnPoint &p)
{
    put_name(out, p.name);
    put_int(out, p.x);
    put_int(out, p.y);
    put_int(out, p.uid);
    put_int(out, 0);
    put_int(out, p.flag);
    put_name(out, p.type_name);
    put_int(out, p.type);
    put_int(out, p.selection);
    put_int(out, p.drag_x);
    put_int(out, p.drag_y);
    put_int(out, p.script);
    put_name(out, p.script_name);
    put_int(out, p.next_sibling_uid);
    put_int(out, p.parent_uid);
    put_int(out, p.parent);
    put_int(out, p.child);
    put_int(out, p.prev_sibling);
    put_int(out, p.next_sibling);
    put_int(out, p.parameters ? p.parameter_count : 0);
    put_zeros(out, 12);
    put_int(out, p.last_spawn_frame);
    put_int(out, p.last_spawn_entity);
    put_int(out, 0);
}

static void append_parameter(std::string *out, const Parameter &p)
{
    put_name(out, p.variable_name);
    put_int(out, p.variable);
    put_name(out, p.list_name);
    put_name(out, p.value_name);
    put_int(out, p.value);
}

void append_tilemap_dat(std::string *out, int tilemap)
{
    const Tilemap &map = tilemaps[tilemap];
    // A map whose planes are not all there is written as the empty map it is.
    int64_t cells = count_tilemap_cells(map);
    bool whole = cells >= 0 && (cells == 0 || (map.tiles && map.block_groups && map.helper_tags && map.helper_dx &&
                                               map.helper_dy));
    int mode = map.vertex_mode >= VERTEX_MODE_NONE && map.vertex_mode <= VERTEX_MODE_COMPLEX_TILE_VALUES
                   ? map.vertex_mode
                   : VERTEX_MODE_NONE;
    const float *colours[4] = {nullptr, map.layer_colours, map.tile_colours, map.corner_colours};
    if (whole && count_vertex_colour_floats(map, mode) > 0 && !colours[mode]) mode = VERTEX_MODE_NONE;
    if (!whole) {
        Tilemap empty = map;
        empty.layers = empty.width = empty.height = 0;
        append_map_record(out, empty, mode);
        cells = 0;
    } else {
        append_map_record(out, map, mode);
    }
    size_t k = (size_t)cells;
    for (size_t n = 0; n < k; n++) {
        uint16_t bits = (uint16_t)map.tiles[n];
        char bytes[2] = {(char)(bits & 0xFF), (char)(bits >> 8)};
        out->append(bytes, 2);
    }
    if (k > 0) {
        out->append((const char *)map.block_groups, k);
        out->append((const char *)map.helper_tags, k);
        out->append((const char *)map.helper_dx, k);
        out->append((const char *)map.helper_dy, k);
    }
    int64_t floats = whole ? count_vertex_colour_floats(map, mode) : 0;
    for (int64_t n = 0; n < floats; n++) put_float(out, colours[mode][n]);
    for (int z = 0; map.zones && z < map.zone_count; z++) append_zone(out, map.zones[z]);
    for (int g = 0; map.ai_zone_gates && g < map.ai_zone_gate_count; g++) append_gate(out, map.ai_zone_gates[g]);
    for (int r = 0; map.ai_zone_remotes && r < map.ai_zone_remote_count; r++)
        append_remote(out, map.ai_zone_remotes[r]);
    int nodes = map.ai_nodes ? map.ai_node_count : 0;
    for (int n = 0; n < nodes; n++) append_ai_node(out, map.ai_nodes[n]);
    for (int n = 0; n < nodes; n++) {
        const AiNode &node = map.ai_nodes[n];
        int m = connection_count_of(node);
        for (int j = 0; j < m; j++) put_int(out, node.connection_indexes[j]);
        for (int j = 0; j < m; j++) put_int(out, node.connection_uids[j]);
        for (int j = 0; j < m; j++) put_int(out, node.connection_values[j]);
    }
    int points = map.spawn_points ? map.spawn_point_count : 0;
    for (int s = 0; s < points; s++) append_spawn_point(out, map.spawn_points[s]);
    for (int s = 0; s < points; s++) {
        const SpawnPoint &point = map.spawn_points[s];
        for (int j = 0; point.parameters && j < point.parameter_count; j++) append_parameter(out, point.parameters[j]);
    }
}

bool save_tilemaps_dat()
{
    std::string bytes;
    put_int(&bytes, tilemap_count);
    for (int t = 0; t < tilemap_count; t++) append_tilemap_dat(&bytes, t);
    if (save_file_replacing(make_project_path("tilemaps.dat"), bytes.data(), bytes.size())) return true;
    show_error_message("Could not save tilemaps.dat!");
    return false;
}

// --- reading ----------------------------------------------------------------

// Reads from the bytes; every take checks what is left first, and the first
// shortfall names the problem and stops everything after it.
struct ByteReader {
    const unsigned char *bytes;
    size_t size, at;
    const char *problem;
};

static bool has_bytes(ByteReader *in, uint64_t count, const char *problem)
{
    if (in->problem) return false;
    if (count > in->size - in->at) {
        in->problem = problem;
        return false;
    }
    return true;
}

static int32_t get_int(const unsigned char *p)
{
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

static float get_float(const unsigned char *p)
{
    uint32_t bits = (uint32_t)get_int(p);
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

static void get_name(char *dest, const unsigned char *p)
{
    memcpy(dest, p, WORLD_NAME_SIZE);
    dest[WORLD_NAME_SIZE - 1] = '\0';
}

// Room for count records of record_size bytes; nullptr for a count of 0 or
// less, and on a shortfall (with the problem noted).
static void *take_records(ByteReader *in, int32_t count, size_t record_size, size_t element_size,
                          const char *problem)
{
    if (count <= 0 || !has_bytes(in, (uint64_t)count * record_size, problem)) return nullptr;
    void *records = calloc((size_t)count, element_size);
    if (!records) in->problem = "there is no memory for its records";
    return records;
}

static void free_read_tilemap(Tilemap &map)
{
    free_tilemap_planes(map);
    free(map.zones);
    free(map.ai_zone_gates);
    free(map.ai_zone_remotes);
    for (int n = 0; map.ai_nodes && n < map.ai_node_count; n++) {
        free(map.ai_nodes[n].connection_indexes);
        free(map.ai_nodes[n].connection_uids);
        free(map.ai_nodes[n].connection_values);
    }
    free(map.ai_nodes);
    for (int s = 0; map.spawn_points && s < map.spawn_point_count; s++) free(map.spawn_points[s].parameters);
    free(map.spawn_points);
    memset(&map, 0, sizeof map);
}

static void read_map_record(const unsigned char *p, Tilemap &map)
{
    map.uid = get_int(p + 0);
    map.next_spawn_point_uid = get_int(p + 4);
    map.next_zone_uid = get_int(p + 8);
    map.next_ai_node_uid = get_int(p + 12);
    get_name(map.name, p + 16);
    get_name(map.load_name, p + 80);
    get_name(map.default_tileset_name, p + 144);
    map.tileset = get_int(p + 208);
    map.layers = get_int(p + 212);
    map.width = get_int(p + 216);
    map.height = get_int(p + 220);
    // The counts are taken as the arrays are read, from these.
    map.ai_node_count = get_int(p + 224);
    map.spawn_point_count = get_int(p + 228);
    map.zone_count = get_int(p + 232);
    map.ai_zone_rect_count = 0;  // the rectangles exist only while the editor runs
    map.ai_zone_gate_count = get_int(p + 240);
    map.ai_zone_remote_count = get_int(p + 244);
    map.zone_grid_columns = 0;
    map.zone_grid_cell_count = 0;
    map.ai_node_family_count = 0;
    map.changed = p[344];
    map.has_empty_runs = 0;
    map.vertex_mode = get_int(p + 352);
    if (map.vertex_mode < VERTEX_MODE_NONE || map.vertex_mode > VERTEX_MODE_COMPLEX_TILE_VALUES)
        map.vertex_mode = VERTEX_MODE_NONE;
}

static void read_zone(const unsigned char *p, Zone &z)
{
    get_name(z.name, p + 0);
    z.name_index = get_int(p + 64);
    z.x = get_int(p + 68);
    z.y = get_int(p + 72);
    z.width = get_int(p + 76);
    z.height = get_int(p + 80);
    z.uid = get_int(p + 84);
    get_name(z.type_name, p + 88);
    z.type = get_int(p + 152);
    z.flag = get_int(p + 156);
    z.pixel_x = get_int(p + 160);
    z.pixel_y = get_int(p + 164);
    z.pixel_width = get_int(p + 168);
    z.pixel_height = get_int(p + 172);
    z.spawn_point_list_count = 0;
    z.spawn_point_list = nullptr;
    z.ai_node_list_count = 0;
    z.ai_node_list = nullptr;
}

static void read_gate(const unsigned char *p, AiZoneGate &g)
{
    g.start_x = get_int(p + 0);
    g.start_y = get_int(p + 4);
    g.end_x = get_int(p + 8);
    g.end_y = get_int(p + 12);
    g.inside_one_zone = p[16];
    g.duplicate_pair = p[17];
    g.several_rects = p[18];
    g.rect_a_start = get_int(p + 20);
    g.rect_a_end = get_int(p + 24);
    g.rect_b_start = get_int(p + 28);
    g.rect_b_end = get_int(p + 32);
    g.zone_a = get_int(p + 36);
    g.zone_b = get_int(p + 40);
}

static void read_remote(const unsigned char *p, AiZoneRemote &r)
{
    r.start_x = get_int(p + 0);
    r.start_y = get_int(p + 4);
    r.end_x = get_int(p + 8);
    r.end_y = get_int(p + 12);
    r.reserved_1 = get_int(p + 16);
    r.reserved_2 = get_int(p + 20);
    r.direction = get_int(p + 24);
}

static void read_ai_node(const unsigned char *p, AiNode &n)
{
    n.x = get_int(p + 0);
    n.y = get_int(p + 4);
    n.uid = get_int(p + 8);
    get_name(n.type_name, p + 12);
    n.type = get_int(p + 76);
    get_name(n.location_name, p + 80);
    n.location = get_int(p + 144);
    n.connection_indexes = n.connection_uids = n.connection_values = nullptr;
    n.connection_count = get_int(p + 160);  // checked when the connections are read
    n.selection = get_int(p + 164);
    n.drag_x = get_int(p + 168);
    n.drag_y = get_int(p + 172);
    n.family = get_int(p + 176);
    n.scratch_distance = get_int(p + 180);
}

static void read_spawn_point(const unsigned char *p, SpawnPoint &s)
{
    get_name(s.name, p + 0);
    s.x = get_int(p + 64);
    s.y = get_int(p + 68);
    s.uid = get_int(p + 72);
    s.flag = get_int(p + 80);
    get_name(s.type_name, p + 84);
    s.type = get_int(p + 148);
    s.selection = get_int(p + 152);
    s.drag_x = get_int(p + 156);
    s.drag_y = get_int(p + 160);
    s.script = get_int(p + 164);
    get_name(s.script_name, p + 168);
    s.next_sibling_uid = get_int(p + 232);
    s.parent_uid = get_int(p + 236);
    s.parent = get_int(p + 240);
    s.child = get_int(p + 244);
    s.prev_sibling = get_int(p + 248);
    s.next_sibling = get_int(p + 252);
    s.parameter_count = get_int(p + 256);  // checked when the parameters are read
    s.last_spawn_frame = -1;
    s.last_spawn_entity = -1;
    s.parameters = nullptr;
}

static void read_parameter(const unsigned char *p, Parameter &parameter)
{
    get_name(parameter.variable_name, p + 0);
    parameter.variable = get_int(p + 64);
    get_name(parameter.list_name, p + 68);
    get_name(parameter.value_name, p + 132);
    parameter.value = get_int(p + 196);
}

static int32_t *take_ints(ByteReader *in, int32_t count)
{
    int32_t *values = (int32_t *)take_records(in, count, 4, sizeof(int32_t), "a node holds fewer connections than its count says");
    for (int32_t j = 0; values && j < count; j++, in->at += 4) values[j] = get_int(in->bytes + in->at);
    return values;
}

// One map block into the record; false (with in->problem) on a shortfall,
// the record then holding only what it owns so far.
static bool read_map_block(ByteReader *in, Tilemap &map)
{
    if (!has_bytes(in, TILEMAP_DAT_RECORD_SIZE, "it ends inside a map record")) return false;
    read_map_record(in->bytes + in->at, map);
    in->at += TILEMAP_DAT_RECORD_SIZE;
    int32_t zones = map.zone_count, gates = map.ai_zone_gate_count, remotes = map.ai_zone_remote_count;
    int32_t nodes = map.ai_node_count, points = map.spawn_point_count;
    map.zone_count = map.ai_zone_gate_count = map.ai_zone_remote_count = map.ai_node_count = map.spawn_point_count = 0;

    int64_t cells = count_tilemap_cells(map);
    if (cells < 0) {
        in->problem = "a map's size is out of range";
        return false;
    }
    // A map without cells is the empty map the writer makes of one whose
    // planes were not whole: every size 0, so that no loop over its layers
    // or rows runs through a size the file gave for nothing.
    if (cells == 0) map.layers = map.width = map.height = 0;
    size_t k = (size_t)cells;
    if (!has_bytes(in, 6 * (uint64_t)k, "it ends inside a map's cells")) return false;
    TilemapPlaneSizes sizes = TilemapPlaneSizes();
    if (k > 0 && !(resize_int16_plane(&map.tiles, &sizes.tiles, k) &&
                   resize_byte_plane(&map.block_groups, &sizes.block_groups, k) &&
                   resize_byte_plane(&map.helper_tags, &sizes.helper_tags, k) &&
                   resize_byte_plane((uint8_t **)&map.helper_dx, &sizes.helper_dx, k) &&
                   resize_byte_plane((uint8_t **)&map.helper_dy, &sizes.helper_dy, k))) {
        in->problem = "there is no memory for a map's cells";
        return false;
    }
    const unsigned char *p = in->bytes + in->at;
    for (size_t n = 0; n < k; n++) map.tiles[n] = (int16_t)(uint16_t)(p[2 * n] | p[2 * n + 1] << 8);
    p += 2 * k;
    if (k > 0) {
        memcpy(map.block_groups, p, k);
        memcpy(map.helper_tags, p + k, k);
        memcpy(map.helper_dx, p + 2 * k, k);
        memcpy(map.helper_dy, p + 3 * k, k);
    }
    in->at += 6 * k;

    int64_t floats = count_vertex_colour_floats(map, map.vertex_mode);
    if (floats > 0) {
        if (!has_bytes(in, 4 * (uint64_t)floats, "it ends inside a map's vertex colours")) return false;
        float **planes[4] = {nullptr, &map.layer_colours, &map.tile_colours, &map.corner_colours};
        size_t *plane_sizes[4] = {nullptr, &sizes.layer_colours, &sizes.tile_colours, &sizes.corner_colours};
        float **plane = planes[map.vertex_mode];
        if (!resize_float_plane(plane, plane_sizes[map.vertex_mode], (size_t)floats, 1.0f)) {
            in->problem = "there is no memory for a map's vertex colours";
            return false;
        }
        for (int64_t n = 0; n < floats; n++, in->at += 4) (*plane)[n] = get_float(in->bytes + in->at);
    }

    map.zones = (Zone *)take_records(in, zones, ZONE_DAT_RECORD_SIZE, sizeof(Zone), "it ends inside a map's zones");
    for (int z = 0; map.zones && z < zones; z++, in->at += ZONE_DAT_RECORD_SIZE) read_zone(in->bytes + in->at, map.zones[z]);
    if (map.zones) map.zone_count = zones;
    if (in->problem) return false;

    map.ai_zone_gates = (AiZoneGate *)take_records(in, gates, AI_ZONE_GATE_DAT_RECORD_SIZE, sizeof(AiZoneGate),
                                                   "it ends inside a map's AI zone gates");
    for (int g = 0; map.ai_zone_gates && g < gates; g++, in->at += AI_ZONE_GATE_DAT_RECORD_SIZE)
        read_gate(in->bytes + in->at, map.ai_zone_gates[g]);
    if (map.ai_zone_gates) map.ai_zone_gate_count = gates;
    if (in->problem) return false;

    map.ai_zone_remotes = (AiZoneRemote *)take_records(in, remotes, AI_ZONE_REMOTE_DAT_RECORD_SIZE,
                                                       sizeof(AiZoneRemote), "it ends inside a map's AI zone remotes");
    for (int r = 0; map.ai_zone_remotes && r < remotes; r++, in->at += AI_ZONE_REMOTE_DAT_RECORD_SIZE)
        read_remote(in->bytes + in->at, map.ai_zone_remotes[r]);
    if (map.ai_zone_remotes) map.ai_zone_remote_count = remotes;
    if (in->problem) return false;

    map.ai_nodes = (AiNode *)take_records(in, nodes, AI_NODE_DAT_RECORD_SIZE, sizeof(AiNode), "it ends inside a map's AI nodes");
    for (int n = 0; map.ai_nodes && n < nodes; n++, in->at += AI_NODE_DAT_RECORD_SIZE) {
        read_ai_node(in->bytes + in->at, map.ai_nodes[n]);
        map.ai_node_count = n + 1;
    }
    if (in->problem) return false;
    for (int n = 0; n < map.ai_node_count; n++) {
        AiNode &node = map.ai_nodes[n];
        int32_t m = node.connection_count;
        node.connection_count = 0;
        if (m <= 0) continue;
        // The three runs must all be there before any is taken.
        if (!has_bytes(in, 12 * (uint64_t)m, "a node holds fewer connections than its count says")) return false;
        node.connection_indexes = take_ints(in, m);
        node.connection_uids = take_ints(in, m);
        node.connection_values = take_ints(in, m);
        if (in->problem) return false;
        node.connection_count = m;
    }

    map.spawn_points = (SpawnPoint *)take_records(in, points, SPAWN_POINT_DAT_RECORD_SIZE, sizeof(SpawnPoint),
                                                  "it ends inside a map's spawn points");
    for (int s = 0; map.spawn_points && s < points; s++, in->at += SPAWN_POINT_DAT_RECORD_SIZE) {
        read_spawn_point(in->bytes + in->at, map.spawn_points[s]);
        map.spawn_point_count = s + 1;
    }
    if (in->problem) return false;
    for (int s = 0; s < map.spawn_point_count; s++) {
        SpawnPoint &point = map.spawn_points[s];
        int32_t count = point.parameter_count;
        point.parameter_count = 0;
        point.parameters = (Parameter *)take_records(in, count, PARAMETER_DAT_RECORD_SIZE, sizeof(Parameter),
                                                     "a spawn point holds fewer parameters than its count says");
        for (int j = 0; point.parameters && j < count; j++, in->at += PARAMETER_DAT_RECORD_SIZE)
            read_parameter(in->bytes + in->at, point.parameters[j]);
        if (in->problem) return false;
        if (point.parameters) point.parameter_count = count;
    }
    return true;
}

bool read_tilemaps_dat_bytes(const unsigned char *bytes, size_t size, const char **problem)
{
    ByteReader in = {bytes, size, 0, nullptr};
    *problem = "";
    if (!has_bytes(&in, 4, "it ends before its tilemap count")) {
        *problem = in.problem;
        return false;
    }
    int32_t count = get_int(bytes);
    in.at = 4;
    if (count < 0) {
        *problem = "its tilemap count is negative";
        return false;
    }
    // Every map needs its whole record, so the count is checked against what
    // is left before anything is allocated.
    if (!has_bytes(&in, (uint64_t)count * TILEMAP_DAT_RECORD_SIZE, "it holds fewer tilemaps than its count says")) {
        *problem = in.problem;
        return false;
    }
    Tilemap *maps = (Tilemap *)calloc(count ? (size_t)count : 1, sizeof(Tilemap));
    if (!maps) {
        *problem = "there is no memory for its tilemaps";
        return false;
    }
    int read = 0;
    bool whole = true;
    for (; read < count && whole; read++) whole = read_map_block(&in, maps[read]);
    if (whole && in.at != size) {
        in.problem = "it has bytes after its last tilemap";
        whole = false;
    }
    if (!whole) {
        for (int t = 0; t < read; t++) free_read_tilemap(maps[t]);
        free(maps);
        *problem = in.problem ? in.problem : "it could not be read";
        return false;
    }
    destroy_all_tilemaps();
    tilemaps = maps;
    tilemap_count = count;
    return true;
}

void load_tilemaps_dat()
{
    destroy_all_tilemaps();
    FILE *file = open_file(make_project_path("tilemaps.dat"), "rb");
    if (!file) {
        show_error_message("Could not open tilemaps.dat!");
        return;
    }
    std::string bytes;
    bool failed = !read_rest_of_file(file, &bytes);
    fclose(file);
    const char *problem = "it could not be read";
    if (!failed && read_tilemaps_dat_bytes((const unsigned char *)bytes.data(), bytes.size(), &problem)) return;
    char message[256];
    snprintf(message, sizeof message, "tilemaps.dat is damaged (%s): no tilemaps were loaded.", problem);
    show_error_message_of_kind("tilemaps.dat is damaged (%s): no tilemaps were loaded.", message);
}
