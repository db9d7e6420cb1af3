// Header fragments of the word lists and the plain syntax list, written in
// debug mode for the engine's own programmers.
#include "compiler/header_outputs.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/compiler_word_lists.h"
#include "compiler/script_source.h"
#include "compiler/syntax_list.h"
#include "core/files.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/unsaved_files.h"

// Both names are used without make_project_path, so the fragments land in the working folder and
// not in the project folder.
#define ENUMS_FILE_NAME "scripting_enums.h"
#define CASES_FILE_NAME "scripting_cases.h"

// In this order: earlier, longer symbols must win over their parts.
static const char *const OPERATOR_SYMBOLS[][2] = {
    {"!>", "NOT_GREATER_THAN"},
    {"!<", "NOT_LESS_THAN"},
    {"?", "QUESTION_MARK"},
    {"++", "INCREASE"},
    {">%", "ADAPT_BY_PERCENTAGE"},
    {"++", "INCREASE"},
    {"--", "DECREASE"},
    {"!||", "NOT_LOGICAL_OR"},
    {"!&&", "NOT_LOGICAL_AND"},
    {"!^^", "NOT_LOGICAL_XOR"},
    {"!|", "NOT_BITWISE_OR"},
    {"!&", "NOT_BITWISE_AND"},
    {"!^", "NOT_BITWISE_XOR"},
    {"||", "LOGICAL_OR"},
    {"&&", "LOGICAL_AND"},
    {"<<", "LEFT_SHIFT"},
    {">>", "RIGHT_SHIFT"},
    {"<=", "LESS_THAN_OR_EQUAL"},
    {">=", "GREATER_THAN_OR_EQUAL"},
    {"==", "EQUAL"},
    {"!=", "UNEQUAL"},
    {"<>", "UNEQUAL"},
    {"!", "NOT"},
    {"=", "EQUAL"},
    {">>", "SHIFT_RIGHT"},
    {"<<", "SHIFT_LEFT"},
    {">", "GREATER_THAN"},
    {"<", "LESS_THAN"},
    {"+", "PLUS"},
    {"-", "MINUS"},
    {"/", "DIVIDE"},
    {"*", "MULTIPLY"},
    {"|", "BITWISE_OR"},
    {"&", "BITWISE_AND"},
    {"^", "BITWISE_XOR"},
    {"%", "PERCENTAGE"},
};

// Every occurrence, left to right; the replacement is not searched again.
static void replace_all(std::string &text, const char *symbol, const char *word)
{
    // Taken once, before the loop: the length removed is the symbol's, while the step forward
    // below is the word's.
    size_t length = strlen(symbol);
    size_t at = 0;
    while ((at = text.find(symbol, at)) != std::string::npos) {
        text.replace(at, length, word);
        at += strlen(word);
    }
}

static void replace_symbols(std::string &text)
{
    // Each pair sweeps the whole text before the next one starts. So ">=" has become
    // GREATER_THAN_OR_EQUAL before the pairs for "=" and ">" look for their symbols. The words
    // hold only letters and underscores, so a later pair cannot match inside an earlier
    // replacement. No separator is added: "HP+" becomes "HPPLUS".
    for (const auto &pair : OPERATOR_SYMBOLS) replace_all(text, pair[0], pair[1]);
}

void replace_operator_symbols(char *text, int size)
{
    if (!text || size <= 0) return;
    std::string replaced(text);
    // The work is done on a copy because the words are longer than their symbols and could outgrow
    // the buffer midway.
    replace_symbols(replaced);
    // Cuts a result that does not fit to size - 1 characters and a terminator: "<" in a 5-byte
    // buffer ends as "LESS".
    snprintf(text, size, "%s", replaced.c_str());
}

// Writes the whole text to a working-folder file: appended ("a"), or
// replacing the file ("w").
static bool write_whole_text(const char *name, const char *mode, const std::string &text)
{
    // Only the replacing mode goes through save_file_replacing; appending writes straight to the
    // end of the existing file.
    if (mode[0] == 'w') return save_file_replacing(name, text.data(), text.size());
    FILE *file = open_file(name, mode);
    if (!file) return false;
    bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered text may fail to reach the disk only at closing.
    return fclose(file) == 0 && written;
}

void remove_generated_headers()
{
    // The enum and case writers only append, so without this removal the fragments would pile up
    // behind those of earlier runs.
    remove_file(ENUMS_FILE_NAME);
    remove_file(CASES_FILE_NAME);
}

// The list named by word 1 with its prefix (word 2, "NONE" for none) and
// whether word 3 asks for the symbols to be replaced; -1 for no such list.
static int read_header_directive(int directive_line, std::string &prefix, bool &replace)
{
    prefix = get_source_word(directive_line, 2);
    if (prefix == "NONE") prefix.clear();
    // The match is exact: any other third word leaves the symbols as they are.
    replace = strcmp(get_source_word(directive_line, 3), "REPLACE_YES") == 0;
    return find_word_list(get_source_word(directive_line, 1));
}

static void report_missing_list(int directive_line)
{
    show_compile_error(get_message_line(directive_line), "ERROR! WORD LIST '%s' NOT FOUND FOR HEADER OUTPUT!",
                       escape_line_text(get_source_word(directive_line, 1)).c_str());
}

// Splits the list into enums of group_size words. With a size of 3, the words A B C D give "enum {
// A = 0 , B , C };" and, on the next line, "enum { D = 3 };".
void write_enums_header(int directive_line, int group_size)
{
    std::string prefix;
    bool replace = false;
    int list = read_header_directive(directive_line, prefix, replace);
    if (list < 0) {
        report_missing_list(directive_line);
        return;
    }
    // Also keeps the remainders below from dividing by zero.
    if (group_size <= 0) group_size = 10;
    const WordList &words = word_lists[list];
    std::string out = "enum { ";
    for (int i = 0; i < words.count; i++) {
        std::string name = prefix + words.words[i].text;
        if (replace) replace_symbols(name);
        out += name;
        // The first word of each group carries its index, because a new enum would otherwise count
        // from 0 again. The words after it follow on by the language's own rule.
        if (i % group_size == 0) out += " = " + std::to_string(i);
        out += ' ';
        bool last = i == words.count - 1;
        if (i % group_size == group_size - 1 || last) {
            out += "};\n";
            // A new enum is opened only when words remain, or the output would end in an unclosed
            // one.
            if (!last) out += "enum { ";
        } else {
            out += ", ";
        }
    }
    out += '\n';
    if (!write_whole_text(ENUMS_FILE_NAME, "a", out))
        show_unwritten_file("CANNOT OUTPUT ENUMS! AS BLOODY USUAL...", ENUMS_FILE_NAME);
}

// Produces a switch skeleton whose condition and case bodies are left for the programmer to fill
// in. The prefix "OP_" and the word "<" with replacement give "case OP_LESS_THAN:".
void write_cases_header(int directive_line)
{
    std::string prefix;
    bool replace = false;
    int list = read_header_directive(directive_line, prefix, replace);
    if (list < 0) {
        report_missing_list(directive_line);
        return;
    }
    const WordList &words = word_lists[list];
    std::string out = "switch ()\n{\n\n";
    for (int i = 0; i < words.count; i++) {
        std::string line = "case " + prefix + words.words[i].text + ":\n\tbreak;\n\n";
        // The whole line can go through the replacement because "case", the colon and the break
        // hold none of the listed symbols; only the prefix and the word can change.
        if (replace) replace_symbols(line);
        out += line;
    }
    out += "default:\n\tbreak;\n\n}\n\n";
    if (!write_whole_text(CASES_FILE_NAME, "a", out)) show_unwritten_file("CANNOT OUTPUT CASES!", CASES_FILE_NAME);
}

void write_command_syntax_list(int directive_line)
{
    const char *name = get_source_word(directive_line, 1);
    // A directive without a file name writes nothing and gives no message.
    if (!name[0]) return;
    // The list is written in the working folder, never beside or above it.
    if (!is_plain_file_name(name)) {
        show_compile_error(get_message_line(directive_line),
                           "ERROR! #OUTPUT_COMMAND_SYNTAX_LIST FILE NAME '%s' IS NOT ALLOWED: IT MUST BE A PLAIN NAME "
                           "IN THE WORKING FOLDER! NOTHING WAS WRITTEN.",
                           escape_line_text(name).c_str());
        return;
    }
    std::string out;
    // One line per syntax form: a space follows each position and '|' parts its alternatives, as
    // in "LIST_A:WORD|LIST_B LIST_C ".
    for (int s = 0; s < command_syntax_count; s++) {
        const CommandSyntax &form = command_syntaxes[s];
        for (int p = 0; p < form.position_count; p++) {
            const SyntaxPosition &position = form.positions[p];
            for (int a = 0; a < position.alternative_count; a++) {
                const SyntaxAlternative &alt = position.alternatives[a];
                if (a > 0) out += '|';
                // Both indices are checked before use. A list index out of range prints as UNSET,
                // and an alternative without a valid word index prints the list name alone.
                bool known = alt.list >= 0 && alt.list < word_list_count;
                out += known ? word_lists[alt.list].name : "UNSET";
                if (known && alt.word >= 0 && alt.word < word_lists[alt.list].count) {
                    out += ':';
                    out += word_lists[alt.list].words[alt.word].text;
                }
            }
            out += ' ';
        }
        out += '\n';
    }
    // Unlike the two header fragments, this file is replaced, so a repeated directive with the
    // same name keeps only the last listing.
    if (!write_whole_text(name, "w", out)) {
        show_unwritten_file_format(name, "CANNOT OUTPUT COMMAND SYNTAX LIST '%s'!", escape_line_text(name).c_str());
    }
}
