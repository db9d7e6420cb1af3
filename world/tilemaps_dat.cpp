// "tilemaps.dat": a count, then each map's 356-byte record followed by its
// planes and arrays, little-endian, field by field. Fields that held the
// address of an array in memory are written as 0 and never read.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/log.h"
#include "core/unsaved_files.h"
#include "world/packed_fields.h"
#include "world/tilemap_files.h"
#include "world/tilemap_planes.h"
#include "world/tilemaps.h"

// --- writing ----------------------------------------------------------------

// The map record, 356 bytes. The counts are taken again as the arrays are
// read; what the loading steps rebuild (the zone grid, the families, the
// empty runs) starts empty.
static constexpr PackedField TILEMAP_FIELDS[] = {
    PACKED_INT_FIELD(Tilemap, uid),
    PACKED_INT_FIELD(Tilemap, next_spawn_point_uid),
    PACKED_INT_FIELD(Tilemap, next_zone_uid),
    PACKED_INT_FIELD(Tilemap, next_ai_node_uid),
    PACKED_NAME_FIELD(Tilemap, name),
    PACKED_NAME_FIELD(Tilemap, load_name),
    PACKED_NAME_FIELD(Tilemap, default_tileset_name),
    PACKED_INT_FIELD(Tilemap, tileset),
    PACKED_INT_FIELD(Tilemap, layers),
    PACKED_INT_FIELD(Tilemap, width),
    PACKED_INT_FIELD(Tilemap, height),
    PACKED_COUNT_FIELD(Tilemap, ai_node_count, ai_nodes),
    PACKED_COUNT_FIELD(Tilemap, spawn_point_count, spawn_points),
    PACKED_COUNT_FIELD(Tilemap, zone_count, zones),
    // The rectangles exist only while the editor runs.
    PACKED_COUNT_READ_AS(Tilemap, ai_zone_rect_count, ai_zone_rects, 0),
    PACKED_COUNT_FIELD(Tilemap, ai_zone_gate_count, ai_zone_gates),
    PACKED_COUNT_FIELD(Tilemap, ai_zone_remote_count, ai_zone_remotes),
    PACKED_ZERO_BYTES(324 - 248),  // a spare and the array slots up to the zone grid
    PACKED_INT_READ_AS(Tilemap, zone_grid_columns, 0),
    PACKED_INT_READ_AS(Tilemap, zone_grid_cell_count, 0),
    PACKED_ZERO_BYTES(4),
    PACKED_INT_READ_AS(Tilemap, ai_node_family_count, 0),
    PACKED_ZERO_BYTES(4),
    PACKED_BYTE_FIELD(Tilemap, changed),
    PACKED_BYTE_READ_AS(Tilemap, has_empty_runs, 0),
    PACKED_ZERO_BYTES(2),
    PACKED_ZERO_BYTES(4),
    PACKED_INT_FIELD(Tilemap, vertex_mode),
};
// The writer lays out a record by walking the table, while read_map_block checks for and steps
// over the constant. A field added or widened without its counterpart would shift everything read
// after the record, so a mismatch stops the build.
static_assert(packed_record_size(TILEMAP_FIELDS) == TILEMAP_DAT_RECORD_SIZE, "the map record");

// The member lists are built again at load.
static constexpr PackedField ZONE_FIELDS[] = {
    PACKED_NAME_FIELD(Zone, name),
    PACKED_INT_FIELD(Zone, name_index),
    PACKED_INT_FIELD(Zone, x),
    PACKED_INT_FIELD(Zone, y),
    PACKED_INT_FIELD(Zone, width),
    PACKED_INT_FIELD(Zone, height),
    PACKED_INT_FIELD(Zone, uid),
    PACKED_NAME_FIELD(Zone, type_name),
    PACKED_INT_FIELD(Zone, type),
    PACKED_INT_FIELD(Zone, flag),
    PACKED_INT_FIELD(Zone, pixel_x),
    PACKED_INT_FIELD(Zone, pixel_y),
    PACKED_INT_FIELD(Zone, pixel_width),
    PACKED_INT_FIELD(Zone, pixel_height),
    PACKED_COUNT_READ_AS(Zone, spawn_point_list_count, spawn_point_list, 0),
    PACKED_ZERO_BYTES(4),
    PACKED_COUNT_READ_AS(Zone, ai_node_list_count, ai_node_list, 0),
    PACKED_ZERO_BYTES(4),
};
// Zones are read with a step computed from the table itself, so writer and reader would agree even
// after a wrong edit. Only this comparison with the constant catches a table that no longer
// matches files already on disk.
static_assert(packed_record_size(ZONE_FIELDS) == ZONE_DAT_RECORD_SIZE, "the zone record");

static constexpr PackedField AI_ZONE_GATE_FIELDS[] = {
    PACKED_INT_FIELD(AiZoneGate, start_x),
    PACKED_INT_FIELD(AiZoneGate, start_y),
    PACKED_INT_FIELD(AiZoneGate, end_x),
    PACKED_INT_FIELD(AiZoneGate, end_y),
    PACKED_BYTE_FIELD(AiZoneGate, inside_one_zone),
    PACKED_BYTE_FIELD(AiZoneGate, duplicate_pair),
    PACKED_BYTE_FIELD(AiZoneGate, several_rects),
    PACKED_ZERO_BYTES(1),
    PACKED_INT_FIELD(AiZoneGate, rect_a_start),
    PACKED_INT_FIELD(AiZoneGate, rect_a_end),
    PACKED_INT_FIELD(AiZoneGate, rect_b_start),
    PACKED_INT_FIELD(AiZoneGate, rect_b_end),
    PACKED_INT_FIELD(AiZoneGate, zone_a),
    PACKED_INT_FIELD(AiZoneGate, zone_b),
};
static_assert(packed_record_size(AI_ZONE_GATE_FIELDS) == AI_ZONE_GATE_DAT_RECORD_SIZE, "the gate record");

static constexpr PackedField AI_ZONE_REMOTE_FIELDS[] = {
    PACKED_INT_FIELD(AiZoneRemote, start_x),    PACKED_INT_FIELD(AiZoneRemote, start_y),
    PACKED_INT_FIELD(AiZoneRemote, end_x),      PACKED_INT_FIELD(AiZoneRemote, end_y),
    PACKED_INT_FIELD(AiZoneRemote, reserved_1), PACKED_INT_FIELD(AiZoneRemote, reserved_2),
    PACKED_INT_FIELD(AiZoneRemote, direction),
};
static_assert(packed_record_size(AI_ZONE_REMOTE_FIELDS) == AI_ZONE_REMOTE_DAT_RECORD_SIZE, "the remote record");

// A node's connections follow the nodes as three runs, written only when
// all three arrays are there.
static int32_t count_packed_connections(const void *record)
{
    // The field table hands its record over as an untyped pointer, so this must only be used on
    // AiNode records.
    const AiNode &n = *(const AiNode *)record;
    // The same result goes into the node's record and sets the length of the runs written after
    // the nodes, so the two cannot disagree. A node that counts 3 connections but has no
    // connection_values is written with a count of 0 and no runs.
    return n.connection_indexes && n.connection_uids && n.connection_values ? n.connection_count : 0;
}

// The connection count comes back from the file before its arrays do, so read_map_block sets it
// aside and restores it once all three runs are read.
static constexpr PackedField AI_NODE_FIELDS[] = {
    PACKED_INT_FIELD(AiNode, x),
    PACKED_INT_FIELD(AiNode, y),
    PACKED_INT_FIELD(AiNode, uid),
    PACKED_NAME_FIELD(AiNode, type_name),
    PACKED_INT_FIELD(AiNode, type),
    PACKED_NAME_FIELD(AiNode, location_name),
    PACKED_INT_FIELD(AiNode, location),
    PACKED_ZERO_BYTES(12),
    PACKED_COUNT_WRITTEN_BY(AiNode, connection_count, count_packed_connections),
    PACKED_INT_FIELD(AiNode, selection),
    PACKED_INT_FIELD(AiNode, drag_x),
    PACKED_INT_FIELD(AiNode, drag_y),
    PACKED_INT_FIELD(AiNode, family),
    PACKED_INT_FIELD(AiNode, scratch_distance),
};
static_assert(packed_record_size(AI_NODE_FIELDS) == AI_NODE_DAT_RECORD_SIZE, "the AI node record");

// As with a node's connections, parameter_count is only a claim by the file until read_map_block
// has taken the parameters that follow the points.
static constexpr PackedField SPAWN_POINT_FIELDS[] = {
    PACKED_NAME_FIELD(SpawnPoint, name),
    PACKED_INT_FIELD(SpawnPoint, x),
    PACKED_INT_FIELD(SpawnPoint, y),
    PACKED_INT_FIELD(SpawnPoint, uid),
    PACKED_ZERO_BYTES(4),
    PACKED_INT_FIELD(SpawnPoint, flag),
    PACKED_NAME_FIELD(SpawnPoint, type_name),
    PACKED_INT_FIELD(SpawnPoint, type),
    PACKED_INT_FIELD(SpawnPoint, selection),
    PACKED_INT_FIELD(SpawnPoint, drag_x),
    PACKED_INT_FIELD(SpawnPoint, drag_y),
    PACKED_INT_FIELD(SpawnPoint, script),
    PACKED_NAME_FIELD(SpawnPoint, script_name),
    PACKED_INT_FIELD(SpawnPoint, next_sibling_uid),
    PACKED_INT_FIELD(SpawnPoint, parent_uid),
    PACKED_INT_FIELD(SpawnPoint, parent),
    PACKED_INT_FIELD(SpawnPoint, child),
    PACKED_INT_FIELD(SpawnPoint, prev_sibling),
    PACKED_INT_FIELD(SpawnPoint, next_sibling),
    PACKED_COUNT_FIELD(SpawnPoint, parameter_count, parameters),
    PACKED_ZERO_BYTES(12),
    // A loaded point has not spawned in this run.
    PACKED_INT_READ_AS(SpawnPoint, last_spawn_frame, -1),
    PACKED_INT_READ_AS(SpawnPoint, last_spawn_entity, -1),
    PACKED_ZERO_BYTES(4),
};
static_assert(packed_record_size(SPAWN_POINT_FIELDS) == SPAWN_POINT_DAT_RECORD_SIZE, "the spawn point record");

static constexpr PackedField PARAMETER_FIELDS[] = {
    PACKED_NAME_FIELD(Parameter, variable_name), PACKED_INT_FIELD(Parameter, variable),
    PACKED_NAME_FIELD(Parameter, list_name),     PACKED_NAME_FIELD(Parameter, value_name),
    PACKED_INT_FIELD(Parameter, value),
};
static_assert(packed_record_size(PARAMETER_FIELDS) == PARAMETER_DAT_RECORD_SIZE, "the parameter record");

// Every record of an array, one after the other.
template <typename Record, size_t N>
static void append_records(std::string *out, const Record *records, int count, const PackedField (&fields)[N])
{
    // A null array or a count of 0 or less appends nothing. The record's own count must then be 0
    // as well, or the reader would take the next array's bytes for these records.
    for (int n = 0; records && n < count; n++) append_packed_record(out, &records[n], fields, (int)N);
}

// Appends one map in the order read_map_block takes it: record, cell planes, vertex colours,
// zones, gates, remotes, nodes, connections, spawn points, parameters. No run carries a marker, so
// a change of order or size here needs the same change there. The index is not checked and must be
// that of an existing map.
void append_tilemap_dat(std::string *out, int tilemap)
{
    const Tilemap &map = tilemaps[tilemap];
    // A map whose planes are not all there is written as the empty map it is.
    int64_t cells = count_tilemap_cells(map);
    // A negative cell count means sizes that are out of range. A map with no cells is whole even
    // without planes, since nothing would be read from them.
    bool whole = cells >= 0 &&
                 (cells == 0 || (map.tiles && map.block_groups && map.helper_tags && map.helper_dx && map.helper_dy));
    // The mode indexes the colours array below, so a value outside the known modes has to become
    // VERTEX_MODE_NONE before it is used.
    int mode = map.vertex_mode >= VERTEX_MODE_NONE && map.vertex_mode <= VERTEX_MODE_COMPLEX_TILE_VALUES
                   ? map.vertex_mode
                   : VERTEX_MODE_NONE;
    const float *colours[4] = {nullptr, map.layer_colours, map.tile_colours, map.corner_colours};
    // A mode that calls for colours whose array is missing is dropped. Otherwise the record would
    // announce floats that do not follow, and the reader would take zone bytes for colours.
    if (whole && count_vertex_colour_floats(map, mode) > 0 && !colours[mode]) mode = VERTEX_MODE_NONE;
    // The copy is shallow and shares the arrays with the live map. It exists so that the mode and
    // sizes can be corrected for the file without changing the map being edited.
    Tilemap stored = map;
    stored.vertex_mode = mode;
    if (!whole) {
        // The reader works out the number of cells from these three sizes, so they must be 0 when
        // no planes are written.
        stored.layers = stored.width = stored.height = 0;
        cells = 0;
    }
    append_packed_record(out, &stored, TILEMAP_FIELDS, PACKED_FIELD_COUNT(TILEMAP_FIELDS));
    size_t k = (size_t)cells;
    for (size_t n = 0; n < k; n++) {
        // Each tile goes out low byte first whatever the machine's own order. A tile of -2 becomes
        // the bits 0xFFFE and is written as the bytes FE FF.
        uint16_t bits = (uint16_t)map.tiles[n];
        char bytes[2] = {(char)(bits & 0xFF), (char)(bits >> 8)};
        out->append(bytes, 2);
    }
    // The planes may be null when there are no cells, so they are touched only when k is above 0.
    if (k > 0) {
        out->append((const char *)map.block_groups, k);
        out->append((const char *)map.helper_tags, k);
        out->append((const char *)map.helper_dx, k);
        out->append((const char *)map.helper_dy, k);
    }
    // The count uses the corrected mode, and is 0 for a map that is not whole, whose record
    // already says it has no size.
    int64_t floats = whole ? count_vertex_colour_floats(map, mode) : 0;
    for (int64_t n = 0; n < floats; n++) {
        uint32_t bits;
        // Copying the bits keeps each float exactly as it is, where a conversion to an integer
        // would round it. 1.0 has the bits 0x3F800000 and is written as 00 00 80 3F.
        memcpy(&bits, &colours[mode][n], 4);
        put_packed_int(out, (int32_t)bits);
    }
    append_records(out, map.zones, map.zone_count, ZONE_FIELDS);
    append_records(out, map.ai_zone_gates, map.ai_zone_gate_count, AI_ZONE_GATE_FIELDS);
    append_records(out, map.ai_zone_remotes, map.ai_zone_remote_count, AI_ZONE_REMOTE_FIELDS);
    // The loop below reads the nodes directly, so a missing array has to count as 0 nodes here.
    int nodes = map.ai_nodes ? map.ai_node_count : 0;
    append_records(out, map.ai_nodes, nodes, AI_NODE_FIELDS);
    // The connections come after the last node record, node by node, with no separators. For nodes
    // with 2, 0 and 1 connections, six integers follow for the first, none for the second and
    // three for the last.
    for (int n = 0; n < nodes; n++) {
        const AiNode &node = map.ai_nodes[n];
        int m = count_packed_connections(&node);
        for (int j = 0; j < m; j++) put_packed_int(out, node.connection_indexes[j]);
        for (int j = 0; j < m; j++) put_packed_int(out, node.connection_uids[j]);
        for (int j = 0; j < m; j++) put_packed_int(out, node.connection_values[j]);
    }
    int points = map.spawn_points ? map.spawn_point_count : 0;
    append_records(out, map.spawn_points, points, SPAWN_POINT_FIELDS);
    for (int s = 0; s < points; s++)
        append_records(out, map.spawn_points[s].parameters, map.spawn_points[s].parameter_count, PARAMETER_FIELDS);
}

// Builds the whole file in memory before touching the disk. Without any maps the file is just a
// count of 0. On a failed save the same bytes are passed on with the error, and the result is
// false.
bool save_tilemaps_dat()
{
    std::string bytes;
    put_packed_int(&bytes, tilemap_count);
    for (int t = 0; t < tilemap_count; t++) append_tilemap_dat(&bytes, t);
    std::string path = make_project_path("tilemaps.dat");
    if (save_file_replacing(path.c_str(), bytes.data(), bytes.size())) return true;
    show_unsaved_file_unless_held("Could not save tilemaps.dat!", path.c_str(), get_replacement_error(), bytes.data(),
                                  bytes.size());
    return false;
}

// --- reading ----------------------------------------------------------------

// Reads from the bytes; every take checks what is left first, and the first
// shortfall names the problem and stops everything after it.
struct ByteReader {
    // Borrowed from the caller, who must keep the bytes alive while the reader is in use.
    const unsigned char *bytes;
    // The position never passes the size, because it is moved only over bytes that has_bytes has
    // already granted. The subtraction in has_bytes depends on that.
    size_t size, at;
    // Null while all is well. It is only ever set to string literals, so the text outlives the
    // reader and nobody frees it.
    const char *problem;
};

// Only checks; the caller moves the position after reading. Once a problem is noted every later
// call fails too, so the first problem is the one reported and callers may make several takes
// before looking.
static bool has_bytes(ByteReader *in, uint64_t count, const char *problem)
{
    if (in->problem) return false;
    // Comparing with what is left, rather than adding the count to the position, keeps a huge
    // count from wrapping round and passing.
    if (count > in->size - in->at) {
        in->problem = problem;
        return false;
    }
    return true;
}

// Room for count records of record_size bytes; nullptr for a count of 0 or
// less, and on a shortfall (with the problem noted).
static void *take_records(ByteReader *in, int32_t count, size_t record_size, size_t element_size, const char *problem)
{
    // The count is tested first, so a negative one never turns into a huge unsigned number. The
    // bytes needed follow the size in the file, the allocation the size in memory, and the two may
    // differ.
    if (count <= 0 || !has_bytes(in, (uint64_t)count * record_size, problem)) return nullptr;
    // The memory is zeroed, so pointers the file does not supply start as null and can be freed
    // even if reading stops before they are filled.
    void *records = calloc((size_t)count, element_size);
    // Null alone does not tell an empty array from a failure; callers have to look at the problem.
    if (!records) in->problem = "there is no memory for its records";
    return records;
}

// Frees a map however far its reading got. It relies on the record having started zeroed and on
// each count staying 0 until its array is there. The array that holds the nodes or points goes
// after the arrays its elements own.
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

// Each record of an array read from what follows; the array is there (and
// counted) only when its whole run was.
template <typename Record, size_t N>
static Record *take_packed_records(ByteReader *in, int32_t count, const PackedField (&fields)[N], int32_t *length,
                                   const char *problem)
{
    const size_t record_size = packed_record_size(fields);
    Record *records = (Record *)take_records(in, count, record_size, sizeof(Record), problem);
    // The whole run was checked by take_records, so the steps in this loop need no check of their
    // own.
    for (int n = 0; records && n < count; n++, in->at += record_size)
        read_packed_record(in->bytes + in->at, &records[n], fields, (int)N);
    // On a shortfall or an empty array the length is left alone, so the caller must have set it to
    // 0 beforehand.
    if (records) *length = count;
    return records;
}

static int32_t *take_ints(ByteReader *in, int32_t count)
{
    // Returns null for a count of 0 or less, and for a failure, which is then noted in the reader.
    // The caller owns the array.
    int32_t *values =
        (int32_t *)take_records(in, count, 4, sizeof(int32_t), "a node holds fewer connections than its count says");
    for (int32_t j = 0; values && j < count; j++, in->at += 4) values[j] = get_packed_int(in->bytes + in->at);
    return values;
}

// One map block into the record; false (with in->problem) on a shortfall,
// the record then holding only what it owns so far.
static bool read_map_block(ByteReader *in, Tilemap &map)
{
    // The map passed in must be zeroed, since a failure at any point leaves it to
    // free_read_tilemap.
    if (!has_bytes(in, TILEMAP_DAT_RECORD_SIZE, "it ends inside a map record")) return false;
    read_packed_record(in->bytes + in->at, &map, TILEMAP_FIELDS, PACKED_FIELD_COUNT(TILEMAP_FIELDS));
    in->at += TILEMAP_DAT_RECORD_SIZE;
    // The mode comes from the file and indexes the plane tables below, so an unknown value is
    // replaced before it can reach them.
    if (map.vertex_mode < VERTEX_MODE_NONE || map.vertex_mode > VERTEX_MODE_COMPLEX_TILE_VALUES)
        map.vertex_mode = VERTEX_MODE_NONE;
    // The counts are set aside and cleared in the record, so that it never claims elements it does
    // not hold. Each comes back only with its array.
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
    // A cell takes 6 bytes: 2 for its tile and 1 in each of the four byte planes. 200 cells
    // therefore need 1200 bytes, checked before any plane is allocated.
    if (!has_bytes(in, 6 * (uint64_t)k, "it ends inside a map's cells")) return false;
    TilemapPlaneSizes sizes = TilemapPlaneSizes();
    // The chain stops at the first plane that cannot be made. Those made before it already belong
    // to the map and are freed with it.
    if (k > 0 && !(resize_int16_plane(&map.tiles, &sizes.tiles, k) &&
                   resize_byte_plane(&map.block_groups, &sizes.block_groups, k) &&
                   resize_byte_plane(&map.helper_tags, &sizes.helper_tags, k) &&
                   resize_byte_plane((uint8_t **)&map.helper_dx, &sizes.helper_dx, k) &&
                   resize_byte_plane((uint8_t **)&map.helper_dy, &sizes.helper_dy, k))) {
        in->problem = "there is no memory for a map's cells";
        return false;
    }
    const unsigned char *p = in->bytes + in->at;
    // The two bytes are joined unsigned and then taken as signed: FE FF gives 0xFFFE, which is the
    // tile -2 again.
    for (size_t n = 0; n < k; n++) map.tiles[n] = (int16_t)(uint16_t)(p[2 * n] | p[2 * n + 1] << 8);
    p += 2 * k;
    if (k > 0) {
        // The byte planes lie end to end after the tiles. With 200 cells the tiles fill bytes 0 to
        // 399, and the planes start at 400, 600, 800 and 1000.
        memcpy(map.block_groups, p, k);
        memcpy(map.helper_tags, p + k, k);
        memcpy(map.helper_dx, p + 2 * k, k);
        memcpy(map.helper_dy, p + 3 * k, k);
    }
    in->at += 6 * k;

    // The number of floats is not stored in the file but worked out from the sizes and mode, so
    // both must already have their final values here. The writer uses the same function.
    int64_t floats = count_vertex_colour_floats(map, map.vertex_mode);
    if (floats > 0) {
        if (!has_bytes(in, 4 * (uint64_t)floats, "it ends inside a map's vertex colours")) return false;
        // These tables must keep the same order as the colours array in append_tilemap_dat, since
        // both are indexed by the mode.
        float **planes[4] = {nullptr, &map.layer_colours, &map.tile_colours, &map.corner_colours};
        size_t *plane_sizes[4] = {nullptr, &sizes.layer_colours, &sizes.tile_colours, &sizes.corner_colours};
        float **plane = planes[map.vertex_mode];
        if (!resize_float_plane(plane, plane_sizes[map.vertex_mode], (size_t)floats, 1.0f)) {
            in->problem = "there is no memory for a map's vertex colours";
            return false;
        }
        for (int64_t n = 0; n < floats; n++, in->at += 4) {
            uint32_t bits = (uint32_t)get_packed_int(in->bytes + in->at);
            memcpy(&(*plane)[n], &bits, 4);
        }
    }

    map.zones = take_packed_records<Zone>(in, zones, ZONE_FIELDS, &map.zone_count, "it ends inside a map's zones");
    map.ai_zone_gates = take_packed_records<AiZoneGate>(in, gates, AI_ZONE_GATE_FIELDS, &map.ai_zone_gate_count,
                                                        "it ends inside a map's AI zone gates");
    map.ai_zone_remotes = take_packed_records<AiZoneRemote>(
        in, remotes, AI_ZONE_REMOTE_FIELDS, &map.ai_zone_remote_count, "it ends inside a map's AI zone remotes");
    map.ai_nodes =
        take_packed_records<AiNode>(in, nodes, AI_NODE_FIELDS, &map.ai_node_count, "it ends inside a map's AI nodes");
    // One check serves the four takes above, because after the first failure the others return
    // null without reading.
    if (in->problem) return false;
    for (int n = 0; n < map.ai_node_count; n++) {
        AiNode &node = map.ai_nodes[n];
        int32_t m = node.connection_count;
        // Until its three arrays are read the node must not claim any connections.
        node.connection_count = 0;
        if (m <= 0) continue;
        // The three runs must all be there before any is taken.
        if (!has_bytes(in, 12 * (uint64_t)m, "a node holds fewer connections than its count says")) return false;
        node.connection_indexes = take_ints(in, m);
        node.connection_uids = take_ints(in, m);
        node.connection_values = take_ints(in, m);
        // Only a lack of memory can still fail here. The arrays already taken hang on the node and
        // are freed with the map.
        if (in->problem) return false;
        node.connection_count = m;
    }

    map.spawn_points = take_packed_records<SpawnPoint>(in, points, SPAWN_POINT_FIELDS, &map.spawn_point_count,
                                                       "it ends inside a map's spawn points");
    if (in->problem) return false;
    for (int s = 0; s < map.spawn_point_count; s++) {
        SpawnPoint &point = map.spawn_points[s];
        int32_t count = point.parameter_count;
        // The file's count is cleared first, because take_packed_records sets it again only when
        // the parameters were all read.
        point.parameter_count = 0;
        point.parameters = take_packed_records<Parameter>(in, count, PARAMETER_FIELDS, &point.parameter_count,
                                                          "a spawn point holds fewer parameters than its count says");
        if (in->problem) return false;
    }
    return true;
}

// Reads into an array of its own and replaces the live tilemaps only when every byte was
// understood, so a failure leaves them as they were. On failure the problem holds a literal the
// caller must not free; on success it is empty.
bool read_tilemaps_dat_bytes(const unsigned char *bytes, size_t size, const char **problem)
{
    ByteReader in = {bytes, size, 0, nullptr};
    *problem = "";
    if (!has_bytes(&in, 4, "it ends before its tilemap count")) {
        *problem = in.problem;
        return false;
    }
    int32_t count = get_packed_int(bytes);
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
    // With no maps one element is still asked for, since calloc may return null for a size of 0
    // and that would pass for a lack of memory.
    Tilemap *maps = (Tilemap *)calloc(count ? (size_t)count : 1, sizeof(Tilemap));
    if (!maps) {
        *problem = "there is no memory for its tilemaps";
        return false;
    }
    int read = 0;
    bool whole = true;
    // The counter moves on even for the map that failed, so that its partly read arrays are freed
    // too. If the second of 3 maps fails, read ends at 2 and maps 0 and 1 are freed.
    for (; read < count && whole; read++) whole = read_map_block(&in, maps[read]);
    // Bytes left over mean the counts and the contents do not agree, so the file is refused even
    // though every map was read.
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
    // The old maps must go before the pointer is overwritten, or nothing could reach them any
    // more. From here the global owns the new array.
    destroy_all_tilemaps();
    tilemaps = maps;
    tilemap_count = count;
    return true;
}

void load_tilemaps_dat()
{
    // The old maps go before the file is even opened, so after any failure below there are none,
    // as the message at the end says.
    destroy_all_tilemaps();
    FILE *file = open_file(make_project_path("tilemaps.dat"), "rb");
    if (!file) {
        // A file that is not there gets a different message from one that exists but cannot be
        // opened.
        if (errno == ENOENT) show_error_message("Could not open tilemaps.dat!");
        else show_unreadable_file(make_project_path("tilemaps.dat"), errno);
        return;
    }
    std::string bytes;
    bool failed = !read_rest_of_file(file, &bytes);
    fclose(file);
    // Stands when the file could not be read to its end; otherwise the reader puts its own reason
    // here.
    const char *problem = "it could not be read";
    if (!failed && read_tilemaps_dat_bytes((const unsigned char *)bytes.data(), bytes.size(), &problem)) return;
    show_error_format("tilemaps.dat is damaged (%s): no tilemaps were loaded.", problem);
}
