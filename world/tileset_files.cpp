// Tileset text files: one setting per line, keys found anywhere in a line.
#include "world/tileset_files.h"

#include <cctype>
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
#include "core/text_damage.h"
#include "world/text_fields.h"

// The tiles: a count, then each tile's number and settings, then the end.
#define TILE_DATA_KEY "#TILE DATA = "
#define TILE_NUMBER_KEY "#TILE NUMBER = "
#define TILE_DATA_END_KEY "#END OF TILE DATA"
#define TILE_DATA_COUNT_NAME "#TILE DATA"
#define TILE_NUMBER_NAME "#TILE NUMBER"
#define PARAMETER_COUNT_KEY "#PARAMETERS = "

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

static void read_parameter_line(const char *text, int tileset, int tile)
{
    Parameter parameter;
    split_parameter_text(text, &parameter);
    add_tile_parameter(tileset, tile, parameter.variable_name, parameter.list_name, parameter.value_name);
}

// The tile's settings that the line holds; true when it holds any.
static bool read_tile_keys(const char *line, int tileset, int tile, int *parameter_lines_left, TextDamage *damage)
{
    Tile &t = tilesets[tileset].tiles[tile];
    bool keyed = false;
    for (const TextField &field : TILE_TEXT_FIELDS) {
        bool whole;
        const char *value = read_text_field(field, &t, line, &whole);
        if (!value) continue;
        keyed = true;
        if (!whole)
            note_bad_value(damage, line, ("'" + name_text_key(field.key) + "'").c_str(),
                           show_damaged_value(value).c_str(), describe_text_field_values(field));
        if (field.type == TEXT_STATISTIC && read_text_number(value) != 0) t.has_stats = 1;
        if (field.type == TEXT_LIST) {
            // Parameters are added as their lines are read, so a count
            // larger than the file allocates nothing.
            clear_tile_parameters(tileset, tile);
            int count = read_text_number(value);
            *parameter_lines_left = count > 0 ? count : 0;
        }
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

#define TILESET_HEAD_PART "the tileset's head"
#define TILE_PART "a tile"

// A line that holds no key of where it stands: silent when blank or a line
// of a vulnerability's letters, else damage. A tile's setting before any
// tile number of the tile data was ignored; one under a number outside the
// tiles was named at its number.
static void check_unkeyed_tileset_line(const char *line, bool in_tile_data, bool numbered_yet, TextDamage *damage)
{
    if (has_text_damage(*damage)) return;
    if (is_blank_text_line(line)) return;
    const char *start = line;
    while (*start == ' ' || *start == '\t') start++;
    if (*start == '\\') return;
    const char *part = in_tile_data ? "its tile data" : "its head";
    const char *key = find_tile_key(line);
    if (strstr(line, PARAMETER_LINE_KEY))
        note_stray_list_line(damage, line, part, name_text_key(PARAMETER_LINE_KEY).c_str(),
                             name_text_key(PARAMETER_COUNT_KEY).c_str());
    else if (key && !in_tile_data)
        note_foreign_key(damage, damage->lines_read, line, part, name_text_key(key).c_str(), TILE_PART);
    else if (key && !numbered_yet) note_record_unnumbered(damage, line, part, "tile", TILE_NUMBER_NAME);
    else if (!key) note_unknown_line(damage, line, in_tile_data ? TILE_PART : part);
}

static void take_name_from_file(const char *file_name, int tileset)
{
    char name[WORLD_NAME_SIZE];
    copy_world_name(name, file_name);
    for (char *c = name; *c; c++) *c = (char)toupper((unsigned char)*c);
    if (char *dot = strchr(name, '.')) *dot = '\0';
    copy_world_name(tilesets[tileset].name, name);
    copy_world_name(tilesets[tileset].load_name, name);
}

void load_tileset_text(const char *file_name, int tileset)
{
    std::string relative = std::string("tilesets/") + file_name;
    TextSource source;
    if (!open_loose_text(&source, make_project_path(relative.c_str()))) return;
    Tileset &set = tilesets[tileset];
    set.changed = 0;
    set.file_damaged = 0;
    if (!set.image_name[0]) copy_world_name(set.image_name, "UNSET");

    char line[TILESET_LINE_SIZE];
    TextDamage damage;
    start_text_damage(&damage);
    bool in_tile_data = false;
    int tile = -1;  // lines are ignored while it is outside the tiles
    int parameter_lines_left = 0;
    // A later "#TILE DATA" line starts the tiles afresh. Resetting every
    // record on each such line would let a short file of them take seconds:
    // the records are kept (never fewer than the most yet declared) and only
    // those read since the last such line are reset. The count declared
    // last is applied at the end.
    int declared = -1, kept = 0;
    int counted = 0;            // the count the last "#TILE DATA" line gave
    bool numbered_yet = false;  // a tile number was read since it
    std::vector<int> touched;
    std::vector<bool> numbered;
    bool key_met = false;
    bool cut, nul_cut;
    while (read_source_text_line(source.file, line, sizeof line, &cut, &nul_cut)) {
        damage.lines_read++;
        if (cut) note_line_too_long(&damage, line, TILESET_LINE_SIZE - 1);
        if (nul_cut) note_nul_byte(&damage, line);
        if (!key_met) key_met = holds_tileset_key(line);
        bool valid_tile = in_tile_data && tile >= 0 && tile < declared;
        if (parameter_lines_left > 0) {
            // A line that is not a parameter ends the parameters early, so a
            // miscounted tile cannot swallow the next tile or the end marker.
            const char *parameter = find_after(line, PARAMETER_LINE_KEY);
            if (parameter) {
                parameter_lines_left--;
                if (valid_tile) read_parameter_line(parameter, tileset, tile);
                continue;
            }
            parameter_lines_left = 0;
        }
        bool keyed = false;
        for (const TextField &field : TILESET_TEXT_FIELDS) {
            if (!read_text_field(field, &set, line)) continue;
            keyed = true;
            if (in_tile_data)
                note_foreign_key(&damage, damage.lines_read, line, "its tile data", name_text_key(field.key).c_str(),
                                 TILESET_HEAD_PART);
        }
        const char *v;
        if ((v = find_after(line, TILE_DATA_KEY))) {
            keyed = true;
            int count;
            if (!read_whole_number(v, 0, INT32_MAX, &count))
                note_bad_value(&damage, line, "'" TILE_DATA_COUNT_NAME "'", show_damaged_value(v).c_str(),
                               COUNT_VALUES);
            if (declared >= 0) note_count_repeated(&damage, line, TILE_DATA_COUNT_NAME, "tiles");
            count = read_text_number(v);
            if (count < 0) count = 0;
            counted = count;
            if (count > tileset_tile_limit) {
                show_error_format("Tileset 'tilesets/%s' asks for %d tiles: only the first %d are kept.", file_name,
                                  count, tileset_tile_limit);
            }
            if (count > tileset_tile_limit) count = tileset_tile_limit;
            if (declared < 0) {
                set_tile_count(tileset, 0);
                set_tile_count(tileset, count);
                kept = set.tiles ? set.tile_count : 0;
            } else {
                for (int t : touched)
                    if (t < kept) reset_tile(tileset, t);
                if (count > kept) {
                    set_tile_count(tileset, count);
                    kept = set.tiles ? set.tile_count : 0;
                }
            }
            touched.clear();
            declared = count < kept ? count : kept;
            numbered.assign((size_t)declared, false);
            numbered_yet = false;
            in_tile_data = true;
            tile = -1;
        }
        if (in_tile_data) {
            if ((v = find_after(line, TILE_NUMBER_KEY))) {
                keyed = true;
                int number;
                if (!read_whole_number(v, INT32_MIN, INT32_MAX, &number))
                    note_bad_value(&damage, line, "'" TILE_NUMBER_NAME "'", show_damaged_value(v).c_str(), INT_VALUES);
                else if (number < 0 || number >= counted)
                    note_record_outside(&damage, line, "its tile data", "tile", number, counted, TILE_DATA_COUNT_NAME);
                else if (number < declared && numbered[(size_t)number])
                    note_record_repeated(&damage, line, "its tile data", "tile", number);
                tile = read_text_number(v);
                numbered_yet = true;
                if (tile >= 0 && tile < declared) {
                    touched.push_back(tile);
                    numbered[(size_t)tile] = true;
                }
            }
            if (tile >= 0 && tile < declared && read_tile_keys(line, tileset, tile, &parameter_lines_left, &damage))
                keyed = true;
            if (strstr(line, TILE_DATA_END_KEY)) {
                keyed = true;
                in_tile_data = false;
                tile = -1;
            }
        }
        if (strstr(line, END_OF_FILE_KEY)) {
            damage.end_met = true;
            break;
        }
        if (!keyed) check_unkeyed_tileset_line(line, in_tile_data, numbered_yet, &damage);
    }
    close_text(&source);
    if (declared >= 0 && declared != set.tile_count) set_tile_count(tileset, declared);
    take_name_from_file(file_name, tileset);
    // Saved, a damaged tileset would replace the file's whole with what
    // could be read of it.
    if (!finish_text_damage(&damage, key_met, "a tileset's keys ('#TILESET IMAGE', '#TILE DATA', ...)",
                            "a tileset, or be empty", END_OF_FILE_KEY))
        return;
    set.file_damaged = 1;
    show_text_damage(damage, "Tileset", relative.c_str());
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
    if (save_file_replacing(make_project_path(relative.c_str()), text.data(), text.size())) return true;
    show_error_format("Could not save Tileset! '%s' was kept as it was.", relative.c_str());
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
    // A tileset whose file is damaged holds only what could be read: its
    // file stays, and so does any file under its old name.
    std::vector<bool> saved((size_t)tileset_count, false);
    int damaged = -1;
    for (int t = 0; t < tileset_count; t++) {
        if (tilesets[t].file_damaged) {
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
