/*
 * Formats a message in full before escaping it, so control bytes that arrive through the arguments
 * are escaped like those of the format, while line feed and TAB pass through.
 */
#include "core/terminal_text.h"
#include "core/text_helpers.h"

#include <cstdarg>

static bool is_control_byte(unsigned char c) { return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7f; }

std::string escape_control_bytes(const char *text) { return escape_bytes(text, is_control_byte); }

void print_to_terminal(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = format_text_list(format, args);
    va_end(args);
    fputs(escape_control_bytes(text.c_str()).c_str(), stderr);
}

void put_terminal_line(FILE *stream, const char *text) { fprintf(stream, "%s\n", escape_control_bytes(text).c_str()); }
