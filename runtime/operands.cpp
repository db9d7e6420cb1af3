// Operand access for the interpreter's commands.
#include "runtime/operands.h"

#include <cstdio>

#include "core/demos.h"
#include "core/log.h"
#include "runtime/debug_outputs.h"
#include "runtime/entities.h"
#include "runtime/script_loader.h"

static inline bool is_slot_number(int32_t slot) { return (uint32_t)slot < (uint32_t)ENTITY_SLOT_COUNT; }

// -1 (the template) is a valid target of a dotted access.
static inline bool is_dotted_target(int32_t entity) { return (uint32_t)entity + 1u <= (uint32_t)MAX_ENTITIES; }

static void report_variable_range() { show_error_message("Variable outside of range!"); }

static void report_entity_range(int32_t held) { show_error_format("Entity index %d outside of range!", (int)held); }

static void report_empty_value()
{
    save_all_demos("empty_value_error");
    show_error_message("Empty value! What the hell does that mean?!");
}

// The argument, or null with a message when the line has no such argument
// (a script compiled against another language file).
static inline const ProgramArgument *find_argument(int line, int argument)
{
    if ((uint32_t)line < (uint32_t)program_line_count) {
        const ProgramLine &pl = scr[line];
        if ((uint32_t)argument < (uint32_t)pl.argument_count) return &pl.arguments[argument];
    }
    show_error_format("Missing argument %d on line %d!", argument, line);
    return nullptr;
}

// The entity a dotted argument reaches through the running entity's slot T,
// or MAX_ENTITIES (no entity) after a message.
static inline int32_t dotted_entity(int entity, const ProgramArgument &a)
{
    if (!is_slot_number(a.T)) {
        report_variable_range();
        return MAX_ENTITIES;
    }
    int32_t other = entity_table[entity].slots[a.T];
    if (!is_dotted_target(other)) {
        report_entity_range(other);
        return MAX_ENTITIES;
    }
    return other;
}

// The raw value of the three sources, before negation and inversion. A
// failed access reads 0.
static inline int32_t read_source(int entity, const ProgramArgument &a)
{
    if (a.B & ARG_DOTTED) {
        int32_t other = dotted_entity(entity, a);
        if (other == MAX_ENTITIES) return 0;
        mark_interaction(entity, other, INTERACTION_READ);
        if (!is_slot_number(a.V)) {
            report_variable_range();
            return 0;
        }
        return entity_table[other].slots[a.V];
    }
    if (a.T == LIST_VARIABLE) {
        if (!is_slot_number(a.V)) {
            report_variable_range();
            return 0;
        }
        return entity_table[entity].slots[a.V];
    }
    return a.V;
}

int32_t read_script_value_in_full(int entity, int line, int argument)
{
    const ProgramArgument *a = find_argument(line, argument);
    if (a == nullptr) return 0;
    uint32_t v = (uint32_t)read_source(entity, *a);
    if (a->B & ARG_NEGATE) v = 0u - v;  // wraps like the 32-bit machine it was written for
    if (a->B & ARG_INVERT) v = ~v;
    if (a->T == -1) report_empty_value();
    return (int32_t)v;
}

bool read_script_condition_in_full(int entity, int line, int argument)
{
    const ProgramArgument *a = find_argument(line, argument);
    if (a == nullptr) return false;
    // Negation cannot change whether a value is 0.
    bool truth = read_source(entity, *a) != 0;
    if (a->B & ARG_INVERT) truth = !truth;
    if (a->T == -1) report_empty_value();
    return truth;
}

static void report_watches(int altered, int writer, int line, int32_t slot, int32_t value)
{
    int script = entity_table[altered].slots[SCRIPT];
    int32_t old_value = is_slot_number(slot) ? entity_table[altered].slots[slot] : 0;
    for (int w = 0; w < watch_count; w++)
        if (watch_scripts[w] == script && watch_slots[w] == slot)
            report_watched_variable_change(altered, writer, line, slot, old_value, value);
}

void write_script_variable_in_full(int entity, int line, int argument, int32_t value)
{
    const ProgramArgument *a = find_argument(line, argument);
    if (a == nullptr) return;
    int32_t target = entity;
    if (a->B & ARG_DOTTED) {
        target = dotted_entity(entity, *a);
        if (target == MAX_ENTITIES) return;
        if (watch_count != 0) report_watches(target, entity, line, a->V, value);
        mark_interaction(entity, target, INTERACTION_WRITE);
    } else if (watch_count != 0) {
        report_watches(entity, entity, line, a->V, value);
    }
    if (!is_slot_number(a->V)) {
        report_variable_range();
        return;
    }
    entity_table[target].slots[a->V] = value;
}
