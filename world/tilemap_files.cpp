#include "world/tilemap_files.h"

// Tilemap files come with their own work; until then no tilemap loads.
void load_all_tilemaps() {}
void load_tilemaps_dat() {}
void save_all_tilemaps() {}
