// The script compiler's globals as one state: its word lists, syntax list,
// source lines, compiled program, listing and datatables.
#pragma once

// Frees every table of the compiler and puts each of its globals back to the
// value it starts the program with.
void reset_compiler_state();
