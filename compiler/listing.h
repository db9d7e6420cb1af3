// The readable listing "processed_scripts_test.txt", the listing table that
// the script trace reads until shutdown, and the program that all compiled
// scripts are appended to.
#pragma once
#include <cstdint>
#include "compiler/program_argument.h"

struct ListingArgument {
    char *text;           // as printed in the listing; empty for a jump target.
                          // Stored in the line's own block: never freed alone.
    int32_t letter_mask;  // the syntax position's mask; 0 for digits and jump targets
};

struct ListingLine {
    int32_t depth;
    int32_t kind;  // SYNTAX_KIND_* of the line's syntax
    int32_t argument_count;
    ListingArgument *arguments;
};

// One entry per program line, kept from compilation until free_script_listing.
extern ListingLine *script_listing;
extern int32_t script_listing_count;

// The assembled program of this compilation: every line's triples and the
// first program line of each script. Lives until write_script_file.
// The triples of all lines stand in one array, line after line.
struct AssembledLine {
    int64_t first_argument;  // index into assembled_arguments
    int32_t argument_count;
};
extern AssembledLine *assembled_lines;
extern int32_t assembled_line_count;
extern ProgramArgument *assembled_arguments;
extern int32_t *script_starts;
extern int32_t script_start_count;

// Deletes the listing file. It begins a compilation, so it also drops the
// listing table and the program of an earlier one.
void remove_processed_listing();
void write_processed_listing(int script_position);
void add_script_start();
void append_script_to_program();
void relocate_argument(int compiled_line, int argument, int first_program_line);
int64_t count_program_arguments(ProgramArgument *out);
void free_assembled_program();
void free_script_listing();
