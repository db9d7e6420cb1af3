// Spawn points and their relations.
#pragma once

void resolve_all_spawn_points();
