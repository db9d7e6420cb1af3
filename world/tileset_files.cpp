// Tileset text files: one setting per line, keys found anywhere in a line.
#include "world/tileset_files.h"

#include <cctype>
#include <cstdarg>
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

static const char *const SIDE_NAMES[4] = {"TOP", "RIGHT", "BOTTOM", "LEFT"};

// The usual decimal reading (leading blanks skipped, stopping at the first
// character that is not part of the number), held to 32 bits.
static int read_number(const char *text)
{
    long value = strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return (int)value;
}

// "#PARAMETER variable=list:value": split at the first '=' and the first ':'
// after it; a missing separator leaves the names after it empty.
static void read_parameter_line(const char *text, int tileset, int tile)
{
    char variable[WORLD_NAME_SIZE] = "", list[WORLD_NAME_SIZE] = "", value[WORLD_NAME_SIZE] = "";
    const char *equals = strchr(text, '=');
    size_t variable_length = equals ? (size_t)(equals - text) : strlen(text);
    snprintf(variable, sizeof variable, "%.*s", (int)(variable_length < 63 ? variable_length : 63), text);
    if (equals) {
        const char *colon = strchr(equals + 1, ':');
        size_t list_length = colon ? (size_t)(colon - equals - 1) : strlen(equals + 1);
        snprintf(list, sizeof list, "%.*s", (int)(list_length < 63 ? list_length : 63), equals + 1);
        if (colon) copy_world_name(value, colon + 1);
    }
    add_tile_parameter(tileset, tile, variable, list, value);
}

static void note_statistic(Tile &tile, int *field, const char *text)
{
    *field = read_number(text);
    if (*field != 0) tile.has_stats = 1;
}

static void read_tile_keys(const char *line, int tileset, int tile, int *parameter_lines_left)
{
    Tile &t = tilesets[tileset].tiles[tile];
    const char *v;
    if ((v = find_after(line, "#TILE SHAPE = "))) t.shape = read_number(v);
    if ((v = find_after(line, "#SOLID SIDES = "))) t.solid_sides = read_number(v);
    if ((v = find_after(line, "#VULNERABLE = "))) t.vulnerable = strstr(v, "TRUE") ? 1 : 0;
    if ((v = find_after(line, "#DEFAULT ENERGY = "))) t.default_energy = read_number(v);
    if ((v = find_after(line, "#NEXT OF KIN = "))) t.next_of_kin = read_number(v);
    for (int side = 0; side < 4; side++) {
        char key[40];
        snprintf(key, sizeof key, "#VULNERABILITY (%s) = ", SIDE_NAMES[side]);
        if ((v = find_after(line, key))) t.vulnerability[side] = read_number(v);
    }
    if ((v = find_after(line, "#COLLISION MASK = "))) t.collision_mask = (uint8_t)read_number(v);
    if ((v = find_after(line, "#BOOLEAN PROPERTIES = "))) t.properties = read_number(v);
    if ((v = find_after(line, "#X CONVEY = "))) note_statistic(t, &t.convey_x, v);
    if ((v = find_after(line, "#Y CONVEY = "))) note_statistic(t, &t.convey_y, v);
    if ((v = find_after(line, "#X ACCELL = "))) note_statistic(t, &t.accel_x, v);
    if ((v = find_after(line, "#Y ACCELL = "))) note_statistic(t, &t.accel_y, v);
    if ((v = find_after(line, "#FRICTION = "))) note_statistic(t, &t.friction, v);
    if ((v = find_after(line, "#PRIORITY = "))) note_statistic(t, &t.priority, v);
    if ((v = find_after(line, "#DEAD SCRIPT = "))) copy_world_name(t.dead_script, v);
    // The editor's own fields, written after the lines above so that older
    // files (which lack them) still read.
    if ((v = find_after(line, "#GROUP LINKS = "))) t.group_links = read_number(v);
    if ((v = find_after(line, "#FAMILY LINKS = "))) t.family_links = read_number(v);
    if ((v = find_after(line, "#FAMILY ID = "))) t.family_id = read_number(v);
    if ((v = find_after(line, "#ENERGY = "))) t.energy = read_number(v);
    if ((v = find_after(line, "#BOUNCE = "))) t.bounce = read_number(v);
    if ((v = find_after(line, "#ONE VULNERABILITY ROW = "))) t.one_vulnerability_row = (uint8_t)read_number(v);
    if ((v = find_after(line, "#PARAMETERS = "))) {
        // Parameters are added as their lines are read, so a count larger
        // than the file allocates nothing.
        clear_tile_parameters(tileset, tile);
        int count = read_number(v);
        *parameter_lines_left = count > 0 ? count : 0;
    }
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
    if (!set.image_name[0]) copy_world_name(set.image_name, "UNSET");

    char line[TILESET_LINE_SIZE];
    bool cut = false, warned = false;
    bool in_tile_data = false;
    int tile = -1;               // lines are ignored while it is outside the tiles
    int parameter_lines_left = 0;
    // A later "#TILE DATA" line starts the tiles afresh. Resetting every
    // record on each such line would let a short file of them take seconds:
    // the records are kept (never fewer than the most yet declared) and only
    // those read since the last such line are reset. The count declared
    // last is applied at the end.
    int declared = -1, kept = 0;
    std::vector<int> touched;
    while (read_text_line(&source, line, sizeof line, &cut)) {
        if (cut && !warned) {
            char message[TILESET_LINE_SIZE + 128];
            snprintf(message, sizeof message, "A line of 'tilesets/%s' is too long: its end was ignored.", file_name);
            show_error_message_of_kind("A line of 'tilesets/%s' is too long: its end was ignored.", message);
            warned = true;
        }
        cut_at_line_end(line);
        bool valid_tile = in_tile_data && tile >= 0 && tile < declared;
        if (parameter_lines_left > 0) {
            // A line that is not a parameter ends the parameters early, so a
            // miscounted tile cannot swallow the next tile or the end marker.
            const char *parameter = find_after(line, "#PARAMETER ");
            if (parameter) {
                parameter_lines_left--;
                if (valid_tile) read_parameter_line(parameter, tileset, tile);
                continue;
            }
            parameter_lines_left = 0;
        }
        const char *v;
        if ((v = find_after(line, "#TILESET IMAGE = "))) copy_world_name(set.image_name, v);
        if ((v = find_after(line, "#TILE DATA = "))) {
            int count = read_number(v);
            if (count < 0) count = 0;
            if (count > tileset_tile_limit) {
                char message[256];
                snprintf(message, sizeof message,
                         "Tileset 'tilesets/%s' asks for %d tiles: only the first %d are kept.", file_name, count,
                         tileset_tile_limit);
                show_error_message_of_kind("Tileset 'tilesets/%s' asks for %d tiles: only the first %d are kept.", message);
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
            in_tile_data = true;
            tile = -1;
        }
        if (in_tile_data) {
            if ((v = find_after(line, "#TILE NUMBER = "))) {
                tile = read_number(v);
                if (tile >= 0 && tile < declared) touched.push_back(tile);
            }
            if (tile >= 0 && tile < declared) read_tile_keys(line, tileset, tile, &parameter_lines_left);
            if (strstr(line, "#END OF TILE DATA")) {
                in_tile_data = false;
                tile = -1;
            }
        }
        if (strstr(line, "#END OF FILE")) break;
    }
    close_text(&source);
    if (declared >= 0 && declared != set.tile_count) set_tile_count(tileset, declared);
    take_name_from_file(file_name, tileset);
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

static void append_format(std::string *out, const char *format, ...) __attribute__((format(printf, 2, 3)));
static void append_format(std::string *out, const char *format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    *out += buffer;
}

std::string format_tileset_text(int tileset)
{
    const Tileset &set = tilesets[tileset];
    std::string out;
    append_format(&out, "#TILESET IMAGE = %s\n\n", set.image_name);
    int count = set.tiles ? set.tile_count : 0;
    append_format(&out, "#TILE DATA = %d\n\n", count);
    for (int n = 0; n < count; n++) {
        const Tile &t = set.tiles[n];
        append_format(&out, "\t#TILE NUMBER = %d\n", n);
        append_format(&out, "\t\t#TILE SHAPE = %d\n", t.shape);
        append_format(&out, "\t\t#SOLID SIDES = %d\n", t.solid_sides);
        out += t.vulnerable == 1 ? "\t\t#VULNERABLE = TRUE\n" : "\t\t#VULNERABLE = FALSE\n";
        append_format(&out, "\t\t#DEFAULT ENERGY = %d\n", t.default_energy);
        append_format(&out, "\t\t#NEXT OF KIN = %d\n", t.next_of_kin);
        for (int side = 0; side < 4; side++) {
            append_format(&out, "\t\t#VULNERABILITY (%s) = %d\n", SIDE_NAMES[side], t.vulnerability[side]);
            if (t.vulnerability[side] > 0) {
                // The damage types as letters, for a person reading the file.
                char letters[17];
                for (int k = 0; k < 16; k++) letters[k] = (t.vulnerability[side] >> k & 1) ? (char)('A' + k) : ' ';
                letters[16] = '\0';
                append_format(&out, "\\ %s\n", letters);
            }
        }
        append_format(&out, "\t\t#COLLISION MASK =  %i\n", t.collision_mask);
        append_format(&out, "\t\t#BOOLEAN PROPERTIES = %i\n", t.properties);
        append_format(&out, "\t\t#X CONVEY = %i\n", t.convey_x);
        append_format(&out, "\t\t#Y CONVEY = %i\n", t.convey_y);
        append_format(&out, "\t\t#X ACCELL = %i\n", t.accel_x);
        append_format(&out, "\t\t#Y ACCELL = %i\n", t.accel_y);
        append_format(&out, "\t\t#FRICTION = %i\n", t.friction);
        append_format(&out, "\t\t#PRIORITY = %i\n", t.priority);
        append_format(&out, "\t\t#DEAD SCRIPT = %s\n", t.dead_script);
        int parameters = t.parameters ? t.parameter_count : 0;
        append_format(&out, "\t\t#PARAMETERS = %i\n", parameters);
        for (int k = 0; k < parameters; k++)
            append_format(&out, "\t\t\t#PARAMETER %s=%s:%s\n", t.parameters[k].variable_name,
                          t.parameters[k].list_name, t.parameters[k].value_name);
        append_format(&out, "\t\t#GROUP LINKS = %d\n", t.group_links);
        append_format(&out, "\t\t#FAMILY LINKS = %d\n", t.family_links);
        append_format(&out, "\t\t#FAMILY ID = %d\n", t.family_id);
        append_format(&out, "\t\t#ENERGY = %d\n", t.energy);
        append_format(&out, "\t\t#BOUNCE = %d\n", t.bounce);
        append_format(&out, "\t\t#ONE VULNERABILITY ROW = %d\n", t.one_vulnerability_row);
        out += "\n";
    }
    out += "#END OF TILE DATA\n\n";
    out += "#END OF FILE\n";
    return out;
}

static std::string tileset_text_path(const char *name)
{
    return std::string("tilesets/") + name + ".TXT";
}

bool save_tileset_text(int tileset)
{
    std::string text = format_tileset_text(tileset);
    std::string relative = tileset_text_path(tilesets[tileset].name);
    if (save_file_replacing(make_project_path(relative.c_str()), text.data(), text.size())) return true;
    char message[256];
    snprintf(message, sizeof message, "Could not save Tileset! '%s' was kept as it was.", relative.c_str());
    show_error_message_of_kind("Could not save Tileset! '%s' was kept as it was.", message);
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
    std::vector<bool> saved((size_t)tileset_count, false);
    for (int t = 0; t < tileset_count; t++) saved[(size_t)t] = save_tileset_text(t);
    // A renamed tileset's old file goes only once its new file is in place,
    // and never when another tileset now bears the old name (the file under
    // it is that tileset's; names differing only in case are one file here).
    for (int t = 0; t < tileset_count; t++) {
        const Tileset &set = tilesets[t];
        if (!saved[(size_t)t] || set.changed != 1 || strcmp(set.load_name, "UNSET") == 0 || !set.load_name[0])
            continue;
        if (is_name_of_a_tileset(set.load_name)) continue;
        remove_file(make_project_path(tileset_text_path(set.load_name).c_str()));
    }
    save_tilesets_dat();
}
