// The readable listing of every compiled line, the listing table the script
// trace reads, and the assembly of all scripts into one program.
#include "compiler/listing.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compile_lines.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/script_source.h"
#include "compiler/syntax_list.h"
#include "compiler/word_lookup.h"
#include "core/files.h"
#include "core/log.h"

#define LISTING_FILE_NAME "processed_scripts_test.txt"

ListingLine *script_listing = nullptr;
int32_t script_listing_count = 0;
static int32_t script_listing_capacity = 0;
static int32_t printed_line_counter = 0;

AssembledLine *assembled_lines = nullptr;
int32_t assembled_line_count = 0;
static int32_t assembled_line_capacity = 0;
ProgramArgument *assembled_arguments = nullptr;
int64_t assembled_argument_count = 0;
static int64_t assembled_argument_capacity = 0;
int32_t *script_starts = nullptr;
int32_t script_start_count = 0;
static int32_t script_start_capacity = 0;

// Grows a realloc'd array to hold at least needed elements; false when the
// memory cannot be had (the array is then unchanged).
template <typename T, typename N>
static bool grow_array(T *&array, N &capacity, N needed) {
    if (needed <= capacity) return true;
    N grown = capacity ? capacity : 64;
    while (grown < needed) grown *= 2;
    T *bigger = (T *)realloc(array, sizeof(T) * (size_t)grown);
    if (!bigger) return false;
    array = bigger;
    capacity = grown;
    return true;
}

void free_assembled_program() {
    free(assembled_lines);
    free(assembled_arguments);
    free(script_starts);
    assembled_lines = nullptr;
    assembled_arguments = nullptr;
    script_starts = nullptr;
    assembled_line_count = assembled_line_capacity = 0;
    assembled_argument_count = assembled_argument_capacity = 0;
    script_start_count = script_start_capacity = 0;
}

void free_script_listing() {
    for (int i = 0; i < script_listing_count; i++) {
        for (int a = 0; a < script_listing[i].argument_count; a++)
            free(script_listing[i].arguments[a].text);
        free(script_listing[i].arguments);
    }
    free(script_listing);
    script_listing = nullptr;
    script_listing_count = script_listing_capacity = 0;
    printed_line_counter = 0;
}

void remove_processed_listing() {
    remove_file(make_project_path(LISTING_FILE_NAME));
    free_script_listing();
    free_assembled_program();
    forget_word_lookup();
}

static const char *word_text(int list, int index) {
    if (list < 0 || list >= word_list_count || index < 0 || index >= word_lists[list].count)
        return "";
    return word_lists[list].words[index].text;
}

static void append_format(std::string &out, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

static void append_format(std::string &out, const char *format, ...) {
    char piece[1024];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    if (length < 0) return;
    if (length < (int)sizeof piece) {
        out.append(piece, length);
        return;
    }
    std::string big(length + 1, '\0');
    va_start(args, format);
    vsnprintf(&big[0], big.size(), format, args);
    va_end(args);
    out.append(big.c_str(), length);
}

// The text of one argument as the listing prints it.
static void format_argument(const CompiledArgument &argument, std::string &out) {
    int list = argument.list;
    bool from_define_1 = argument.define_index_1 >= 0;
    bool from_define_2 = argument.define_index_2 >= 0;
    if (list == label_list_index && label_list_exists) {
        out += word_text(list, argument.word_index);
    } else if (list == offset_list_index) {
        append_format(out, "(ELSE GOTO LINE %d)", argument.V + 1);
    } else if (list == number_list_index) {
        if (from_define_1)
            out += get_define_name(argument.define_index_1);
        else
            append_format(out, "%d", argument.word_index);
    } else if (argument.word_2_index < 0) {
        const char *word = word_text(list, argument.word_index);
        if (from_define_1)
            append_format(out, "[%s]%s", word, get_define_name(argument.define_index_1));
        else
            out += word;
    } else {
        const char *word_1 = word_text(list, argument.word_index);
        const char *word_2 = word_text(list, argument.word_2_index);
        if (from_define_1)
            append_format(out, "[%s]%s", word_1, get_define_name(argument.define_index_1));
        else
            out += word_1;
        out += '.';
        if (from_define_2)
            append_format(out, "[%s]%s", word_2, get_define_name(argument.define_index_2));
        else
            out += word_2;
    }
}

static int letter_mask_of(const CompiledLine &line, int a) {
    const CompiledArgument &argument = line.arguments[a];
    if (argument.alternative < 0) return 0;
    if (argument.list == number_list_index && argument.define_index_1 < 0) return 0;
    if (line.syntax < 0 || line.syntax >= command_syntax_count) return 0;
    const CommandSyntax &form = command_syntaxes[line.syntax];
    if (a >= form.position_count) return 0;
    return form.positions[a].letter_mask;
}

static char *copy_text(const std::string &text) {
    char *copy = (char *)malloc(text.size() + 1);
    if (copy) memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

static void record_listing_line(const CompiledLine &line, std::string *texts) {
    if (!grow_array(script_listing, script_listing_capacity, script_listing_count + 1)) {
        show_error_message("Could not allocate memory for the script listing.");
        return;
    }
    ListingLine &entry = script_listing[script_listing_count++];
    entry.depth = line.depth;
    entry.kind = line.syntax >= 0 && line.syntax < command_syntax_count
                     ? command_syntaxes[line.syntax].kind
                     : SYNTAX_KIND_PLAIN;
    entry.argument_count = 0;
    entry.arguments = nullptr;
    if (line.argument_count == 0) return;
    entry.arguments = (ListingArgument *)calloc(line.argument_count, sizeof(ListingArgument));
    if (!entry.arguments) {
        show_error_message("Could not allocate memory for the script listing.");
        return;
    }
    entry.argument_count = line.argument_count;
    for (int a = 0; a < line.argument_count; a++) {
        bool jump_target = line.arguments[a].alternative < 0;
        entry.arguments[a].text = copy_text(jump_target ? std::string() : texts[a]);
        entry.arguments[a].letter_mask = letter_mask_of(line, a);
    }
}

void write_processed_listing(int script_position) {
    FILE *file = open_file(make_project_path(LISTING_FILE_NAME), "a");
    if (!file) {
        char text[SCRIPT_NAME_SIZE + 64];
        snprintf(text, sizeof text, "CANNOT OUTPUT SCRIPT '%s' TO PROCESSED SCRIPT FILE",
                 current_script_name);
        show_error_message(text);
    }
    std::string out;
    if (scripts_list_index >= 0 && scripts_list_index < word_list_count)
        append_format(out, "%s\n\n", word_text(scripts_list_index, script_position));
    std::vector<std::string> texts;
    for (int i = 0; i < compiled_line_count; i++) {
        const CompiledLine &line = compiled_lines[i];
        texts.assign(line.argument_count, std::string());
        for (int a = 0; a < line.argument_count; a++) format_argument(line.arguments[a], texts[a]);
        // The table gets its lines even when the file cannot be written: the
        // script trace finds them by program line.
        record_listing_line(line, texts.data());

        append_format(out, "(%5d) %3d:\t", printed_line_counter, i);
        printed_line_counter++;
        for (int d = 0; d < line.depth; d++) out += '\t';
        for (int a = 0; a < line.argument_count; a++) {
            out += texts[a];
            out += ' ';
        }
        out += " // ";
        for (int a = 0; a < line.argument_count; a++)
            append_format(out, "(B%i : T%i : V%i)", (int)line.arguments[a].B,
                          (int)line.arguments[a].T, (int)line.arguments[a].V);
        out += '\n';
    }
    out += "\n\n\n";
    if (file) {
        fwrite(out.data(), 1, out.size(), file);
        fclose(file);
    }
}

void add_script_start() {
    if (!grow_array(script_starts, script_start_capacity, script_start_count + 1)) {
        show_error_message("Could not allocate memory for the script start table.");
        return;
    }
    script_starts[script_start_count++] = assembled_line_count;
}

void relocate_argument(int compiled_line, int argument, int first_program_line) {
    CompiledArgument &target = compiled_lines[compiled_line].arguments[argument];
    if (target.list == offset_list_index || (label_list_exists && target.list == label_list_index))
        target.V += first_program_line;
}

void append_script_to_program() {
    int first = assembled_line_count;
    int64_t arguments_needed = assembled_argument_count;
    for (int i = 0; i < compiled_line_count; i++) arguments_needed += compiled_lines[i].argument_count;
    if (!grow_array(assembled_lines, assembled_line_capacity, assembled_line_count + compiled_line_count) ||
        !grow_array(assembled_arguments, assembled_argument_capacity, arguments_needed)) {
        show_error_message("Could not allocate memory for the program.");
        return;
    }
    for (int i = 0; i < compiled_line_count; i++) {
        const CompiledLine &line = compiled_lines[i];
        AssembledLine &out = assembled_lines[assembled_line_count++];
        out.first_argument = assembled_argument_count;
        out.argument_count = line.argument_count;
        for (int a = 0; a < line.argument_count; a++) {
            relocate_argument(i, a, first);
            ProgramArgument &triple = assembled_arguments[assembled_argument_count++];
            triple.T = line.arguments[a].T;
            triple.V = line.arguments[a].V;
            triple.B = line.arguments[a].B;
        }
    }
}

int64_t count_program_arguments(ProgramArgument *out) {
    if (out && assembled_argument_count > 0)
        memcpy(out, assembled_arguments, sizeof(ProgramArgument) * (size_t)assembled_argument_count);
    return assembled_argument_count;
}
