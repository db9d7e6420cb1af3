// The sample game's level map, made in code until the level has its own
// map file.
#pragma once

// The canyon the sample game scrolls through: made only when the project
// loaded no map and has the ROCKS tileset, so a real map file takes over.
void build_canyon_map_when_missing();
