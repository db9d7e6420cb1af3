// A script through the compiler: the input stands in the sample game's
// STARTUP script, compiled against the real language file (read once, as a
// compilation reads it before its first script) and written out.
#include <cstdio>
#include <cstdlib>

#include "compiler/compile_lines.h"
#include "compiler/compiler_driver.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/listing.h"
#include "compiler/script_file.h"
#include "compiler/script_source.h"
#include "fuzz/fuzz_support.h"

static int startup_position = -1;

FUZZ_SET_UP
{
    load_language_file(LANGUAGE_FILE_NAME);
    int list = find_word_list("SCRIPTS");
    if (list >= 0) startup_position = find_exact_word(list, "STARTUP");
    if (startup_position < 0) {
        fprintf(stderr, "fuzz_script_source: the sample game has no STARTUP script\n");
        abort();
    }
}

// fuzz-seed: zentha/scripts/*.TXT
FUZZ_TARGET
{
    fuzz_write_input("zentha/scripts/STARTUP.TXT", data, size);
    remove_processed_listing();
    compile_listed_script(startup_position);
    write_script_file();
    free_source_lines();
    free_compiled_lines();
    free_script_listing();
}
