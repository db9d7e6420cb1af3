#include "editor/spawn_point_drawing.h"

// Filled in with the spawn point editor.
void draw_spawn_points(int, int, int, int, int, float, int, unsigned char, unsigned char)
{
}
