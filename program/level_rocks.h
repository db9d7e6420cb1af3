// The rocks of the sample game's level that the ship and the saucers
// collide with, added to the level map made in code until the level has
// its own map file.
#pragma once

// Gives the canyon map made in code a second layer holding the rocks: two
// outcrops with slopes across the saucers' way down and two boulders in the
// ship's lane. A map read from a file is left as it is.
void add_level_rocks_when_made_in_code();
