// Tileset text files: one setting per line, keys found anywhere in a line.
#include "world/tileset_files.h"

#include <cerrno>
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
#include "core/text_damage.h"
#include "world/text_fields.h"

// The tiles: a count, then each tile's number and settings, then the end.
#define TILE_DATA_KEY "#TILE DATA = "
#define TILE_NUMBER_KEY "#TILE NUMBER = "
#define TILE_DATA_END_KEY "#END OF TILE DATA"

// The tileset's own setting, above its tiles.
static constexpr TextField TILESET_TEXT_FIELDS[] = {
    TEXT_FIELD_BLANK_AFTER(Tileset, "#TILESET IMAGE = ", "", TEXT_NAME, image_name),
};

// A tile's settings, in the order they are written.
static constexpr TextField TILE_TEXT_FIELDS[] = {
    TEXT_FIELD(Tile, "#TILE SHAPE = ", "\t\t", TEXT_INT, shape),
    TEXT_FIELD(Tile, "#SOLID SIDES = ", "\t\t", TEXT_INT, solid_sides),
    TEXT_FIELD(Tile, "#VULNERABLE = ", "\t\t", TEXT_TRUE_FALSE, vulnerable),
    TEXT_FIELD(Tile, "#DEFAULT ENERGY = ", "\t\t", TEXT_INT, default_energy),
    TEXT_FIELD(Tile, "#NEXT OF KIN = ", "\t\t", TEXT_INT, next_of_kin),
    TEXT_FIELD_AT(Tile, "#VULNERABILITY (TOP) = ", "\t\t", TEXT_DAMAGE_BITS, vulnerability, 0),
    TEXT_FIELD_AT(Tile, "#VULNERABILITY (RIGHT) = ", "\t\t", TEXT_DAMAGE_BITS, vulnerability, 1),
    TEXT_FIELD_AT(Tile, "#VULNERABILITY (BOTTOM) = ", "\t\t", TEXT_DAMAGE_BITS, vulnerability, 2),
    TEXT_FIELD_AT(Tile, "#VULNERABILITY (LEFT) = ", "\t\t", TEXT_DAMAGE_BITS, vulnerability, 3),
    TEXT_FIELD(Tile, "#COLLISION MASK = ", "\t\t", TEXT_SPACED_BYTE, collision_mask),
    TEXT_FIELD(Tile, "#BOOLEAN PROPERTIES = ", "\t\t", TEXT_INT, properties),
    TEXT_FIELD(Tile, "#X CONVEY = ", "\t\t", TEXT_STATISTIC, convey_x),
    TEXT_FIELD(Tile, "#Y CONVEY = ", "\t\t", TEXT_STATISTIC, convey_y),
    TEXT_FIELD(Tile, "#X ACCELL = ", "\t\t", TEXT_STATISTIC, accel_x),
    TEXT_FIELD(Tile, "#Y ACCELL = ", "\t\t", TEXT_STATISTIC, accel_y),
    TEXT_FIELD(Tile, "#FRICTION = ", "\t\t", TEXT_STATISTIC, friction),
    TEXT_FIELD(Tile, "#PRIORITY = ", "\t\t", TEXT_STATISTIC, priority),
    TEXT_FIELD(Tile, "#DEAD SCRIPT = ", "\t\t", TEXT_NAME, dead_script),
    TEXT_LIST_FIELD(Tile, PARAMETER_COUNT_KEY, "\t\t", parameter_count, parameters),
    // The editor's own fields, written after the lines above so that older
    // files (which lack them) still read.
    TEXT_FIELD(Tile, "#GROUP LINKS = ", "\t\t", TEXT_INT, group_links),
    TEXT_FIELD(Tile, "#FAMILY LINKS = ", "\t\t", TEXT_INT, family_links),
    TEXT_FIELD(Tile, "#FAMILY ID = ", "\t\t", TEXT_INT, family_id),
    TEXT_FIELD(Tile, "#ENERGY = ", "\t\t", TEXT_INT, energy),
    TEXT_FIELD(Tile, "#BOUNCE = ", "\t\t", TEXT_INT, bounce),
    TEXT_FIELD(Tile, "#ONE VULNERABILITY ROW = ", "\t\t", TEXT_BYTE, one_vulnerability_row),
};

#define TILESET_HEAD_PART "the tileset's head"
#define TILE_PART "a tile"
#define TILE_DATA_PART "its tile data"

static const RecordPart TILE_RECORDS = {TILE_DATA_PART, "tile", TILE_NUMBER_KEY, TILE_DATA_KEY};

// One reading of a tileset's file.
struct TilesetReading {
    int tileset;
    const char *file_name;
    TextDamage damage;
    bool key_met;       // a key of the format was read
    bool in_tile_data;  // between "#TILE DATA" and its end line
    int tile;           // the tile the lines fill; lines are ignored while it is outside the tiles
    int parameter_lines_left;
    // A later "#TILE DATA" line starts the tiles afresh. Resetting every
    // record on each such line would let a short file of them take seconds:
    // the records are kept (never fewer than the most yet declared) and only
    // those read since the last such line are reset. The count declared
    // last is applied at the end.
    int declared, kept;
    std::vector<int> touched;
    RecordNumbers numbers;  // of the last "#TILE DATA" line's count
    bool numbered_yet;      // a tile number was read since it
};

static void read_parameter_line(const char *text, int tileset, int tile)
{
    Parameter parameter;
    split_parameter_text(text, &parameter);
    add_tile_parameter(tileset, tile, parameter.variable_name, parameter.list_name, parameter.value_name);
}

// The selected tile's settings that the line holds; true when it holds any.
static bool read_tile_keys(TilesetReading *reading, const char *line)
{
    Tile &t = tilesets[reading->tileset].tiles[reading->tile];
    bool keyed = false;
    for (const TextField &field : TILE_TEXT_FIELDS) {
        if (field.type == TEXT_LIST) {
            const char *value = find_after(line, field.key);
            if (!value) continue;
            keyed = true;
            // Parameters are added as their lines are read, so a count
            // larger than the file allocates nothing.
            clear_tile_parameters(reading->tileset, reading->tile);
            int count = read_noted_number(&reading->damage, line, field.key, value, 0, INT32_MAX, COUNT_VALUES);
            reading->parameter_lines_left = count > 0 ? count : 0;
            continue;
        }
        const char *value = read_noted_text_field(&reading->damage, field, &t, line);
        if (!value) continue;
        keyed = true;
        // Only the block shapes have a profile to collide with and an icon.
        if (field.offset == offsetof(Tile, shape) && (t.shape < 0 || t.shape >= BLOCK_SHAPE_COUNT))
            note_bad_value(&reading->damage, line, quote_text_key(field.key).c_str(), show_damaged_value(value).c_str(),
                           "a number from 0 to 33");
        int32_t statistic;
        memcpy(&statistic, (const char *)&t + field.offset, sizeof statistic);
        if (field.type == TEXT_STATISTIC && statistic != 0) t.has_stats = 1;
    }
    return keyed;
}

// The first key of a tile that the line holds; nullptr when it holds none.
static const char *find_tile_key(const char *line)
{
    static const char *const KEYS[] = {TILE_NUMBER_KEY, TILE_DATA_END_KEY};
    for (const char *key : KEYS)
        if (strstr(line, key)) return key;
    for (const TextField &field : TILE_TEXT_FIELDS)
        if (strstr(line, field.key)) return field.key;
    return nullptr;
}

// Whether the line holds any key a tileset's file has.
static bool holds_tileset_key(const char *line)
{
    static const char *const KEYS[] = {TILE_DATA_KEY, PARAMETER_LINE_KEY, END_OF_FILE_KEY};
    for (const char *key : KEYS)
        if (strstr(line, key)) return true;
    for (const TextField &field : TILESET_TEXT_FIELDS)
        if (strstr(line, field.key)) return true;
    return find_tile_key(line) != nullptr;
}

// A line that holds no key of where it stands: silent when blank or a line
// of a vulnerability's letters, else damage. A tile's setting before any
// tile number of the tile data was ignored; one under a number outside the
// tiles was named at its number.
static void check_unkeyed_tileset_line(TilesetReading *reading, const char *line)
{
    TextDamage *damage = &reading->damage;
    if (has_text_damage(*damage)) return;
    const char *start = line;
    while (*start == ' ' || *start == '\t') start++;
    if (*start == '\\') return;
    const char *key = find_tile_key(line);
    const char *part = reading->in_tile_data ? TILE_DATA_PART : "its head";
    if (strstr(line, PARAMETER_LINE_KEY))
        note_stray_list_line(damage, line, part, name_text_key(PARAMETER_LINE_KEY).c_str(),
                             name_text_key(PARAMETER_COUNT_KEY).c_str());
    else if (!reading->in_tile_data) check_unkeyed_line(damage, line, part, key, TILE_PART);
    else if (!key) check_unkeyed_line(damage, line, TILE_PART, nullptr, nullptr);
    else if (!reading->numbered_yet)
        note_record_unnumbered(damage, line, part, "tile", name_text_key(TILE_NUMBER_KEY).c_str());
}

// A "#TILE DATA" line: the tiles its count gives, the first ones kept.
static void read_tile_count(TilesetReading *reading, const char *line, const char *value)
{
    int tileset = reading->tileset;
    Tileset &set = tilesets[tileset];
    int count = read_noted_number(&reading->damage, line, TILE_DATA_KEY, value, 0, INT32_MAX, COUNT_VALUES);
    if (reading->declared >= 0)
        note_count_repeated(&reading->damage, line, name_text_key(TILE_DATA_KEY).c_str(), "tiles");
    if (count < 0) count = 0;
    int given = count;
    if (count > tileset_tile_limit) {
        show_error_format("Tileset '%s' asks for %d tiles: only the first %d are kept.",
                          name_project_file_as_on_disk((std::string("tilesets/") + reading->file_name).c_str()).c_str(),
                          count, tileset_tile_limit);
        count = tileset_tile_limit;
    }
    if (reading->declared < 0) {
        set_tile_count(tileset, 0);
        set_tile_count(tileset, count);
        reading->kept = set.tiles ? set.tile_count : 0;
    } else {
        for (int t : reading->touched)
            if (t < reading->kept) reset_tile(tileset, t);
        if (count > reading->kept) {
            set_tile_count(tileset, count);
            reading->kept = set.tiles ? set.tile_count : 0;
        }
    }
    reading->touched.clear();
    reading->declared = count < reading->kept ? count : reading->kept;
    start_record_numbers(&reading->numbers, given, reading->declared, reading->damage, nullptr);
    reading->numbered_yet = false;
    reading->in_tile_data = true;
    reading->tile = -1;
}

// The tile data's keys that the line holds; true when it holds any.
static bool read_tile_data_line(TilesetReading *reading, const char *line)
{
    bool keyed = false;
    if (const char *value = find_after(line, TILE_NUMBER_KEY)) {
        keyed = true;
        int tile = read_record_number(&reading->damage, &reading->numbers, TILE_RECORDS, line, value);
        reading->tile = tile;
        reading->numbered_yet = true;
        if (tile >= 0 && tile < reading->declared) reading->touched.push_back(tile);
    }
    if (reading->tile >= 0 && reading->tile < reading->declared && read_tile_keys(reading, line)) keyed = true;
    if (strstr(line, TILE_DATA_END_KEY)) {
        keyed = true;
        reading->in_tile_data = false;
        reading->tile = -1;
    }
    return keyed;
}

// One line of the file; false once it was the file's end line.
static bool read_tileset_line(TilesetReading *reading, const char *line)
{
    Tileset &set = tilesets[reading->tileset];
    if (!reading->key_met) reading->key_met = holds_tileset_key(line);
    if (reading->parameter_lines_left > 0) {
        // A line that is not a parameter ends the parameters early, so a
        // miscounted tile cannot swallow the next tile or the end marker.
        if (const char *parameter = find_after(line, PARAMETER_LINE_KEY)) {
            reading->parameter_lines_left--;
            if (reading->in_tile_data && reading->tile >= 0 && reading->tile < reading->declared)
                read_parameter_line(parameter, reading->tileset, reading->tile);
            return true;
        }
        reading->parameter_lines_left = 0;
    }
    bool keyed = false;
    for (const TextField &field : TILESET_TEXT_FIELDS) {
        if (!read_text_field(field, &set, line)) continue;
        keyed = true;
        if (reading->in_tile_data)
            note_foreign_key(&reading->damage, reading->damage.lines_read, line, TILE_DATA_PART,
                             name_text_key(field.key).c_str(), TILESET_HEAD_PART);
    }
    if (const char *value = find_after(line, TILE_DATA_KEY)) {
        keyed = true;
        read_tile_count(reading, line, value);
    }
    if (reading->in_tile_data && read_tile_data_line(reading, line)) keyed = true;
    if (check_end_line(&reading->damage, line, END_OF_FILE_KEY)) return false;
    if (!keyed && !is_blank_text_line(line)) check_unkeyed_tileset_line(reading, line);
    return true;
}

static void take_name_from_file(const char *file_name, int tileset)
{
    char name[WORLD_NAME_SIZE];
    copy_world_name(name, file_name);
    upper_text_in_place(name);
    if (char *dot = strchr(name, '.')) *dot = '\0';
    copy_world_name(tilesets[tileset].name, name);
    copy_world_name(tilesets[tileset].load_name, name);
}

void load_tileset_text(const char *file_name, int tileset)
{
    std::string relative = std::string("tilesets/") + file_name;
    TextSource source;
    if (!open_loose_text(&source, make_project_path(relative.c_str()))) {
        // A missing file keeps the record as it was made; one that is there
        // but cannot be read never stands in for itself.
        int error = errno;
        if (error == ENOENT) return;
        take_name_from_file(file_name, tileset);
        if (!tilesets[tileset].image_name[0]) copy_world_name(tilesets[tileset].image_name, "UNSET");
        tilesets[tileset].changed = 0;
        tilesets[tileset].file_refused = 1;
        show_logged_error_format(
            "Tileset '%s' cannot be read: %s. It was read as empty, and its file is left as it is.",
            name_project_file_as_on_disk(relative.c_str()).c_str(), describe_file_error(error));
        return;
    }
    Tileset &set = tilesets[tileset];
    set.changed = 0;
    set.file_damaged = 0;
    set.file_refused = 0;
    if (!set.image_name[0]) copy_world_name(set.image_name, "UNSET");

    TilesetReading reading = {tileset, file_name, TextDamage(), false, false, -1, 0, -1, 0, {}, RecordNumbers(), false};
    start_record_numbers(&reading.numbers, 0, 0, reading.damage, nullptr);
    char line[TILESET_LINE_SIZE];
    while (read_noted_text_line(&source, line, sizeof line, &reading.damage))
        if (!read_tileset_line(&reading, line)) break;
    close_text(&source);
    if (reading.declared >= 0 && reading.declared != set.tile_count) set_tile_count(tileset, reading.declared);
    take_name_from_file(file_name, tileset);
    // Saved, a damaged tileset would replace the file's whole with what
    // could be read of it.
    if (!finish_text_damage(&reading.damage, reading.key_met, "a tileset's keys ('#TILESET IMAGE', '#TILE DATA', ...)",
                            "a tileset, or be empty", END_OF_FILE_KEY))
        return;
    set.file_damaged = 1;
    show_text_damage(reading.damage, "Tileset", name_project_file_as_on_disk(relative.c_str()).c_str());
}

void load_all_tilesets()
{
    destroy_all_tilesets();
    int first = -1, end = -1;
    get_parameter_list_range("TILESETS", &first, &end);
    const char *extension = get_parameter_list_extension("TILESETS");
    for (int entry = first; entry >= 0 && entry < end; entry++) {
        const char *name = get_parameter_entry_name(entry);
        char caption[WORLD_NAME_SIZE + 32];
        snprintf(caption, sizeof caption, "LOADING TILEMAP : %s", name);
        show_world_loading_screen(caption, 20);
        std::string file_name = std::string(name) + (extension ? extension : "");
        int tileset = create_tileset(false);
        if (tileset < 0) break;
        load_tileset_text(file_name.c_str(), tileset);
    }
}

static void append_tile_parameters(std::string *out, const void *record)
{
    const Tile &t = *(const Tile *)record;
    for (int k = 0; t.parameters && k < t.parameter_count; k++) append_parameter_line(out, "\t\t\t", t.parameters[k]);
}

std::string format_tileset_text(int tileset)
{
    const Tileset &set = tilesets[tileset];
    std::string out;
    append_text_fields(&out, &set, TILESET_TEXT_FIELDS, TEXT_FIELD_COUNT(TILESET_TEXT_FIELDS), nullptr);
    int count = set.tiles ? set.tile_count : 0;
    append_text_format(&out, "%s%d\n\n", TILE_DATA_KEY, count);
    for (int n = 0; n < count; n++) {
        append_text_format(&out, "\t%s%d\n", TILE_NUMBER_KEY, n);
        append_text_fields(&out, &set.tiles[n], TILE_TEXT_FIELDS, TEXT_FIELD_COUNT(TILE_TEXT_FIELDS),
                           append_tile_parameters);
        out += "\n";
    }
    out += TILE_DATA_END_KEY "\n\n";
    out += END_OF_FILE_KEY "\n";
    return out;
}

static std::string tileset_text_path(const char *name) { return std::string("tilesets/") + name + ".TXT"; }

bool save_tileset_text(int tileset)
{
    std::string text = format_tileset_text(tileset);
    std::string relative = tileset_text_path(tilesets[tileset].name);
    std::string path = make_project_path(relative.c_str());
    if (save_file_replacing(path.c_str(), text.data(), text.size())) return true;
    std::string message = "Could not save Tileset! '" + relative + "' was kept as it was.";
    show_unsaved_file_unless_held(message.c_str(), path.c_str(), get_replacement_error(), text.data(), text.size(),
                                  "Could not save Tileset! '%s' was kept as it was.");
    return false;
}

static bool is_name_of_a_tileset(const char *name)
{
    for (int t = 0; t < tileset_count; t++)
        if (strcasecmp(tilesets[t].name, name) == 0) return true;
    return false;
}

void save_all_tilesets()
{
    // A tileset whose file is damaged holds only what could be read, and
    // one whose file was refused nothing: its file stays, and so does any
    // file under its old name.
    std::vector<bool> saved((size_t)tileset_count, false);
    int damaged = -1;
    for (int t = 0; t < tileset_count; t++) {
        if (tilesets[t].file_damaged || tilesets[t].file_refused) {
            if (damaged < 0) damaged = t;
            continue;
        }
        saved[(size_t)t] = save_tileset_text(t);
    }
    // A renamed tileset's old file goes only once its new file is in place,
    // and never when another tileset now bears the old name (the file under
    // it is that tileset's; names differing only in case are one file here).
    for (int t = 0; t < tileset_count; t++) {
        const Tileset &set = tilesets[t];
        if (!saved[(size_t)t] || set.changed != 1 || strcmp(set.load_name, "UNSET") == 0 || !set.load_name[0]) continue;
        if (is_name_of_a_tileset(set.load_name)) continue;
        remove_file(make_project_path(tileset_text_path(set.load_name).c_str()));
    }
    // Packed, the damaged tileset would lose there what its file lost.
    if (damaged >= 0) {
        log_packed_file_kept("tilesets.dat", "tileset", tilesets[damaged].load_name);
        return;
    }
    save_tilesets_dat();
}
