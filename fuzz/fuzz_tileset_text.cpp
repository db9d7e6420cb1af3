// libFuzzer target: the input as a tileset text file, read into a new
// tileset and written out again.
#include <string>

#include "fuzz/fuzz_support.h"
#include "world/tileset_files.h"
#include "world/tilesets.h"

FUZZ_SET_UP { tileset_tile_limit = 4096; }

// fuzz-seed: zentha/tilesets/*.TXT
FUZZ_TARGET
{
    fuzz_write_input("zentha/tilesets/FUZZ.TXT", data, size);
    int tileset = create_tileset(false);
    load_tileset_text("FUZZ.TXT", tileset);
    // What was read must write out again. Only tilesets about the sample
    // game's size are written: a file of a few bytes may declare thousands
    // of default tiles, whose megabytes of text would spend the fuzzer's
    // time printing numbers through paths that a small tileset takes as well.
    if (get_tileset_tile_count(tileset) <= 1024) {
        std::string text = format_tileset_text(tileset);
        (void)text;
    }
    destroy_all_tilesets();
}
