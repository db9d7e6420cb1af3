// libFuzzer target: the input as a save file, checked and loaded into the
// flags of the sample game.
#include <cstdlib>

#include "core/text_table.h"
#include "fuzz/fuzz_support.h"
#include "runtime/entities.h"
#include "runtime/save_games.h"

// fuzz-seed: zentha/*.SAV
FUZZ_SET_UP
{
    free_text_table();
    text_table = (TextEntry *)calloc(1, sizeof(TextEntry));
    text_table[0].text = (char *)"fuzz";
    text_table[0].length = 4;
    text_count = 1;
    reset_entities_for_new_game();
}

FUZZ_TARGET
{
    fuzz_write_input("zentha/FUZZ.SAV", data, size);
    load_game(0);
    // The reader's own parts, past the checksum that guards them.
    read_saved_flags("FUZZ.SAV");
    read_saved_entities("FUZZ.SAV");
    compute_save_checksum("FUZZ.SAV");
}
