// One compiled script word as the compiler writes it and the interpreter
// reads it. Shared by the compiler, the tokenised script file and the
// runtime, so it stays header-only and plain.
#pragma once
#include <cstdint>

#include "compiler/script_commands.h"

// B bits: how V is read back at run time (negation first, then inversion).
#define ARG_DOTTED 1
#define ARG_NEGATE 2
#define ARG_INVERT 4

// List numbers the run time tests; the language file must number its lists
// so for the interpreter to find commands, variables and operators.
#define LIST_COMMAND -4
#define LIST_VARIABLE -12
#define LIST_MATH_OPERATION -96
#define LIST_LIMIT -100

// The argument of a flow line that holds its jump target (or, for the script
// jumps, its script); -1 for a line that has none.
inline int flow_target_argument(int32_t opcode, int32_t argument_count)
{
    switch (opcode) {
    case OPCODE_GOSUB:
    case OPCODE_GOTO_RESET:
    case OPCODE_GOTO:
    case OPCODE_ELSE:
    case OPCODE_GOTO_SCRIPT:
    case OPCODE_GOSUB_SCRIPT: return 1;
    case OPCODE_IF:
    case OPCODE_ELSE_IF: return 5;
    case OPCODE_CASE:
    case OPCODE_PERSISTENT_CASE: return 2;
    case OPCODE_WHILE:
    case OPCODE_LOOP: return argument_count == 2 ? 1 : 4;
    default: return -1;
    }
}

struct ProgramArgument {
    int32_t T;  // word-list number, or WORD1's value for a dotted word
    int32_t V;  // word value, number, or absolute program line for jumps/labels
    int32_t B;  // ARG_DOTTED | ARG_NEGATE | ARG_INVERT
};
