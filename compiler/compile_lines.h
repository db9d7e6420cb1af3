// Turning the source lines of one script into compiled lines: each line is
// matched against the command syntax list, each word becomes a
// ProgramArgument, block depths come from the syntaxes' block characters and
// every jumping line gets its target appended as its last argument.
#pragma once
#include <cstdint>
#include "compiler/compile_messages.h"
#include "compiler/program_argument.h"

#define BLOCK_STACK_SIZE 255

struct CompiledArgument {
    int32_t T, V, B;
    int32_t alternative;                     // syntax alternative matched; -1 for an added jump target
    int32_t list;                            // word-list index of that alternative
    int32_t word_index;                      // index of the word (or WORD1) in the list; the number itself for numbers
    int32_t word_2_index;                    // index of WORD2 of a dotted word, else -1
    int32_t define_index_1, define_index_2;  // defines that produced the word / its halves, -1 none
};

struct CompiledLine {
    CompiledArgument *arguments;
    int32_t argument_count;
    int32_t argument_capacity;
    int32_t depth;
    int32_t block_character;
    int32_t block_flags;
    int32_t syntax;  // -1 for a line that matched no syntax (it keeps its place)
};

// The current script's lines, one per stored source line, same index.
extern CompiledLine *compiled_lines;
extern int32_t compiled_line_count;

int compile_script_structure();
int find_line_syntax(int source_line);
bool match_line_to_syntax(int source_line, int syntax);
// at: the line that the messages of the word name.
int match_syntax_position(int syntax, int position, const char *word, MessageLine at);
bool match_word_to_list(int list, const char *word, int32_t *out_index_1, int32_t *out_index_2, MessageLine at);
// False for a number word whose value lies past the 32-bit range (encoded
// held at the nearest end).
bool encode_script_argument(int list, const char *word, CompiledArgument *out);
void compile_line(int source_line, int syntax, int block_flags, int block_character);
// False as encode_script_argument is.
bool append_compiled_argument(int list, const char *word, int alternative, int line, int define_index_1,
                              int define_index_2);
void free_compiled_lines();
// The argument of a compiled line that holds its command, as the loaded
// program takes it (the last command word); -1 when it has none.
int find_command_argument(const CompiledLine &line);
