// libFuzzer target: the input as a prefab source, parsed into a prefab and
// applied to an entity and to the template.
#include <cstdlib>

#include "core/run_flags.h"
#include "core/unresolved_names.h"
#include "core/word_lists.h"
#include "fuzz/fuzz_support.h"
#include "runtime/entities.h"
#include "runtime/prefabs.h"

// As a prepare reads them, keeping the words in no list.
FUZZ_SET_UP
{
    load_parameter_lists();
    prepare_run = 1;
}

// fuzz-seed: zentha/prefabs/*.TXT
FUZZ_TARGET
{
    fuzz_write_input("zentha/prefabs/FUZZ.TXT", data, size);
    static Prefab prefab;
    parse_prefab_source("zentha/prefabs/FUZZ.TXT", "FUZZ", &prefab);
    // Any slot may stand in a pair (-1 for a word in no list); applying must
    // still write nothing outside the record, which the sanitizers watch.
    if (prefab.count < 0 || prefab.count > PREFAB_PAIR_LIMIT) abort();
    // The words in no list are let go: kept until a prepare tells them,
    // which no input reaches.
    unresolved_names.clear();
    prefabs = &prefab;
    prefab_count = 1;
    apply_prefab_to_entity(0, 0);
    apply_prefab_to_template(0);
    prefabs = nullptr;
    prefab_count = 0;
    clear_entity_template();
}
