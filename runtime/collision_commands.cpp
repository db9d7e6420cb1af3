// Collision, tile, zone and spawn point commands of the interpreter.
#include "runtime/command_groups.h"
#include "runtime/interpreter.h"

void register_collision_commands() {}
