// The language file's directives as the compiler reads and runs them, then
// the prepare's check of the folders its "#LIST_DIR" lines listed. The
// prepare's checks are built into the tool alone, so their source is built
// in here.
#include "compiler/compiler_driver.h"
#include "compiler/script_source.h"
#include "core/run_flags.h"
#include "fuzz/fuzz_support.h"
#include "tools/prepare_checks.cpp"

// A prepare's compile, which keeps what each folder listed.
FUZZ_SET_UP { prepare_run = 1; }

// fuzz-seed: scriptlanguage.txt
FUZZ_TARGET
{
    fuzz_write_input("scriptlanguage.txt", data, size);
    if (load_language_file("scriptlanguage.txt")) check_word_list_folders();
    free_source_lines();
    unresolved_names.clear();
}
