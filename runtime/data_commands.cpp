// Array, datatable and text commands of the interpreter, and the stop
// message and the end of the game. Several commands choose their form by
// the line's argument count, the command word counting as one.
#include "core/log.h"
#include "runtime/command_groups.h"
#include "runtime/datatables.h"
#include "runtime/entities.h"
#include "runtime/entity_arrays.h"
#include "runtime/interpreter.h"
#include "runtime/text_entities.h"

// The handlers here turn one script line into a call on the entity arrays, the datatables or the
// letter entities. They read their operands by position, starting at argument 1, and pass them to
// the module that does the work. Handlers with a result write it last, to the variable at argument
// 1. The handlers are static, so a line reaches them only through the opcodes that
// register_data_commands sets.
static int value(ScriptCall &call, int argument) { return read_call_value(call, argument); }
static bool condition(ScriptCall &call, int argument) { return read_call_condition(call, argument); }

// --- arrays -------------------------------------------------------------------------

static void create_array_command(ScriptCall &call)
{
    // The line cannot name an entity: the array is created for call.entity. A count of 4 means
    // operands 1 to 3, so two sizes come from the line and the last one stays 1.
    int uid = value(call, 1), x = value(call, 2);
    switch (call.argument_count) {
    case 3: create_entity_array(call.entity, uid, x, 1, 1); break;
    case 4: create_entity_array(call.entity, uid, x, value(call, 3), 1); break;
    case 5: create_entity_array(call.entity, uid, x, value(call, 3), value(call, 4)); break;
    // Another length creates nothing, although operands 1 and 2 have been read by then.
    default: break;
    }
}

static void clear_array_command(ScriptCall &call) { clear_entity_array(value(call, 1), value(call, 2)); }

// A line of another length leaves the variable as it was.
static void read_array_command(ScriptCall &call)
{
    // A count of 7 covers arguments 1 to 6, which is one index; 8 adds j and 9 adds k. An index
    // the line leaves out is 0.
    int count = call.argument_count;
    if (count < 7 || count > 9) return;
    int entity = value(call, 4), uid = value(call, 5), i = value(call, 6);
    int j = count >= 8 ? value(call, 7) : 0;
    int k = count >= 9 ? value(call, 8) : 0;
    // The destination is written after the operands are read, so a line that uses one variable as
    // both index and destination indexes with its old value.
    write_call_variable(call, 1, read_entity_array(entity, uid, i, j, k));
}

static void write_array_command(ScriptCall &call)
{
    // The value to store comes first, so the entity, uid and first index sit at arguments 2 to 4,
    // and the lengths run from 5 (one index) to 7 (three).
    int count = call.argument_count;
    if (count < 5 || count > 7) return;
    int v = value(call, 1), entity = value(call, 2), uid = value(call, 3), i = value(call, 4);
    int j = count >= 6 ? value(call, 5) : 0;
    int k = count >= 7 ? value(call, 6) : 0;
    write_entity_array(entity, uid, v, i, j, k);
}

static void write_text_to_array_command(ScriptCall &call)
{
    int next = write_text_to_array(value(call, 4), value(call, 5), value(call, 6), value(call, 7), value(call, 8) != 0);
    write_call_variable(call, 1, next);
}

// --- datatables -------------------------------------------------------------------

static void read_datatable_command(ScriptCall &call)
{
    // A miss stores -1, which a script cannot tell from a cell that holds -1; the rows and width
    // commands give the bounds to test first.
    write_call_variable(call, 1, get_datatable_value(value(call, 4), value(call, 5), value(call, 6)));
}

static void get_datatable_rows_command(ScriptCall &call)
{
    write_call_variable(call, 1, get_datatable_rows(value(call, 4)));
}

static void get_datatable_width_command(ScriptCall &call)
{
    write_call_variable(call, 1, get_datatable_width(value(call, 4)));
}

// --- texts as letter entities ----------------------------------------------------------

static void show_text_command(ScriptCall &call)
{
    bool blanks = condition(call, 1);
    int tag = value(call, 2), script = value(call, 3), text = value(call, 4), insert_mode = value(call, 5);
    int flags = value(call, 6), x = value(call, 7), y = value(call, 8), dx = value(call, 9), dy = value(call, 10);
    // These defaults stand unless the line has both operands: 13 is the command word plus
    // arguments 1 to 12. A count of 12 would have a start without a count, and keeps both
    // defaults.
    int start = 0, count = -1;
    if (call.argument_count >= 13) {
        start = value(call, 11);
        count = value(call, 12);
    }
    spawn_text_table_letters(blanks, tag, call.entity, script, insert_mode, flags, x, y, dx, dy, start, count, text);
}

static void show_array_text_command(ScriptCall &call)
{
    bool blanks = condition(call, 1);
    int tag = value(call, 2), script = value(call, 3), uid = value(call, 4), insert_mode = value(call, 5);
    int flags = value(call, 6), x = value(call, 7), y = value(call, 8), dx = value(call, 9), dy = value(call, 10);
    spawn_array_text_letters(blanks, tag, call.entity, script, insert_mode, flags, x, y, dx, dy, uid);
}

static void set_text_command(ScriptCall &call)
{
    // The result is dropped, but the operand is still read, so whatever reading it does still
    // happens.
    condition(call, 1);
    int first = value(call, 2), text = value(call, 3);
    // The test is for exactly 6: a line of any other length passes 0 and -1.
    if (call.argument_count == 6) update_text_table_letters(first, text, value(call, 4), value(call, 5));
    else update_text_table_letters(first, text, 0, -1);
}

static void set_text_from_array_command(ScriptCall &call)
{
    condition(call, 1);
    // The line gives the uid before the entity; update_array_text_letters takes the entity first.
    int first = value(call, 2), uid = value(call, 3), entity = value(call, 4);
    update_array_text_letters(first, entity, uid);
}

static void set_text_padded_number_command(ScriptCall &call)
{
    condition(call, 1);
    int first = value(call, 2), number = value(call, 3), width = value(call, 4);
    update_number_letters(first, number, width, condition(call, 5));
}

// --- the stop message and the end of the game ---------------------------------------

static void stop_message_command(ScriptCall &) { show_error_message("STOP!"); }

// The game step ends the game after this logic frame.
static void end_game_command(ScriptCall &) { exit_game_requested = 1; }

void register_data_commands()
{
    set_command_handler(OPCODE_CREATE_ARRAY, create_array_command);
    set_command_handler(OPCODE_CLEAR_ARRAY, clear_array_command);
    set_command_handler(OPCODE_READ_ARRAY, read_array_command);
    set_command_handler(OPCODE_WRITE_ARRAY, write_array_command);
    set_command_handler(OPCODE_WRITE_TEXT_TO_ARRAY, write_text_to_array_command);
    set_command_handler(OPCODE_READ_DATATABLE, read_datatable_command);
    set_command_handler(OPCODE_GET_DATATABLE_ROWS, get_datatable_rows_command);
    set_command_handler(OPCODE_GET_DATATABLE_WIDTH, get_datatable_width_command);
    set_command_handler(OPCODE_SHOW_TEXT, show_text_command);
    set_command_handler(OPCODE_SHOW_ARRAY_TEXT, show_array_text_command);
    set_command_handler(OPCODE_SET_TEXT, set_text_command);
    set_command_handler(OPCODE_SET_TEXT_FROM_ARRAY, set_text_from_array_command);
    set_command_handler(OPCODE_SET_TEXT_PADDED_NUMBER, set_text_padded_number_command);
    set_command_handler(OPCODE_STOP_MESSAGE, stop_message_command);
    set_command_handler(OPCODE_END_GAME, end_game_command);
}
