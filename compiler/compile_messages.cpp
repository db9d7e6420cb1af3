/*
 * Builds the compiler's error messages: the caller's formatted text gains the current script name
 * and the given line's number before it goes to the error display.
 */
#include "compiler/compile_messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "compiler/script_source.h"
#include "core/log.h"
#include "core/text_helpers.h"

char current_script_name[SCRIPT_NAME_SIZE] = "LANGUAGE FILE";
char language_file_path[SCRIPT_NAME_SIZE] = "";

void set_current_script_name(const char *name)
{
    snprintf(current_script_name, sizeof current_script_name, "%s", name);
}

void set_language_file_path(const char *path) { snprintf(language_file_path, sizeof language_file_path, "%s", path); }

MessageLine get_message_line(int line_index)
{
    // With no lines stored, every index lands here, 0 included.
    if (line_index < 0 || line_index >= source_line_count) return {0, false};
    return {source_lines[line_index].file_line, source_lines[line_index].piece};
}

static_assert(SOURCE_LINE_BUFFER_SIZE == 1024, "the note names the characters a line is read in");

void show_compile_error(MessageLine line, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = format_text_list(format, arguments);
    va_end(arguments);
    // The 128 spare bytes hold the fixed words, the number and the piece note, so even a
    // 511-character name fits uncut.
    char ending[SCRIPT_NAME_SIZE + 128];
    snprintf(ending, sizeof ending, " IN SCRIPT '%s' ON LINE %d%s", current_script_name, line.file_line,
             line.piece ? " (A PIECE OF A LINE LONGER THAN 1023 CHARACTERS)" : "");
    bool line_ended = !text.empty() && text.back() == '\n';
    // Adding 1 skips the ending's leading blank: "X\n" becomes "X\nIN SCRIPT ...".
    text += line_ended ? ending + 1 : ending;
    show_error_message_of_kind(format, text.c_str());
}
