// libFuzzer target: the input as the project's "gfx.dat", loaded as start-up
// loads the media datafiles (checked, then read by Allegro's loader).
#include <allegro.h>

#include "core/datafiles.h"
#include "fuzz/fuzz_support.h"

FUZZ_SET_UP
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(32);
    // Only the input is loaded each time.
    fuzz_remove_file("zentha/sfx.dat");
    fuzz_remove_file("zentha/stream.dat");
}

// fuzz-seed: zentha/*.dat
FUZZ_TARGET
{
    fuzz_write_input("zentha/gfx.dat", data, size);
    load_media_datafiles();
    unload_datafiles();
}
