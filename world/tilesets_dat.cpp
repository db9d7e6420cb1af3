// "tilesets.dat": a count, then each tileset's 216-byte record followed by its
// tiles' 180-byte records, little-endian, field by field.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/log.h"
#include "core/unsaved_files.h"
#include "world/packed_fields.h"
#include "world/tileset_files.h"

// The tileset record, 216 bytes.
static constexpr PackedField TILESET_FIELDS[] = {
    PACKED_NAME_FIELD(Tileset, name),
    PACKED_NAME_FIELD(Tileset, load_name),
    PACKED_NAME_FIELD(Tileset, image_name),
    PACKED_INT_FIELD(Tileset, tile_size),
    PACKED_COUNT_FIELD(Tileset, tile_count, tiles),
    PACKED_BYTE_FIELD(Tileset, deleted),
    PACKED_ZERO_BYTES(3),
    PACKED_ZERO_BYTES(4),  // where the tiles were in memory
    PACKED_INT_FIELD(Tileset, image_sprite),
    PACKED_BYTE_FIELD(Tileset, changed),
    PACKED_ZERO_BYTES(3),
};
// The reader steps through the file by TILESET_DAT_RECORD_SIZE while the writer emits what the
// table lists, so the two must agree: three 64-byte names make 192 bytes and the other fields 24,
// 216 in all. A changed field breaks the build here instead of shifting every later byte.
static_assert(packed_record_size(TILESET_FIELDS) == TILESET_DAT_RECORD_SIZE, "the tileset record");

// The tile record, 180 bytes: slot n of the tile at byte 4n.
static constexpr PackedField TILE_FIELDS[] = {
    PACKED_INT_FIELD(Tile, group_links),
    PACKED_INT_FIELD(Tile, family_links),
    PACKED_INT_FIELD(Tile, family_id),
    PACKED_INT_FIELD(Tile, shape),
    PACKED_INT_FIELD(Tile, solid_sides),
    PACKED_INT_FIELD(Tile, default_energy),
    PACKED_INT_FIELD(Tile, next_of_kin),
    PACKED_BYTE_FIELD(Tile, has_stats),
    PACKED_BYTE_FIELD(Tile, vulnerable),
    PACKED_BYTE_FIELD(Tile, one_vulnerability_row),
    PACKED_BYTE_FIELD(Tile, stats_spare),
    PACKED_INT_AT(Tile, vulnerability, 0),
    PACKED_INT_AT(Tile, vulnerability, 1),
    PACKED_INT_AT(Tile, vulnerability, 2),
    PACKED_INT_AT(Tile, vulnerability, 3),
    PACKED_INT_FIELD(Tile, properties),
    PACKED_INT_FIELD(Tile, energy),
    PACKED_INT_FIELD(Tile, unused_14),
    PACKED_INT_FIELD(Tile, unused_15),
    PACKED_NAME_FIELD(Tile, dead_script),
    PACKED_INT_FIELD(Tile, dead_script_index),
    PACKED_INT_FIELD(Tile, priority),
    PACKED_INT_FIELD(Tile, convey_x),
    PACKED_INT_FIELD(Tile, convey_y),
    PACKED_INT_FIELD(Tile, accel_x),
    PACKED_INT_FIELD(Tile, accel_y),
    PACKED_INT_FIELD(Tile, friction),
    PACKED_INT_FIELD(Tile, bounce),
    PACKED_INT_READ_AS(Tile, parameter_count, 0),  // the file carries no parameters
    PACKED_BYTE_FIELD(Tile, collision_mask),
    PACKED_BYTE_AT(Tile, collision_mask_spare, 0),
    PACKED_BYTE_AT(Tile, collision_mask_spare, 1),
    PACKED_BYTE_AT(Tile, collision_mask_spare, 2),
    PACKED_INT_FIELD(Tile, mark),
    PACKED_ZERO_BYTES(4),  // where the parameters were in memory
    PACKED_INT_FIELD(Tile, unused_44),
};
// The slots add up as 16 before dead_script, 16 for its 64 bytes and 13 after it: 45 slots of 4
// bytes, 180 in all. Single-byte fields come in fours so that the next integer starts on a slot.
static_assert(packed_record_size(TILE_FIELDS) == TILE_DAT_RECORD_SIZE, "the tile record");

// Appends to out without clearing it, so a caller can chain tilesets. The index is used unchecked
// and must lie below tileset_count.
void append_tileset_dat(std::string *out, int tileset)
{
    const Tileset &set = tilesets[tileset];
    append_packed_record(out, &set, TILESET_FIELDS, PACKED_FIELD_COUNT(TILESET_FIELDS));
    for (int n = 0; set.tiles && n < set.tile_count; n++)
        append_packed_record(out, &set.tiles[n], TILE_FIELDS, PACKED_FIELD_COUNT(TILE_FIELDS));
}

// Releases a partly read array. The reader passes s when tileset s fails, since that one owns no
// tiles yet and only those before it can.
static void free_read_tilesets(Tileset *sets, int count)
{
    for (int s = 0; s < count; s++) free(sets[s].tiles);
    free(sets);
}

// Builds the new tilesets apart from the live ones and swaps them in only after the last byte is
// accounted for, so on false the loaded tilesets are untouched and problem holds the reason.
// Bounds are tested against size - at, which cannot wrap because at never passes size.
bool read_tilesets_dat_bytes(const unsigned char *bytes, size_t size, const char **problem)
{
    *problem = "";
    if (size < 4) {
        *problem = "it ends before its tileset count";
        return false;
    }
    int32_t count = get_packed_int(bytes);
    size_t at = 4;
    // A negative count would become a huge number in the unsigned product below.
    if (count < 0) {
        *problem = "its tileset count is negative";
        return false;
    }
    // Every tileset needs its whole record, so the count is checked against
    // what is left before anything is allocated.
    if ((uint64_t)count * TILESET_DAT_RECORD_SIZE > size - at) {
        *problem = "it holds fewer tilesets than its count says";
        return false;
    }
    // calloc may return null for zero elements, so a file without tilesets still asks for one, and
    // null means only a lack of memory.
    Tileset *sets = (Tileset *)calloc(count ? (size_t)count : 1, sizeof(Tileset));
    if (!sets) {
        *problem = "there is no memory for its tilesets";
        return false;
    }
    for (int s = 0; s < count; s++) {
        // The check before the loop covered tileset records alone; tiles read since then have used
        // up some of those bytes.
        if (size - at < TILESET_DAT_RECORD_SIZE) {
            *problem = "it ends inside a tileset record";
            free_read_tilesets(sets, s);
            return false;
        }
        Tileset &set = sets[s];
        read_packed_record(bytes + at, &set, TILESET_FIELDS, PACKED_FIELD_COUNT(TILESET_FIELDS));
        // The count from the file is held aside until it has passed its checks, and the tileset
        // claims no tiles before then.
        int32_t tiles = set.tile_count;
        set.tile_count = 0;
        at += TILESET_DAT_RECORD_SIZE;
        if (tiles < 0 || tiles > TILESET_TILE_LIMIT) {
            *problem = "a tile count is out of range";
            free_read_tilesets(sets, s);
            return false;
        }
        if ((uint64_t)tiles * TILE_DAT_RECORD_SIZE > size - at) {
            *problem = "a tileset holds fewer tiles than its count says";
            free_read_tilesets(sets, s);
            return false;
        }
        set.tile_count = tiles;
        set.tiles = nullptr;
        if (tiles > 0) {
            set.tiles = (Tile *)calloc((size_t)tiles, sizeof(Tile));
            if (!set.tiles) {
                *problem = "there is no memory for its tiles";
                free_read_tilesets(sets, s);
                return false;
            }
            for (int n = 0; n < tiles; n++, at += TILE_DAT_RECORD_SIZE)
                read_packed_record(bytes + at, &set.tiles[n], TILE_FIELDS, PACKED_FIELD_COUNT(TILE_FIELDS));
        }
    }
    if (at != size) {
        *problem = "it has bytes after its last tileset";
        free_read_tilesets(sets, count);
        return false;
    }
    // Nothing can fail from here on. The old tilesets are released before the pointer to them is
    // overwritten, and tilesets then owns the new array.
    destroy_all_tilesets();
    tilesets = sets;
    tileset_count = count;
    return true;
}

void load_tilesets_dat()
{
    // The old tilesets go first, so every failure below leaves none loaded, as the message says.
    destroy_all_tilesets();
    FILE *file = open_file(make_project_path("tilesets.dat"), "rb");
    if (!file) {
        if (errno == ENOENT) show_error_message("Could not open tilesets.dat!");
        else show_unreadable_file(make_project_path("tilesets.dat"), errno);
        return;
    }
    std::string bytes;
    bool failed = !read_rest_of_file(file, &bytes);
    fclose(file);
    const char *problem = "it could not be read";
    if (!failed && read_tilesets_dat_bytes((const unsigned char *)bytes.data(), bytes.size(), &problem)) return;
    show_error_format("tilesets.dat is damaged (%s): no tilesets were loaded.", problem);
}

bool save_tilesets_dat()
{
    // The whole file is built in memory first: two tilesets with 3 and 0 tiles give 4 + 216 + 540
    // + 216 = 976 bytes. The same buffer then serves the save and the report of a failed one.
    std::string bytes;
    put_packed_int(&bytes, tileset_count);
    for (int t = 0; t < tileset_count; t++) append_tileset_dat(&bytes, t);
    std::string path = make_project_path("tilesets.dat");
    if (save_file_replacing(path.c_str(), bytes.data(), bytes.size())) return true;
    show_unsaved_file_unless_held("Could not save tilesets.dat! The old tilesets.dat was kept as it was.", path.c_str(),
                                  get_replacement_error(), bytes.data(), bytes.size());
    return false;
}
