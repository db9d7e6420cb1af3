#include "runtime/command_helpers.h"

#include <cmath>

#include "core/log.h"
#include "core/maths.h"
#include "core/trig.h"
#include "runtime/entities.h"

// The fixed-point position moved by the pixels the position lies outside
// low..high. Both tests use the pixels as they were on entry, so a box whose
// edges cross applies both.
static int32_t pushed_inside(int32_t fixed, int32_t pixels, int32_t low, int32_t high, int32_t shift)
{
    long long outside = 0;
    if (pixels < low) outside += (long long)low - pixels;
    if (pixels > high) outside += (long long)high - pixels;
    if (outside == 0) return fixed;
    return wrap_int32((long long)fixed + pixels_to_fixed(wrap_int32(outside), shift));
}

void keep_inside_box(int entity)
{
    int32_t *e = entity_table[entity].slots;
    // Only the fixed-point position moves; the pixels follow at the next move.
    e[FIXED_X] = pushed_inside(e[FIXED_X], e[X], e[KEEP_LEFT], e[KEEP_RIGHT], e[FIXED_SHIFT]);
    e[FIXED_Y] = pushed_inside(e[FIXED_Y], e[Y], e[KEEP_TOP], e[KEEP_BOTTOM], e[FIXED_SHIFT]);
}

void place_at_angle(int entity, int angle, int distance, int other, int scale)
{
    // -1 reaches the template, as every link that names no entity does.
    if (other < -1 || other >= MAX_ENTITIES) {
        show_error_message("Placing an entity at an angle from a non-existant entity!");
        return;
    }
    // Single-precision sine of the angle in radians, as placement has always
    // used (not the integer tables): angle 0 is straight below the other.
    float d = (float)distance * ((float)scale / 10000.0f);
    float r = (float)angle / trig_steps_per_radian;
    const int32_t *o = entity_table[other].slots;
    int32_t *e = entity_table[entity].slots;
    e[X] = wrap_int32((long long)o[X] + truncate_to_int(std::sin(r) * -d));
    e[Y] = wrap_int32((long long)o[Y] + truncate_to_int(std::cos(r) * d));
}

// The frame offset within the animation for the cyclic modes 0 to 5, from
// the remainder r of the counter by the mode's period.
static long long cyclic_frame_offset(int mode, long long n, long long t, long long r, long long z)
{
    long long full = n * t, hold = (n - 1) * t;
    switch (mode) {
    case ANIMATION_LOOP: return r / t;
    case ANIMATION_LOOP_HOLD_LAST: return r < full ? r / t : n - 1;
    case ANIMATION_PING_PONG: return r < hold ? r / t : n - 1 - (r - hold) / t;
    case ANIMATION_PING_PONG_HOLD_FIRST:
        if (r < hold) return r / t;
        return r < 2 * hold ? n - 1 - (r - hold) / t : 0;
    case ANIMATION_FORWARD_HOLD_BACK:
    case ANIMATION_FORWARD_HOLD_BACK_HOLD_FIRST:
        if (r < hold) return r / t;
        if (r < hold + z) return n - 1;
        if (r < hold + z + hold) return n - 1 - (r - hold - z) / t;
        return 0;  // only mode 5 has a period that reaches here
    }
    return 0;
}

void compute_animation_frame(int entity, int mode, int base_frame, int frame_count, int ticks_per_frame, int counter,
                             int hold_flag, int end_delay, int extra_delay)
{
    (void)hold_flag;
    int32_t *e = entity_table[entity].slots;
    if (mode < ANIMATION_LOOP || mode > ANIMATION_SIGNED_COUNTER) {
        show_error_message("Unknown animation mode!");
        return;
    }
    // Frame counts and delays come from scripts; below 1 they leave no frame
    // to choose (and would divide by zero), so the frame is left alone.
    bool uses_ticks = mode != ANIMATION_RANDOM;
    if (frame_count < 1 || (uses_ticks && ticks_per_frame < 1)) {
        show_error_message("Animation with a frame count or ticks per frame below 1!");
        return;
    }
    long long n = frame_count, t = ticks_per_frame, k = counter;
    long long z = end_delay, x = extra_delay;
    long long full = n * t, hold = (n - 1) * t;
    long long offset = 0;
    switch (mode) {
    case ANIMATION_RANDOM: e[FRAME] = random_in_range(base_frame, wrap_int32((long long)base_frame + n - 1)); return;
    case ANIMATION_RANDOM_EVERY_TICKS:
        if (k % t == 0) e[FRAME] = random_in_range(base_frame, wrap_int32((long long)base_frame + n - 1));
        return;
    case ANIMATION_SIGNED_COUNTER:
        if (k >= full) k = full - 1;
        if (k <= -full) k = -(full - 1);
        offset = k / t;
        break;
    default: {
        long long period = 0;
        switch (mode) {
        case ANIMATION_LOOP: period = full; break;
        case ANIMATION_LOOP_HOLD_LAST: period = full + z; break;
        case ANIMATION_PING_PONG: period = 2 * hold; break;
        case ANIMATION_PING_PONG_HOLD_FIRST: period = 2 * hold + z; break;
        case ANIMATION_FORWARD_HOLD_BACK: period = hold + z + hold; break;
        default: period = hold + z + hold + x; break;
        }
        // A single frame (or delays that cancel the period out) leaves only
        // the first frame.
        offset = period > 0 ? cyclic_frame_offset(mode, n, t, k % period, z) : 0;
        break;
    }
    }
    e[FRAME] = wrap_int32(base_frame + offset);
}
