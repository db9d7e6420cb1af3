// Spawn points drawn in the map editor with the preview of what they create.
#pragma once

void draw_spawn_points(int tilemap, int scroll_x, int scroll_y, int view_width, int view_height,
                       float zoom, int highlighted_point, unsigned char no_handles,
                       unsigned char ghost);
