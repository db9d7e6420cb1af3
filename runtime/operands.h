// Operand access: what a compiled argument {T, V, B} means when a command of
// the running entity reads or writes it. Commands address their operands by
// the argument's index within the program line.
#pragma once
#include <cstdint>

// The argument's value: a constant, one of the entity's own slots, or a slot
// of the entity whose index the running entity holds in slot T (dotted),
// then negated (ARG_NEGATE) and bitwise inverted (ARG_INVERT).
int32_t read_script_value(int entity, int line, int argument);
// The same sources, negated and then logically inverted; true when not 0.
bool read_script_condition(int entity, int line, int argument);
// Stores the value in the slot the argument names: a slot of the entity
// reached through slot T when dotted, else the running entity's slot V.
void write_script_variable(int entity, int line, int argument, int32_t value);
