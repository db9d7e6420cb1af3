#include "editor/map_editor.h"

// The map editor comes with its own work; until then it draws nothing.
unsigned char run_map_editor(unsigned char first_call, int tilemap)
{
    (void)first_call;
    (void)tilemap;
    return 0;
}
