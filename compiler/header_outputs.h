// Debug-mode outputs for the engine's own programmers: header fragments of
// the word lists and a plain listing of the command syntax list.
#pragma once

void remove_generated_headers();
void write_enums_header(int directive_line, int group_size);
void write_cases_header(int directive_line);
void write_command_syntax_list(int directive_line);
// Replaces the operator symbols of text in place; text must have room for
// the result (size bytes in all).
void replace_operator_symbols(char *text, int size);
