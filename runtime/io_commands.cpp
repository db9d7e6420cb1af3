// Input, player-control, demo, configuration and text commands of the
// interpreter (the sound commands are a group of their own).
//
// Players are numbered from 1 in the demo commands and in the binding line,
// which pass the number minus 1; the other control commands pass it as
// written. Either way the engine core answers false or -1 for a player or
// control outside its tables.
#include <cstdio>

#include "core/demos.h"
#include "core/input.h"
#include "core/player_controls.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/text_table.h"
#include "runtime/command_groups.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"

// Shorthand for the operand reads of the handlers in this group. Argument 0 is the command word,
// so operands start at 1. A plain constant or a valid slot of the running entity is read on the
// spot, and other forms take the full read in read_script_value_in_full.
static int value(ScriptCall &call, int argument) { return read_call_value(call, argument); }

// --- keys -------------------------------------------------------------------------

static void if_key_pressed_command(ScriptCall &call)
{
    // The key is argument 1 and the jump target argument 3; argument 2 is not read. The target is
    // read whatever the result, but only a false result jumps to it. A 1 or 0 goes on the if stack
    // either way, so the block's closing lines find an entry.
    push_if_condition(call, is_key_pressed(value(call, 1)), value(call, 3));
}

static void if_key_held_command(ScriptCall &call)
{
    push_if_condition(call, is_key_held(value(call, 1)), value(call, 3));
}

// The 1 is the index of the argument that names the variable, not its value: reading it with
// value() would give the variable's present content instead of the place to write.
static void get_pressed_key_command(ScriptCall &call) { write_call_variable(call, 1, get_first_pressed_key()); }

static void key_to_character_command(ScriptCall &call)
{
    // The result goes to argument 1 and the source is argument 4, the layout shared by the other
    // commands here that turn operands into a result. The source is read before the write, so one
    // variable may serve as both.
    write_call_variable(call, 1, key_code_to_char(value(call, 4), true));
}

// --- player controls ------------------------------------------------------------------

static void if_control_pressed_command(ScriptCall &call)
{
    // Two operands, player and control, put the target at argument 4, one place further than in
    // the key conditions.
    push_if_condition(call, is_control_pressed(value(call, 1), value(call, 2)), value(call, 4));
}

static void if_control_held_command(ScriptCall &call)
{
    push_if_condition(call, is_control_held(value(call, 1), value(call, 2)), value(call, 4));
}

static void if_control_repeating_command(ScriptCall &call)
{
    // With four operands the target moves on to argument 6. The conditions of this group keep one
    // unread argument between their last operand and the target: 1 and 3, 2 and 4, 4 and 6.
    bool repeating = is_control_repeating(value(call, 1), value(call, 2), value(call, 3), value(call, 4));
    push_if_condition(call, repeating, value(call, 6));
}

static void if_control_unset_command(ScriptCall &call)
{
    push_if_condition(call, is_player_control_unset(value(call, 1), value(call, 2)), value(call, 4));
}

static void assign_control_key_command(ScriptCall &call)
{
    assign_player_control_key(value(call, 1), value(call, 2), value(call, 3));
}

static void learn_control_command(ScriptCall &call)
{
    // Player and control come from arguments 4 and 5, and the outcome is stored as exactly 1 or 0,
    // so a script can compare it with either.
    write_call_variable(call, 1, learn_player_control(value(call, 4), value(call, 5), nullptr, 0) ? 1 : 0);
}

static void get_control_type_command(ScriptCall &call)
{
    write_call_variable(call, 1, get_player_control_type(value(call, 4), value(call, 5)));
}

static void get_control_button_command(ScriptCall &call)
{
    write_call_variable(call, 1, get_player_control_button(value(call, 4), value(call, 5)));
}

static void get_control_port_command(ScriptCall &call)
{
    write_call_variable(call, 1, get_player_control_port(value(call, 4), value(call, 5)));
}

static void get_control_stick_command(ScriptCall &call)
{
    write_call_variable(call, 1, get_player_control_stick(value(call, 4), value(call, 5)));
}

static void get_control_axis_command(ScriptCall &call)
{
    write_call_variable(call, 1, get_player_control_axis(value(call, 4), value(call, 5)));
}

// --- demos --------------------------------------------------------------------------

static void record_demo_command(ScriptCall &call) { request_demo_recording(value(call, 1) - 1); }

static void stop_demo_recording_command(ScriptCall &call) { stop_demo_recording(value(call, 1) - 1); }

static void save_demo_command(ScriptCall &call)
{
    // The name is looked up first, from argument 2; when none comes back, nothing is saved. The
    // last argument is true here and false when loading, the one difference between the two
    // lookups.
    if (const char *name = get_file_name_text(value(call, 2), "Demo", true)) save_demo(value(call, 1) - 1, name);
}

static void load_demo_command(ScriptCall &call)
{
    // A null name leaves the player's demo untouched by this command, and the script goes on at
    // the next line without being told.
    if (const char *name = get_file_name_text(value(call, 2), "Demo", false)) load_demo(value(call, 1) - 1, name);
}

static void get_demo_status_command(ScriptCall &call)
{
    // The status is stored as the core returns it; only the player number is shifted, so player 1
    // in the script asks about index 0.
    write_call_variable(call, 1, get_demo_status(value(call, 4) - 1));
}

static void play_demo_command(ScriptCall &call) { request_demo_playback(value(call, 1) - 1); }

static void stop_demo_command(ScriptCall &call) { stop_demo_playback(value(call, 1) - 1); }

// --- "config.txt" and texts -----------------------------------------------------------

static void open_config_command(ScriptCall &) { open_config_file(); }

static void close_config_command(ScriptCall &) { close_config_file(); }

static void write_control_binding_command(ScriptCall &call)
{
    // Only the player is shifted: a script's 1 becomes 0, while the control is already counted
    // from 0.
    int player = value(call, 1) - 1;
    int control = value(call, 2);
    // Checked here, before the line is formatted, so a bad pair adds no line to the file. Players
    // 1 to PLAYER_COUNT as written in the script pass.
    if (player < 0 || player >= PLAYER_COUNT || control < 0 || control >= CONTROL_COUNT) return;
    write_config_line(format_player_input_line(player, control));
}

static void write_config_text_command(ScriptCall &call) { write_config_line(get_text(value(call, 1))); }

static void write_volumes_command(ScriptCall &)
{
    // Room for the longer of the two lines: its fixed text takes 24 characters, and a 32-bit
    // number adds at most 11, plus the closing zero.
    char line[64];
    snprintf(line, sizeof line, "#SOUND EFFECTS VOLUME = %i", get_effects_volume());
    write_config_line(line);
    snprintf(line, sizeof line, "#MUSIC VOLUME = %i", get_music_volume());
    write_config_line(line);
}

static void get_text_length_command(ScriptCall &call)
{
    // The helper's number is stored unchanged; no 1 is added back here.
    write_call_variable(call, 1, get_text_length_minus_one(value(call, 4)));
}

// The handlers are static, so this is where they become reachable: one without a line here never
// runs, and its opcode keeps the entry that does nothing. It has to run after the table has been
// filled with those empty entries, which would otherwise overwrite the handlers.
void register_io_commands()
{
    set_command_handler(OPCODE_IF_CONTROL_PRESSED, if_control_pressed_command);
    set_command_handler(OPCODE_IF_CONTROL_HELD, if_control_held_command);
    set_command_handler(OPCODE_IF_CONTROL_REPEATING, if_control_repeating_command);
    set_command_handler(OPCODE_ASSIGN_CONTROL_KEY, assign_control_key_command);
    set_command_handler(OPCODE_IF_CONTROL_UNSET, if_control_unset_command);
    set_command_handler(OPCODE_LEARN_CONTROL, learn_control_command);
    set_command_handler(OPCODE_OPEN_CONFIG, open_config_command);
    set_command_handler(OPCODE_CLOSE_CONFIG, close_config_command);
    set_command_handler(OPCODE_WRITE_CONTROL_BINDING, write_control_binding_command);
    set_command_handler(OPCODE_WRITE_CONFIG_TEXT, write_config_text_command);
    set_command_handler(OPCODE_WRITE_VOLUMES, write_volumes_command);
    set_command_handler(OPCODE_RECORD_DEMO, record_demo_command);
    set_command_handler(OPCODE_STOP_DEMO_RECORDING, stop_demo_recording_command);
    set_command_handler(OPCODE_SAVE_DEMO, save_demo_command);
    set_command_handler(OPCODE_LOAD_DEMO, load_demo_command);
    set_command_handler(OPCODE_GET_DEMO_STATUS, get_demo_status_command);
    set_command_handler(OPCODE_PLAY_DEMO, play_demo_command);
    set_command_handler(OPCODE_STOP_DEMO, stop_demo_command);
    set_command_handler(OPCODE_IF_KEY_PRESSED, if_key_pressed_command);
    set_command_handler(OPCODE_IF_KEY_HELD, if_key_held_command);
    set_command_handler(OPCODE_GET_PRESSED_KEY, get_pressed_key_command);
    set_command_handler(OPCODE_KEY_TO_CHARACTER, key_to_character_command);
    set_command_handler(OPCODE_GET_TEXT_LENGTH, get_text_length_command);
    set_command_handler(OPCODE_GET_CONTROL_TYPE, get_control_type_command);
    set_command_handler(OPCODE_GET_CONTROL_BUTTON, get_control_button_command);
    set_command_handler(OPCODE_GET_CONTROL_PORT, get_control_port_command);
    set_command_handler(OPCODE_GET_CONTROL_STICK, get_control_stick_command);
    set_command_handler(OPCODE_GET_CONTROL_AXIS, get_control_axis_command);
}
