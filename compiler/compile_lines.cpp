// Matching script lines against the syntax list and encoding their words.
#include "compiler/compile_lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiler_driver.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/script_commands.h"
#include "compiler/script_source.h"
#include "compiler/syntax_list.h"
#include "compiler/word_lookup.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_helpers.h"

CompiledLine *compiled_lines = nullptr;
int32_t compiled_line_count = 0;
static int32_t compiled_line_capacity = 0;

#define MESSAGE_SIZE 2048

static bool is_valid_list(int list) { return list >= 0 && list < word_list_count; }

static bool is_number_list(int list) { return list == number_list_index || list == offset_list_index; }

static bool is_operation_list(int list)
{
    return list == math_operation_list_index || list == compare_operation_list_index ||
           list == math_comparative_list_index;
}

// The parts of a script word once its "-" and "!" marks are taken off.
struct WordParts {
    bool negated;
    bool inverted;
    bool dotted;
    char word_1[SOURCE_LINE_BUFFER_SIZE];
    char word_2[SOURCE_LINE_BUFFER_SIZE];
};

// Copies at most length characters of text into out (cut to the buffer).
static void copy_part(char *out, int out_size, const char *text, size_t length)
{
    if (length >= (size_t)out_size) length = out_size - 1;
    memcpy(out, text, length);
    out[length] = 0;
}

static void split_word(int list, const char *word, WordParts *parts)
{
    parts->negated = false;
    parts->inverted = false;
    parts->dotted = false;
    parts->word_2[0] = 0;
    const char *rest = word;
    // An inner "-" counts as well: the first character goes whatever it is.
    if (list != math_operation_list_index && strchr(rest, '-') != nullptr) {
        parts->negated = true;
        rest++;
    }
    if (rest[0] == '!' && !is_operation_list(list)) {
        parts->inverted = true;
        rest++;
    }
    const char *stop = strchr(rest, '.');
    if (stop == nullptr) {
        copy_part(parts->word_1, sizeof parts->word_1, rest, strlen(rest));
        return;
    }
    parts->dotted = true;
    copy_part(parts->word_1, sizeof parts->word_1, rest, (size_t)(stop - rest));
    const char *second = stop + 1;
    const char *second_stop = strchr(second, '.');
    copy_part(parts->word_2, sizeof parts->word_2, second,
              second_stop ? (size_t)(second_stop - second) : strlen(second));
}

bool match_word_to_list(int list, const char *word, int32_t *out_index_1, int32_t *out_index_2, MessageLine at)
{
    if (!is_valid_list(list)) return false;
    if (is_number_list(list)) return is_number_text(word);
    if (is_number_text(word)) return false;
    // An empty list takes no word; only a dotted word still owes its message.
    if (word_lists[list].count == 0 && strchr(word, '.') == nullptr) return false;

    WordParts parts;
    split_word(list, word, &parts);
    int index_1 = -1;
    int index_2 = -1;
    if (parts.dotted) {
        if (parts.word_2[0] == 0) {
            show_compile_error(at, "WORD1.WORD2 missing WORD2 '%s'", escape_line_text(parts.word_1).c_str());
            return false;
        }
        index_1 = find_word_fast(list, parts.word_1);
        index_2 = find_word_fast(list, parts.word_2);
        if (index_1 < 0 || index_2 < 0) return false;
    } else {
        index_1 = find_word_fast(list, parts.word_1);
        if (index_1 < 0) return false;
    }
    if (out_index_1) *out_index_1 = index_1;
    if (out_index_2) *out_index_2 = index_2;

    if (list != variable_list_index && list != constant_list_index) {
        if (parts.negated)
            show_compile_error(at, "ILLEGAL NEGATION OF WORD '%s' OF FROM WORD LIST '%s'",
                               escape_line_text(parts.word_1).c_str(), escape_line_text(word_lists[list].name).c_str());
        if (parts.inverted)
            show_compile_error(at, "ILLEGAL INVERSION OF WORD '%s' OF FROM WORD LIST '%s'",
                               escape_line_text(parts.word_1).c_str(), escape_line_text(word_lists[list].name).c_str());
    }
    return true;
}

int match_syntax_position(int syntax, int position, const char *word, MessageLine at)
{
    const SyntaxPosition &slot = command_syntaxes[syntax].positions[position];
    for (int a = 0; a < slot.alternative_count; a++) {
        const SyntaxAlternative &alt = slot.alternatives[a];
        if (!is_valid_list(alt.list)) continue;
        int32_t index_1 = -1;
        int32_t index_2 = -1;
        if (!match_word_to_list(alt.list, word, &index_1, &index_2, at)) continue;
        if (alt.word == -1 || alt.word == index_1) return a;
    }
    return -1;
}

bool match_line_to_syntax(int source_line, int syntax)
{
    const SourceLine &line = source_lines[source_line];
    const CommandSyntax &form = command_syntaxes[syntax];
    if (line.word_count != form.position_count) return false;
    if (syntax_match_buffer_size < form.position_count) return false;
    MessageLine at = get_message_line(source_line);
    bool matched = true;
    // Every position is tried even after a failure, so that each word's
    // messages come whatever the order of the words.
    for (int i = 0; i < form.position_count; i++) {
        int chosen = match_syntax_position(syntax, i, line.words[i].text, at);
        syntax_match_buffer[i] = chosen;
        if (chosen < 0) matched = false;
    }
    return matched;
}

int find_line_syntax(int source_line)
{
    for (int s = 0; s < command_syntax_count; s++) {
        if (syntax_has_word_count(s, source_lines[source_line].word_count) && match_line_to_syntax(source_line, s))
            return s;
    }
    std::string words;
    const SourceLine &line = source_lines[source_line];
    for (int w = 0; w < line.word_count && words.size() < MESSAGE_SIZE; w++)
        words += escape_line_text(line.words[w].text) + " ";
    show_compile_error(get_message_line(source_line), "ERROR = '%.*s'\n", MESSAGE_SIZE, words.c_str());
    return -1;
}

bool encode_script_argument(int list, const char *word, CompiledArgument *out)
{
    out->B = 0;
    out->word_2_index = -1;
    if (!is_valid_list(list)) {
        // Never reached for a matched word; an empty value is what the run
        // time reports instead of reading a wrong one.
        out->T = -1;
        out->V = 0;
        out->word_index = -1;
        return true;
    }
    if (is_number_list(list)) {
        bool in_range = true;
        int32_t value = read_decimal_value_checked(word[0] == '!' ? word + 1 : word, &in_range);
        out->V = word[0] == '!' ? ~value : value;
        out->T = word_lists[list].number;
        out->word_index = out->V;
        return in_range;
    }
    WordParts parts;
    split_word(list, word, &parts);
    if (parts.negated) out->B |= ARG_NEGATE;
    if (parts.inverted) out->B |= ARG_INVERT;
    const WordList &words = word_lists[list];
    if (parts.dotted) {
        int index_1 = find_word_fast(list, parts.word_1);
        int index_2 = find_word_fast(list, parts.word_2);
        out->B |= ARG_DOTTED;
        out->T = index_1 >= 0 ? words.values[index_1] : -1;
        out->V = index_2 >= 0 ? words.values[index_2] : 0;
        out->word_index = index_1;
        out->word_2_index = index_2;
        return true;
    }
    int index = find_word_fast(list, parts.word_1);
    out->T = index >= 0 ? words.number : -1;
    out->V = index >= 0 ? words.values[index] : 0;
    out->word_index = index;
    return true;
}

static CompiledLine *append_empty_line(int syntax, int block_flags, int block_character)
{
    if (compiled_line_count == compiled_line_capacity) {
        int capacity = compiled_line_capacity ? compiled_line_capacity * 2 : 64;
        CompiledLine *grown = (CompiledLine *)realloc(compiled_lines, sizeof(CompiledLine) * capacity);
        if (!grown) return nullptr;
        compiled_lines = grown;
        compiled_line_capacity = capacity;
    }
    CompiledLine *line = &compiled_lines[compiled_line_count++];
    line->arguments = nullptr;
    line->argument_count = 0;
    line->argument_capacity = 0;
    line->depth = 0;
    line->block_character = block_character;
    line->block_flags = block_flags;
    line->syntax = syntax;
    return line;
}

bool append_compiled_argument(int list, const char *word, int alternative, int line, int define_index_1,
                              int define_index_2)
{
    int index = line < 0 ? compiled_line_count - 1 : line;
    if (index < 0 || index >= compiled_line_count) return true;
    CompiledLine &target = compiled_lines[index];
    if (target.argument_count == target.argument_capacity) {
        int capacity = target.argument_capacity ? target.argument_capacity * 2 : 8;
        CompiledArgument *grown = (CompiledArgument *)realloc(target.arguments, sizeof(CompiledArgument) * capacity);
        if (!grown) {
            show_error_message("Could not allocate memory for a compiled script line.");
            return true;
        }
        target.arguments = grown;
        target.argument_capacity = capacity;
    }
    CompiledArgument &argument = target.arguments[target.argument_count++];
    bool in_range = encode_script_argument(list, word, &argument);
    argument.alternative = alternative;
    argument.list = list;
    argument.define_index_1 = define_index_1;
    argument.define_index_2 = define_index_2;
    return in_range;
}

void compile_line(int source_line, int syntax, int block_flags, int block_character)
{
    if (!append_empty_line(syntax, block_flags, block_character)) {
        show_error_message("Could not allocate memory for a compiled script line.");
        return;
    }
    const SourceLine &line = source_lines[source_line];
    const CommandSyntax &form = command_syntaxes[syntax];
    // Room for every word and a jump target at once.
    CompiledLine &built = compiled_lines[compiled_line_count - 1];
    built.arguments = (CompiledArgument *)malloc(sizeof(CompiledArgument) * (form.position_count + 1));
    if (built.arguments) built.argument_capacity = form.position_count + 1;
    for (int i = 0; i < form.position_count && i < line.word_count; i++) {
        int alternative = syntax_match_buffer[i];
        int list = form.positions[i].alternatives[alternative].list;
        // The run time holds 32 bits: a wider number would run as some
        // other number.
        if (!append_compiled_argument(list, line.words[i].text, alternative, -1, line.words[i].define_index_1,
                                      line.words[i].define_index_2))
            show_compile_error(get_message_line(source_line), "NUMBER '%s' IS OUTSIDE THE 32-BIT RANGE",
                               escape_line_text(line.words[i].text).c_str());
    }
}

void free_compiled_lines()
{
    for (int i = 0; i < compiled_line_count; i++) free(compiled_lines[i].arguments);
    free(compiled_lines);
    compiled_lines = nullptr;
    compiled_line_count = 0;
    compiled_line_capacity = 0;
}

// The lines of the current script whose blocks no later line closes: each
// line's index, in the order opened.
static std::vector<int> unclosed_block_lines;

// The words of source line i, as its messages quote it.
static std::string get_line_words(int i)
{
    std::string words;
    if (i < 0 || i >= source_line_count) return words;
    for (int w = 0; w < source_lines[i].word_count; w++) {
        if (w > 0) words += ' ';
        words += source_lines[i].words[w].text;
    }
    return words;
}

int find_command_argument(const CompiledLine &line)
{
    int command = -1;
    for (int a = 0; a < line.argument_count; a++)
        if (line.arguments[a].T == LIST_COMMAND) command = a;
    return command;
}

// The opcode of compiled line i, -1 when it has no command (or there is no
// such line).
static int line_command(int i)
{
    if (i < 0 || i >= compiled_line_count) return -1;
    int command = find_command_argument(compiled_lines[i]);
    return command < 0 ? -1 : compiled_lines[i].arguments[command].V;
}

// A NEXT that closes no FOR finds no loop when it runs, and says "NEXT
// WITHOUT FOR!" each time. The run reads it as the language describes it
// (it closes nothing); a prepare names it, as it names a FOR without its
// NEXT.
static void report_stray_next(int i)
{
    show_compile_error(get_message_line(i), "COULD NOT FIND THE FOR OF '%s'",
                       escape_line_text(get_line_words(i).c_str()).c_str());
}

static void assign_block_depths()
{
    struct OpenBlock {
        int character;
        int line;
    };
    OpenBlock stack[BLOCK_STACK_SIZE];
    int open_count = 0;  // may pass BLOCK_STACK_SIZE; the blocks beyond are not kept
    bool overflow_reported = false;
    int depth = 0;
    for (int i = 0; i < compiled_line_count; i++) {
        CompiledLine &line = compiled_lines[i];
        if (line.block_flags & SYNTAX_CLOSES_BLOCK) {
            int head = -1;  // the line that opened the block closed: -1 none, -2 one beyond the stack
            if (open_count > BLOCK_STACK_SIZE) {
                open_count--;  // an unkept block is taken to be the one closed
                head = -2;
            } else if (open_count > 0 && stack[open_count - 1].character == line.block_character) {
                head = stack[--open_count].line;
            }
            if (prepare_run && line_command(i) == OPCODE_NEXT && head != -2 && line_command(head) != OPCODE_FOR)
                report_stray_next(i);
            depth -= 1;
        }
        line.depth = depth;
        if (line.block_flags & SYNTAX_OPENS_BLOCK) {
            if (open_count < BLOCK_STACK_SIZE) {
                stack[open_count] = {line.block_character, i};
            } else if (!overflow_reported) {
                show_compile_error(get_message_line(i), "MORE THAN 255 OPEN BLOCKS");
                overflow_reported = true;
            }
            open_count++;
            depth += 1;
        }
    }
    unclosed_block_lines.clear();
    for (int b = 0; b < open_count && b < BLOCK_STACK_SIZE; b++) unclosed_block_lines.push_back(stack[b].line);
}

// The target of jumping line i; after a message, when there is none, the
// line after it, and *found false.
static int find_jump_target(int i, bool *found)
{
    *found = true;
    const CompiledLine &line = compiled_lines[i];
    if (line.block_flags & SYNTAX_JUMP_SAME_DEPTH) {
        for (int j = i + 1; j < compiled_line_count; j++)
            if (compiled_lines[j].depth == line.depth) return j;
        show_compile_error(get_message_line(i), "COULD NOT FIND MATCHING INDENTATION");
    } else if (line.block_flags & SYNTAX_JUMP_OUT) {
        for (int j = i + 1; j < compiled_line_count; j++)
            if (compiled_lines[j].depth == line.depth - 1) return j;
        show_compile_error(get_message_line(i), "COULD NOT FIND LESSER INDENTATION");
    } else {
        for (int j = i - 1; j >= 0; j--)
            if (compiled_lines[j].depth == line.depth) return j;
        show_compile_error(get_message_line(i), "COULD NOT FIND PREVIOUS MATCHING INDENTATION");
    }
    *found = false;
    // The line after the jumping one: whichever way the command reads its
    // target, a broken block then falls through (or skips one line) rather
    // than jumping onto itself for ever.
    return i + 1;
}

// Every jumping line gets its target; the lines whose search failed (and
// were named) are marked in target_missing.
static void append_jump_targets(std::vector<bool> *target_missing)
{
    const int jumps = SYNTAX_JUMP_SAME_DEPTH | SYNTAX_JUMP_OUT | SYNTAX_JUMP_BACK;
    target_missing->assign(compiled_line_count, false);
    for (int i = 0; i < compiled_line_count; i++) {
        if ((compiled_lines[i].block_flags & jumps) == 0) continue;
        bool found = true;
        char target[16];
        snprintf(target, sizeof target, "%d", find_jump_target(i, &found));
        (*target_missing)[i] = !found;
        append_compiled_argument(offset_list_index, target, -1, i, -1, -1);
    }
}

// A block that no line closes cannot run as written. A head whose own jump
// found no target was named for that already; every other one is named
// here: a head that does not jump (a FOR, which its NEXT jumps back to), or
// one whose jump found a line of its depth behind a closer of another
// block. Closers that match nothing stay silent: they close nothing, only
// the depth drops.
static void report_unclosed_blocks(const std::vector<bool> &target_missing)
{
    for (int i : unclosed_block_lines) {
        if (i >= source_line_count || target_missing[i]) continue;
        show_compile_error(get_message_line(i), "COULD NOT FIND THE END OF THE BLOCK OF '%s'",
                           escape_line_text(get_line_words(i).c_str()).c_str());
    }
}

int compile_script_structure()
{
    free_compiled_lines();
    prepare_word_lookup();
    for (int i = 0; i < source_line_count; i++) {
        int syntax = find_line_syntax(i);
        if (syntax < 0) {
            // An unmatched line keeps its place, since labels and jump
            // targets count source lines; it holds no argument, so it has no
            // command and does nothing at run time.
            if (!append_empty_line(-1, 0, 0))
                show_error_message("Could not allocate memory for a compiled script line.");
            continue;
        }
        compile_line(i, syntax, command_syntaxes[syntax].block_flags, command_syntaxes[syntax].block_character);
    }
    assign_block_depths();
    std::vector<bool> target_missing;
    append_jump_targets(&target_missing);
    report_unclosed_blocks(target_missing);
    return 0;
}
