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
    // What was read must write out again, its planes whole.
    save_tilemap_text(tilemap);
    destroy_all_tilemaps();
}
