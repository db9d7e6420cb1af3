// An entity's collision box taken from the frame it shows (script
// commands): the box extents are measured from the frame's handle.
#include "render/sprite_sets.h"
#include "runtime/entities.h"

static void write_box(int entity, int width, int height, int handle_x, int handle_y, int margin)
{
    int32_t *slots = entity_table[entity].slots;
    slots[BOX_LEFT] = handle_x + margin;
    slots[BOX_TOP] = handle_y + margin;
    slots[BOX_RIGHT] = width - handle_x - 1 + margin;
    slots[BOX_BOTTOM] = height - handle_y - 1 + margin;
}

void set_collision_box_from_frame(int entity, int margin)
{
    if (!is_entity_index(entity)) return;
    const int32_t *slots = entity_table[entity].slots;
    int set = slots[SPRITE], frame = slots[BASE_FRAME];
    // A set or frame out of range leaves the box as it was.
    if (!is_valid_sprite_frame(set, frame)) return;
    write_box(entity, get_frame_width(set, frame), get_frame_height(set, frame), get_frame_handle_x(set, frame),
              get_frame_handle_y(set, frame), margin);
}

void set_scaled_collision_box_from_frame(int entity, int margin)
{
    if (!is_entity_index(entity)) return;
    const int32_t *slots = entity_table[entity].slots;
    int set = slots[SPRITE], frame = slots[BASE_FRAME];
    if (!is_valid_sprite_frame(set, frame)) return;
    // 64-bit products: a large scale must not overflow before the division.
    long long scale_x = slots[SCALE_X], scale_y = slots[SCALE_Y];
    int width = (int)(get_frame_width(set, frame) * scale_x / 10000);
    int height = (int)(get_frame_height(set, frame) * scale_y / 10000);
    int handle_x = (int)(get_frame_handle_x(set, frame) * scale_x / 10000);
    int handle_y = (int)(get_frame_handle_y(set, frame) * scale_y / 10000);
    write_box(entity, width, height, handle_x, handle_y, margin);
}
