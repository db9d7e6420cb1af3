// The interpreter's flow commands: resume lines, frames and waits, gosubs
// and jumps, if blocks, loops and switches.
#include <cstdio>

#include "core/log.h"
#include "runtime/command_groups.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"
#include "runtime/script_loader.h"

static inline int32_t *own_slots(const ScriptCall &call) { return call.slots; }

// a operator b, from arguments first, first + 1 and first + 2.
static bool compare_arguments(const ScriptCall &call, int first)
{
    int32_t a = read_call_value(call, first);
    int32_t op = read_call_value(call, first + 1);
    int32_t b = read_call_value(call, first + 2);
    return compare_script_values(op, a, b);
}

// The jump target in argument, or false with the call stopped: a line whose
// syntax gave it no target (the compiler named it) must not jump to line 0.
static bool read_target(ScriptCall &call, int argument, int32_t *target)
{
    *target = read_call_value(call, argument);
    if (argument < call.argument_count) return true;
    call.stop = true;
    return false;
}

static void set_resume_line(ScriptCall &call) { own_slots(call)[RESUME_LINE] = call.line; }

static void end_frame(ScriptCall &call) { call.stop = true; }

// Pushes the return line, or shows the overflow and lets the line pass.
static bool push_return_line(ScriptCall &call)
{
    if (call.gosub_depth == GOSUB_STACK_SIZE) {
        show_error_message("GOSUB STACK OVERFLOW!");
        return false;
    }
    call.gosub_stack[call.gosub_depth++] = call.line + 1;
    return true;
}

static void gosub(ScriptCall &call)
{
    int32_t target;
    if (!read_target(call, 1, &target)) return;
    if (push_return_line(call)) continue_after_line(call, target);
}

static void goto_label(ScriptCall &call)
{
    int32_t target;
    if (read_target(call, 1, &target)) continue_after_line(call, target);
}

static void goto_reset(ScriptCall &call)
{
    call.gosub_depth = 0;
    call.for_depth = 0;
    call.if_depth = 0;
    goto_label(call);
}

static void return_from_gosub(ScriptCall &call)
{
    if (call.gosub_depth == 0) {
        show_error_message("RETURN WITHOUT GOSUB!");
        return;
    }
    continue_at_line(call, call.gosub_stack[--call.gosub_depth]);
}

static void if_command(ScriptCall &call)
{
    int32_t a = read_call_value(call, 1);
    int32_t code = read_call_value(call, 2);
    int32_t b = read_call_value(call, 3);
    int32_t target;
    if (read_target(call, 5, &target)) open_if_block(call, a, code, b, target);
}

static bool branch_taken(const ScriptCall &call) { return call.if_depth > 0 && call.if_stack[call.if_depth - 1] == 1; }

static void else_command(ScriptCall &call)
{
    int32_t target;
    if (branch_taken(call) && read_target(call, 1, &target)) continue_at_line(call, target);
}

static void else_if_command(ScriptCall &call)
{
    if (branch_taken(call)) {
        int32_t target;
        if (read_target(call, 5, &target)) continue_at_line(call, target);
        return;
    }
    if (call.if_depth > 0) call.if_depth--;
    if_command(call);
}

static void end_if(ScriptCall &call)
{
    if (call.if_depth > 0) call.if_depth--;
}

// The first line of script s, or -1 after a message when s names none.
static int script_start(int32_t script)
{
    if ((uint32_t)script >= (uint32_t)program_script_count) {
        show_error_format("Script %d is outside of the program!", (int)script);
        return -1;
    }
    return scr_lookup[script];
}

static void goto_script(ScriptCall &call)
{
    int start = script_start(read_call_value(call, 1));
    if (start < 0) call.stop = true;
    else continue_at_line(call, start);
}

static void gosub_script(ScriptCall &call)
{
    int start = script_start(read_call_value(call, 1));
    if (start < 0) return;
    if (push_return_line(call)) continue_at_line(call, start);
}

// Where a loop variable lives: the running entity's slot V, or slot V of the
// entity held in its slot T. False after a message when that is no slot.
static bool find_loop_variable(const ScriptCall &call, int *entity, int *slot)
{
    if (call.argument_count < 2) return false;
    const ProgramArgument &a = call.arguments[1];
    int owner = call.entity;
    if (a.T != LIST_VARIABLE) {
        if ((uint32_t)a.T >= (uint32_t)ENTITY_SLOT_COUNT) {
            show_error_message("Variable outside of range!");
            return false;
        }
        owner = own_slots(call)[a.T];
        if (owner < -1 || owner >= MAX_ENTITIES) {
            show_error_message("Loop variable's entity outside of range!");
            return false;
        }
    }
    if ((uint32_t)a.V >= (uint32_t)ENTITY_SLOT_COUNT) {
        show_error_message("Variable outside of range!");
        return false;
    }
    *entity = owner;
    *slot = a.V;
    return true;
}

static void for_command(ScriptCall &call)
{
    int entity, slot;
    int32_t start = read_call_value(call, 3);
    if (!find_loop_variable(call, &entity, &slot)) return;
    // The start is written before the end and the step are read: a loop whose
    // end or step is its own variable sees the start there.
    entity_table[entity].slots[slot] = start;
    int32_t end = read_call_value(call, 5);
    int32_t step = call.argument_count == 6 ? step_towards_end(start, end) : read_call_value(call, 7);
    open_for_loop(call, call.line + 1, &entity_table[entity].slots[slot], end, step);
}

static void next_command(ScriptCall &call)
{
    if (call.for_depth == 0) {
        show_error_message("NEXT WITHOUT FOR!");
        return;
    }
    call.line = step_for_loop(call, call.line);
}

static void wait_frames(ScriptCall &call)
{
    int32_t frames = read_call_value(call, 1);
    if (frames <= 0) return;
    int32_t *slots = own_slots(call);
    slots[WAIT] = frames;
    slots[WAIT_RESUME_LINE] = call.line + 1;
    call.stop = true;
}

static void push_switch_value(ScriptCall &call, int32_t value)
{
    push_dropping_oldest(call.switch_stack, call.switch_depth) = value;
}

static void switch_command(ScriptCall &call) { push_switch_value(call, read_call_value(call, 1)); }

// A line a persistent case of this switch can have stored: a persistent
// case below the switch. Anything else (-1, or the template's 0 in a new
// entity, which would send the switch back to the top for ever) is no
// stored line.
static bool is_stored_case_line(int32_t remembered, int switch_line)
{
    if (remembered <= switch_line || remembered >= program_line_count) return false;
    const ProgramLine &pl = scr[remembered];
    return pl.command_index >= 0 && pl.arguments[pl.command_index].V == OPCODE_PERSISTENT_CASE;
}

static void persistent_switch(ScriptCall &call)
{
    // The value is kept even when a remembered case is resumed, so that the
    // case lines after it compare against the switch's real value.
    push_switch_value(call, read_call_value(call, 1));
    int32_t remembered = own_slots(call)[SWITCH_LINE];
    if (is_stored_case_line(remembered, call.line)) continue_after_line(call, remembered);
}

// True when the case matches; a case outside any switch never matches.
static bool case_matches(ScriptCall &call)
{
    int32_t value = read_call_value(call, 1);
    int32_t target;
    if (!read_target(call, 2, &target)) return false;
    if (call.switch_depth > 0 && value == call.switch_stack[call.switch_depth - 1]) return true;
    continue_after_line(call, target);
    return false;
}

static void case_command(ScriptCall &call) { case_matches(call); }

static void persistent_case(ScriptCall &call)
{
    int line = call.line;
    if (case_matches(call)) own_slots(call)[SWITCH_LINE] = line;
}

static void end_switch(ScriptCall &call)
{
    if (call.switch_depth > 0) call.switch_depth--;
}

static void while_command(ScriptCall &call)
{
    if (call.argument_count == 2) return;
    int32_t target;
    if (!compare_arguments(call, 1) && read_target(call, 4, &target)) continue_after_line(call, target);
}

static void loop_command(ScriptCall &call)
{
    int32_t target;
    if (call.argument_count == 2) {
        if (read_target(call, 1, &target)) continue_at_line(call, target);
        return;
    }
    if (compare_arguments(call, 1) && read_target(call, 4, &target)) continue_after_line(call, target);
}

void register_flow_commands()
{
    set_command_handler(OPCODE_SET_RESUME_LINE, set_resume_line);
    set_command_handler(OPCODE_END_FRAME, end_frame);
    set_command_handler(OPCODE_GOSUB, gosub);
    set_command_handler(OPCODE_GOTO_RESET, goto_reset);
    set_command_handler(OPCODE_RETURN, return_from_gosub);
    set_command_handler(OPCODE_IF, if_command);
    set_command_handler(OPCODE_GOTO_SCRIPT, goto_script);
    set_command_handler(OPCODE_GOSUB_SCRIPT, gosub_script);
    set_command_handler(OPCODE_FOR, for_command);
    set_command_handler(OPCODE_NEXT, next_command);
    set_command_handler(OPCODE_WAIT_FRAMES, wait_frames);
    set_command_handler(OPCODE_ELSE, else_command);
    set_command_handler(OPCODE_ELSE_IF, else_if_command);
    set_command_handler(OPCODE_END_IF, end_if);
    set_command_handler(OPCODE_SWITCH, switch_command);
    set_command_handler(OPCODE_PERSISTENT_SWITCH, persistent_switch);
    set_command_handler(OPCODE_CASE, case_command);
    set_command_handler(OPCODE_PERSISTENT_CASE, persistent_case);
    set_command_handler(OPCODE_GOTO, goto_label);
    set_command_handler(OPCODE_END_SWITCH, end_switch);
    set_command_handler(OPCODE_WHILE, while_command);
    set_command_handler(OPCODE_LOOP, loop_command);
}
