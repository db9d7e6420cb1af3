// The cell planes of a tilemap text file: comma-separated numbers in plane
// order, each plane beginning on the line after its key.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/files.h"
#include "core/text_helpers.h"
#include "world/text_fields.h"
#include "world/tilemap_text.h"

// The planes' keys; each plane's values begin on the line after its key.
#define TILE_PLANE_KEY "#MAP TILE DATA"
#define GROUP_PLANE_KEY "#MAP GROUP DATA"
#define HELPER_TAG_PLANE_KEY "#MAP HELPER TAG DATA"
#define LAYER_COLOUR_PLANE_KEY "#MAP DEFAULT VERTEX COLOUR"
#define TILE_COLOUR_PLANE_KEY "#MAP VERTEX DATA"
#define CORNER_COLOUR_PLANE_KEY "#MAP DETAILED VERTEX DATA"

// --- the number planes ------------------------------------------------------

// No number needs more characters than this; a longer token keeps its
// first ones, wherever it lies in the line.
#define PLANE_TOKEN_SIZE 64
// More than a message shows of a line's start, so that it shows that the
// line goes on.
#define PLANE_LINE_START_SIZE 48

// Tokens separated by commas, carriage returns, tabs or line feeds, a further
// line read only when the current one is used up (as the comma-separated
// reader does), but knowing where the file ends so that a short plane stops
// there instead of reading nothing a million times. A line is read whole
// however long it is: a value that the buffer's end would cut in two is
// carried over and read on, so no cell takes half a number and no later
// cell shifts.
struct PlaneReader {
    TextSource *source;
    char line[CSV_LINE_SIZE];
    char *at;
    bool ended;
    bool line_open;     // the current line goes on past what the buffer holds
    bool missed;        // a cell took the file's end or a token that is no number
    bool token_cut;     // the last token was longer than any number, and cut
    const char *plane;  // the plane being read, as the damage names it
    TextDamage *damage;
    int key_line;          // the line of the planes' key
    const char *key_text;  // that line
    // The start of the line being read, as a message shows it: the buffer
    // holds only a part of a long line, and its tokens are cut in place.
    char line_start[PLANE_LINE_START_SIZE];
};

static void start_plane(PlaneReader *reader, TextSource *source, TextDamage *damage, const char *key_text)
{
    reader->key_line = damage->lines_read;
    reader->key_text = key_text;
    reader->source = source;
    reader->line_start[0] = '\0';
    reader->line[0] = '\0';
    reader->at = nullptr;
    reader->ended = false;
    reader->line_open = false;
    reader->missed = false;
    reader->token_cut = false;
    reader->plane = "";
    reader->damage = damage;
}

static bool is_plane_separator(int c) { return c == ',' || c == '\r' || c == '\t' || c == '\n'; }

// Reads on into the buffer from offset; false at the end of the file.
static bool fill_plane_line(PlaneReader *reader, size_t offset)
{
    bool ended;
    bool new_line = !reader->line_open;
    char *text = reader->line + offset;
    int length = read_noted_line_part(reader->source, text, (int)(sizeof reader->line - offset), reader->damage,
                                      new_line, &ended);
    if (length < 0) {
        reader->line[offset] = '\0';
        reader->line_open = false;
        return false;
    }
    if (new_line) {
        const char *start = text + strspn(text, " \t");
        size_t kept = strnlen(start, sizeof reader->line_start - 1);
        memcpy(reader->line_start, start, kept);
        reader->line_start[kept] = '\0';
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
                    reader->token_cut = strlen(token) > PLANE_TOKEN_SIZE;
                    if (reader->token_cut) token[PLANE_TOKEN_SIZE] = '\0';
                    return token;
                }
                // The buffer ends inside the token: it moves to the front
                // and the line is read on behind it.
                size_t kept = strlen(token);
                if (kept >= PLANE_TOKEN_SIZE) {
                    memmove(reader->line, token, PLANE_TOKEN_SIZE);
                    reader->line[PLANE_TOKEN_SIZE] = '\0';
                    int c;
                    while ((c = read_source_char(reader->source)) != EOF && !is_plane_separator(c)) {}
                    reader->line_open = c != EOF && c != '\n';
                    reader->at = reader->line + PLANE_TOKEN_SIZE;
                    reader->token_cut = true;
                    return reader->line;
                }
                memmove(reader->line, token, kept + 1);
                reader->at = reader->line;
                if (!fill_plane_line(reader, kept)) {
                    reader->at = reader->line + kept;
                    reader->token_cut = false;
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

// The values the planes left on their last line, past their last cell,
// counted and passed over however long the line is, so that the next line
// read is a line of its own. A token of only blanks is no value there.
static size_t count_values_left(PlaneReader *reader, std::string *first)
{
    size_t left = 0;
    bool text = false;  // the token passed over holds more than blanks
    while (!reader->ended && reader->at) {
        for (const char *c = reader->at; *c; c++) {
            if (is_plane_separator((unsigned char)*c)) {
                left += text;
                text = false;
            } else if (*c != ' ' && !text) {
                text = true;
                if (!left && first->empty()) first->assign(c, strcspn(c, "\r\n"));
            }
        }
        if (!reader->line_open || !fill_plane_line(reader, 0)) break;
        reader->at = reader->line;
    }
    reader->at = nullptr;
    return left + text;
}

static bool ends_token(const char *end)
{
    while (*end == ' ') end++;
    return *end == '\0';
}

// A token that no number starts: the plane ran into a key (its plane is
// short, named at its key), or a value the plane cannot hold, named at its
// own line.
static bool is_key_token(const char *token)
{
    while (*token == ' ') token++;
    return *token == '#';
}

// A bad value, named at the line that holds it. What the plane reads past
// its end (the file's end, or a key) is not the plane's: it is not judged
// as its values. Once a fault is noted, a plane of junk makes no text for
// each of its cells.
static void __attribute__((noinline, cold)) note_plane_value(PlaneReader *reader, const char *token, const char *values)
{
    if (!reader->missed && !has_text_damage(*reader->damage))
        note_bad_value(reader->damage, reader->line_start, reader->plane, show_damaged_value(token).c_str(), values);
}

// A token is a number when the number reader finds one at its start, as
// it always does in what the program writes; a key the plane ran into is
// not. Any other token, and a number that does not read whole or that the
// plane's values cannot hold, is damage: it reads as it always has, bent
// to the plane's element.
static int read_plane_int(PlaneReader *reader, long min, long max, const char *values)
{
    char *token = next_plane_token(reader);
    if (!token) {
        reader->missed = true;
        return 0;
    }
    const char *end;
    long long number = parse_decimal(token, &end);
    if (end == token) {
        if (is_key_token(token)) reader->missed = true;
        else note_plane_value(reader, token, values);
        return 0;
    }
    if (number < min || number > max || !ends_token(end) || reader->token_cut) note_plane_value(reader, token, values);
    return number > INT32_MAX ? INT32_MAX : number < INT32_MIN ? INT32_MIN : (int)number;
}

static float read_plane_float(PlaneReader *reader, float missing)
{
    char *token = next_plane_token(reader);
    if (!token) {
        reader->missed = true;
        return missing;
    }
    char *end;
    double value = strtod(token, &end);
    if (end == token) {
        if (is_key_token(token)) reader->missed = true;
        else note_plane_value(reader, token, "a finite number");
        return (float)value;
    }
    if (!std::isfinite((float)value) || !ends_token(end) || reader->token_cut)
        note_plane_value(reader, token, "a finite number");
    return (float)value;
}

// whole of the plane's units (cells, or layers) were read before the first
// that took a missing value; named at the planes' key.
static void check_plane_end(PlaneReader *reader, const char *plane, size_t whole, size_t units, const char *unit)
{
    if (whole < units) note_short_plane(reader->damage, reader->key_line, reader->key_text, plane, whole, units, unit);
}

const char *find_tilemap_plane_key(const char *upper_line)
{
    static const char *const PLANE_KEYS[] = {TILE_PLANE_KEY,         GROUP_PLANE_KEY,       HELPER_TAG_PLANE_KEY,
                                             LAYER_COLOUR_PLANE_KEY, TILE_COLOUR_PLANE_KEY, CORNER_COLOUR_PLANE_KEY};
    for (const char *key : PLANE_KEYS)
        if (strstr(upper_line, key)) return key;
    return nullptr;
}

// A run of a plane's values read into the array; the count of those read
// before the first missing one (all of them when none is missing).
template <typename T>
static size_t read_int_run(PlaneReader *reader, T *values, size_t count, long min, long max, const char *range)
{
    size_t whole = count;
    for (size_t n = 0; n < count; n++) {
        values[n] = (T)read_plane_int(reader, min, max, range);
        if (reader->missed && whole == count) whole = n;
    }
    reader->missed = false;
    return whole;
}

static size_t read_float_run(PlaneReader *reader, float *values, size_t count)
{
    size_t whole = count;
    for (size_t n = 0; n < count; n++) {
        values[n] = read_plane_float(reader, 1.0f);
        if (reader->missed && whole == count) whole = n;
    }
    reader->missed = false;
    return whole;
}

#define TILE_VALUES "a number from -32768 to 32767"
#define BYTE_VALUES "a number from -128 to 255"
#define OFFSET_VALUES "a number from -128 to 127"

// A colour plane's key in another vertex mode than the map's: its plane is
// not read, and its values are left to the lines after it.
static void check_colour_plane_mode(const char *line, const Tilemap &map, TextDamage *damage)
{
    static const char *const MODE_NAMES[4] = {"", "the vertex mode '#VERTEX_MODE_SINGLE_MAP_VALUE'",
                                              "the vertex mode '#VERTEX_MODE_SIMPLE_TILE_VALUES'",
                                              "the vertex mode '#VERTEX_MODE_COMPLEX_TILE_VALUES'"};
    const char *const keys[4] = {nullptr, LAYER_COLOUR_PLANE_KEY, TILE_COLOUR_PLANE_KEY, CORNER_COLOUR_PLANE_KEY};
    for (int mode = 1; mode < 4; mode++)
        if (map.vertex_mode != mode && strstr(line, keys[mode]))
            note_foreign_key(damage, damage->lines_read, line, TILEMAP_MAIN_PART, keys[mode], MODE_NAMES[mode]);
}

// What a plane holds, and the plane the lines after it may go on with
// when it was given all its values.
struct PlaneShape {
    const char *plane;  // as the damage names it: "tile"
    size_t units;       // its cells, or layers
    size_t per_unit;    // values a unit
    const char *unit;   // "cells"
};

static void open_plane(TilemapReading *reading, PlaneReader *planes, const PlaneShape &shape, size_t whole)
{
    OpenPlane *open = &reading->open_plane;
    open->plane = whole < shape.units ? nullptr : shape.plane;
    open->units = shape.units;
    open->per_unit = shape.per_unit;
    open->unit = shape.unit;
    open->values = shape.units * shape.per_unit;
    open->line = 0;
    open->text.clear();
    check_plane_end(planes, shape.plane, whole, shape.units, shape.unit);
}

// The number planes of the line's keys, in file order.
static void read_number_planes(const char *line, TilemapReading *reading, PlaneReader *planes, Tilemap &map,
                               TilemapPlaneSizes *sizes, size_t k)
{
    if (strstr(line, TILE_PLANE_KEY) && resize_int16_plane(&map.tiles, &sizes->tiles, k)) {
        planes->plane = "tile plane";
        open_plane(reading, planes, {"tile", k, 1, "cells"},
                   read_int_run(planes, map.tiles, k, -32768, 32767, TILE_VALUES));
    }
    if (strstr(line, GROUP_PLANE_KEY) && resize_byte_plane(&map.block_groups, &sizes->block_groups, k)) {
        planes->plane = "block group plane";
        open_plane(reading, planes, {"block group", k, 1, "cells"},
                   read_int_run(planes, map.block_groups, k, -128, 255, BYTE_VALUES));
    }
    if (strstr(line, HELPER_TAG_PLANE_KEY) && resize_byte_plane(&map.helper_tags, &sizes->helper_tags, k) &&
        resize_byte_plane((uint8_t **)&map.helper_dx, &sizes->helper_dx, k) &&
        resize_byte_plane((uint8_t **)&map.helper_dy, &sizes->helper_dy, k)) {
        planes->plane = "helper tag plane";
        size_t whole = k;
        for (size_t n = 0; n < k; n++) {
            map.helper_tags[n] = (uint8_t)read_plane_int(planes, -128, 255, BYTE_VALUES);
            map.helper_dx[n] = (int8_t)read_plane_int(planes, -128, 127, OFFSET_VALUES);
            map.helper_dy[n] = (int8_t)read_plane_int(planes, -128, 127, OFFSET_VALUES);
            if (planes->missed && whole == k) whole = n;
        }
        planes->missed = false;
        open_plane(reading, planes, {"helper tag", k, 3, "cells"}, whole);
    }
}

// The layer colour plane, read before the number planes when the map's
// vertex mode has it and the line holds its key; true when it does.
static bool read_layer_colour_plane(const char *line, TilemapReading *reading, PlaneReader *planes, Tilemap &map,
                                    TilemapPlaneSizes *sizes)
{
    if (map.vertex_mode != VERTEX_MODE_SINGLE_MAP_VALUE || !strstr(line, LAYER_COLOUR_PLANE_KEY)) return false;
    size_t floats = (size_t)count_vertex_colour_floats(map, VERTEX_MODE_SINGLE_MAP_VALUE);
    if (!resize_float_plane(&map.layer_colours, &sizes->layer_colours, floats, 1.0f)) return true;
    planes->plane = "layer colour plane";
    open_plane(reading, planes, {"layer colour", floats / 3, 3, "layers"},
               read_float_run(planes, map.layer_colours, floats) / 3);
    return true;
}

// The cell colour plane of the map's vertex mode, read after the number
// planes, when the line holds its key; true when it does.
static bool read_cell_colour_plane(const char *line, TilemapReading *reading, PlaneReader *planes, Tilemap &map,
                                   TilemapPlaneSizes *sizes, size_t k)
{
    if (map.vertex_mode == VERTEX_MODE_SIMPLE_TILE_VALUES && strstr(line, TILE_COLOUR_PLANE_KEY)) {
        if (!resize_float_plane(&map.tile_colours, &sizes->tile_colours, 3 * k, 1.0f)) return true;
        planes->plane = "vertex colour plane";
        open_plane(reading, planes, {"vertex colour", k, 3, "cells"},
                   read_float_run(planes, map.tile_colours, 3 * k) / 3);
        return true;
    }
    if (map.vertex_mode == VERTEX_MODE_COMPLEX_TILE_VALUES && strstr(line, CORNER_COLOUR_PLANE_KEY)) {
        if (!resize_float_plane(&map.corner_colours, &sizes->corner_colours, 12 * k, 1.0f)) return true;
        planes->plane = "detailed vertex colour plane";
        open_plane(reading, planes, {"detailed vertex colour", k, 12, "cells"},
                   read_float_run(planes, map.corner_colours, 12 * k) / 12);
        return true;
    }
    return false;
}

bool read_tilemap_planes(const char *line, TilemapReading *reading, Tilemap &map, TilemapPlaneSizes *sizes)
{
    if (!strstr(line, "#MAP ")) return false;
    bool keyed = false;
    if (strstr(line, LAYER_COLOUR_PLANE_KEY) || strstr(line, TILE_COLOUR_PLANE_KEY) ||
        strstr(line, CORNER_COLOUR_PLANE_KEY)) {
        keyed = true;
        check_colour_plane_mode(line, map, &reading->damage);
    }
    if (strstr(line, TILE_PLANE_KEY) || strstr(line, GROUP_PLANE_KEY) || strstr(line, HELPER_TAG_PLANE_KEY))
        keyed = true;
    if (!keyed) return false;
    reading->plane_read = true;
    int64_t cells = count_tilemap_cells(map);
    if (cells < 0) return true;
    // Each plane begins on the line after its key. A plane's first missing
    // value marks the unit (cell or layer) it ends in: the damage names the
    // units before it.
    PlaneReader planes;
    start_plane(&planes, reading->source, &reading->damage, line);
    reading->open_plane.plane = nullptr;
    // In the order of the keys' reading: the layer colours, the number
    // planes, then the cell colours.
    if (read_layer_colour_plane(line, reading, &planes, map, sizes)) reading->colour_plane_read = true;
    read_number_planes(line, reading, &planes, map, sizes, (size_t)cells);
    if (read_cell_colour_plane(line, reading, &planes, map, sizes, (size_t)cells)) reading->colour_plane_read = true;
    OpenPlane *open = &reading->open_plane;
    size_t left = count_values_left(&planes, &open->text);
    if (open->plane && left) {
        open->values += left;
        open->line = reading->damage.lines_read;
    }
    return true;
}

// A value as the planes write it: a decimal number, perhaps with a fraction
// and an exponent, between blanks.
static bool is_plane_number(const char *at, const char **end)
{
    at = skip_decimal_fraction(at);
    if (!at) return false;
    while (*at == ' ') at++;
    *end = at;
    return *at == '\0' || is_plane_separator((unsigned char)*at);
}

bool continue_tilemap_plane(TilemapReading *reading, const char *line)
{
    OpenPlane *open = &reading->open_plane;
    if (!open->plane) return false;
    size_t values = 0;
    for (const char *at = line; *at;) {
        if (is_plane_separator((unsigned char)*at)) {
            at++;
            continue;
        }
        const char *end;
        if (!is_plane_number(at, &end)) {
            // Blanks alone between separators hold no value.
            while (*at == ' ') at++;
            if (*at == '\0' || is_plane_separator((unsigned char)*at)) continue;
            close_tilemap_plane(reading);
            return false;
        }
        values++;
        at = end;
    }
    if (values == 0 && is_blank_text_line(line)) {
        close_tilemap_plane(reading);
        return false;
    }
    if (values && !open->line) {
        open->line = reading->damage.lines_read;
        open->text = line;
    }
    open->values += values;
    return true;
}

void close_tilemap_plane(TilemapReading *reading)
{
    OpenPlane *open = &reading->open_plane;
    if (open->plane && open->values > open->units * open->per_unit)
        note_long_plane(&reading->damage, open->line, open->text.c_str(), open->plane, open->values, open->units,
                        open->per_unit, open->unit);
    open->plane = nullptr;
}

void write_tilemap_planes(FILE *file, const Tilemap &map, int mode)
{
    int64_t cells = count_tilemap_cells(map);
    if (cells < 0 || !map.tiles) cells = 0;
    reset_csv_writer();
    fprintf(file, "%s\n", TILE_PLANE_KEY);
    for (int64_t n = 0; n < cells; n++) write_csv_int(file, map.tiles[n], 0);
    end_csv_line(file);
    fprintf(file, "\n");
    fprintf(file, "%s\n", GROUP_PLANE_KEY);
    for (int64_t n = 0; n < cells; n++) write_csv_int(file, map.block_groups ? (int8_t)map.block_groups[n] : 0, 0);
    end_csv_line(file);
    fprintf(file, "\n");
    fprintf(file, "%s\n", HELPER_TAG_PLANE_KEY);
    for (int64_t n = 0; n < cells; n++) {
        write_csv_int(file, map.helper_tags ? (int8_t)map.helper_tags[n] : 0, 0);
        write_csv_int(file, map.helper_dx ? map.helper_dx[n] : 0, 0);
        write_csv_int(file, map.helper_dy ? map.helper_dy[n] : 0, 0);
    }
    end_csv_line(file);
    fprintf(file, "\n");
    if (mode == VERTEX_MODE_SINGLE_MAP_VALUE) {
        fprintf(file, "%s\n", LAYER_COLOUR_PLANE_KEY);
        for (int layer = 0; layer < map.layers; layer++) {
            for (int k = 0; k < 3; k++)
                write_csv_float(file, map.layer_colours ? map.layer_colours[3 * layer + k] : 1.0f, 0);
            end_csv_line(file);
        }
        fprintf(file, "\n");
    }
    if (mode == VERTEX_MODE_SIMPLE_TILE_VALUES) {
        fprintf(file, "%s\n", TILE_COLOUR_PLANE_KEY);
        for (int64_t n = 0; n < 3 * cells; n++) write_csv_float(file, map.tile_colours ? map.tile_colours[n] : 1.0f, 0);
        end_csv_line(file);
        fprintf(file, "\n");
    }
    if (mode == VERTEX_MODE_COMPLEX_TILE_VALUES) {
        fprintf(file, "%s\n", CORNER_COLOUR_PLANE_KEY);
        for (int64_t n = 0; n < 12 * cells; n++)
            write_csv_float(file, map.corner_colours ? map.corner_colours[n] : 1.0f, 0);
        end_csv_line(file);
        fprintf(file, "\n");
    }
}
