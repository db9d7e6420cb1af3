#include "core/player_controls.h"

// The bindings come with the player controls; until then none is bound.
void clear_player_controls() {}
