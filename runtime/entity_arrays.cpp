#include "runtime/entity_arrays.h"

// The arrays come with their own work; until then no entity owns any.
void destroy_entity_arrays(int entity) { (void)entity; }
void destroy_all_entity_arrays() {}
void blank_second_array_table() {}
