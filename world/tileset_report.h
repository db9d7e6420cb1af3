// The tileset section of the cross-reference report, the per-tile check the
// tileset editor also runs, and the renames that carry a word-list entry's
// new name into the tilesets. Names are compared exactly.
#pragma once

// Every tileset with report lines on, then "NO TILESETS TO PROCESS..." or
// "ALL TILESETS PEACHY!" when all passed; true when all passed.
bool report_all_tilesets();
// Resolves the image (image_sprite, tile_size) and every tile; the verdict.
bool report_tileset(int tileset, bool verbose);
// Resolves the tile's dead script and parameters; true when all were found.
bool check_tile_references(int tileset, int tile, bool verbose);

void rename_tileset(const char *old_name, const char *new_name);
void rename_tile_dead_script(const char *old_name, const char *new_name);
void rename_tileset_image(const char *old_name, const char *new_name);
void rename_tile_parameter_value(const char *list_name, const char *old_word, const char *new_word);
