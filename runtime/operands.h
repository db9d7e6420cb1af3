// Operand access: what a compiled argument {T, V, B} means when a command of
// the running entity reads or writes it. Commands address their operands by
// the argument's index within the program line.
//
// These run for every operand of every executed line, so the common forms (a
// constant, or one of the entity's own slots, neither negated nor inverted)
// are answered inline; everything else, and every fault, goes to the full
// forms in operands.cpp.
#pragma once
#include <cstdint>

#include "compiler/program_argument.h"
#include "runtime/entities.h"
#include "runtime/script_loader.h"

// The watch list's length: writes scan the list only when it holds entries.
extern int watch_count;

int32_t read_script_value_in_full(int entity, int line, int argument);
bool read_script_condition_in_full(int entity, int line, int argument);
void write_script_variable_in_full(int entity, int line, int argument, int32_t value);

// The plain argument at that place, or null when the line has none or its
// argument is dotted, negated or inverted.
inline const ProgramArgument *find_plain_argument(int line, int argument)
{
    if ((uint32_t)line >= (uint32_t)program_line_count) return nullptr;
    const ProgramLine &pl = scr[line];
    if ((uint32_t)argument >= (uint32_t)pl.argument_count) return nullptr;
    const ProgramArgument *a = &pl.arguments[argument];
    return a->B == 0 ? a : nullptr;
}

// The argument's value: a constant, one of the entity's own slots, or a slot
// of the entity whose index the running entity holds in slot T (dotted),
// then negated (ARG_NEGATE) and bitwise inverted (ARG_INVERT).
inline int32_t read_script_value(int entity, int line, int argument)
{
    const ProgramArgument *a = find_plain_argument(line, argument);
    if (a != nullptr) {
        if (a->T == LIST_VARIABLE) {
            if ((uint32_t)a->V < (uint32_t)ENTITY_SLOT_COUNT) return entity_table[entity].slots[a->V];
        } else if (a->T != -1) {
            return a->V;
        }
    }
    return read_script_value_in_full(entity, line, argument);
}

// The same sources, negated and then logically inverted; true when not 0.
inline bool read_script_condition(int entity, int line, int argument)
{
    const ProgramArgument *a = find_plain_argument(line, argument);
    if (a != nullptr) {
        if (a->T == LIST_VARIABLE) {
            if ((uint32_t)a->V < (uint32_t)ENTITY_SLOT_COUNT) return entity_table[entity].slots[a->V] != 0;
        } else if (a->T != -1) {
            return a->V != 0;
        }
    }
    return read_script_condition_in_full(entity, line, argument);
}

// Stores the value in the slot the argument names: a slot of the entity
// reached through slot T when dotted, else the running entity's slot V.
inline void write_script_variable(int entity, int line, int argument, int32_t value)
{
    const ProgramArgument *a = find_plain_argument(line, argument);
    if (a != nullptr && watch_count == 0 && (uint32_t)a->V < (uint32_t)ENTITY_SLOT_COUNT) {
        entity_table[entity].slots[a->V] = value;
        return;
    }
    write_script_variable_in_full(entity, line, argument, value);
}
