// Save game commands of the interpreter: what a save holds, and the save
// and load under a text-table entry.
#include "runtime/command_groups.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"
#include "runtime/save_games.h"

// Handlers take the ScriptCall even when the command has no arguments, since set_command_handler
// is given functions of this one form.
static void clear_save_requests_command(ScriptCall &) { clear_save_requests(); }
// The number is passed on unchecked; request_save_flag tests it against the flag list.
static void request_flag_save_command(ScriptCall &call) { request_save_flag(read_call_value(call, 1)); }
static void request_spawn_point_flags_save_command(ScriptCall &) { request_save_spawn_point_flags(); }
static void request_zone_flags_save_command(ScriptCall &) { request_save_zone_flags(); }
static void request_unused_save_command(ScriptCall &) { request_save_unused(); }

// Argument 1 is the entity and argument 2 the tag that will head its section in the file.
static void request_entity_data_save_command(ScriptCall &call)
{
    request_save_entity(read_call_value(call, 1), read_call_value(call, 2));
}

// save_game empties the requests whether it succeeds or fails, so a script has to make them again
// before each save.
static void save_game_command(ScriptCall &call) { save_game(read_call_value(call, 1)); }
static void load_game_command(ScriptCall &call) { load_game(read_call_value(call, 1)); }

void register_save_game_commands()
{
    set_command_handler(OPCODE_CLEAR_SAVE_REQUESTS, clear_save_requests_command);
    set_command_handler(OPCODE_REQUEST_FLAG_SAVE, request_flag_save_command);
    set_command_handler(OPCODE_REQUEST_SPAWN_POINT_FLAGS_SAVE, request_spawn_point_flags_save_command);
    set_command_handler(OPCODE_REQUEST_ZONE_FLAGS_SAVE, request_zone_flags_save_command);
    // Both placeholder opcodes share one handler, which only sets a mark in the requests and adds
    // nothing to the file.
    set_command_handler(OPCODE_SAVE_PLACEHOLDER_A, request_unused_save_command);
    set_command_handler(OPCODE_SAVE_PLACEHOLDER_B, request_unused_save_command);
    set_command_handler(OPCODE_REQUEST_ENTITY_DATA_SAVE, request_entity_data_save_command);
    set_command_handler(OPCODE_SAVE_GAME, save_game_command);
    set_command_handler(OPCODE_LOAD_GAME, load_game_command);
}
