// Prefabs: named sets of entity slot values applied to entities or the
// template.
#pragma once

void load_prefab_sources();
void read_prefabs_dat();
void write_prefabs_dat();
void free_prefabs();
