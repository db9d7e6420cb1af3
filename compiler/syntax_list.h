// The command syntax list: every line form a script may contain, position
// by position, with the block structure and jump each form takes part in.
#pragma once

#define SYNTAX_OPENS_BLOCK 1
#define SYNTAX_CLOSES_BLOCK 2
#define SYNTAX_JUMP_SAME_DEPTH 4
#define SYNTAX_JUMP_OUT 8
#define SYNTAX_JUMP_BACK 16

#define SYNTAX_KIND_PLAIN 1
#define SYNTAX_KIND_CHECK 2
#define SYNTAX_KIND_JUMP 4

#define SYNTAX_POSITION_NAME_SIZE 64
// Letters of a position's letter group, bit i for the letter at index i.
#define SYNTAX_LETTERS "CPFVLMO"
#define SYNTAX_LETTER_UNKNOWN_BIT (1u << 31)

struct SyntaxAlternative {
    int list;  // word list index, -1 when the list name is unknown (matches nothing)
    int word;  // word index within the list, -1 for any word of it
};

struct SyntaxPosition {
    char name[SYNTAX_POSITION_NAME_SIZE];  // documentation only
    int letter_mask;                       // -1 when the position has no letter group
    SyntaxAlternative *alternatives;
    int alternative_count;
};

struct CommandSyntax {
    SyntaxPosition *positions;
    int position_count;
    int block_flags;
    int block_character;  // 0 when none
    int kind;
};

extern CommandSyntax *command_syntaxes;
extern int command_syntax_count;

// Entry i receives the alternative chosen for position i while a line is
// matched; one entry per position of the longest syntax.
extern int *syntax_match_buffer;
extern int syntax_match_buffer_size;

// Reads the syntax lines after the directive line; returns the "#END" line
// (the last line when the block has no "#END").
int parse_command_syntax_list(int line_index);
void size_match_buffer();
void free_match_buffer();
void free_command_syntaxes();
// Letter mask of the position being read := 0.
void clear_current_letter_mask();
