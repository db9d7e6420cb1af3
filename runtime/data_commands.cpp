// Flag, array, datatable, hiscore, text, save game and debugging commands of
// the interpreter. So far only the two that need no other store: the stop
// message and the end of the game.
#include "core/log.h"
#include "runtime/command_groups.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"

enum DataOpcode {
    OP_STOP_MESSAGE = 117,
    OP_END_GAME = 215
};

static void stop_message_command(ScriptCall &)
{
    show_error_message("STOP!");
}

// The game step ends the game after this logic frame.
static void end_game_command(ScriptCall &)
{
    exit_game_requested = 1;
}

void register_data_commands()
{
    command_table[OP_STOP_MESSAGE] = stop_message_command;
    command_table[OP_END_GAME] = end_game_command;
}
