#include "runtime/datatables.h"

// Datatables at run time come with their own work; until then there are none.
void read_datatables() {}
void free_datatables() {}
