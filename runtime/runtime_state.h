// The entity runtime's globals as one state: the entities and their lists,
// arrays and text blocks, the loaded script, windows, grids, prefabs,
// datatables, hiscore tables, save requests and the debugging outputs.
#pragma once

// Frees every store of the entity runtime and puts each of its globals back
// to the value it starts the program with. The command table stays as
// start-up registered it: runtime and rendering fill it once, and a caller
// that changed a handler puts the table back with init_command_table.
void reset_runtime_state();
