// Turns a text file into lines of words for the whole compiler: the
// language file and every script source. Scripts also get their labels
// collected into LABEL and their #DEFINEs applied to every word.
#pragma once

#include "compiler/compile_messages.h"

#define SOURCE_LINE_BUFFER_SIZE 1024
#define MAX_DEFINES 1024
#define DEFINE_TEXT_SIZE 64

struct SourceWord {
    char *text;          // heap copy, after define substitution in scripts
    int define_index_1;  // define that produced the word (or its WORD1 half), -1 if none
    int define_index_2;  // define that produced its WORD2 half, -1 if none
};

struct SourceLine {
    SourceWord *words;
    int word_count;
    int file_line;  // where it stands in its file, from 1, for the messages
    bool piece;     // a piece of a line longer than the reader takes at once
};

// The lines of the current file only.
extern SourceLine *source_lines;
extern int source_line_count;

// The #DEFINEs read so far, in the order read (a later one wins).
extern int define_count;
void forget_defines();

// Reads the file (opened through the case-insensitive resolver) into the
// source line table. The language file is read with both flags off, scripts
// with both on. A file that cannot be opened is reported and read as empty.
void load_script_source(const char *path, int scripts_mode, int split_punctuation);
void free_source_lines();

// at: the line it stands on, which its messages name.
void parse_define(const char *line, MessageLine at);
// Both return a static text that the next call overwrites.
const char *apply_define(const char *word, int *define_index);
const char *apply_defines_to_word(const char *word, int *define_index_1, int *define_index_2);
const char *get_define_name(int index);
int get_next_source_line_index();

// Word w of line l, or "" when the line or word does not exist: directive
// arguments are optional and a short line must not read past its words.
const char *get_source_word(int line_index, int word_index);
