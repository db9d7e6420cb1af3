// The interpreter: runs an entity's script from where it stopped until a
// command ends the entity's frame. One table of command handlers, indexed by
// opcode, holds every command of every group.
#pragma once
#include <algorithm>
#include <cstdint>

#include "compiler/program_argument.h"  // OPCODE_COUNT
#include "runtime/operands.h"

#define GOSUB_STACK_SIZE 10
#define IF_STACK_SIZE 20
#define FOR_STACK_SIZE 16
#define SWITCH_STACK_SIZE 16
// Lines one call may run. A frame of a real game runs a few thousand; a loop
// that never ends its frame is stopped here rather than hang the game.
#define SCRIPT_LINE_BUDGET 10000000
// The budget in force: SCRIPT_LINE_BUDGET in the game. A harness that runs
// untrusted programs many times a second lowers it so that a runaway loop
// ends in a fraction of the time.
extern int script_line_budget;

// One open FOR loop: its first body line, its variable (a slot of one
// entity, fixed for the whole loop), its step, and the last value from which
// NEXT steps on. That value folds the end test and the 32-bit range into one
// comparison: a value at or past the end, or one whose step would leave the
// range, ends the loop.
struct ForLoop {
    int first_body_line;
    int32_t step;
    int32_t limit;  // a rising loop repeats below it, a falling one above it
    int32_t *variable;
};

// The state of one call of run_entity_script; every stack starts empty at
// each call and is lost when it ends. Commands read their operands with
// read_script_value (call.entity, call.line, argument index).
struct ScriptCall {
    int entity;                        // the running entity
    int line;                          // the current program line; execution goes on at line + 1
    int argument_count;                // arguments of the current line, the command word included
    int command_line;                  // the line whose command runs (line until the command moves it)
    const ProgramArgument *arguments;  // the arguments of command_line
    int32_t *slots;                    // the running entity's slots
    bool stop;                         // set by a command that ends the call after its line
    bool tracing;                      // the current line is being traced
    bool trace_requested;              // tracing from the next line on
    int executed;                      // lines executed so far in this call
    int gosub_depth;
    int if_depth;
    int for_depth;
    int switch_depth;
    int gosub_stack[GOSUB_STACK_SIZE];
    unsigned char if_stack[IF_STACK_SIZE];
    ForLoop for_stack[FOR_STACK_SIZE];
    int switch_stack[SWITCH_STACK_SIZE];
};

// A command: reads its operands through call, may change call.line (the
// stepping rule: after the command, execution goes on at call.line + 1) and
// may set call.stop. The table entry of an opcode without a command does
// nothing.
typedef void (*CommandHandler)(ScriptCall &call);
// Read only: every write goes through set_command_handler, so that the
// interpreter learns there, and not at every call, whether the commands it
// runs itself still have the handlers it stands in for.
extern CommandHandler const (&command_table)[OPCODE_COUNT];
// Puts handler in the table for opcode; an opcode outside 0 to
// OPCODE_COUNT - 1 changes nothing.
void set_command_handler(int opcode, CommandHandler handler);

// Fills the table: every entry does nothing, then the flow commands and each
// command group put their handlers in place.
void init_command_table();

// The compact form of the loaded program's lines that the interpreter runs
// its most common commands from: made when a program is loaded, dropped when
// it is freed (the script loader calls both).
void decode_program();
void free_decoded_program();

// Runs entity's script. start_line -1 is the logic frame's call (honours a
// pending WAIT, starts at RESUME_LINE or WAIT_RESUME_LINE); a line number is
// a collision handler's call (starts there, leaves a wait pending). Returns
// the number of lines executed. A call that runs script_line_budget lines
// ends there, with a message naming the line it would have run next, and
// marks the entity in entity_ran_away; the callers run no script of a
// marked entity (they ask may_run_entity_script), but a call itself always
// runs.
int run_entity_script(int entity, int start_line);

// Comparison by the value of a COMPARE_OPERATION word (COMPARE_LESS to
// LAST_COMPARISON); any other code compares false.
bool compare_script_values(int code, int a, int b);

// The entry a push onto one of the call's stacks fills. A full stack drops
// its oldest entry to make room: a block left by a jump never pops its
// entry, and the oldest entry is the one such a leak left behind.
template <typename Entry, int SIZE> inline Entry &push_dropping_oldest(Entry (&stack)[SIZE], int &depth)
{
    if (depth == SIZE) {
        for (int i = 1; i < SIZE; i++) stack[i - 1] = stack[i];
        depth--;
    }
    return stack[depth++];
}

// Execution goes on at line (a label's first line is its value + 1). A line
// outside the program shows a message and ends the call.
void continue_at_line(ScriptCall &call, int line);
// Execution goes on at the line after line.
inline void continue_after_line(ScriptCall &call, int line) { continue_at_line(call, line + 1); }
// What every conditional command does with its result: true pushes 1 on the
// if stack and goes on; false pushes 0 and continues at target, so that the
// else, else-if and end-if lines serve it.
void push_if_condition(ScriptCall &call, bool result, int target);
// IF a code b with its target, once its operands are read: the command
// opens its block here. The interpreter's own run of a plain IF line does
// the same in its loop (it pushes the result and jumps on the line it keeps
// in a register), so a change to one is a change to both.
void open_if_block(ScriptCall &call, int32_t a, int32_t code, int32_t b, int32_t target);

// The step of a FOR line that gives none: towards the end.
inline int32_t step_towards_end(int32_t start, int32_t end) { return start > end ? -1 : 1; }
// FOR, once its variable holds the start: a positive step ends one short of
// the end given, so that a loop from 0 to 3 counts 0, 1 and 2, and one from
// 3 to 0 counts down to and including 0. A step that would carry the
// variable past the 32-bit range ends the loop too, the variable keeping its
// last value: the loop's next value does not exist, and a wrap would pass
// the test again for ever. The command and the interpreter's own run of a
// plain FOR line both open it here.
inline void open_for_loop(ScriptCall &call, int first_body_line, int32_t *variable, int32_t end, int32_t step)
{
    ForLoop &loop = push_dropping_oldest(call.for_stack, call.for_depth);
    loop.first_body_line = first_body_line;
    loop.variable = variable;
    loop.step = step;
    // Made in 32 bits without a wrap: a rising loop repeats below end - 1
    // and at most from INT32_MAX - step (the lowest end lets no value
    // through, as INT32_MIN itself does); a falling one above end and at
    // least from INT32_MIN - step. A step of 0 never compares the limit.
    if (step > 0) loop.limit = std::min(end == INT32_MIN ? INT32_MIN : end - 1, INT32_MAX - (step - 1));
    else if (step < 0) loop.limit = std::max(end, INT32_MIN - (step + 1));
    else loop.limit = end;
}
// NEXT at line with a loop open: the test is made before the step is added;
// the body runs again, or the loop's entry is popped. A step of 0 neither
// repeats nor ends the loop. Returns the line after which execution goes
// on: line itself, or the line above the first body line, which is the FOR,
// a line of the program, so no range test is needed to go back to it.
inline int step_for_loop(ScriptCall &call, int line)
{
    ForLoop &loop = call.for_stack[call.for_depth - 1];
    const int32_t value = *loop.variable;
    bool again;
    if (loop.step > 0) again = value < loop.limit;
    else if (loop.step < 0) again = value > loop.limit;
    else return line;
    if (!again) {
        call.for_depth--;
        return line;
    }
    *loop.variable = value + loop.step;
    return loop.first_body_line - 1;
}

// Operand access for the line whose command runs, with its arguments at
// hand: the same results as read_script_value (call.entity,
// call.command_line, argument) and its siblings, for the hot path of every
// command.
inline int32_t read_call_value(const ScriptCall &call, int argument)
{
    if ((uint32_t)argument < (uint32_t)call.argument_count) {
        const ProgramArgument &a = call.arguments[argument];
        if (a.B == 0) {
            if (a.T == LIST_VARIABLE) {
                if ((uint32_t)a.V < (uint32_t)ENTITY_SLOT_COUNT) return call.slots[a.V];
            } else if (a.T != -1) {
                return a.V;
            }
        }
    }
    return read_script_value_in_full(call.entity, call.command_line, argument);
}

inline bool read_call_condition(const ScriptCall &call, int argument)
{
    if ((uint32_t)argument < (uint32_t)call.argument_count) {
        const ProgramArgument &a = call.arguments[argument];
        if (a.B == 0) {
            if (a.T == LIST_VARIABLE) {
                if ((uint32_t)a.V < (uint32_t)ENTITY_SLOT_COUNT) return call.slots[a.V] != 0;
            } else if (a.T != -1) {
                return a.V != 0;
            }
        }
    }
    return read_script_condition_in_full(call.entity, call.command_line, argument);
}

inline void write_call_variable(const ScriptCall &call, int argument, int32_t value)
{
    if ((uint32_t)argument < (uint32_t)call.argument_count && watch_count == 0) {
        const ProgramArgument &a = call.arguments[argument];
        if (a.B == 0 && (uint32_t)a.V < (uint32_t)ENTITY_SLOT_COUNT) {
            call.slots[a.V] = value;
            return;
        }
    }
    write_script_variable_in_full(call.entity, call.command_line, argument, value);
}
