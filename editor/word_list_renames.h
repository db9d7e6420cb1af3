// Renaming a word-list entry and carrying the new name into every record
// that refers to it by name: the maps, the tilesets and the paths.
#pragma once

// A pointer just behind the first double quote (nullptr when there is
// none); the text is cut at its last double quote, but never before its
// second character.
char *text_between_quotes(char *text);
// Appends "," (unless the text is empty) and the value; 0, the text as it
// was, when that would not fit capacity bytes with the terminator.
unsigned char append_comma_number(char *text, int value, int capacity);
// Renames the entry in its list, and the paths, tilemaps or tilesets that
// are named after it.
void rename_resource_entry(const char *list_name, const char *old_name, const char *new_name);
// The new name into the references to the entry: tileset images, default
// tilesets, spawn point and dead scripts, and parameter values of the list.
void propagate_entry_rename(const char *list_name, const char *old_name, const char *new_name);
