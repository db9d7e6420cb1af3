// World data's globals as one state: the stores it owns (tilemaps, tilesets,
// paths, report lines) and the settings beside them.
#pragma once

// Frees every store of world data and puts each of its globals back to the
// value it starts the program with.
void reset_world_state();
