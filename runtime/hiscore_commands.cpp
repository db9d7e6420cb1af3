// Hiscore commands of the interpreter: tables created, loaded, saved and
// filled, scores read back, and upload codes logged. The commands that show
// a table as letter entities, and the insert from an entity's array, belong
// with the letters and the arrays.
#include "core/text_table.h"
#include "runtime/command_groups.h"
#include "runtime/hiscores.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"

enum HiscoreOpcode {
    OP_LOAD_HISCORES = 188,
    OP_CREATE_HISCORE_TABLE = 189,
    OP_SAVE_HISCORES = 190,
    OP_INSERT_HISCORE_TEXT = 192,
    OP_GET_HISCORE = 195,
    OP_LOG_HISCORE_UPLOAD_CODE = 251
};

static void load_hiscores_command(ScriptCall &call)
{
    write_call_variable(call, 1, load_hiscore_table(read_call_value(call, 4)) ? 1 : 0);
}

static void create_hiscore_table_command(ScriptCall &call)
{
    create_hiscore_table(read_call_value(call, 1), read_call_value(call, 5), read_call_value(call, 2),
                         read_call_value(call, 3), read_call_value(call, 4));
}

static void save_hiscores_command(ScriptCall &call)
{
    save_hiscore_table(read_call_value(call, 1), read_call_value(call, 2));
}

static void insert_hiscore_text_command(ScriptCall &call)
{
    write_call_variable(call, 1,
                        insert_hiscore_entry(read_call_value(call, 4), get_text(read_call_value(call, 6)),
                                             read_call_value(call, 5)));
}

static void get_hiscore_command(ScriptCall &call)
{
    write_call_variable(call, 1, get_hiscore_score(read_call_value(call, 4), read_call_value(call, 5)));
}

static void log_hiscore_upload_code_command(ScriptCall &call)
{
    log_hiscore_upload_code(read_call_value(call, 1), read_call_value(call, 2));
}

void register_hiscore_commands()
{
    command_table[OP_LOAD_HISCORES] = load_hiscores_command;
    command_table[OP_CREATE_HISCORE_TABLE] = create_hiscore_table_command;
    command_table[OP_SAVE_HISCORES] = save_hiscores_command;
    command_table[OP_INSERT_HISCORE_TEXT] = insert_hiscore_text_command;
    command_table[OP_GET_HISCORE] = get_hiscore_command;
    command_table[OP_LOG_HISCORE_UPLOAD_CODE] = log_hiscore_upload_code_command;
}
