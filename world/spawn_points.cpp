#include "world/spawn_points.h"

// Spawn points come with their own work; until then there are none.
void resolve_all_spawn_points() {}
