// The language file: its directives run and the sample game's scripts
// compiled with it, as a source run does.
#include "compiler/compiler_driver.h"
#include "compiler/listing.h"
#include "fuzz/fuzz_support.h"

// fuzz-seed: scriptlanguage.txt
FUZZ_TARGET
{
    fuzz_write_input("fuzzed_language.txt", data, size);
    compile_scripts("fuzzed_language.txt");
    free_script_listing();
}
