#include "world/tileset_files.h"

// Tileset files come with their own work; until then no tileset loads.
void load_all_tilesets() {}
void load_tilesets_dat() {}
void save_all_tilesets() {}
void destroy_all_tilesets() {}
