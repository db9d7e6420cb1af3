// libFuzzer target: the input as a prefab source, parsed into a prefab and
// applied to an entity and to the template.
#include <cstdlib>

#include "core/word_lists.h"
#include "fuzz/fuzz_support.h"
#include "runtime/entities.h"
#include "runtime/prefabs.h"

FUZZ_SET_UP { load_parameter_lists(); }

// fuzz-seed: zentha/prefabs/*.TXT
FUZZ_TARGET
{
    fuzz_write_input("zentha/prefabs/FUZZ.TXT", data, size);
    static Prefab prefab;
    parse_prefab_source("zentha/prefabs/FUZZ.TXT", "FUZZ", &prefab);
    // Any slot may stand in a pair (-1 for a word in no list); applying must
    // still write nothing outside the record, which the sanitizers watch.
    if (prefab.count < 0 || prefab.count > PREFAB_PAIR_LIMIT) abort();
    // The words in no list, told as the prepare tells them, and let go: they
    // are kept until the prefabs are freed, which no input reaches.
    show_unknown_prefab_words();
    unknown_prefab_words.clear();
    prefabs = &prefab;
    prefab_count = 1;
    apply_prefab_to_entity(0, 0);
    apply_prefab_to_template(0);
    prefabs = nullptr;
    prefab_count = 0;
    clear_entity_template();
}
