// Tilesets and their tiles.
#include "world/tilesets.h"

// Empty until tilesets are loaded: there is nothing to invert.
void invert_tile_solid_sides() {}
