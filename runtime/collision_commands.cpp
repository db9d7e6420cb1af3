// Collision grid, zone, spawn point and spawning commands of the interpreter.
// The tile commands of the same family are in tile_commands.cpp.
#include "runtime/collision.h"
#include "runtime/command_groups.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"

enum CollisionOpcode {
    OP_LEAVE_COLLISION_GRID = 52,
    OP_SET_COLLISION_WORLD = 62,
    OP_FREE_COLLISION_GRID = 63,
    OP_SET_COLLISION_AREA = 123,
};

static void leave_collision_grid_command(ScriptCall &call) { remove_entity_collision_grid(call.entity); }

static void set_collision_world_command(ScriptCall &call)
{
    request_collision_world_size(read_call_value(call, 2), read_call_value(call, 3), read_call_value(call, 1));
}

static void free_collision_grid_command(ScriptCall &) { free_collision_grid(); }

static void set_collision_area_command(ScriptCall &call)
{
    request_collision_area(read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3),
                           read_call_value(call, 4));
}

void register_collision_commands()
{
    command_table[OP_LEAVE_COLLISION_GRID] = leave_collision_grid_command;
    command_table[OP_SET_COLLISION_WORLD] = set_collision_world_command;
    command_table[OP_FREE_COLLISION_GRID] = free_collision_grid_command;
    command_table[OP_SET_COLLISION_AREA] = set_collision_area_command;
}
