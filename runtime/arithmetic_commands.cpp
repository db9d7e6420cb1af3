// Assignment and the small arithmetic commands. Script arithmetic is
// defined for every input: sums and products wrap in 32 bits, shift counts
// are masked to 0-31, and a division or remainder by zero gives 0 with a
// message, where the machine would trap.
#include <cmath>
#include <cstdio>

#include "core/log.h"
#include "core/maths.h"
#include "core/trig.h"
#include "runtime/command_groups.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"
#include "runtime/script_loader.h"
#include "runtime/script_operators.h"

// The mode words of a limit. LIMIT_THEN_SET has an effect only as the second mode of a two-limit
// assignment; as a single limit it leaves the value unchanged.
enum LimitMode { LIMIT_NOT_BELOW = 0, LIMIT_NOT_ABOVE = 1, LIMIT_THEN_SET = 2 };

// The word-list number of an argument, so that the assignment can tell an
// operator or a limit word from a value; 0 for a missing argument.
static int32_t list_of(const ScriptCall &call, int argument)
{
    if (call.line < 0 || call.line >= program_line_count) return 0;
    const ProgramLine &line = scr[call.line];
    if (argument < 0 || argument >= line.argument_count) return 0;
    return line.arguments[argument].T;
}

static void report_division_by_zero() { show_error_message("Division by zero in an assignment! The result is 0."); }

// The count is the one left after the limit words are taken off: a line of 8 words that ends in
// one limit is reported as 6.
static void report_unknown_code(int code, int argument_count)
{
    show_error_format("Unknown maths operation %i in an assignment of %i words!", code, argument_count);
}

// The entity a function of table 1 names: -1 is the template, as for a
// dotted access; anything else outside the table is refused.
static const int32_t *entity_slots_or_null(int32_t entity)
{
    if (entity >= -1 && entity < MAX_ENTITIES) return entity_table[entity].slots;
    show_error_format("Entity index %i outside of range!", entity);
    return nullptr;
}

// Table 1: a function of one value.
static bool function_of_one(const ScriptCall &call, int32_t code, int32_t x, int32_t &r)
{
    const int32_t *own = entity_table[call.entity].slots;
    switch (code) {
    case MATH_COS: r = table_cos(x); return true;
    case MATH_SIN: r = table_sin(x); return true;
    case MATH_ACOS: r = table_acos(x); return true;
    case MATH_ASIN: r = table_asin(x); return true;
    case MATH_SIGN: r = sign_int(x); return true;
    case MATH_ABS: r = abs_int(x); return true;
    // A double holds each 32-bit value exactly, so the root loses nothing before it is truncated.
    // The root of a negative x is NaN, and the result is then whatever truncate_to_int makes of
    // that.
    case MATH_SQRT: r = truncate_to_int(std::sqrt((double)x)); return true;
    // The sum is formed in 64 bits because x + 1 would overflow an int at 2147483647; there the
    // bound wraps to the most negative value.
    case MATH_RANDOM: r = random_in_range(0, wrap_int32((long long)x + 1)); return true;
    case MATH_WRAP_ANGLE: r = wrap_angle(x); return true;
    // A draw of 0 gives -x and a draw of 1 gives x. The 64-bit product lets -2147483648 be negated
    // before the wrap.
    case MATH_RANDOM_SIGN: r = wrap_int32((2LL * random_in_range(0, 2) - 1) * x); return true;
    case MATH_ANGLE_TO:
    case MATH_DISTANCE_SQUARED_TO: {
        const int32_t *other = entity_slots_or_null(x);
        if (!other) {
            // A refused entity still counts as a known function with the value 0; returning false
            // would add a second message, about an unknown code.
            r = 0;
            return true;
        }
        long long dx = (long long)other[X] - own[X], dy = (long long)other[Y] - own[Y];
        // The vector runs from the calling entity to the named one. From (10, 20) to (13, 24) it
        // is (3, 4), so the squared distance is 25; no root is taken.
        if (code == MATH_ANGLE_TO) r = angle_of_vector(wrap_int32(dx), wrap_int32(dy));
        else r = wrap_int32(dx * dx + dy * dy);
        return true;
    }
    default: return false;
    }
}

// Table 2: a op b (apply_operator); a division or remainder by zero
// gives 0 with a message.
static bool operator_value(int32_t code, int32_t a, int32_t b, int32_t &r)
{
    OperatorResult result = apply_operator(code, a, b, r);
    if (result == OPERATOR_DIVIDES_BY_ZERO) {
        report_division_by_zero();
        r = 0;
    }
    // A division by zero counts as known, so its 0 goes on through the limits and is written to
    // the destination. Only an unknown code makes the assignment fail.
    return result != OPERATOR_UNKNOWN;
}

// Table 3: a function of two values.
static bool function_of_two(int32_t code, int32_t a, int32_t b, int32_t &r)
{
    switch (code) {
    case MATH_ANGLE: r = angle_of_vector(a, b); return true;
    case MATH_RANDOM: r = random_in_range(a, wrap_int32((long long)b + 1)); return true;
    // Squaring in double avoids integer overflow for far points. The root is cut, not rounded: (3,
    // 4) gives 5 and (1, 1) gives 1.
    case MATH_DISTANCE: r = truncate_to_int(std::sqrt((double)a * a + (double)b * b)); return true;
    case MATH_ANGLE_DIFFERENCE: r = angle_difference(a, b); return true;
    default: return false;
    }
}

// Table 4: a function of three values.
static bool function_of_three(int32_t code, int32_t a, int32_t b, int32_t d, int32_t &r)
{
    switch (code) {
    case MATH_TURN_TOWARDS: r = turn_angle_towards(a, b, d); return true;
    case MATH_INTERPOLATE: r = interpolate_scaled(a, b, d); return true;
    case MATH_INVERSE_INTERPOLATE: r = inverse_interpolate_scaled(a, b, d); return true;
    default: return false;
    }
}

// The value of an assignment of n words (limits taken off); false when the
// form or its code names nothing.
static bool assignment_value(const ScriptCall &call, int n, int32_t &r)
{
    // The words of the value start at argument 3, so the count picks the form: 4 is a plain value,
    // 5 a code with one operand, 6 an operator or function with two, and 7 a function of three or
    // an interpolation.
    switch (n) {
    case 4: r = read_call_value(call, 3); return true;
    case 5: {
        int32_t code = read_call_value(call, 3);
        if (function_of_one(call, code, read_call_value(call, 4), r)) return true;
        report_unknown_code(code, n);
        return false;
    }
    case 6: {
        // Both forms have six words, and the list of argument 4 tells them apart: an operator
        // stands between its operands (a op b), while a function's code comes before them (f a b).
        bool is_operator = list_of(call, 4) == LIST_MATH_OPERATION;
        int32_t code = is_operator ? read_call_value(call, 4) : read_call_value(call, 3);
        bool known = is_operator ? operator_value(code, read_call_value(call, 3), read_call_value(call, 5), r)
                                 : function_of_two(code, read_call_value(call, 4), read_call_value(call, 5), r);
        if (!known) report_unknown_code(code, n);
        return known;
    }
    case 7: {
        // A maths word at argument 3 is the code of a three-value function. Otherwise argument 3
        // is already the first operand and the code is looked for at argument 4, where only
        // MATH_LERP is accepted.
        if (list_of(call, 3) == LIST_MATH_OPERATION) {
            int32_t code = read_call_value(call, 3);
            if (function_of_three(code, read_call_value(call, 4), read_call_value(call, 5), read_call_value(call, 6),
                                  r))
                return true;
            report_unknown_code(code, n);
            return false;
        }
        int32_t code = read_call_value(call, 4);
        if (code != MATH_LERP) {
            report_unknown_code(code, n);
            return false;
        }
        int32_t a = read_call_value(call, 3), b = read_call_value(call, 5), t = read_call_value(call, 6);
        // t counts in ten-thousandths: a = 100, b = 300 and t = 2500 give a step of 50 and a
        // result of 150. t is not held to 0-10000, so a larger one goes past b. Subtracting in
        // double keeps far-apart ends from overflowing.
        int32_t step = truncate_to_int(((double)b - a) * (t / 10000.0));
        r = wrap_int32((long long)a + step);
        return true;
    }
    default: {
        show_error_format("An assignment of %i words means nothing!", n);
        return false;
    }
    }
}

static int32_t apply_one_limit(int32_t r, int32_t mode, int32_t limit)
{
    if (mode == LIMIT_NOT_BELOW && r < limit) return limit;
    if (mode == LIMIT_NOT_ABOVE && r > limit) return limit;
    return r;
}

// The second limit is tested on the value the first one has already changed, so the order of the
// two pairs in the script matters.
static int32_t apply_two_limits(int32_t r, int32_t mode1, int32_t limit1, int32_t mode2, int32_t limit2)
{
    bool hit = false;
    if (mode1 == LIMIT_NOT_ABOVE && r > limit1) {
        r = limit1;
        hit = true;
    } else if (mode1 == LIMIT_NOT_BELOW && r < limit1) {
        // A low first limit carries the value round instead of clamping it: with limits 0 and 360,
        // -5 becomes 355. The span is added once, so -800 only gets to -440.
        r = wrap_int32((long long)r + limit2);
        hit = true;
    }
    // As a second mode, LIMIT_NOT_BELOW clamps, but LIMIT_NOT_ABOVE carries the excess over to the
    // first limit: with 0 and 360, 370 becomes 10. LIMIT_THEN_SET replaces the value with limit2
    // only if the first limit was hit.
    if (mode2 == LIMIT_NOT_BELOW && r < limit2) r = limit2;
    else if (mode2 == LIMIT_NOT_ABOVE && r > limit2) r = wrap_int32((long long)limit1 + ((long long)r - limit2));
    else if (mode2 == LIMIT_THEN_SET && hit) r = limit2;
    return r;
}

// Strips the limit words from the end so that assignment_value sees the bare form, then limits the
// result and writes it to argument 1.
static void assign(ScriptCall &call)
{
    int n = call.argument_count;
    int limits = 0;
    int32_t mode1 = 0, limit1 = 0, mode2 = 0, limit2 = 0;
    // Two limits must be looked for first: their second pair also sits at n - 2 and would pass for
    // a single limit. The minimum counts, 8 and 6, leave the four words of the shortest
    // assignment.
    if (n >= 8 && list_of(call, n - 4) == LIST_LIMIT) {
        limits = 2;
        mode1 = read_call_value(call, n - 4);
        limit1 = read_call_value(call, n - 3);
        mode2 = read_call_value(call, n - 2);
        limit2 = read_call_value(call, n - 1);
        n -= 4;
    } else if (n >= 6 && list_of(call, n - 2) == LIST_LIMIT) {
        limits = 1;
        mode1 = read_call_value(call, n - 2);
        limit1 = read_call_value(call, n - 1);
        n -= 2;
    }
    int32_t r;
    if (!assignment_value(call, n, r)) return;  // the destination keeps its value
    if (limits == 1) r = apply_one_limit(r, mode1, limit1);
    if (limits == 2) r = apply_two_limits(r, mode1, limit1, mode2, limit2);
    write_call_variable(call, 1, r);
}

// The sign of the step decides which side of the limit counts as past it, and a zero step uses the
// lower side. The limit itself is still allowed: with step 1 and limit 10, 9 goes to 10 and the
// next call writes the reset value, with no excess carried over.
static void step_with_reset(ScriptCall &call)
{
    int32_t step = read_call_value(call, 7);
    int32_t t = wrap_int32((long long)read_call_value(call, 1) + step);
    int32_t reset = read_call_value(call, 3), limit = read_call_value(call, 5);
    if (step > 0) write_call_variable(call, 1, t > limit ? reset : t);
    else write_call_variable(call, 1, t < limit ? reset : t);
}

static void set_true(ScriptCall &call) { write_call_variable(call, 1, 1); }

// The low bound is tested first, which shows when the bounds are crossed: with low 10 and high 5,
// 7 becomes 10 but 12 becomes 5.
static void clamp(ScriptCall &call)
{
    int32_t v = read_call_value(call, 1), low = read_call_value(call, 4), high = read_call_value(call, 5);
    write_call_variable(call, 1, v < low ? low : (v > high ? high : v));
}

// Stops at zero instead of crossing it: 5 with amount 3 goes to 2 and then to 0. A negative amount
// moves the value away from zero, which is why the result may need the wrap.
static void step_toward_zero(ScriptCall &call)
{
    long long v = read_call_value(call, 1), amount = read_call_value(call, 2);
    long long r = 0;
    if (v < 0) r = v > -amount ? 0 : v + amount;
    else if (v > 0) r = v < amount ? 0 : v - amount;
    write_call_variable(call, 1, wrap_int32(r));
}

// The writes go to argument 1 and then 2, so if both name the same variable the second value
// stays.
static void clear_pair(ScriptCall &call)
{
    int a = 0, b = 0;
    clear_value_pair(a, b);
    write_call_variable(call, 1, a);
    write_call_variable(call, 2, b);
}

static void seed_random_command(ScriptCall &call) { seed_random(read_call_value(call, 1)); }

// The value is dropped; the command matters only for what reading its argument does.
static void evaluate(ScriptCall &call) { (void)read_call_value(call, 1); }

static void do_nothing_command(ScriptCall &) {}

// The handlers are static, so a command added to this file cannot be reached by its opcode until
// it has a line here.
void register_arithmetic_commands()
{
    set_command_handler(OPCODE_ASSIGN, assign);
    set_command_handler(OPCODE_STEP_WITH_RESET, step_with_reset);
    set_command_handler(OPCODE_DO_NOTHING, do_nothing_command);
    set_command_handler(OPCODE_SET_TRUE, set_true);
    set_command_handler(OPCODE_CLAMP, clamp);
    set_command_handler(OPCODE_STEP_TOWARD_ZERO, step_toward_zero);
    set_command_handler(OPCODE_CLEAR_PAIR, clear_pair);
    set_command_handler(OPCODE_SEED_RANDOM, seed_random_command);
    set_command_handler(OPCODE_EVALUATE, evaluate);
}
