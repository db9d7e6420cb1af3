// The cell planes of a tilemap text file: comma-separated numbers in plane
// order, each plane beginning on the line after its key.
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    bool missed;     // a cell took the file's end or a token that is no number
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
    reader->missed = false;
}

static bool is_plane_separator(int c) { return c == ',' || c == '\r' || c == '\t' || c == '\n'; }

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
        while ((c = getc(reader->file)) != EOF && c != '\n') {}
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
                    while ((c = getc(reader->file)) != EOF && !is_plane_separator(c)) {}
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
    while ((c = getc(reader->file)) != EOF && c != '\n') {}
    reader->line_open = false;
}

// A token is a number when the number reader finds one at its start, as
// it always does in what the program writes; a key the plane ran into, or
// bytes that are no text, are not.
static int read_plane_int(PlaneReader *reader)
{
    char *token = next_plane_token(reader);
    if (!token) {
        reader->missed = true;
        return 0;
    }
    bool found;
    int value = read_text_number_found(token, &found);
    if (!found) reader->missed = true;
    return value;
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
    if (end == token) reader->missed = true;
    return (float)value;
}

// whole of the plane's units (cells, or layers) were read before the first
// that took a missing value.
static void note_short_plane(TilemapDamage *damage, const char *plane, size_t whole, size_t units, const char *unit)
{
    if (whole < units) note_tilemap_damage(damage, "its %s plane ends after %zu of %zu %s", plane, whole, units, unit);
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
template <typename T> static size_t read_int_run(PlaneReader *reader, T *values, size_t count)
{
    size_t whole = count;
    for (size_t n = 0; n < count; n++) {
        values[n] = (T)read_plane_int(reader);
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

void read_tilemap_planes(const char *line, FILE *file, Tilemap &map, TilemapPlaneSizes *sizes, TilemapDamage *damage)
{
    // Each plane begins on the line after its key. A plane's first missing
    // value marks the unit (cell or layer) it ends in: the damage names the
    // units before it.
    PlaneReader planes;
    start_plane(&planes, file);
    int64_t cells = count_tilemap_cells(map);
    bool sized = cells >= 0;
    if (map.vertex_mode == VERTEX_MODE_SINGLE_MAP_VALUE && strstr(line, LAYER_COLOUR_PLANE_KEY) && sized) {
        size_t floats = (size_t)count_vertex_colour_floats(map, VERTEX_MODE_SINGLE_MAP_VALUE);
        if (resize_float_plane(&map.layer_colours, &sizes->layer_colours, floats, 1.0f)) {
            size_t whole = read_float_run(&planes, map.layer_colours, floats);
            note_short_plane(damage, "layer colour", whole / 3, floats / 3, "layers");
        }
    }
    size_t k = sized ? (size_t)cells : 0;
    if (strstr(line, TILE_PLANE_KEY) && sized && resize_int16_plane(&map.tiles, &sizes->tiles, k))
        note_short_plane(damage, "tile", read_int_run(&planes, map.tiles, k), k, "cells");
    if (strstr(line, GROUP_PLANE_KEY) && sized && resize_byte_plane(&map.block_groups, &sizes->block_groups, k))
        note_short_plane(damage, "block group", read_int_run(&planes, map.block_groups, k), k, "cells");
    if (strstr(line, HELPER_TAG_PLANE_KEY) && sized && resize_byte_plane(&map.helper_tags, &sizes->helper_tags, k) &&
        resize_byte_plane((uint8_t **)&map.helper_dx, &sizes->helper_dx, k) &&
        resize_byte_plane((uint8_t **)&map.helper_dy, &sizes->helper_dy, k)) {
        size_t whole = k;
        for (size_t n = 0; n < k; n++) {
            map.helper_tags[n] = (uint8_t)read_plane_int(&planes);
            map.helper_dx[n] = (int8_t)read_plane_int(&planes);
            map.helper_dy[n] = (int8_t)read_plane_int(&planes);
            if (planes.missed && whole == k) whole = n;
        }
        note_short_plane(damage, "helper tag", whole, k, "cells");
        planes.missed = false;
    }
    if (map.vertex_mode == VERTEX_MODE_SIMPLE_TILE_VALUES && strstr(line, TILE_COLOUR_PLANE_KEY) && sized &&
        resize_float_plane(&map.tile_colours, &sizes->tile_colours, 3 * k, 1.0f))
        note_short_plane(damage, "vertex colour", read_float_run(&planes, map.tile_colours, 3 * k) / 3, k, "cells");
    if (map.vertex_mode == VERTEX_MODE_COMPLEX_TILE_VALUES && strstr(line, CORNER_COLOUR_PLANE_KEY) && sized &&
        resize_float_plane(&map.corner_colours, &sizes->corner_colours, 12 * k, 1.0f))
        note_short_plane(damage, "detailed vertex colour", read_float_run(&planes, map.corner_colours, 12 * k) / 12, k,
                         "cells");
    finish_plane(&planes);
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
