// The sample game's level map, made in code until the level has its own
// map file.
#pragma once

// The canyon the sample game scrolls through: made only when the project
// loaded no map and has the ROCKS tileset, so a real map file takes over.
void build_canyon_map_when_missing();

// Zones across the canyon's top with the enemy spawn points of the waves;
// nothing for a map that has zones or spawn points of its own.
void add_canyon_waves(int map);
