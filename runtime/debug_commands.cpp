// Flag and debugging commands of the interpreter: the global flags, the
// entity dump, the script trace and the watch list.
#include "core/log.h"
#include "runtime/command_groups.h"
#include "runtime/debug_outputs.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"

// These handlers read and write the global flags and switch the debugging outputs on and off.
// is_flag guards both flag commands, and also fails while no flag list is allocated. The trace
// commands work through trace_requested in the ScriptCall, next to the text they append to the
// trace file.
static bool is_flag(int flag) { return flag_values && flag >= 0 && flag < flag_value_count; }

static void report_flag_range(int flag)
{
    show_error_format("Flag %i is outside the flag list (%i flags)!", flag, flag_value_count);
}

static void set_flag_command(ScriptCall &call)
{
    int flag = read_call_value(call, 1);
    // Operand 2 is read only for a flag in range.
    if (is_flag(flag)) flag_values[flag] = read_call_value(call, 2);
    else report_flag_range(flag);
}

static void get_flag_command(ScriptCall &call)
{
    int flag = read_call_value(call, 4);
    if (is_flag(flag)) {
        write_call_variable(call, 1, flag_values[flag]);
    } else {
        report_flag_range(flag);
        // The variable is still written, so the script goes on with 0 and not with a stale value.
        write_call_variable(call, 1, 0);
    }
}

static void clear_watch_list_command(ScriptCall &) { free_watch_list(); }
static void write_entity_dump_command(ScriptCall &) { write_entity_dump(); }
static void clear_trace_file_command(ScriptCall &) { clear_script_trace(); }

static void start_trace_command(ScriptCall &call)
{
    // A trace that is running or already requested gets no second header.
    if (call.tracing || call.trace_requested) return;
    write_script_trace_header(call.entity);
    call.trace_requested = true;
}

static void stop_trace_command(ScriptCall &call)
{
    // Only the request is withdrawn here; call.tracing is left as it is.
    call.trace_requested = false;
    end_script_trace();
}

void register_debug_commands()
{
    set_command_handler(OPCODE_SET_FLAG, set_flag_command);
    set_command_handler(OPCODE_GET_FLAG, get_flag_command);
    set_command_handler(OPCODE_CLEAR_WATCH_LIST, clear_watch_list_command);
    set_command_handler(OPCODE_WRITE_ENTITY_DUMP, write_entity_dump_command);
    set_command_handler(OPCODE_CLEAR_TRACE_FILE, clear_trace_file_command);
    set_command_handler(OPCODE_START_TRACE, start_trace_command);
    set_command_handler(OPCODE_STOP_TRACE, stop_trace_command);
}
