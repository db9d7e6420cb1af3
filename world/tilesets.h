// Tilesets and their tiles.
#pragma once

// For every tile of every tileset: solid_sides = 255 - solid_sides (once, at
// the first game step, for tile collision).
void invert_tile_solid_sides();
