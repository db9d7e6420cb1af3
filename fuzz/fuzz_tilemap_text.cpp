// libFuzzer target: the input as a tilemap text file, read into a new map
// and written out again.
#include "fuzz/fuzz_support.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"

// A file of a few bytes may declare every cell the limit allows, and each
// is made and filled (twelve colour floats a cell in one vertex mode) along
// paths that a small map takes too: 65,536 cells keep an input within the
// sanitizers' memory and time (a map of a million cells in that mode takes
// seconds to read, one of 65,536 cells a few hundredths of one), and hold
// the sample game's maps many times over.
FUZZ_SET_UP { tilemap_cell_limit = 256 * 256; }

// fuzz-seed: zentha/tilemaps/*.TXT
FUZZ_TARGET
{
    fuzz_write_input("zentha/tilemaps/FUZZ.TXT", data, size);
    int tilemap = create_tilemap(false);
    load_tilemap_text("FUZZ.TXT", tilemap);
    // What was read must write out again, its planes whole. Only maps about
    // the sample game's size are written: the writer's cost grows with the
    // cells, its paths do not, and a big map would spend the fuzzer's time
    // printing numbers.
    const Tilemap &map = tilemaps[tilemap];
    if ((long long)map.layers * map.width * map.height <= 8192) save_tilemap_text(tilemap);
    destroy_all_tilemaps();
}
