// The language file as the prepare reads it before the compile: its
// "#LIST_DIR" lines name the folders it lists. The prepare's checks are
// built into the tool alone, so their source is built in here.
#include "fuzz/fuzz_support.h"
#include "tools/prepare_checks.cpp"

// fuzz-seed: scriptlanguage.txt
FUZZ_TARGET
{
    fuzz_write_input("scriptlanguage.txt", data, size);
    check_word_list_folders();
}
