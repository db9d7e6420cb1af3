// The interpreter's call: runs program lines of one entity through the
// command table until a command ends the call.
#include "runtime/interpreter.h"

#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "core/word_lists.h"
#include "runtime/command_groups.h"
#include "runtime/debug_outputs.h"
#include "runtime/entities.h"
#include "runtime/script_loader.h"
#include "runtime/script_operators.h"

static void do_nothing(ScriptCall &) {}

static CommandHandler command_handlers[OPCODE_COUNT];
CommandHandler const (&command_table)[OPCODE_COUNT] = command_handlers;
int script_line_budget = SCRIPT_LINE_BUDGET;

// The commands the interpreter runs itself, from the compact form each line
// is decoded into at load: the assignment of plain operands, the plain IF
// and the flow lines around loops and frames. They do what their handlers
// do; a line of any other form, or one whose operands need the full rules
// (dotted, negated or inverted, empty, out of range, a watched write, a
// division by zero), goes through the command table.
enum LineForm : uint8_t {
    FORM_TABLE,       // through the command table
    FORM_NO_COMMAND,  // no command word: nothing runs
    FORM_COPY,        // LET d = a
    FORM_OPERATION,   // LET d = a op b
    FORM_IF,          // IF a comparison b, target
    FORM_END_IF,
    FORM_FOR,  // FOR v = a TO b [STEP c], v a slot of the running entity
    FORM_NEXT,
    FORM_END_FRAME,
    FORM_SET_RESUME_LINE,
    FORM_COUNT
};

static const int FORM_OPCODES[FORM_COUNT] = {
    -1,         -1,          OPCODE_ASSIGN,    OPCODE_ASSIGN,         OPCODE_IF, OPCODE_END_IF,
    OPCODE_FOR, OPCODE_NEXT, OPCODE_END_FRAME, OPCODE_SET_RESUME_LINE};

// The handlers init_command_table put in place for the inlined forms: a
// form runs inline only while its opcode's entry is still that handler, so
// a command put in the table later is the one that runs.
static CommandHandler form_handlers[FORM_COUNT];

// Whether a form's opcode still has the handler the table started with.
static inline bool form_runs_inline(int form)
{
    int opcode = FORM_OPCODES[form];
    return opcode < 0 ? form == FORM_NO_COMMAND : command_handlers[opcode] == form_handlers[form];
}

static bool all_forms_inline()
{
    for (int form = FORM_COPY; form < FORM_COUNT; form++)
        if (!form_runs_inline(form)) return false;
    return true;
}

// What the table holds, kept by its writers so that a call reads one byte
// where it compared every form's handler: nothing yet, or handlers of which
// the inlined forms' are all (or not all) those init_command_table
// registered. While one is not, the forms are checked line by line.
enum CommandTableState : uint8_t { TABLE_EMPTY, TABLE_FORMS_REPLACED, TABLE_AS_REGISTERED };
static CommandTableState table_state = TABLE_EMPTY;

// One decoded line: 20 bytes, where the line itself is an array of triples.
// An operand is a slot of the running entity when its flag is set, else a
// constant.
struct DecodedLine {
    uint8_t form;
    uint8_t code;  // the operator, the comparison, or the FOR's step kind
    uint8_t a_is_slot;
    uint8_t b_is_slot;
    int32_t target;  // the written slot, the IF's target line, the FOR's variable
    int32_t a, b, c;
};

// How a decoded FOR finds its step.
enum { STEP_BY_ORDER = 0, STEP_CONSTANT = 1, STEP_SLOT = 2 };

static DecodedLine *decoded_lines = nullptr;
static const DecodedLine TABLE_LINE = {FORM_TABLE, 0, 0, 0, 0, 0, 0, 0};

void set_command_handler(int opcode, CommandHandler handler)
{
    if ((uint32_t)opcode >= (uint32_t)OPCODE_COUNT) return;
    command_handlers[opcode] = handler;
    if (command_handlers[0] == nullptr) table_state = TABLE_EMPTY;
    else table_state = all_forms_inline() ? TABLE_AS_REGISTERED : TABLE_FORMS_REPLACED;
}

void init_command_table()
{
    for (int op = 0; op < OPCODE_COUNT; op++) command_handlers[op] = do_nothing;
    register_flow_commands();
    register_entity_commands();
    register_arithmetic_commands();
    register_window_commands();
    register_collision_commands();
    register_tile_commands();
    register_io_commands();
    register_data_commands();
    register_sound_commands();
    register_hiscore_commands();
    register_debug_commands();
    register_save_game_commands();
    for (int form = 0; form < FORM_COUNT; form++)
        form_handlers[form] = FORM_OPCODES[form] < 0 ? nullptr : command_handlers[FORM_OPCODES[form]];
    table_state = TABLE_AS_REGISTERED;
}

static bool is_slot_index(int32_t v) { return (uint32_t)v < (uint32_t)ENTITY_SLOT_COUNT; }

// A plain operand, read as read_call_value reads it without a message: a
// slot of the running entity, or a constant.
static bool decode_operand(const ProgramLine &pl, int argument, int32_t &value, uint8_t &is_slot)
{
    if (argument >= pl.argument_count) return false;
    const ProgramArgument &a = pl.arguments[argument];
    if (a.B != 0 || a.T == -1) return false;
    if (a.T == LIST_VARIABLE) {
        if (!is_slot_index(a.V)) return false;
        is_slot = 1;
    } else {
        is_slot = 0;
    }
    value = a.V;
    return true;
}

static bool decode_constant(const ProgramLine &pl, int argument, int32_t &value)
{
    uint8_t is_slot = 0;
    return decode_operand(pl, argument, value, is_slot) && !is_slot;
}

static bool decode_assignment(const ProgramLine &pl, DecodedLine &d)
{
    // The written argument: not dotted, negated or inverted, and a slot.
    if (pl.argument_count < 2) return false;
    const ProgramArgument &written = pl.arguments[1];
    if (written.B != 0 || !is_slot_index(written.V)) return false;
    d.target = written.V;
    if (pl.argument_count == 4) {
        d.form = FORM_COPY;
        return decode_operand(pl, 3, d.a, d.a_is_slot);
    }
    if (pl.argument_count != 6 || pl.arguments[4].T != LIST_MATH_OPERATION) return false;
    int32_t code;
    if (!decode_constant(pl, 4, code) || !is_plain_operator(code)) return false;
    d.form = FORM_OPERATION;
    d.code = (uint8_t)code;
    return decode_operand(pl, 3, d.a, d.a_is_slot) && decode_operand(pl, 5, d.b, d.b_is_slot);
}

static bool decode_if(const ProgramLine &pl, DecodedLine &d)
{
    int32_t code;
    if (pl.argument_count < 6 || !decode_constant(pl, 2, code) || (uint32_t)code > (uint32_t)LAST_COMPARISON)
        return false;
    d.form = FORM_IF;
    d.code = (uint8_t)code;
    // A target outside the program goes through the command, which reports it.
    return decode_operand(pl, 1, d.a, d.a_is_slot) && decode_operand(pl, 3, d.b, d.b_is_slot) &&
           decode_constant(pl, 5, d.target) && (uint32_t)d.target <= (uint32_t)program_line_count + 1u;
}

// The loop variable as the FOR command finds it, here only the running
// entity's own slot; the start, end and step plain operands.
static bool decode_for(const ProgramLine &pl, DecodedLine &d)
{
    if (pl.argument_count != 6 && pl.argument_count != 8) return false;
    const ProgramArgument &variable = pl.arguments[1];
    if (variable.T != LIST_VARIABLE || !is_slot_index(variable.V)) return false;
    d.form = FORM_FOR;
    d.target = variable.V;
    if (!decode_operand(pl, 3, d.a, d.a_is_slot) || !decode_operand(pl, 5, d.b, d.b_is_slot)) return false;
    d.code = STEP_BY_ORDER;
    if (pl.argument_count == 8) {
        uint8_t step_is_slot = 0;
        if (!decode_operand(pl, 7, d.c, step_is_slot)) return false;
        d.code = step_is_slot ? STEP_SLOT : STEP_CONSTANT;
    }
    return true;
}

static DecodedLine decode_line(const ProgramLine &pl)
{
    DecodedLine d = TABLE_LINE;
    if (pl.command_index < 0) {
        d.form = FORM_NO_COMMAND;
        return d;
    }
    bool decoded = false;
    switch (pl.arguments[pl.command_index].V) {
    case OPCODE_ASSIGN: decoded = pl.command_index == 0 && decode_assignment(pl, d); break;
    case OPCODE_IF: decoded = pl.command_index == 0 && decode_if(pl, d); break;
    case OPCODE_END_IF:
        d.form = FORM_END_IF;
        decoded = true;
        break;
    case OPCODE_FOR: decoded = pl.command_index == 0 && decode_for(pl, d); break;
    case OPCODE_NEXT:
        d.form = FORM_NEXT;
        decoded = true;
        break;
    case OPCODE_END_FRAME:
        d.form = FORM_END_FRAME;
        decoded = true;
        break;
    case OPCODE_SET_RESUME_LINE:
        d.form = FORM_SET_RESUME_LINE;
        decoded = true;
        break;
    default: break;
    }
    return decoded ? d : TABLE_LINE;
}

void free_decoded_program()
{
    std::free(decoded_lines);
    decoded_lines = nullptr;
}

void decode_program()
{
    free_decoded_program();
    if (program_line_count <= 0) return;
    // Without the memory every line goes through the command table.
    decoded_lines = (DecodedLine *)(std::malloc(sizeof(DecodedLine) * (size_t)program_line_count));
    if (decoded_lines == nullptr) return;
    for (int line = 0; line < program_line_count; line++) decoded_lines[line] = decode_line(scr[line]);
}

// A table nobody filled yet runs nothing rather than jumping through null.
static bool command_table_ready()
{
    if (__builtin_expect(table_state == TABLE_EMPTY, 0)) init_command_table();
    return true;
}

static void report_line_outside(int line) { show_error_format("Script line %d is outside of the program!", line); }

// Names the script that holds the line and the line's place in it, as the
// listing numbers them. The line is the one the call would have run next,
// which lies inside the loop that ran away wherever the budget ran out (the
// line before it may be the line above the loop, after a jump back).
static void report_line_budget_spent(int line)
{
    int script = 0;
    while (script + 1 < program_script_count && scr_lookup[script + 1] <= line) script++;
    show_error_format(
        "Script '%s' ran %d lines without ending its frame! It is left out from now on, stopped at its line %d "
        "(program line %d).",
        get_parameter_entry_name_at("SCRIPTS", script), script_line_budget,
        program_script_count > 0 ? line - scr_lookup[script] : line, line);
}

void continue_at_line(ScriptCall &call, int line)
{
    // Up to one line past the program's end is a valid place to continue:
    // the call ends there (a block left open jumps just past its script).
    if ((uint32_t)line > (uint32_t)program_line_count + 1u) {
        report_line_outside(line);
        call.stop = true;
        return;
    }
    call.line = line - 1;
}

bool compare_script_values(int code, int a, int b)
{
    switch (code) {
    case COMPARE_LESS: return a < b;
    case COMPARE_LESS_OR_EQUAL: return a <= b;
    case COMPARE_EQUAL: return a == b;
    case COMPARE_GREATER_OR_EQUAL: return a >= b;
    case COMPARE_GREATER: return a > b;
    case COMPARE_NOT_EQUAL: return a != b;
    case COMPARE_AND_NONZERO: return (a & b) != 0;
    case COMPARE_OR_NONZERO: return (a | b) != 0;
    case COMPARE_AND_ZERO: return (a & b) == 0;
    case COMPARE_OR_ZERO: return (a | b) == 0;
    default: return false;
    }
}

void push_if_condition(ScriptCall &call, bool result, int target)
{
    push_dropping_oldest(call.if_stack, call.if_depth) = result ? 1 : 0;
    if (!result) continue_at_line(call, target);
}

void open_if_block(ScriptCall &call, int32_t a, int32_t code, int32_t b, int32_t target)
{
    push_if_condition(call, compare_script_values(code, a, b), target);
}

// One line with its operands and results captured for the script trace.
static void run_traced_line(ScriptCall &call, const ProgramLine &pl)
{
    const int traced_line = call.line;
    capture_traced_operands(call.entity, traced_line);
    if (pl.command_index >= 0) {
        uint32_t opcode = (uint32_t)pl.arguments[pl.command_index].V;
        if (opcode < (uint32_t)OPCODE_COUNT) command_handlers[opcode](call);
    }
    capture_traced_results(call.entity, traced_line);
    write_traced_script_line(traced_line, call.line);
}

// Out of the interpreter's loop, which runs it seldom (only once a handler
// of an inlined form was replaced): inlined, the table addresses it reads
// held registers that every line needs.
__attribute__((noinline)) static bool runs_inline(int form) { return form_runs_inline(form); }

static inline int32_t operand_value(const int32_t *slots, int32_t v, uint8_t is_slot) { return is_slot ? slots[v] : v; }

// FOR as its command runs it at line: the start is written before the end
// and the step are read.
static inline void run_decoded_for(ScriptCall &call, int32_t *slots, const DecodedLine &d, uint32_t line)
{
    const int32_t start = operand_value(slots, d.a, d.a_is_slot);
    slots[d.target] = start;
    const int32_t end = operand_value(slots, d.b, d.b_is_slot);
    int32_t step;
    if (d.code == STEP_BY_ORDER) step = step_towards_end(start, end);
    else step = d.code == STEP_SLOT ? slots[d.c] : d.c;
    open_for_loop(call, (int)line + 1, &slots[d.target], end, step);
}

// What a line of an inlined form did.
enum DecodedRun { RUN_IN_TABLE, RUN_DONE, RUN_ENDS_CALL };

// Runs a line of an inlined form at line (a register of the loop's, not
// call.line, which only the command table's handlers read and write) with
// the running entity's slots; RUN_IN_TABLE when the line must go through
// the command table instead (its handler then runs it, and reports what it
// reports). Writes are plain: the caller knows no watch is set.
static inline DecodedRun run_decoded_line(ScriptCall &call, int32_t *slots, const DecodedLine &d, uint32_t &line)
{
    switch (d.form) {
    case FORM_NO_COMMAND: return RUN_DONE;
    case FORM_COPY: slots[d.target] = operand_value(slots, d.a, d.a_is_slot); return RUN_DONE;
    case FORM_OPERATION: {
        int32_t r;
        if (apply_plain_operator(d.code, operand_value(slots, d.a, d.a_is_slot), operand_value(slots, d.b, d.b_is_slot),
                                 r) != OPERATOR_DONE)
            return RUN_IN_TABLE;  // a division by zero, which the assignment command reports
        slots[d.target] = r;
        return RUN_DONE;
    }
    case FORM_IF: {
        // The target was found inside the program when the line was decoded.
        const bool result = compare_script_values(d.code, operand_value(slots, d.a, d.a_is_slot),
                                                  operand_value(slots, d.b, d.b_is_slot));
        push_dropping_oldest(call.if_stack, call.if_depth) = result ? 1 : 0;
        if (!result) line = (uint32_t)d.target - 1u;
        return RUN_DONE;
    }
    case FORM_END_IF:
        if (call.if_depth > 0) call.if_depth--;
        return RUN_DONE;
    case FORM_FOR: run_decoded_for(call, slots, d, line); return RUN_DONE;
    case FORM_NEXT:
        if (call.for_depth == 0) return RUN_IN_TABLE;
        line = (uint32_t)step_for_loop(call, (int)line);
        return RUN_DONE;
    case FORM_END_FRAME: return RUN_ENDS_CALL;
    case FORM_SET_RESUME_LINE: slots[RESUME_LINE] = (int32_t)line; return RUN_DONE;
    default: return RUN_IN_TABLE;
    }
}

int run_entity_script(int entity, int start_line)
{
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
    const uint32_t line_count = (uint32_t)program_line_count;
    if ((uint32_t)call.line >= line_count) {
        // The line just past the end is where a call ends, as a jump there
        // ends it; an entity created with no script starts there and runs
        // nothing, its creation having said why.
        if ((uint32_t)call.line != line_count) report_line_outside(call.line);
        return 0;
    }

    // Lines run inline while nothing is traced or watched and a program is
    // decoded; everything else, and every line of another form, runs through
    // the command table. Only a command run that way can start a trace or
    // change the table and the watches, so the choice is made again after it.
    const ProgramLine *const program = scr;
    const DecodedLine *const decoded = decoded_lines;
    bool table_as_started = table_state == TABLE_AS_REGISTERED;
    bool inline_lines = decoded != nullptr && watch_count == 0;
    // Running off the program's last line ends the call.
    int executed = 0;
    const int budget = script_line_budget;
    uint32_t line = (uint32_t)call.line;
    bool stop = false;
    for (;;) {
        if (inline_lines) {
            const DecodedLine &d = decoded[line];
            if (table_as_started || runs_inline(d.form)) {
                const DecodedRun run = run_decoded_line(call, slots, d, line);
                if (run == RUN_DONE) goto line_done;
                if (run == RUN_ENDS_CALL) {
                    stop = true;
                    goto line_done;
                }
            }
        }
        {
            const ProgramLine &pl = program[line];
            call.line = (int)line;
            call.argument_count = pl.argument_count;
            call.arguments = pl.arguments;
            call.command_line = (int)line;
            if (__builtin_expect(call.tracing, 0)) {
                run_traced_line(call, pl);
            } else if (pl.command_index >= 0) {
                uint32_t opcode = (uint32_t)pl.arguments[pl.command_index].V;
                if (opcode < (uint32_t)OPCODE_COUNT) command_handlers[opcode](call);
            }
            line = (uint32_t)call.line;
            stop = call.stop;
            call.tracing = call.trace_requested;
            inline_lines = decoded != nullptr && watch_count == 0 && !call.tracing;
            table_as_started = table_state == TABLE_AS_REGISTERED;
        }
    line_done:
        executed += 1;
        line += 1u;
        if (stop || line >= line_count) break;
        if (__builtin_expect(executed == budget, 0)) {
            report_line_budget_spent((int)line);
            entity_ran_away[entity] = 1;
            break;
        }
    }
    call.executed = executed;
    if (call.tracing) end_script_trace();
    return call.executed;
}
