// The operators of an assignment (LET d = a op b), written once for the
// assignment command and for the interpreter's own run of plain
// assignments, so that the two give the same result for every input.
// Script arithmetic is defined everywhere: sums, differences and products
// wrap in 32 bits, shift counts are masked to 0-31, the lowest value over
// -1 is itself and its remainder 0, where the machine would trap.
#pragma once
#include <cmath>
#include <cstdint>

#include "compiler/script_commands.h"
#include "core/maths.h"
#include "core/trig.h"

enum OperatorResult {
    OPERATOR_DONE,
    OPERATOR_UNKNOWN,         // the code names no operator; r is not set
    OPERATOR_DIVIDES_BY_ZERO  // a division or remainder by 0; r is not set
};

// r := a op b for the operators that are plain machine arithmetic, the
// ones the interpreter also runs itself; OPERATOR_UNKNOWN for the others.
inline OperatorResult apply_plain_operator(int32_t code, int32_t a, int32_t b, int32_t &r)
{
    const uint32_t ua = (uint32_t)a, ub = (uint32_t)b;
    switch (code) {
    case MATH_ADD: r = (int32_t)(ua + ub); return OPERATOR_DONE;
    case MATH_SUBTRACT: r = (int32_t)(ua - ub); return OPERATOR_DONE;
    case MATH_MULTIPLY: r = (int32_t)(ua * ub); return OPERATOR_DONE;
    case MATH_DIVIDE:
        if (b == 0) return OPERATOR_DIVIDES_BY_ZERO;
        r = b == -1 ? (int32_t)(0u - ua) : a / b;
        return OPERATOR_DONE;
    case MATH_SHIFT_LEFT: r = (int32_t)(ua << (b & 31)); return OPERATOR_DONE;
    case MATH_SHIFT_RIGHT: r = a >> (b & 31); return OPERATOR_DONE;
    case MATH_REMAINDER:
        if (b == 0) return OPERATOR_DIVIDES_BY_ZERO;
        r = b == -1 ? 0 : a % b;
        return OPERATOR_DONE;
    case MATH_LOGICAL_AND: r = (a != 0 && b != 0) ? 1 : 0; return OPERATOR_DONE;
    case MATH_LOGICAL_OR: r = (a != 0 || b != 0) ? 1 : 0; return OPERATOR_DONE;
    case MATH_XOR: r = a ^ b; return OPERATOR_DONE;
    case MATH_AND: r = a & b; return OPERATOR_DONE;
    case MATH_OR: r = a | b; return OPERATOR_DONE;
    default: return OPERATOR_UNKNOWN;
    }
}

inline bool is_plain_operator(int32_t code)
{
    int32_t ignored;
    return apply_plain_operator(code, 0, 1, ignored) != OPERATOR_UNKNOWN;
}

// r := a op b, op being the MATH_OPERATION code: the plain operators and
// those that scale by a table, a sign or a power.
inline OperatorResult apply_operator(int32_t code, int32_t a, int32_t b, int32_t &r)
{
    switch (code) {
    case MATH_COS: r = wrap_int32((long long)table_cos(b) * a / 10000); return OPERATOR_DONE;
    case MATH_SIN: r = wrap_int32((long long)table_sin(b) * a / 10000); return OPERATOR_DONE;
    case MATH_SIGN: r = wrap_int32((long long)a * sign_int(b)); return OPERATOR_DONE;
    case MATH_POW: r = truncate_to_int(std::pow((double)a, (double)b)); return OPERATOR_DONE;
    case MATH_SCALE: r = wrap_int32((long long)b * a / 10000); return OPERATOR_DONE;
    default: return apply_plain_operator(code, a, b, r);
    }
}
