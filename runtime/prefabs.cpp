#include "runtime/prefabs.h"

// Prefabs come with their own work; until then there are none.
void load_prefab_sources() {}
void read_prefabs_dat() {}
void write_prefabs_dat() {}
void free_prefabs() {}
