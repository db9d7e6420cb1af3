// The program the interpreter runs, read back from "SCRIPTFILE.TSL".
#pragma once
#include <cstdint>
#include "compiler/program_argument.h"

struct ProgramLine {
    ProgramArgument *arguments;  // argument_count triples
    int32_t argument_count;
    int32_t command_index;  // the last argument whose T is LIST_COMMAND, -1 if none
};

// scr: every program line of every script, in file order.
// scr_lookup: program_script_count + 1 entries; script s runs from
// scr_lookup[s] to scr_lookup[s + 1] - 1, and the last entry is
// program_line_count. With no program loaded it is [0] and both counts are 0,
// so lookups never need a null test.
extern ProgramLine *scr;
extern int32_t *scr_lookup;
extern int32_t program_line_count;
extern int32_t program_script_count;

// Reads file_name from the project folder. Returns true only when the file
// cannot be opened (nothing loaded; the loading sequence reports it). A file
// that is truncated, whose counts disagree with its size, or whose jump
// targets or script starts lie outside the program is refused with a message
// and leaves no program loaded; the result is then false.
bool load_script_file(const char *file_name);

// Checks and unpacks an in-memory image of a tokenised script file (the bytes
// of the file). Same refusal rules and messages as load_script_file; on
// refusal nothing is loaded and false is returned.
bool load_script_image(const unsigned char *bytes, long size);

void free_script_data();

// Command opcode of a program line, or -1 when the line has no command word.
inline int32_t get_line_opcode(const ProgramLine &line)
{
    return line.command_index < 0 ? -1 : line.arguments[line.command_index].V;
}
