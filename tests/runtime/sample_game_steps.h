// zentha played without a screen: its scripts compiled in a copy of game/
// with a round of the given length, its boot entity made, and game steps
// that take their input from a feed, as the game loop's steps do.
#pragma once
#include <cstring>
#include <string>

#include "core/demos.h"
#include "core/input.h"
#include "core/log.h"
#include "core/player_controls.h"
#include "core/run_flags.h"
#include "core/text_table.h"
#include "core/trig.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/hiscores.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/prefabs.h"
#include "runtime/script_loader.h"
#include "runtime/windows.h"
#include "tests/runtime/interp_fixture.h"

namespace sample_game_steps {

// In folder (a TempFolder(true)); true when the boot entity stands.
inline bool start_zentha(TempFolder &folder, int round_frames, RawInput *feed)
{
    std::strcpy(project_name, "zentha");
    std::string round_path = "zentha/scripts/ROUND.TXT";
    std::string round = folder.read_file(round_path);
    size_t at = round.find("#DEFINE ROUND_FRAMES ");
    if (at == std::string::npos) return false;
    round.replace(at, round.find('\n', at) - at, "#DEFINE ROUND_FRAMES " + std::to_string(round_frames));
    folder.write_file(round_path, round);
    for (const char *sub : {"tilemaps", "tilesets", "paths", "sound_fx", "streams", "music", "prefabs", "datatables"})
        folder.write_file(std::string("zentha/") + sub + "/.keep", "");
    compile_scripts("scriptlanguage.txt");
    load_parameter_lists();
    load_prefab_sources();
    if (load_script_file("SCRIPTFILE.TSL")) return false;
    load_text_files();
    create_trig_tables(10000, 36000);
    init_command_table();
    clear_player_controls();
    reset_demo_slots();
    std::memset(feed, 0, sizeof *feed);
    set_input_feed(feed);
    reset_key_states();
    outside_collision_handler = 1;
    reset_entities_for_new_game();
    bool booted = create_boot_entity("STARTUP", 0, 0, 1, 2, 0) != -1;
    clear_recorded_messages();
    return booted;
}

// The game step after the input update: window requests, then the frame;
// the layer lists emptied as drawing empties them.
inline void step_zentha()
{
    update_input();
    update_windows();
    update_all_entities();
    for (int w = 0; w < window_count; w++)
        for (int l = 0; l < windows[w].layer_count; l++) windows[w].layer_first[l] = windows[w].layer_last[l] = -1;
}

inline void stop_zentha()
{
    set_input_feed(nullptr);
    reset_key_states();  // the feed's last keys would stay held
    reset_demo_slots();
    clear_player_controls();
    free_text_table();
    destroy_hiscore_tables();  // the boot script makes the game's table
    free_windows();
    free_script_data();
    free_trig_tables();
    init_command_table();
}

}  // namespace sample_game_steps
