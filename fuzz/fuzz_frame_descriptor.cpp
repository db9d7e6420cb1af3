// Frame descriptors: the frames of an "[ARB]" sheet, read for the sample
// game's own sheet.
#include <allegro.h>

#include "fuzz/fuzz_support.h"
#include "render/sprite_sets.h"

#define FUZZ_IMAGE "zentha/sprites/STARS[ARB].BMP"
#define FUZZ_DESCRIPTOR "zentha/sprites/FUZZED[ARB].TXT"

FUZZ_SET_UP
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(32);
}

// fuzz-seed: zentha/sprites/*.TXT
FUZZ_TARGET
{
    fuzz_write_input(FUZZ_DESCRIPTOR, data, size);
    int set = add_sprite_set(FUZZ_IMAGE);
    load_frame_descriptor(set, "IMAGE", FUZZ_DESCRIPTOR);
    for (int frame = 0; frame < get_sprite_set_frame_count(set); frame++) {
        float u0, v0, u1, v1;
        get_frame_texture_coords(set, frame, &u0, &v0, &u1, &v1);
    }
    reset_sprite_sets();
}
