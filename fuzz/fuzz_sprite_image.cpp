// Sprite images: a sheet read by the platform's loader and cut into its
// grid, as a source run loads an entry of the SPRITES list (no screen is
// open, so the image is kept as a bitmap).
#include <allegro.h>

#include "core/image_files.h"
#include "fuzz/fuzz_support.h"
#include "render/sprite_sets.h"

#define FUZZ_IMAGE "zentha/sprites/FUZZED[SET][8][8][4][4].BMP"

FUZZ_SET_UP
{
    image_pixel_limit = 1024 * 1024;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(32);
}

// fuzz-seed: zentha/sprites/*.BMP
FUZZ_TARGET
{
    fuzz_write_input(FUZZ_IMAGE, data, size);
    int set = add_sprite_set(FUZZ_IMAGE);
    cut_sprite_set_into_grid(set, "IMAGE", 8, 8, 4, 4);
    reset_sprite_sets();
}
