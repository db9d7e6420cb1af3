// libFuzzer target: the input as "prefabs.dat", read whole and every prefab
// applied to an entity and to the template, then written out again.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "runtime/entities.h"
#include "runtime/prefabs.h"

// fuzz-seed: zentha/prefabs.dat
FUZZ_TARGET
{
    fuzz_write_input("zentha/prefabs.dat", data, size);
    read_prefabs_dat();
    for (int p = 0; p < prefab_count; p++) {
        if (prefabs[p].count < 0 || prefabs[p].count > PREFAB_PAIR_LIMIT) abort();
        apply_prefab_to_entity(p, 0);
        apply_prefab_to_template(p);
    }
    write_prefabs_dat();
    free_prefabs();
    clear_entity_template();
}
