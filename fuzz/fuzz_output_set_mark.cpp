// The mark a prepare leaves of its complete set, read by the next prepare:
// only names of files directly in the project folder are acted on.
#include "core/files.h"
#include "fuzz/fuzz_support.h"

FUZZ_TARGET
{
    fuzz_write_input("zentha/prepared_set.mark", data, size);
    finish_marked_output_set("zentha/prepared_set.mark", "zentha");
}
