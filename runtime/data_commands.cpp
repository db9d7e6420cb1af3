// Flag, array, datatable, hiscore, text, save game and debugging commands of the interpreter.
#include "runtime/command_groups.h"
#include "runtime/interpreter.h"

void register_data_commands() {}
