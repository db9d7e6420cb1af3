// Input, sound, demo, configuration and text commands of the interpreter.
#include "runtime/command_groups.h"
#include "runtime/interpreter.h"

void register_io_commands() {}
