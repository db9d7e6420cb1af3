// Paths drawn in the map editor, also by the spawn point preview.
#pragma once

void draw_path_line(int path, int unused, int offset_x, int offset_y, float scale, int r, int g,
                    int b, unsigned char point_marks);
