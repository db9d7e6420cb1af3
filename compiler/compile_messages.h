// Where the compiler reads, and the one way its messages name it: every
// message about a line ends with the file and the line, added here; the
// line is the one the message is given.
#pragma once

#define SCRIPT_NAME_SIZE 512

// Named in every compiler message: "LANGUAGE FILE" while the directives
// run, the relative path of a datatable source while it is read, then the
// relative path of the script being read.
extern char current_script_name[SCRIPT_NAME_SIZE];
void set_current_script_name(const char *name);

// The path the language file was read from, for the messages about what it
// lacks as a whole.
extern char language_file_path[SCRIPT_NAME_SIZE];
void set_language_file_path(const char *path);

// The line of the current file that a message names: counted from 1,
// comments and blank lines included (0 for no such line), and whether it is
// a piece cut from a longer line.
struct MessageLine {
    int file_line;
    bool piece;
};
// The line of stored line line_index of the current file (script_source.h);
// line 0 when there is no such line.
MessageLine get_message_line(int line_index);

// Shows the text formatted as printf does, followed by " IN SCRIPT '%s' ON
// LINE %d" with current_script_name and the line given, and a note when that
// line is a piece of a longer one. A text that ends its own line takes the
// ending on the next line, without the blank. The kind of the message (one
// box, repeats to the log) is its format.
void show_compile_error(MessageLine line, const char *format, ...) __attribute__((format(printf, 2, 3)));
