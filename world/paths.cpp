#include "world/paths.h"

// Paths come with their own work; until then there are none.
void load_all_paths() {}
void save_all_paths() {}
void free_all_paths() {}
