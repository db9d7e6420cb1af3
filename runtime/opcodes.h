// Which of the interpreter's opcodes carry a command: those the command
// table (compiler/script_commands.h) names. The 54 others do nothing,
// whatever the language file says.
#pragma once

bool opcode_has_command(int opcode);
