#include "editor/tileset_editor.h"

// The tileset editor comes with its own work; until then it draws nothing.
unsigned char run_tileset_editor(unsigned char first_call, int tileset)
{
    (void)first_call;
    (void)tileset;
    return 0;
}
