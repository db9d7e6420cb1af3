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
#include "core/unsaved_files.h"

#define LISTING_FILE_NAME "processed_scripts_test.txt"

ListingLine *script_listing = nullptr;
int32_t script_listing_count = 0;
static int32_t script_listing_capacity = 0;
// Runs on through all scripts until free_script_listing, whereas the second number on a listing
// line restarts at 0 for each script.
static int32_t printed_line_counter = 0;

AssembledLine *assembled_lines = nullptr;
int32_t assembled_line_count = 0;
static int32_t assembled_line_capacity = 0;
ProgramArgument *assembled_arguments = nullptr;
static int64_t assembled_argument_count = 0;

// Has the type of the argument count because grow_array takes both as the same N.
static int64_t assembled_argument_capacity = 0;
int32_t *script_starts = nullptr;
int32_t script_start_count = 0;
static int32_t script_start_capacity = 0;

// Grows a realloc'd array to hold at least needed elements; false when the
// memory cannot be had (the array is then unchanged).
template <typename T, typename N> static bool grow_array(T *&array, N &capacity, N needed)
{
    if (needed <= capacity) return true;
    // Starts at 64 and doubles: a first request for 65 elements gives 128. Doubling keeps the
    // number of reallocations small when lines come one at a time.
    N grown = capacity ? capacity : 64;
    while (grown < needed) grown *= 2;
    // The result is held apart so that a failed realloc does not lose the old block. A successful
    // one may move the elements, so pointers into the array do not outlive a growth, and T must be
    // a plain type that can be copied byte by byte.
    T *bigger = (T *)realloc(array, sizeof(T) * (size_t)grown);
    if (!bigger) return false;
    array = bigger;
    capacity = grown;
    return true;
}

void free_assembled_program()
{
    free(assembled_lines);
    free(assembled_arguments);
    free(script_starts);
    assembled_lines = nullptr;
    assembled_arguments = nullptr;
    script_starts = nullptr;
    // The capacities must drop to zero together with the pointers: grow_array trusts the capacity
    // and would otherwise report room in an array that is gone.
    assembled_line_count = assembled_line_capacity = 0;
    assembled_argument_count = assembled_argument_capacity = 0;
    script_start_count = script_start_capacity = 0;
}

void free_script_listing()
{
    for (int i = 0; i < script_listing_count; i++) {
        // An entry whose text block could not be allocated holds a null pointer here, which free
        // accepts.
        free(script_listing[i].arguments);  // its texts stand in the same block
    }
    free(script_listing);
    script_listing = nullptr;
    script_listing_count = script_listing_capacity = 0;
    printed_line_counter = 0;
}

void remove_processed_listing()
{
    remove_file(make_project_path(LISTING_FILE_NAME));
    free_script_listing();
    free_assembled_program();
    forget_word_lookup();
}

static const char *word_text(int list, int index)
{
    // Gives an empty text for any index out of range, so callers can pass unset, negative indices
    // without a check of their own.
    if (list < 0 || list >= word_list_count || index < 0 || index >= word_lists[list].count) return "";
    return word_lists[list].words[index].text;
}

static void append_format(std::string &out, const char *format, ...) __attribute__((format(printf, 2, 3)));

static void append_format(std::string &out, const char *format, ...)
{
    char piece[1024];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    if (length < 0) return;
    // A length equal to the buffer size is already too long, since vsnprintf counts without the
    // terminator: 1023 characters are the most that fit here.
    if (length < (int)sizeof piece) {
        out.append(piece, length);
        return;
    }
    std::string big(length + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started again for the second
    // pass.
    va_start(args, format);
    vsnprintf(&big[0], big.size(), format, args);
    va_end(args);
    out.append(big.c_str(), length);
}

// Decimal text of value; the listing prints hundreds of thousands of them.
static void append_int(std::string &out, int32_t value)
{
    // Enough for the longest value, "-2147483648", which has 11 characters. The digits are filled
    // in from the end towards the front.
    char digits[12];
    int at = sizeof digits;
    // Negated as unsigned, because the lowest int32_t has no positive counterpart and negating it
    // as signed would overflow.
    uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    // Tests at the end so that 0 still yields one digit.
    do {
        digits[--at] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) digits[--at] = '-';
    out.append(digits + at, sizeof digits - at);
}

// The text of one argument as the listing prints it.
static void format_argument(const CompiledArgument &argument, std::string &out)
{
    int list = argument.list;
    bool from_define_1 = argument.define_index_1 >= 0;
    bool from_define_2 = argument.define_index_2 >= 0;
    if (list == label_list_index && label_list_exists) {
        out += word_text(list, argument.word_index);
    } else if (list == offset_list_index) {
        append_format(out, "(ELSE GOTO LINE %d)", argument.V + 1);
    } else if (list == number_list_index) {
        // For the number list, word_index is the number itself, not an index into words. A number
        // that came from a define prints as the define's name alone.
        if (from_define_1) out += get_define_name(argument.define_index_1);
        else append_int(out, argument.word_index);
    } else if (argument.word_2_index < 0) {
        const char *word = word_text(list, argument.word_index);
        // A word reached through a define shows both, as "[WORD]DEFINE". In a dotted argument each
        // half does this on its own, so "[A]DEF.B" is possible.
        if (from_define_1) append_format(out, "[%s]%s", word, get_define_name(argument.define_index_1));
        else out += word;
    } else {
        const char *word_1 = word_text(list, argument.word_index);
        const char *word_2 = word_text(list, argument.word_2_index);
        if (from_define_1) append_format(out, "[%s]%s", word_1, get_define_name(argument.define_index_1));
        else out += word_1;
        out += '.';
        if (from_define_2) append_format(out, "[%s]%s", word_2, get_define_name(argument.define_index_2));
        else out += word_2;
    }
}

static int letter_mask_of(const CompiledLine &line, int a)
{
    const CompiledArgument &argument = line.arguments[a];
    if (argument.alternative < 0) return 0;
    // Only digits lose their mask; a number written through a define keeps it, as its text is a
    // name.
    if (argument.list == number_list_index && argument.define_index_1 < 0) return 0;
    if (line.syntax < 0 || line.syntax >= command_syntax_count) return 0;
    const CommandSyntax &form = command_syntaxes[line.syntax];
    if (a >= form.position_count) return 0;
    return form.positions[a].letter_mask;
}

// The arguments of a listing line and their texts share one allocation:
// the listing holds an entry for every argument of the program.
static void record_listing_line(const CompiledLine &line, const std::string *texts)
{
    if (!grow_array(script_listing, script_listing_capacity, script_listing_count + 1)) {
        show_error_message("Could not allocate memory for the script listing.");
        return;
    }
    ListingLine &entry = script_listing[script_listing_count++];
    entry.depth = line.depth;
    entry.kind =
        line.syntax >= 0 && line.syntax < command_syntax_count ? command_syntaxes[line.syntax].kind : SYNTAX_KIND_PLAIN;
    // Set before the block is allocated, so an entry that gets none still reads as a line without
    // arguments. The entry itself stays, which keeps later lines at their index.
    entry.argument_count = 0;
    entry.arguments = nullptr;
    if (line.argument_count <= 0) return;
    size_t text_bytes = 0;
    for (int a = 0; a < line.argument_count; a++)
        if (line.arguments[a].alternative >= 0) text_bytes += texts[a].size();
    text_bytes += line.argument_count;  // a terminator each
    size_t table_bytes = sizeof(ListingArgument) * line.argument_count;
    // The table comes first, where malloc's alignment suits it, and the texts follow. For "SET"
    // and "HP" that is two ListingArgument entries and then 3 + 1 + 2 + 1 = 7 bytes.
    char *block = (char *)malloc(table_bytes + text_bytes);
    if (!block) {
        show_error_message("Could not allocate memory for the script listing.");
        return;
    }
    entry.arguments = (ListingArgument *)block;
    entry.argument_count = line.argument_count;
    char *text = block + table_bytes;
    for (int a = 0; a < line.argument_count; a++) {
        bool jump_target = line.arguments[a].alternative < 0;
        size_t length = jump_target ? 0 : texts[a].size();
        memcpy(text, texts[a].c_str(), length);
        text[length] = 0;
        entry.arguments[a].text = text;
        entry.arguments[a].letter_mask = letter_mask_of(line, a);
        text += length + 1;
    }
}

// Right-aligned in width places, like "%5d".
static void append_padded_int(std::string &out, int32_t value, int width)
{
    std::string digits;
    append_int(digits, value);
    // A value wider than the field is printed whole, not cut.
    if ((int)digits.size() < width) out.append(width - digits.size(), ' ');
    out += digits;
}

static void report_listing_not_written()
{
    show_unwritten_file_format(make_project_path(LISTING_FILE_NAME),
                               "CANNOT OUTPUT SCRIPT '%s' TO PROCESSED SCRIPT FILE", current_script_name);
}

void write_processed_listing(int script_position)
{
    // Appended through a whole new copy: the old file stays until the new
    // one is whole.
    ReplacementFile replacement;
    FILE *file = open_appending_replacement_file(make_project_path(LISTING_FILE_NAME), &replacement);
    if (!file) report_listing_not_written();
    std::string out;
    if (scripts_list_index >= 0 && scripts_list_index < word_list_count)
        append_format(out, "%s\n\n", word_text(scripts_list_index, script_position));
    std::vector<std::string> texts;
    for (int i = 0; i < compiled_line_count; i++) {
        const CompiledLine &line = compiled_lines[i];
        // Empties every text first, because format_argument appends to what it is given.
        texts.assign(line.argument_count, std::string());
        for (int a = 0; a < line.argument_count; a++) format_argument(line.arguments[a], texts[a]);
        // The table gets its lines even when the file cannot be written: the
        // script trace finds them by program line.
        record_listing_line(line, texts.data());

        out += '(';
        append_padded_int(out, printed_line_counter, 5);
        out += ") ";
        append_padded_int(out, i, 3);
        out += ":\t";
        printed_line_counter++;
        for (int d = 0; d < line.depth; d++) out += '\t';
        for (int a = 0; a < line.argument_count; a++) {
            out += texts[a];
            out += ' ';
        }
        out += " // ";
        // The raw triples follow the readable text. They come straight from compiled_lines, so
        // jump targets count from the script's start unless relocate_argument has already run on
        // them.
        for (int a = 0; a < line.argument_count; a++) {
            out += "(B";
            append_int(out, line.arguments[a].B);
            out += " : T";
            append_int(out, line.arguments[a].T);
            out += " : V";
            append_int(out, line.arguments[a].V);
            out += ')';
        }
        out += '\n';
    }
    out += "\n\n\n";
    if (file) {
        fwrite(out.data(), 1, out.size(), file);
        if (!commit_replacement_file(&replacement)) report_listing_not_written();
    }
}

void add_script_start()
{
    if (!grow_array(script_starts, script_start_capacity, script_start_count + 1)) {
        show_error_message("Could not allocate memory for the script start table.");
        return;
    }
    // Takes the current end of the program as the script's first line, so it has to run before
    // append_script_to_program adds that script. After a first script of 20 lines, the second one
    // starts at 20.
    script_starts[script_start_count++] = assembled_line_count;
}

void relocate_argument(int compiled_line, int argument, int first_program_line)
{
    CompiledArgument &target = compiled_lines[compiled_line].arguments[argument];
    if (target.list == offset_list_index || (label_list_exists && target.list == label_list_index))
        target.V += first_program_line;
}

// The value a constant argument has at run time; false for one the
// interpreter reads from an entity.
static bool constant_argument_value(const CompiledArgument &argument, int32_t *value)
{
    if ((argument.B & ARG_DOTTED) || argument.T == LIST_VARIABLE) return false;
    // Unsigned, so that negating the lowest value wraps instead of overflowing.
    uint32_t v = (uint32_t)argument.V;
    if (argument.B & ARG_NEGATE) v = 0u - v;
    // The order matters and follows the rule given with the B bits: 5 with both bits becomes -5
    // and then 4, while inverting first would give 6.
    if (argument.B & ARG_INVERT) v = ~v;
    *value = (int32_t)v;
    return true;
}

// Names a flow line that cannot jump: a syntax without the jump flag that
// gives the line its target, or a script jump to a constant script that does
// not exist. The line is written all the same; the interpreter refuses it
// when it runs, and every other line of the program still runs.
static void check_flow_line(const CompiledLine &line, int index)
{
    int command = find_command_argument(line);
    if (command < 0) return;
    int32_t opcode = line.arguments[command].V;
    int target = flow_target_argument(opcode, line.argument_count);
    if (target < 0) return;
    // The target's place depends on the opcode alone or on the argument count. An OPCODE_IF line,
    // for one, keeps it in argument 5 and so needs at least six arguments.
    if (target >= line.argument_count) {
        show_compile_error(get_message_line(index), "THE LINE JUMPS BUT ITS SYNTAX GIVES IT NO TARGET");
        return;
    }
    int32_t script = 0;
    int script_count = scripts_list_index >= 0 ? word_lists[scripts_list_index].count : 0;
    // Only the two script jumps hold a script number; the other flow lines hold a program line
    // there. With three scripts, 0 to 2 are accepted. A script read from an entity is unknown
    // until run time and is passed over.
    if ((opcode == OPCODE_GOTO_SCRIPT || opcode == OPCODE_GOSUB_SCRIPT) &&
        constant_argument_value(line.arguments[target], &script) && (script < 0 || script >= script_count)) {
        show_compile_error(get_message_line(index), "SCRIPT %d DOES NOT EXIST: SCRIPT JUMP", (int)script);
    }
}

void append_script_to_program()
{
    // Kept apart because assembled_line_count rises in the loop below, while every target of this
    // script needs the same base.
    int first = assembled_line_count;
    int64_t arguments_needed = assembled_argument_count;
    for (int i = 0; i < compiled_line_count; i++) arguments_needed += compiled_lines[i].argument_count;
    // Both arrays get their full room before anything is copied. If either cannot grow, the counts
    // are unchanged and no part of the script is in the program.
    if (!grow_array(assembled_lines, assembled_line_capacity, assembled_line_count + compiled_line_count) ||
        !grow_array(assembled_arguments, assembled_argument_capacity, arguments_needed)) {
        show_error_message("Could not allocate memory for the program.");
        return;
    }
    for (int i = 0; i < compiled_line_count; i++) {
        const CompiledLine &line = compiled_lines[i];
        check_flow_line(line, i);
        AssembledLine &out = assembled_lines[assembled_line_count++];
        // An index rather than a pointer, because the argument array may move when a later script
        // makes it grow.
        out.first_argument = assembled_argument_count;
        out.argument_count = line.argument_count;
        for (int a = 0; a < line.argument_count; a++) {
            // Changes compiled_lines itself and must come before V is copied. Appending the same
            // compiled lines twice would therefore shift their targets twice.
            relocate_argument(i, a, first);
            ProgramArgument &triple = assembled_arguments[assembled_argument_count++];
            triple.T = line.arguments[a].T;
            triple.V = line.arguments[a].V;
            triple.B = line.arguments[a].B;
        }
    }
}

int64_t count_program_arguments(ProgramArgument *out)
{
    // With a null out only the count is returned, so a caller can ask for the size, provide that
    // many elements and call again to have them filled. The second test avoids copying from an
    // array that was not allocated.
    if (out && assembled_argument_count > 0)
        memcpy(out, assembled_arguments, sizeof(ProgramArgument) * (size_t)assembled_argument_count);
    return assembled_argument_count;
}
