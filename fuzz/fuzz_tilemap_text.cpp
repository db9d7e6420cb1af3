// libFuzzer target: the input as a tilemap text file, read into a new map
// and written out again.
#include "fuzz/fuzz_support.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"

// fuzz-seed: zentha/tilemaps/*.TXT
FUZZ_TARGET
{
    fuzz_write_input("zentha/tilemaps/FUZZ.TXT", data, size);
    int tilemap = create_tilemap(false);
    load_tilemap_text("FUZZ.TXT", tilemap);
    // What was read must write out again, its planes whole (a map of
    // millions of cells is written at the speed of a disk, not of a fuzzer).
    const Tilemap &map = tilemaps[tilemap];
    if ((long long)map.layers * map.width * map.height <= 65536) save_tilemap_text(tilemap);
    destroy_all_tilemaps();
}
