// Spawn points drawn in the map editor with the preview of what they create.
#pragma once

// What the point's entity will show: the animation slots and the path slots
// of the entity, as its script's opening assignments and its parameters set
// them.
struct SpawnPreview {
    int sprite, base_frame, frame_count, frame_delay, end_delay;
    int path, path_angle, path_base_speed;
};

// Counts the calls of draw_spawn_points; drives the preview animation.
extern int spawn_preview_counter;

void reset_spawn_point_preview(SpawnPreview *preview);
// True when both the sprite and the base frame were found.
bool read_spawn_point_script_preview(int tilemap, int point, SpawnPreview *preview);
// True when the sprite and a base frame other than -1 were found.
bool read_spawn_point_parameter_preview(int tilemap, int point, SpawnPreview *preview);
// The frame the preview shows at a counter value, or -1 when none is shown:
// the count cut to the frames the sprite set has past the base frame.
int get_spawn_preview_frame(const SpawnPreview *preview, int counter);

// The scroll is in cells, the view size in screen pixels.
void draw_spawn_points(int tilemap, int scroll_x, int scroll_y, int view_width, int view_height, float zoom,
                       int highlighted_point, unsigned char no_handles, unsigned char ghost);
