// "tilesets.dat": a count, then each tileset's 216-byte record followed by its
// tiles' 180-byte records, little-endian, field by field.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/log.h"
#include "world/tileset_files.h"

static void put_int(std::string *out, int32_t value)
{
    uint32_t bits = (uint32_t)value;
    for (int i = 0; i < 4; i++) out->push_back((char)(bits >> (8 * i) & 0xFF));
}

static void put_bytes(std::string *out, const void *bytes, size_t size)
{
    out->append((const char *)bytes, size);
}

static void put_name(std::string *out, const char *name)
{
    // At most 63 name bytes, then zeros to the field's end, so that the last
    // byte always ends the name.
    size_t length = strnlen(name, WORLD_NAME_SIZE - 1);
    out->append(name, length);
    out->append(WORLD_NAME_SIZE - length, '\0');
}

static int32_t get_int(const unsigned char *in)
{
    return (int32_t)((uint32_t)in[0] | (uint32_t)in[1] << 8 | (uint32_t)in[2] << 16 | (uint32_t)in[3] << 24);
}

static void get_name(char *dest, const unsigned char *in)
{
    memcpy(dest, in, WORLD_NAME_SIZE);
    dest[WORLD_NAME_SIZE - 1] = '\0';
}

static void append_tile(std::string *out, const Tile &t)
{
    put_int(out, t.group_links);
    put_int(out, t.family_links);
    put_int(out, t.family_id);
    put_int(out, t.shape);
    put_int(out, t.solid_sides);
    put_int(out, t.default_energy);
    put_int(out, t.next_of_kin);
    const unsigned char flags[4] = {t.has_stats, t.vulnerable, t.one_vulnerability_row, t.stats_spare};
    put_bytes(out, flags, 4);
    for (int side = 0; side < 4; side++) put_int(out, t.vulnerability[side]);
    put_int(out, t.properties);
    put_int(out, t.energy);
    put_int(out, t.unused_14);
    put_int(out, t.unused_15);
    put_name(out, t.dead_script);
    put_int(out, t.dead_script_index);
    put_int(out, t.priority);
    put_int(out, t.convey_x);
    put_int(out, t.convey_y);
    put_int(out, t.accel_x);
    put_int(out, t.accel_y);
    put_int(out, t.friction);
    put_int(out, t.bounce);
    put_int(out, t.parameter_count);
    const unsigned char mask[4] = {t.collision_mask, t.collision_mask_spare[0], t.collision_mask_spare[1],
                                   t.collision_mask_spare[2]};
    put_bytes(out, mask, 4);
    put_int(out, t.mark);
    put_int(out, 0);  // where the parameters were in memory: meaningless in a file
    put_int(out, t.unused_44);
}

static void read_tile(const unsigned char *in, Tile *t)
{
    memset(t, 0, sizeof *t);
    t->group_links = get_int(in + 0);
    t->family_links = get_int(in + 4);
    t->family_id = get_int(in + 8);
    t->shape = get_int(in + 12);
    t->solid_sides = get_int(in + 16);
    t->default_energy = get_int(in + 20);
    t->next_of_kin = get_int(in + 24);
    t->has_stats = in[28];
    t->vulnerable = in[29];
    t->one_vulnerability_row = in[30];
    t->stats_spare = in[31];
    for (int side = 0; side < 4; side++) t->vulnerability[side] = get_int(in + 32 + 4 * side);
    t->properties = get_int(in + 48);
    t->energy = get_int(in + 52);
    t->unused_14 = get_int(in + 56);
    t->unused_15 = get_int(in + 60);
    get_name(t->dead_script, in + 64);
    t->dead_script_index = get_int(in + 128);
    t->priority = get_int(in + 132);
    t->convey_x = get_int(in + 136);
    t->convey_y = get_int(in + 140);
    t->accel_x = get_int(in + 144);
    t->accel_y = get_int(in + 148);
    t->friction = get_int(in + 152);
    t->bounce = get_int(in + 156);
    t->parameter_count = 0;  // the file carries no parameters
    t->collision_mask = in[164];
    memcpy(t->collision_mask_spare, in + 165, 3);
    t->mark = get_int(in + 168);
    t->parameters = nullptr;
    t->unused_44 = get_int(in + 176);
}

void append_tileset_dat(std::string *out, int tileset)
{
    const Tileset &set = tilesets[tileset];
    int count = set.tiles ? set.tile_count : 0;
    put_name(out, set.name);
    put_name(out, set.load_name);
    put_name(out, set.image_name);
    put_int(out, set.tile_size);
    put_int(out, count);
    const unsigned char deleted[4] = {set.deleted, 0, 0, 0};
    put_bytes(out, deleted, 4);
    put_int(out, 0);  // where the tiles were in memory
    put_int(out, set.image_sprite);
    const unsigned char changed[4] = {set.changed, 0, 0, 0};
    put_bytes(out, changed, 4);
    for (int n = 0; n < count; n++) append_tile(out, set.tiles[n]);
}

static void free_read_tilesets(Tileset *sets, int count)
{
    for (int s = 0; s < count; s++) free(sets[s].tiles);
    free(sets);
}

bool read_tilesets_dat_bytes(const unsigned char *bytes, size_t size, const char **problem)
{
    *problem = "";
    if (size < 4) {
        *problem = "it ends before its tileset count";
        return false;
    }
    int32_t count = get_int(bytes);
    size_t at = 4;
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
    Tileset *sets = (Tileset *)calloc(count ? (size_t)count : 1, sizeof(Tileset));
    if (!sets) {
        *problem = "there is no memory for its tilesets";
        return false;
    }
    for (int s = 0; s < count; s++) {
        if (size - at < TILESET_DAT_RECORD_SIZE) {
            *problem = "it ends inside a tileset record";
            free_read_tilesets(sets, s);
            return false;
        }
        const unsigned char *in = bytes + at;
        Tileset &set = sets[s];
        get_name(set.name, in);
        get_name(set.load_name, in + 64);
        get_name(set.image_name, in + 128);
        set.tile_size = get_int(in + 192);
        int32_t tiles = get_int(in + 196);
        set.deleted = in[200];
        set.image_sprite = get_int(in + 208);
        set.changed = in[212];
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
            for (int n = 0; n < tiles; n++, at += TILE_DAT_RECORD_SIZE) read_tile(bytes + at, &set.tiles[n]);
        }
    }
    if (at != size) {
        *problem = "it has bytes after its last tileset";
        free_read_tilesets(sets, count);
        return false;
    }
    destroy_all_tilesets();
    tilesets = sets;
    tileset_count = count;
    return true;
}

void load_tilesets_dat()
{
    destroy_all_tilesets();
    FILE *file = open_file(make_project_path("tilesets.dat"), "rb");
    if (!file) {
        show_error_message("Could not open tilesets.dat!");
        return;
    }
    std::string bytes;
    bool failed = !read_rest_of_file(file, &bytes);
    fclose(file);
    const char *problem = "it could not be read";
    if (!failed && read_tilesets_dat_bytes((const unsigned char *)bytes.data(), bytes.size(), &problem)) return;
    char message[256];
    snprintf(message, sizeof message, "tilesets.dat is damaged (%s): no tilesets were loaded.", problem);
    show_error_message_of_kind("tilesets.dat is damaged (%s): no tilesets were loaded.", message);
}

bool save_tilesets_dat()
{
    std::string bytes;
    put_int(&bytes, tileset_count);
    for (int t = 0; t < tileset_count; t++) append_tileset_dat(&bytes, t);
    if (save_file_replacing(make_project_path("tilesets.dat"), bytes.data(), bytes.size())) return true;
    show_error_message("Could not save tilesets.dat! The old tilesets.dat was kept as it was.");
    return false;
}
