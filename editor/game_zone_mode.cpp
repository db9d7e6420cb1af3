#include "editor/map_editor_modes.h"

// Filled in with the mode's own work.
unsigned char run_game_zone_mode(int, unsigned char, int *, int, int, int, int, int, float, int)
{
    return 0;
}
