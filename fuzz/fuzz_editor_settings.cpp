// libFuzzer target: the input as "editor_settings.txt", read into the room
// size and the next map uid and written out again.
#include <cstdlib>

#include "editor/editor_menu.h"
#include "fuzz/fuzz_support.h"
#include "world/tilemaps.h"

// fuzz-seed: zentha/editor_settings.txt
FUZZ_TARGET
{
    fuzz_write_input("zentha/editor_settings.txt", data, size);
    room_width = 40;
    room_height = 26;
    next_map_uid = 0;
    load_editor_settings();
    // The room guides divide by the room size.
    if (room_width < 1 || room_height < 1) abort();
    save_editor_settings();
}
