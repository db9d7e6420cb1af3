// Prefabs: named sets of entity slot values applied to entities or the
// template.
#pragma once

void load_prefab_sources();
void read_prefabs_dat();
void write_prefabs_dat();
void free_prefabs();
// Each pair of the prefab: the template's (or the entity's) slot := value.
void apply_prefab_to_template(int prefab);
void apply_prefab_to_entity(int prefab, int entity);
