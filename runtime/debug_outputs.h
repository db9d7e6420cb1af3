// Debugging aids for script writers: the script trace, the interaction
// table, the entity dump and the watch list.
#pragma once

#define INTERACTION_READ 1
#define INTERACTION_WRITE 2
#define INTERACTION_KILL 4

// The watch list: pairs of a SCRIPTS value and a slot, in file order.
extern int *watch_scripts;
extern int *watch_slots;
extern int watch_count;

void create_interaction_table();
// ORs the bit into [actor's SCRIPT][other's SCRIPT].
void mark_interaction(int actor, int other, int bit);
void report_watched_variable_change(int altered, int writer, int line, int slot, int old_value, int new_value);
// Past this many lines "traced_script_lines.txt" takes no more.
#define SCRIPT_TRACE_LINE_LIMIT 100000

// Deletes "traced_script_lines.txt".
void clear_script_trace();
// Closes the trace file, which stays open between traced lines (shutdown).
void close_script_trace();
void write_script_trace_header(int entity);
void capture_traced_operands(int entity, int line);
void capture_traced_results(int entity, int line);
void write_traced_script_line(int line, int program_counter);
void end_script_trace();
void write_entity_dump();
// Looks both names up (SCRIPTS, VARIABLE) and appends the pair.
void add_watch(const char *script, const char *variable);
void free_watch_list();

// Start-up and shutdown: the watch list is read from "watch_list.txt"; the
// interaction table is written to "interaction_table.txt" and freed.
void load_watch_list();
void write_interaction_table();
void free_interaction_table();
// The trace file closed and its lines to be counted again, the watch list
// and the interaction table freed: as at start. No file is touched.
void reset_debug_outputs();
