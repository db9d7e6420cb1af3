// Input, sound, demo, configuration and text commands of the interpreter.
// Only the keyboard commands stand so far: they need nothing but the input
// states; the others wait for player controls, demos, sound and texts.
#include "core/input.h"
#include "runtime/command_groups.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"

enum IoOpcode {
    OP_IF_KEY_PRESSED = 209,
    OP_IF_KEY_HELD = 210,
    OP_GET_PRESSED_KEY = 211,
    OP_KEY_TO_CHARACTER = 212
};

static void if_key_pressed_command(ScriptCall &call)
{
    push_if_condition(call, is_key_pressed(read_call_value(call, 1)), read_call_value(call, 3));
}

static void if_key_held_command(ScriptCall &call)
{
    push_if_condition(call, is_key_held(read_call_value(call, 1)), read_call_value(call, 3));
}

static void get_pressed_key_command(ScriptCall &call)
{
    write_call_variable(call, 1, get_first_pressed_key());
}

static void key_to_character_command(ScriptCall &call)
{
    write_call_variable(call, 1, key_code_to_char(read_call_value(call, 4), true));
}

void register_io_commands()
{
    command_table[OP_IF_KEY_PRESSED] = if_key_pressed_command;
    command_table[OP_IF_KEY_HELD] = if_key_held_command;
    command_table[OP_GET_PRESSED_KEY] = get_pressed_key_command;
    command_table[OP_KEY_TO_CHARACTER] = key_to_character_command;
}
