// The global parameter list files: the word lists the language file
// exports for the run time, "global_parameter_list.txt" and
// "gpl_list_size.txt" in the project folder.
#pragma once

extern int global_parameter_list_total;

// A new compile: no list added, no parameter-list block met.
void forget_global_parameter_list();

// Each takes the line of its directive, which its messages name.
void start_global_parameter_list(int line_index);
// In a prepare (prepare_run, core/run_flags.h), an addition or an end
// outside the block is named and written nowhere: it would grow, or end, an
// earlier run's file. In a run the file of an earlier run is appended to,
// as the language describes.
void add_to_global_parameter_list(int line_index);
void end_global_parameter_list(int line_index);
// In a prepare (prepare_run, core/run_flags.h), at the end of the
// directives: names a language file that wrote no lists of its own (no
// block, or one never ended).
void check_parameter_list_block();
