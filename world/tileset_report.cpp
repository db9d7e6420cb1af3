/*
 * Looks up the names stored in the tilesets in the word lists, writes the numbers found back into
 * the shared tilesets records and reports the names that match nothing. A full run goes from the
 * tileset array to one tileset, its image and then its tiles, and a failure at a lower level makes
 * the verdicts above it false. The numbers are stored in quiet runs too, so a check also updates
 * the data. The renames replace stored text and leave the numbers as the last check set them.
 */
#include "world/tileset_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/word_lists.h"
#include "world/report.h"
#include "world/tilesets.h"

// The attribute needs this separate declaration because GCC rejects it on a function definition.
// It makes the compiler check the arguments from the third on against the format.
static void report(bool verbose, const char *format, ...) __attribute__((format(printf, 2, 3)));

static void report(bool verbose, const char *format, ...)
{
    if (!verbose) return;
    // vsnprintf cuts a longer line to fit, so a long name cannot run past the buffer.
    char line[REPORT_LINE_SIZE];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    add_report_line(line);
}

// A name of the tileset (of its tile, and of that tile's parameter, where
// given) that names nothing; the record is named only then.
static void note_tileset_name(const Tileset &set, int tile, int parameter, const char *what, const char *name,
                              const char *list, bool list_missing)
{
    // Built from the inside out, -1 leaving a part out: tile 5, parameter 2 of CAVE becomes "tile
    // 5 of tileset 'CAVE', parameter 2".
    std::string record = "tileset '" + std::string(set.name) + "'";
    if (tile >= 0) record = "tile " + std::to_string(tile) + " of " + record;
    if (parameter >= 0) record += ", parameter " + std::to_string(parameter);
    // The file is named from load_name, because rename_tileset changes only name.
    note_unresolved_name(name_world_file("TILESETS", set.load_name), record, what, name, list, list_missing);
}

// Neither index is range-checked here, so the caller must pass an existing tileset and tile.
bool check_tile_references(int tileset, int tile, bool verbose)
{
    Tileset &set = tilesets[tileset];
    Tile &t = set.tiles[tile];
    bool passed = true;
    // Only the report's own pass tells the names; the editor's checks of
    // one tile do not.
    t.dead_script_index = get_parameter_value("SCRIPTS", t.dead_script);
    // -1 with the text "UNSET" means no script and passes; any other name that gives -1 is stored
    // as -2 and fails the tile.
    if (t.dead_script_index == -1 && strcmp(t.dead_script, "UNSET") != 0) {
        report(verbose, "   TILE %i CANNOT FIND SCRIPT '%s'.\n", tile, t.dead_script);
        if (verbose) note_tileset_name(set, tile, -1, "dead script", t.dead_script, "SCRIPTS", false);
        t.dead_script_index = -2;
        passed = false;
    }
    // The count is trusted only while the array exists.
    int count = t.parameters ? t.parameter_count : 0;
    for (int k = 0; k < count; k++) {
        Parameter &p = t.parameters[k];
        // 1 means the word was found and -3 that the list itself is missing; any other result is
        // reported as a word missing from its list.
        int variable = check_parameter_value("VARIABLE", p.variable_name);
        if (variable == 1) {
            p.variable = get_parameter_value("VARIABLE", p.variable_name);
        } else {
            if (variable == -3)
                report(verbose, "   TILESET '%s' TILE #%d PARAMETER %d = '%s' CANNOT FIND VARIABLE LIST.\n", set.name,
                       tile, k, p.variable_name);
            else
                report(verbose,
                       "   TILESET '%s' TILE #%d PARAMETER VARIABLE %d = '%s' CANNOT FIND THAT IN VARIABLE LIST.\n",
                       set.name, tile, k, p.variable_name);
            if (verbose) note_tileset_name(set, tile, k, "variable", p.variable_name, "VARIABLE", variable == -3);
            p.variable = -1;
            passed = false;
        }
        // Checked even when the variable failed, so one parameter can add two lines to the report.
        int value = check_parameter_value(p.list_name, p.value_name);
        if (value == 1) {
            p.value = get_parameter_value(p.list_name, p.value_name);
        } else {
            if (value == -3)
                report(verbose, "   TILESET '%s' TILE #%d PARAMETER %d = '%s' CANNOT FIND WORD LIST '%s'.\n", set.name,
                       tile, k, p.variable_name, p.list_name);
            else
                report(verbose, "   TILESET '%s' TILE #%d PARAMETER %d = '%s' CANNOT FIND '%s' IN WORD LIST '%s'.\n",
                       set.name, tile, k, p.variable_name, p.value_name, p.list_name);
            // A row the editor left unfilled names no list.
            if (verbose && strcmp(p.variable_name, "UNSET") != 0)
                note_tileset_name(set, tile, k, "value", p.value_name, p.list_name, value == -3);
            // An unfilled row is spared only the note above; it still fails the tile.
            p.value = -1;
            passed = false;
        }
    }
    return passed;
}

bool report_tileset(int tileset, bool verbose)
{
    Tileset &set = tilesets[tileset];
    bool passed = true;
    report(verbose, "TILESET '%s' REPORT:\n", set.name);
    // A deleted tileset fails the verbose report but passes a quiet check, and its image and tiles
    // are not looked at in either case.
    if (set.deleted) {
        report(verbose, "    MISSING PRESUMED DELETED!\n");
        return !verbose;
    }
    if (set.file_refused) {
        // Nothing of it was read: it is no tileset to call peachy.
        set.image_sprite = -1;
        report(verbose, "    COULD NOT BE READ: %s!\n", describe_refused_file("TILESETS", set.load_name).c_str());
        return false;
    }
    set.image_sprite = get_parameter_value("SPRITES", set.image_name);
    if (set.image_sprite != -1) {
        set.tile_size = get_sprite_tile_size(set.image_sprite);
    } else if (strcmp(set.image_name, "UNSET") != 0) {
        report(verbose, "    CANNOT FIND SPRITE '%s'.\n", set.image_name);
        if (verbose) note_tileset_name(set, -1, -1, "image", set.image_name, "SPRITES", false);
        // -2 keeps a name that was not found apart from -1, no image chosen. tile_size keeps its
        // earlier value here.
        set.image_sprite = -2;
        passed = false;
    } else {
        // A missing image choice is no failure: passed stays true, so the peachy line can still
        // follow.
        report(verbose, "    STILL NEEDS SPRITE ASSIGNED!\n");
    }
    int count = set.tiles ? set.tile_count : 0;
    // The loop goes on after a failure, so the remaining tiles still get their numbers resolved.
    for (int tile = 0; tile < count; tile++)
        if (!check_tile_references(tileset, tile, verbose)) passed = false;
    if (passed) report(verbose, "    EVERYTHING IS PEACHY!\n");
    return passed;
}

bool report_all_tilesets()
{
    bool passed = true;
    for (int t = 0; t < tileset_count; t++)
        if (!report_tileset(t, true)) passed = false;
    // An empty list passes as well, with its own closing line.
    if (passed) add_report_line(tileset_count == 0 ? "NO TILESETS TO PROCESS...\n" : "ALL TILESETS PEACHY!\n");
    return passed;
}

// load_name keeps the old name, which still tells the file the tileset came from. old_name must
// not point into a record's own name, since the first copy would change what later records are
// compared with.
void rename_tileset(const char *old_name, const char *new_name)
{
    for (int t = 0; t < tileset_count; t++)
        if (strcmp(tilesets[t].name, old_name) == 0) copy_world_name(tilesets[t].name, new_name);
}

// Only the text changes; dead_script_index is left alone.
void rename_tile_dead_script(const char *old_name, const char *new_name)
{
    for (int s = 0; s < tileset_count; s++)
        for (int t = 0; tilesets[s].tiles && t < tilesets[s].tile_count; t++)
            if (strcmp(tilesets[s].tiles[t].dead_script, old_name) == 0)
                copy_world_name(tilesets[s].tiles[t].dead_script, new_name);
}

void rename_tileset_image(const char *old_name, const char *new_name)
{
    for (int t = 0; t < tileset_count; t++)
        if (strcmp(tilesets[t].image_name, old_name) == 0) copy_world_name(tilesets[t].image_name, new_name);
}

void rename_tile_parameter_value(const char *list_name, const char *old_word, const char *new_word)
{
    for (int s = 0; s < tileset_count; s++)
        for (int t = 0; tilesets[s].tiles && t < tilesets[s].tile_count; t++) {
            Tile &tile = tilesets[s].tiles[t];
            for (int k = 0; tile.parameters && k < tile.parameter_count; k++) {
                Parameter &p = tile.parameters[k];
                // The list must match too, because the same word can stand in two lists: renaming
                // DOOR in SCRIPTS must not touch a DOOR taken from SPRITES.
                if (strcmp(p.list_name, list_name) == 0 && strcmp(p.value_name, old_word) == 0)
                    copy_world_name(p.value_name, new_word);
            }
        }
}
