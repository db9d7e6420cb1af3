// Hiscore commands of the interpreter: tables created, loaded, saved and
// filled, scores read back, upload codes logged, and entries shown as
// letter entities.
#include "core/text_table.h"
#include "runtime/command_groups.h"
#include "runtime/entity_arrays.h"
#include "runtime/hiscore_letters.h"
#include "runtime/hiscores.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"

static void load_hiscores_command(ScriptCall &call)
{
    // Argument 4 selects the table, and the variable in argument 1 receives 1 when the load
    // reports success, otherwise 0.
    write_call_variable(call, 1, load_hiscore_table(read_call_value(call, 4)) ? 1 : 0);
}

static void create_hiscore_table_command(ScriptCall &call)
{
    // Argument 5 is passed second, ahead of 2, 3 and 4, so the script's operand order is not the
    // parameter order.
    create_hiscore_table(read_call_value(call, 1), read_call_value(call, 5), read_call_value(call, 2),
                         read_call_value(call, 3), read_call_value(call, 4));
}

static void save_hiscores_command(ScriptCall &call)
{
    save_hiscore_table(read_call_value(call, 1), read_call_value(call, 2));
}

static void insert_hiscore_text_command(ScriptCall &call)
{
    // The score is argument 5 and the text number argument 6, but the call takes the name first;
    // get_text turns the number into that name.
    write_call_variable(
        call, 1,
        insert_hiscore_entry(read_call_value(call, 4), get_text(read_call_value(call, 6)), read_call_value(call, 5)));
}

// The name is the running entity's array as text, of the given length.
static void insert_hiscore_from_array_command(ScriptCall &call)
{
    // The declarators run in sequence, so the id is read before the score, and both before the
    // array operands. The name is fetched last, right before the insert uses its pointer.
    int id = read_call_value(call, 4), score = read_call_value(call, 5);
    const char *name = get_entity_array_text(call.entity, read_call_value(call, 6), read_call_value(call, 7));
    write_call_variable(call, 1, insert_hiscore_entry(id, name, score));
}

static void get_hiscore_command(ScriptCall &call)
{
    write_call_variable(call, 1, get_hiscore_score(read_call_value(call, 4), read_call_value(call, 5)));
}

static void log_hiscore_upload_code_command(ScriptCall &call)
{
    log_hiscore_upload_code(read_call_value(call, 1), read_call_value(call, 2));
}

static int value(ScriptCall &call, int argument) { return read_call_value(call, argument); }
static bool condition(ScriptCall &call, int argument) { return read_call_condition(call, argument); }

static void show_hiscore_name_command(ScriptCall &call)
{
    // Argument 4 has no place in the call below, but it is still read, so whatever reading it does
    // happens before the other operands are read.
    value(call, 4);
    spawn_hiscore_name_letters(condition(call, 1), value(call, 2), call.entity, value(call, 3), value(call, 5),
                               value(call, 6), value(call, 9), value(call, 10), value(call, 11), value(call, 12), 0,
                               value(call, 7), value(call, 8));
}

// No operand of the line is meant for the insert mode; the otherwise unused
// fourth one gives it.
static void show_hiscore_score_command(ScriptCall &call)
{
    // Arguments 10 to 13 go in before 7 to 9. The constant -1 between them stands where the name
    // and line commands pass 0, so the three calls are not interchangeable.
    spawn_hiscore_score_letters(condition(call, 1), value(call, 2), call.entity, value(call, 3), value(call, 4),
                                value(call, 5), value(call, 6), value(call, 10), value(call, 11), value(call, 12),
                                value(call, 13), -1, value(call, 7), value(call, 8), condition(call, 9));
}

static void show_hiscore_line_command(ScriptCall &call)
{
    // Arguments 11 to 14 go in before 6 to 10; of the latter, 8 and 9 are read as conditions and
    // the rest as numbers.
    spawn_hiscore_line_letters(condition(call, 1), value(call, 2), call.entity, value(call, 3), value(call, 4),
                               value(call, 5), value(call, 11), value(call, 12), value(call, 13), value(call, 14), 0,
                               value(call, 6), value(call, 7), condition(call, 8), condition(call, 9), value(call, 10));
}

static void set_text_hiscore_name_command(ScriptCall &call)
{
    // The show commands hand this condition on to the spawning function; here its result is
    // dropped, so the update runs whether it is true or false.
    condition(call, 1);
    update_hiscore_name_letters(value(call, 2), value(call, 3), value(call, 4));
}

static void set_text_hiscore_score_command(ScriptCall &call)
{
    condition(call, 1);
    update_hiscore_score_letters(value(call, 2), value(call, 3), value(call, 4), condition(call, 5));
}

static void set_text_hiscore_line_command(ScriptCall &call)
{
    condition(call, 1);
    update_hiscore_line_letters(value(call, 2), value(call, 3), value(call, 4), condition(call, 5), condition(call, 6),
                                value(call, 7));
}

// The handlers are static, so this registration is how the interpreter reaches them; a new command
// needs its own line here.
void register_hiscore_commands()
{
    set_command_handler(OPCODE_LOAD_HISCORES, load_hiscores_command);
    set_command_handler(OPCODE_CREATE_HISCORE_TABLE, create_hiscore_table_command);
    set_command_handler(OPCODE_SAVE_HISCORES, save_hiscores_command);
    set_command_handler(OPCODE_INSERT_HISCORE_TEXT, insert_hiscore_text_command);
    set_command_handler(OPCODE_INSERT_HISCORE_FROM_ARRAY, insert_hiscore_from_array_command);
    set_command_handler(OPCODE_GET_HISCORE, get_hiscore_command);
    set_command_handler(OPCODE_SHOW_HISCORE_NAME, show_hiscore_name_command);
    set_command_handler(OPCODE_SHOW_HISCORE_SCORE, show_hiscore_score_command);
    set_command_handler(OPCODE_SHOW_HISCORE_LINE, show_hiscore_line_command);
    set_command_handler(OPCODE_SET_TEXT_HISCORE_NAME, set_text_hiscore_name_command);
    set_command_handler(OPCODE_SET_TEXT_HISCORE_SCORE, set_text_hiscore_score_command);
    set_command_handler(OPCODE_SET_TEXT_HISCORE_LINE, set_text_hiscore_line_command);
    set_command_handler(OPCODE_LOG_HISCORE_UPLOAD_CODE, log_hiscore_upload_code_command);
}
