// Debugging aids for script writers: the script trace, the interaction
// table, the entity dump and the watch list.
#include "runtime/debug_outputs.h"

// Empty until the debugging outputs are written: the watch list stays empty
// and nothing is traced, marked or dumped.
int *watch_scripts = nullptr;
int *watch_slots = nullptr;
int watch_count = 0;

void create_interaction_table() {}
void mark_interaction(int actor, int other, int bit) { (void)actor; (void)other; (void)bit; }
void report_watched_variable_change(int altered, int writer, int line, int slot,
                                    int old_value, int new_value) {
    (void)altered; (void)writer; (void)line; (void)slot; (void)old_value; (void)new_value;
}
void write_script_trace_header(int entity) { (void)entity; }
void capture_traced_operands(int entity, int line) { (void)entity; (void)line; }
void capture_traced_results(int entity, int line) { (void)entity; (void)line; }
void write_traced_script_line(int line, int program_counter) { (void)line; (void)program_counter; }
void end_script_trace() {}
void write_entity_dump() {}
void load_watch_list() {}
void write_interaction_table() {}
void free_interaction_table() {}
