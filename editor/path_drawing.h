// Paths drawn in the map editor, also by the spawn point preview.
#pragma once

// The baked polyline of the path, every point's offset added to the offset
// and scaled; with point_marks a small square marks each line's start. A
// path index out of the store draws nothing. The second argument plays no
// part.
void draw_path_line(int path, int unused, int offset_x, int offset_y, float scale, int r, int g, int b,
                    unsigned char point_marks);
// Every path whose node bounds meet the view, drawn at its origin less the
// scroll; the highlighted one in the highlight colour with point marks. The
// scroll and the view size are in world pixels.
void draw_all_paths(int highlighted, int scroll_x, int scroll_y, int view_width, int view_height, float zoom, int r,
                    int g, int b, int highlight_r, int highlight_g, int highlight_b);
