// Which of the interpreter's opcodes carry a command. The table is fixed:
// the 54 opcodes without one do nothing, whatever the language file says.
#pragma once

bool opcode_has_command(int opcode);
