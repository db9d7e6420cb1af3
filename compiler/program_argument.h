// One compiled script word as the compiler writes it and the interpreter
// reads it. Shared by the compiler, the tokenised script file and the
// runtime, so it stays header-only and plain.
#pragma once
#include <cstdint>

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

#define OPCODE_COUNT 262

struct ProgramArgument {
    int32_t T; // word-list number, or WORD1's value for a dotted word
    int32_t V; // word value, number, or absolute program line for jumps/labels
    int32_t B; // ARG_DOTTED | ARG_NEGATE | ARG_INVERT
};
