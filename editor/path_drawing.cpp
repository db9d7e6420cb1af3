/*
 * Draws baked paths as strips of lines. draw_all_paths takes the scroll off each path's origin,
 * leaves out paths whose stored bounds miss the view, and hands the rest to draw_path_line, which
 * adds the points' offsets and applies the zoom. The bounds are read as they stand, so a changed
 * path needs them computed anew before it is drawn.
 */
#include "editor/path_drawing.h"

#include "core/maths.h"
#include "render/primitives.h"
#include "world/paths.h"

#define PATH_POINT_MARK_HALF_SIZE 2

void draw_path_line(int path, int, int offset_x, int offset_y, float scale, int r, int g, int b,
                    unsigned char point_marks)
{
    // The spawn point preview passes whatever its parameter holds.
    if (path < 0 || path >= path_count) return;
    const Path &p = paths[path];
    if (!p.points) return;
    // A path with a single point has no line and so gets no mark either.
    for (int k = 0; k + 1 < p.point_count; k++) {
        // The scale comes after the sum: offset 100 and point 20 at scale 0.5 give 60.
        int x0 = (int)(scale * (float)(offset_x + p.points[k].x));
        int y0 = (int)(scale * (float)(offset_y + p.points[k].y));
        int x1 = (int)(scale * (float)(offset_x + p.points[k + 1].x));
        int y1 = (int)(scale * (float)(offset_y + p.points[k + 1].y));
        draw_line(x0, y0, x1, y1, r, g, b);
        if (point_marks) draw_square_centred(x0, y0, PATH_POINT_MARK_HALF_SIZE, r, g, b);
    }
}

void draw_all_paths(int highlighted, int scroll_x, int scroll_y, int view_width, int view_height, float zoom, int r,
                    int g, int b, int highlight_r, int highlight_g, int highlight_b)
{
    for (int path = 0; path < path_count; path++) {
        const Path &p = paths[path];
        int ox = p.initial_x - scroll_x, oy = p.initial_y - scroll_y;
        if (!boxes_overlap(ox + p.bounds_min_x, oy + p.bounds_min_y, ox + p.bounds_max_x, oy + p.bounds_max_y, 0, 0,
                           view_width, view_height))
            continue;
        if (path == highlighted) draw_path_line(path, 0, ox, oy, zoom, highlight_r, highlight_g, highlight_b, 1);
        else draw_path_line(path, 0, ox, oy, zoom, r, g, b, 0);
    }
}
