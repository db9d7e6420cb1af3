#include "tests/support/sample_game_run.h"

#include <cstring>

#include "compiler/compiler_driver.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/word_lists.h"
#include "program/loading.h"

void load_sample_game_from_sources()
{
    std::strcpy(project_name, "zentha");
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
