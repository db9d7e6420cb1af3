// The entity commands that do enough arithmetic to stand on their own:
// pushing an entity back into its keep-inside box, placing it at an angle
// and a distance from another, and choosing its animation frame.
#pragma once
#include <cstdint>

// Fixed-point conversions by an entity's FIXED_SHIFT. The shift is a script
// value: it is masked to 0..31 as the hardware does, and the left shift wraps
// in 32 bits, so no value makes the shift undefined.
inline int32_t pixels_to_fixed(int32_t pixels, int32_t shift) { return (int32_t)((uint32_t)pixels << (shift & 31)); }
inline int32_t fixed_to_pixels(int32_t fixed, int32_t shift)
{
    return fixed >> (shift & 31);  // arithmetic: -1 stays -1
}

enum AnimationMode {
    ANIMATION_LOOP = 0,
    ANIMATION_LOOP_HOLD_LAST = 1,
    ANIMATION_PING_PONG = 2,
    ANIMATION_PING_PONG_HOLD_FIRST = 3,
    ANIMATION_FORWARD_HOLD_BACK = 4,
    ANIMATION_FORWARD_HOLD_BACK_HOLD_FIRST = 5,
    ANIMATION_RANDOM = 6,
    ANIMATION_RANDOM_EVERY_TICKS = 7,
    ANIMATION_SIGNED_COUNTER = 8
};

void keep_inside_box(int entity);
void place_at_angle(int entity, int angle, int distance, int other, int scale);
// hold_flag has no effect; it is read by the command for its side effects.
void compute_animation_frame(int entity, int mode, int base_frame, int frame_count, int ticks_per_frame, int counter,
                             int hold_flag, int end_delay, int extra_delay);
