#include "runtime/prefabs.h"

// Prefabs come with their own work; until then there are none.
void load_prefab_sources() {}
void read_prefabs_dat() {}
void write_prefabs_dat() {}
void free_prefabs() {}
void apply_prefab_to_template(int prefab) { (void)prefab; }
void apply_prefab_to_entity(int prefab, int entity) { (void)prefab; (void)entity; }
