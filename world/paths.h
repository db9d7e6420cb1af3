// Paths and their files.
#pragma once

void load_all_paths();
void save_all_paths();
void free_all_paths();
