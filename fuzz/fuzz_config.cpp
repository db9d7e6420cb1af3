// "config.txt": the player's settings, read at start-up.
#include "core/player_controls.h"
#include "core/settings.h"
#include "fuzz/fuzz_support.h"

// fuzz-seed: zentha/project_settings.txt
FUZZ_TARGET
{
    fuzz_write_input("zentha/config.txt", data, size);
    load_config();
    reset_settings();
    clear_player_controls();
}
