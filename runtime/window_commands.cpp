// Window, drawing and starfield commands of the interpreter.
#include "runtime/command_groups.h"
#include "runtime/interpreter.h"

void register_window_commands() {}
