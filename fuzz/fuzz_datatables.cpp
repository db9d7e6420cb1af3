// "DATATABLE.DAT": the compiled datatables read back at start-up.
#include "runtime/datatables.h"
#include "fuzz/fuzz_support.h"

// fuzz-seed: zentha/DATATABLE.DAT
FUZZ_TARGET
{
    fuzz_write_input("zentha/DATATABLE.DAT", data, size);
    read_datatables();
    free_datatables();
}
