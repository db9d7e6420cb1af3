// A script through the compiler: the input is the sample game's STARTUP
// script, compiled with the real language file and the other scripts.
#include "compiler/compiler_driver.h"
#include "compiler/listing.h"
#include "fuzz/fuzz_support.h"

// fuzz-seed: zentha/scripts/*.TXT
FUZZ_TARGET
{
    fuzz_write_input("zentha/scripts/STARTUP.TXT", data, size);
    compile_scripts(LANGUAGE_FILE_NAME);
    free_script_listing();
}
