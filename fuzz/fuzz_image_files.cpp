// libFuzzer target of the sprite image readers: the input is written into
// the project's "sprites" folder and read back as a BMP, a PCX and a TGA.
#include <allegro.h>

#include <initializer_list>

#include "core/image_files.h"
#include "fuzz/fuzz_support.h"

FUZZ_SET_UP
{
    image_pixel_limit = 1024 * 1024;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(32);
}

// fuzz-seed: zentha/sprites/*.BMP
FUZZ_TARGET
{
    for (const char *path : {"zentha/sprites/FUZZ.BMP", "zentha/sprites/FUZZ.PCX", "zentha/sprites/FUZZ.TGA"}) {
        fuzz_write_input(path, data, size);
        char reason[IMAGE_REASON_SIZE];
        if (BITMAP *image = load_image_file(path, reason, sizeof reason)) destroy_bitmap(image);
        fuzz_remove_file(path);
    }
}
