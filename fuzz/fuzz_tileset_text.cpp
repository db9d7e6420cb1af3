// libFuzzer target: the input as a tileset text file, read into a new
// tileset and written out again.
#include <string>

#include "fuzz/fuzz_support.h"
#include "world/tileset_files.h"
#include "world/tilesets.h"

// fuzz-seed: zentha/tilesets/*.TXT
FUZZ_TARGET
{
    fuzz_write_input("zentha/tilesets/FUZZ.TXT", data, size);
    int tileset = create_tileset(false);
    load_tileset_text("FUZZ.TXT", tileset);
    // What was read must write out again.
    std::string text = format_tileset_text(tileset);
    (void)text;
    destroy_all_tilesets();
}
