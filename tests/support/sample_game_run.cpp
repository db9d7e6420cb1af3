/*
 * Loads a project from its script sources and plays it a step at a time without drawing. Loading
 * comes first; start_fed_game then connects an input feed and requests a restart, and each
 * step_sample_game call reads that feed and advances one frame.
 */
#include "tests/support/sample_game_run.h"

#include <cstdio>
#include <cstring>

#include "compiler/compiler_driver.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/input.h"
#include "core/word_lists.h"
#include "program/loading.h"
#include "program/loops.h"
#include "runtime/windows.h"

void load_sample_game_from_sources() { load_project_from_sources("zentha"); }

void load_project_from_sources(const char *project)
{
    std::snprintf(project_name, sizeof project_name, "%s", project);
    parse_scripts = 1;
    load_from_datfiles = 0;
    debug_mode = 0;
    clear_recorded_messages();
    compile_scripts("scriptlanguage.txt");
    clear_parameter_lists();
    load_parameter_lists();
    reset_settings();
    load_project_settings();
    load_resources();
}

void step_sample_game()
{
    update_input();
    frame_counter++;  // spawn points spawn once a frame, by its number
    run_game_frame();
    // Nothing is drawn here to empty the queues, so without this one step's entries would still be
    // there in the next.
    for (int w = 0; w < window_count; w++) empty_window_queues(w);
}

void start_fed_game(RawInput *feed)
{
    std::memset(feed, 0, sizeof *feed);
    set_input_feed(feed);
    reset_key_states();
    game_restart_pending = 1;
    program_mode = PROGRAM_MODE_GAME;
}
