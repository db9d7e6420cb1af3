// The interpreter's call: runs program lines of one entity through the
// command table until a command ends the call.
#include "runtime/interpreter.h"

#include <cstdio>

#include "core/log.h"
#include "core/word_lists.h"
#include "runtime/command_groups.h"
#include "runtime/debug_outputs.h"
#include "runtime/entities.h"
#include "runtime/script_loader.h"

static void do_nothing(ScriptCall &) {}

CommandHandler command_table[OPCODE_COUNT];

void init_command_table() {
    for (int op = 0; op < OPCODE_COUNT; op++) command_table[op] = do_nothing;
    register_flow_commands();
    register_entity_commands();
    register_arithmetic_commands();
    register_window_commands();
    register_collision_commands();
    register_io_commands();
    register_data_commands();
    register_sound_commands();
    register_hiscore_commands();
    register_debug_commands();
    register_save_game_commands();
}

// A table nobody filled yet runs nothing rather than jumping through null.
static bool command_table_ready() {
    if (command_table[0] == nullptr) init_command_table();
    return true;
}

static void report_line_outside(int line) {
    char text[96];
    std::snprintf(text, sizeof text, "Script line %d is outside of the program!", line);
    show_error_message(text);
}

// Names the script that holds the line and the line's place in it, as the
// listing numbers them.
static void report_line_budget_spent(int line) {
    int script = 0;
    while (script + 1 < program_script_count && scr_lookup[script + 1] <= line) script++;
    char text[PARAMETER_NAME_SIZE + 160];
    std::snprintf(text, sizeof text,
                  "Script '%s' ran %d lines without ending its frame! It was stopped at its line %d (program line %d).",
                  get_parameter_entry_name_at("SCRIPTS", script), SCRIPT_LINE_BUDGET,
                  program_script_count > 0 ? line - scr_lookup[script] : line, line);
    show_error_message(text);
}

void continue_at_line(ScriptCall &call, int line) {
    // Up to one line past the program's end is a valid place to continue:
    // the call ends there (a block left open jumps just past its script).
    if (static_cast<uint32_t>(line) > static_cast<uint32_t>(program_line_count) + 1u) {
        report_line_outside(line);
        call.stop = true;
        return;
    }
    call.line = line - 1;
}

bool compare_script_values(int code, int a, int b) {
    switch (code) {
    case 0: return a < b;
    case 1: return a <= b;
    case 2: return a == b;
    case 3: return a >= b;
    case 4: return a > b;
    case 5: return a != b;
    case 6: return (a & b) != 0;
    case 7: return (a | b) != 0;
    case 8: return (a & b) == 0;
    case 9: return (a | b) == 0;
    default: return false;
    }
}

void push_if_condition(ScriptCall &call, bool result, int target) {
    if (call.if_depth == IF_STACK_SIZE) {
        // A block left by a jump never pops its entry; the oldest entry is
        // the one such a leak left behind, so it makes room.
        for (int i = 1; i < IF_STACK_SIZE; i++) call.if_stack[i - 1] = call.if_stack[i];
        call.if_depth--;
    }
    call.if_stack[call.if_depth++] = result ? 1 : 0;
    if (!result) continue_at_line(call, target);
}

// One line with its operands and results captured for the script trace.
static void run_traced_line(ScriptCall &call, const ProgramLine &pl) {
    const int traced_line = call.line;
    capture_traced_operands(call.entity, traced_line);
    if (pl.command_index >= 0) {
        uint32_t opcode = static_cast<uint32_t>(pl.arguments[pl.command_index].V);
        if (opcode < static_cast<uint32_t>(OPCODE_COUNT)) command_table[opcode](call);
    }
    capture_traced_results(call.entity, traced_line);
    write_traced_script_line(traced_line, call.line);
}

int run_entity_script(int entity, int start_line) {
    if (!is_entity_index(entity) || !command_table_ready()) return 0;
    int32_t *slots = entity_table[entity].slots;
    if (start_line == -1 && slots[WAIT] > 1) {
        slots[WAIT] -= 1;
        return 0;
    }

    ScriptCall call;
    call.entity = entity;
    call.slots = slots;
    call.stop = false;
    call.tracing = false;
    call.trace_requested = false;
    call.executed = 0;
    call.gosub_depth = call.if_depth = call.for_depth = call.switch_depth = 0;
    if (start_line != -1) {
        call.line = start_line;
    } else if (slots[WAIT] == 1) {
        slots[WAIT] = 0;
        call.line = slots[WAIT_RESUME_LINE];
    } else {
        call.line = slots[RESUME_LINE];
    }
    const uint32_t line_count = static_cast<uint32_t>(program_line_count);
    if (static_cast<uint32_t>(call.line) >= line_count) {
        report_line_outside(call.line);
        return 0;
    }

    // Running off the program's last line ends the call.
    const ProgramLine *const program = scr;
    uint32_t line = static_cast<uint32_t>(call.line);
    int executed = 0;
    for (;;) {
        const ProgramLine &pl = program[line];
        call.argument_count = pl.argument_count;
        call.arguments = pl.arguments;
        call.command_line = static_cast<int>(line);
        if (__builtin_expect(call.tracing, 0)) {
            run_traced_line(call, pl);
        } else if (pl.command_index >= 0) {
            uint32_t opcode = static_cast<uint32_t>(pl.arguments[pl.command_index].V);
            if (opcode < static_cast<uint32_t>(OPCODE_COUNT)) command_table[opcode](call);
        }
        call.tracing = call.trace_requested;
        executed += 1;
        line = static_cast<uint32_t>(call.line) + 1u;
        call.line = static_cast<int>(line);
        if (call.stop || line >= line_count) break;
        if (__builtin_expect(executed == SCRIPT_LINE_BUDGET, 0)) {
            report_line_budget_spent(static_cast<int>(line) - 1);
            break;
        }
    }
    call.executed = executed;
    if (call.tracing) end_script_trace();
    return call.executed;
}
