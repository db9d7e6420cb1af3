#include "core/player_controls.h"

// The bindings come with the player controls; until then none is bound.
void clear_player_controls() {}

// "config.txt" hands its "#PLAYER_INPUT" lines here; until the bindings
// come, they change nothing.
void parse_player_input_line(const char *) {}
