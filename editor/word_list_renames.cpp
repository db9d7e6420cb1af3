/*
 * Helpers for quoted text and number lists, and the two halves of a rename: one changes the entry
 * and the resource of that name, the other the references to it. Neither half calls the other.
 */
#include "editor/word_list_renames.h"

#include <cstdio>
#include <cstring>

#include "core/word_lists.h"
#include "world/paths.h"
#include "world/tilemap_report.h"
#include "world/tileset_report.h"

// Works in place: for a "tree" 5 the text becomes a "tree and the result points at tree.
char *text_between_quotes(char *text)
{
    if (!text) return nullptr;
    char *first = strchr(text, '"');
    size_t length = strlen(text);
    if (length >= 2) {
        size_t cut = length - 1;
        while (cut > 1 && text[cut] != '"') cut--;
        text[cut] = '\0';
    }
    return first ? first + 1 : nullptr;
}

unsigned char append_comma_number(char *text, int value, int capacity)
{
    if (!text || capacity <= 0) return 0;
    char number[16];
    snprintf(number, sizeof number, "%d", value);
    size_t length = strlen(text);
    size_t comma = length > 0 ? 1 : 0;
    // Tested before anything is appended, so a refusal leaves the text whole. Adding 7 to "12"
    // needs 2 + 1 + 1 + 1 = 5 bytes.
    if (length + comma + strlen(number) + 1 > (size_t)capacity) return 0;
    if (comma) strcat(text, ",");
    strcat(text, number);
    return 1;
}

void rename_resource_entry(const char *list_name, const char *old_name, const char *new_name)
{
    if (strcmp(old_name, new_name) == 0) return;
    rename_parameter_entry(list_name, old_name, new_name);
    if (strcmp(list_name, "PATHS") == 0) rename_path(old_name, new_name);
    else if (strcmp(list_name, "TILEMAPS") == 0) rename_tilemap(old_name, new_name);
    else if (strcmp(list_name, "TILESETS") == 0) rename_tileset(old_name, new_name);
}

// The last two calls run for every list, since parameter values can name entries of any of them.
void propagate_entry_rename(const char *list_name, const char *old_name, const char *new_name)
{
    if (strcmp(list_name, "SPRITES") == 0) rename_tileset_image(old_name, new_name);
    if (strcmp(list_name, "TILESETS") == 0) rename_default_tilesets(old_name, new_name);
    if (strcmp(list_name, "SCRIPTS") == 0) {
        rename_spawn_point_scripts(old_name, new_name);
        rename_tile_dead_script(old_name, new_name);
    }
    rename_spawn_point_parameter_values(list_name, old_name, new_name);
    rename_tile_parameter_value(list_name, old_name, new_name);
}
