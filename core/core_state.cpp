/*
 * Puts the engine core back to its starting values, one subsystem after another. reset_core_state
 * sets the run flags through reset_run_flags, then calls the subsystems' own reset functions and
 * clears the plain arrays and counters itself. A new global of the core needs its line here, or
 * its value survives a reset.
 */
#include "core/core_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/datafiles.h"
#include "core/demos.h"
#include "core/files.h"
#include "core/image_files.h"
#include "core/input.h"
#include "core/log.h"
#include "core/maths.h"
#include "core/player_controls.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/state_files.h"
#include "core/text_helpers.h"
#include "core/text_table.h"
#include "core/trig.h"
#include "core/unresolved_names.h"
#include "core/word_lists.h"

static void reset_run_flags()
{
    parse_scripts = 1;
    direct_start = ARCADE_DIRECT_START;
    debug_mode = 0;
    output_datfiles = 0;
    load_from_datfiles = 0;
    editor_chosen = 0;
    std::snprintf(project_name, sizeof project_name, "zentha");
    // Nulling the pointer after the free lets a second reset run without freeing the block twice.
    std::free(project_names);
    project_names = nullptr;
    project_count = 0;
    program_mode = 0;
    prepare_run = 0;
    logic_ticks = 0;
    frame_counter = 0;
    show_debug_overlay = 0;
    quit_requested = 0;
}

void reset_core_state()
{
    reset_run_flags();
    clear_parameter_lists();
    free_text_table();
    reset_input_state();
    // sizeof gives the full size because these are arrays; for a pointer it would clear just a few
    // bytes.
    std::memset(player_controls, 0, sizeof player_controls);
    std::memset(control_latches, 0, sizeof control_latches);
    reset_demo_slots();
    reset_sound_state();
    free_trig_tables();
    set_trig_table_parameters(10000, 36000);
    set_interpolation_scale(10000);
    seed_random(1);
    std::memset(matrix_bank, 0, sizeof matrix_bank);
    reset_settings();
    forget_unreadable_state_files();
    unresolved_names.clear();
    // A reset writes no file.
    reset_config_file();
    unload_datafiles();
    set_pack_folder_parent(nullptr);
    drop_output_set();
    reset_csv_reader();
    reset_csv_writer();
    close_file_listing();
    image_pixel_limit = IMAGE_PIXEL_LIMIT;
    trace_line_count = 0;
    // Messages are cleared last, so those recorded by the steps above go too.
    clear_recorded_messages();
    forget_shown_messages();
}
