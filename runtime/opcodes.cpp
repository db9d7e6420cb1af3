/*
 * Treats an opcode as carrying a command exactly when command_name returns a name.
 */
#include "runtime/opcodes.h"

#include "compiler/script_commands.h"

bool opcode_has_command(int opcode) { return command_name(opcode) != nullptr; }
