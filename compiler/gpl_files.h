// The global parameter list files: the word lists the language file
// exports for the run time, "global_parameter_list.txt" and
// "gpl_list_size.txt" in the project folder.
#pragma once

extern int global_parameter_list_total;

void start_global_parameter_list();
void add_to_global_parameter_list(int line_index);
void end_global_parameter_list();
