#include "editor/path_drawing.h"

// Filled in with the path editor.
void draw_path_line(int, int, int, int, float, int, int, int, unsigned char)
{
}
