#include "core/terminal_text.h"

#include <cstdarg>
#include <vector>

static bool is_control_byte(unsigned char c)
{
    return (c < 0x20 && c != '\n' && c != '\t') || c == 0x7f;
}

std::string escape_control_bytes(const char *text)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    if (!text) return out;
    for (const unsigned char *c = (const unsigned char *)text; *c; c++) {
        if (!is_control_byte(*c)) {
            out += (char)*c;
            continue;
        }
        out += "\\x";
        out += HEX[*c >> 4];
        out += HEX[*c & 15];
    }
    return out;
}

void print_to_terminal(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    std::vector<char> text((size_t)length + 1);
    vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    fputs(escape_control_bytes(text.data()).c_str(), stderr);
}

void put_terminal_line(FILE *stream, const char *text)
{
    fprintf(stream, "%s\n", escape_control_bytes(text).c_str());
}
