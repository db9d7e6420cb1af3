// Text bound for a terminal. A message may carry bytes from a project's
// files (a script line, a file name), and a terminal takes some of them as
// commands: it clears itself, moves the cursor or renames its window. Such
// bytes are printed as "\xNN"; the log file and the message box keep the
// text as it is.
#pragma once
#include <cstdio>
#include <string>

// The text with every control byte (below 0x20 but line feed and TAB, and
// 0x7f) written as "\x" and two upper-case hex digits.
std::string escape_control_bytes(const char *text);
// Formats as printf does and writes the result, escaped, to standard error.
void print_to_terminal(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Writes text, escaped, and a line feed to the stream.
void put_terminal_line(FILE *stream, const char *text);
