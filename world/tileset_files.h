// Tileset text files and the packed "tilesets.dat".
#pragma once

void load_all_tilesets();
void load_tilesets_dat();
void save_all_tilesets();
void destroy_all_tilesets();
