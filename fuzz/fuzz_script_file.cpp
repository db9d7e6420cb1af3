// "SCRIPTFILE.TSL": the tokenised program read back, and run from STARTUP for
// a few logic frames as the game loop runs it (drawing aside).
#include "core/trig.h"
#include "core/word_lists.h"
#include "fuzz/fuzz_support.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/script_loader.h"
#include "runtime/windows.h"

#define FUZZ_FRAMES 8
// Far more than a frame of the sample game runs, and little enough that a
// runaway loop ends well inside the fuzzer's limit for one input.
#define FUZZ_LINE_BUDGET 5000

// What start-up has done before the game loop begins.
FUZZ_SET_UP
{
    script_line_budget = FUZZ_LINE_BUDGET;
    load_parameter_lists();
    create_trig_tables(10000, 36000);
    init_command_table();
}

// fuzz-seed: zentha/*.[tT][sS][lL]
FUZZ_TARGET
{
    fuzz_write_input("zentha/SCRIPTFILE.TSL", data, size);
    if (!load_script_file("SCRIPTFILE.TSL") && program_line_count > 0) {
        reset_entities_for_new_game();
        outside_collision_handler = 1;
        create_boot_entity("STARTUP", 0, 0, 1, 2, 0);
        for (int frame = 0; frame < FUZZ_FRAMES; frame++) {
            update_windows();
            if (update_all_entities()) break;
        }
        reset_entities_for_new_game();
    }
    free_windows();
    free_script_data();
}
