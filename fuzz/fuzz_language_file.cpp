// The language file: its directives run, then the sample game's STARTUP
// script compiled with what they made and the program written, as a source
// run's compilation begins (its other scripts only repeat that last step).
#include "compiler/compile_lines.h"
#include "compiler/compiler_driver.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/listing.h"
#include "compiler/script_file.h"
#include "compiler/script_source.h"
#include "fuzz/fuzz_support.h"

// fuzz-seed: scriptlanguage.txt
FUZZ_TARGET
{
    fuzz_write_input("fuzzed_language.txt", data, size);
    if (load_language_file("fuzzed_language.txt")) {
        int list = find_word_list("SCRIPTS");
        int position = list >= 0 ? find_exact_word(list, "STARTUP") : -1;
        if (position >= 0) compile_listed_script(position);
        write_script_file();
    }
    free_source_lines();
    free_compiled_lines();
    free_script_listing();
}
