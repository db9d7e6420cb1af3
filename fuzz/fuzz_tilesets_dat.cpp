// libFuzzer target: the input as "tilesets.dat".
#include "fuzz/fuzz_support.h"
#include "world/tileset_files.h"
#include "world/tilesets.h"

// fuzz-seed: zentha/tilesets.dat
FUZZ_TARGET
{
    fuzz_write_input("zentha/tilesets.dat", data, size);
    load_tilesets_dat();
    // Whatever was kept is whole: every tile can be read.
    long sum = 0;
    for (int t = 0; t < tileset_count; t++)
        for (int n = 0; n < tilesets[t].tile_count; n++) sum += get_tile_shape(t, n);
    (void)sum;
    destroy_all_tilesets();
}
