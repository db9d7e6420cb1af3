// Tilemap text files and the packed "tilemaps.dat".
#pragma once

void load_all_tilemaps();
void load_tilemaps_dat();
void save_all_tilemaps();
void destroy_all_tilemaps();
