/*
 * Turns the syntax lines of the language file into a table of line forms.
 * parse_command_syntax_list makes one CommandSyntax per stored line, reads an optional leading
 * flag group, and hands each further word to read_position, which resolves its alternatives to
 * word list indexes. The word lists must therefore exist before the syntax list is read, and the
 * indexes hold only while those lists keep their order. size_match_buffer has to run after the
 * parse, since it measures the longest form.
 */
#include "compiler/syntax_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "compiler/compiler_word_lists.h"
#include "compiler/script_source.h"
#include "core/log.h"
#include "core/text_helpers.h"

CommandSyntax *command_syntaxes = nullptr;
int command_syntax_count = 0;
static int command_syntax_capacity = 0;

int *syntax_match_buffer = nullptr;
int syntax_match_buffer_size = 0;

// Points into the positions of the line being read and is null outside parse_command_syntax_list,
// so that it never outlives the array it points into.
static SyntaxPosition *position_being_read = nullptr;

// Frees the alternatives, the positions and then the table. Positions come from calloc, so one
// that was not filled has a null pointer here, which free accepts. The match buffer is separate
// and keeps its size until size_match_buffer or free_match_buffer runs.
void free_command_syntaxes()
{
    for (int s = 0; s < command_syntax_count; s++) {
        CommandSyntax &syntax = command_syntaxes[s];
        for (int p = 0; p < syntax.position_count; p++) free(syntax.positions[p].alternatives);
        free(syntax.positions);
    }
    free(command_syntaxes);
    command_syntaxes = nullptr;
    command_syntax_count = 0;
    command_syntax_capacity = 0;
    position_being_read = nullptr;
}

// Has an effect only while a position is being read. A mask of 0 means a letter group with no
// letters, which differs from the -1 of a position without a group.
void clear_current_letter_mask()
{
    if (position_being_read != nullptr) position_being_read->letter_mask = 0;
}

// Sets one bit per letter by its index in SYNTAX_LETTERS: "CV" gives bits 0 and 3, so 1 + 8 = 9.
// Unknown letters share the top bit, which is why the mask is built unsigned. An empty group gives
// 0.
static int make_letter_mask(const std::string &letters)
{
    unsigned mask = 0;
    for (char c : letters) {
        // strchr also finds the terminator of the letter string, so a zero character has to be
        // ruled out first or it would count as a letter.
        const char *found = c != '\0' ? strchr(SYNTAX_LETTERS, c) : nullptr;
        if (found != nullptr) mask |= 1u << (found - SYNTAX_LETTERS);
        else mask |= SYNTAX_LETTER_UNKNOWN_BIT;
    }
    return (int)mask;
}

// The list must have been made above the syntax list, and a fixed word must
// be in it: an unknown list matches nothing and a misspelt word takes every
// word of its list, so both go to the log (no box: the reader shows none,
// and a real run would have one to close for each), though the line is kept
// as read.
static void add_alternative(SyntaxPosition &position, const std::string &text)
{
    // Both start as -1. Text without a colon names a whole list and leaves word at -1, while
    // "LIST:WORD" fixes one word of it. When the list is unknown the word is not looked up.
    SyntaxAlternative alternative = {-1, -1};
    size_t colon = text.find(':');
    std::string list_name = text.substr(0, colon);
    alternative.list = find_word_list(list_name.c_str());
    char message[2048];
    if (alternative.list < 0) {
        snprintf(message, sizeof message, "COMMAND SYNTAX LIST: WORD LIST '%.900s' NOT FOUND IN '%.900s'",
                 list_name.c_str(), text.c_str());
        write_log_line(message);
    } else if (colon != std::string::npos) {
        alternative.word = find_exact_word(alternative.list, text.substr(colon + 1).c_str());
        if (alternative.word < 0) {
            snprintf(message, sizeof message,
                     "COMMAND SYNTAX LIST: WORD '%.900s' NOT IN LIST '%s'; THE POSITION TAKES ANY WORD OF IT",
                     text.substr(colon + 1).c_str(), word_lists[alternative.list].name);
            write_log_line(message);
        }
    }
    position.alternatives = (SyntaxAlternative *)realloc(position.alternatives,
                                                         sizeof(SyntaxAlternative) * (position.alternative_count + 1));
    position.alternatives[position.alternative_count++] = alternative;
}

// One position: alternatives joined by "|", then an optional "(name)", then
// an optional "[letters]".
// line_index: the syntax line, which the messages name.
static void read_position(SyntaxPosition &position, const std::string &word, int line_index)
{
    // Set before the fields are filled, so that clear_current_letter_mask reaches this position.
    // The memset drops the alternatives pointer without freeing it, so the position must be a
    // fresh one.
    position_being_read = &position;
    memset(&position, 0, sizeof position);
    std::string text = word;
    // The groups are cut off from the right, letters first and then the name, so a "|" inside
    // either is not taken for a separator. "NUM|VAR(AMOUNT)[CV]" gives mask 9, name AMOUNT and the
    // alternatives NUM and VAR. A group without its closing character runs to the end of the text.
    size_t bracket = text.find('[');
    if (bracket == std::string::npos) {
        position.letter_mask = -1;
    } else {
        size_t close = text.find(']', bracket + 1);
        position.letter_mask = make_letter_mask(
            text.substr(bracket + 1, close == std::string::npos ? std::string::npos : close - bracket - 1));
        text.resize(bracket);
    }
    size_t parenthesis = text.find('(');
    if (parenthesis != std::string::npos) {
        size_t close = text.find(')', parenthesis + 1);
        std::string name =
            text.substr(parenthesis + 1, close == std::string::npos ? std::string::npos : close - parenthesis - 1);
        if (name.size() >= sizeof position.name) {
            show_compile_error(get_message_line(line_index),
                               "COMMAND SYNTAX LIST: POSITION NAME '%.900s' IS LONGER THAN %d CHARACTERS AND IS CUT",
                               escape_line_text(name.c_str()).c_str(), (int)sizeof position.name - 1);
        }
        snprintf(position.name, sizeof position.name, "%s", name.c_str());
        text.resize(parenthesis);
    }
    // Runs at least once, so a position gets one alternative even without a "|". The last piece
    // has no bar after it and takes the rest of the text.
    size_t start = 0;
    for (;;) {
        size_t bar = text.find('|', start);
        add_alternative(position, text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
}

// The flag group "(...)": block characters after "<" and ">", and the jump
// and kind letters. A group without its ")" ends with its word.
static void read_flag_group(CommandSyntax &syntax, const char *group)
{
    // A group without Q or G means a plain line, whatever kind the line above had. If both letters
    // occur, the later one wins.
    syntax.kind = SYNTAX_KIND_PLAIN;
    for (int k = 1; group[k] != '\0' && group[k] != ')'; k++) {
        if (group[k] == '<') {
            // The character after "<" or ">" is the block character, and k steps onto it unless
            // the word ends there, which keeps the loop from running past the terminator. One
            // field serves both signs: "(<A>B)" sets both flags and keeps B.
            syntax.block_flags |= SYNTAX_CLOSES_BLOCK;
            syntax.block_character = (unsigned char)group[k + 1];
            if (group[k + 1] != '\0') k++;
        }
        if (group[k] == '>') {
            syntax.block_flags |= SYNTAX_OPENS_BLOCK;
            syntax.block_character = (unsigned char)group[k + 1];
            if (group[k + 1] != '\0') k++;
        }
        switch (group[k]) {
        case '@': syntax.block_flags |= SYNTAX_JUMP_SAME_DEPTH; break;
        case '?': syntax.block_flags |= SYNTAX_JUMP_OUT; break;
        case '~': syntax.block_flags |= SYNTAX_JUMP_BACK; break;
        case 'Q': syntax.kind = SYNTAX_KIND_CHECK; break;
        case 'G': syntax.kind = SYNTAX_KIND_JUMP; break;
        default: break;
        }
        if (group[k] == '\0') break;
    }
}

// Returns a zeroed entry, so a form without a flag group has no block flags and no block
// character. The reference holds until the next append, which may move the table.
static CommandSyntax &append_syntax()
{
    if (command_syntax_count == command_syntax_capacity) {
        int capacity = command_syntax_capacity == 0 ? 64 : command_syntax_capacity * 2;
        command_syntaxes = (CommandSyntax *)realloc(command_syntaxes, sizeof(CommandSyntax) * capacity);
        command_syntax_capacity = capacity;
    }
    CommandSyntax &syntax = command_syntaxes[command_syntax_count++];
    memset(&syntax, 0, sizeof syntax);
    return syntax;
}

// Replaces the whole previous list. The words need their parentheses intact, so the lines must
// have been loaded without split_punctuation.
int parse_command_syntax_list(int line_index)
{
    free_command_syntaxes();
    int kind = SYNTAX_KIND_PLAIN;
    int p = line_index + 1;
    for (; p < source_line_count; p++) {
        const SourceLine &line = source_lines[p];
        // Tested before append_syntax, so the end line does not become a form of its own.
        if (strcmp(get_source_word(p, 0), "#END") == 0) break;
        CommandSyntax &syntax = append_syntax();
        int first_position = 0;
        // A flag group is not a position, so the words after it start at position 0. Reading
        // words[0] relies on the loader skipping empty lines.
        if (line.words[0].text[0] == '(') {
            read_flag_group(syntax, line.words[0].text);
            first_position = 1;
        } else {
            syntax.kind = kind;
        }
        // The kind carries over to following lines without a group, but the block flags do not.
        // After a "(Q)" line such lines are checks too, until another group sets the kind; "()"
        // sets it back to plain.
        kind = syntax.kind;
        syntax.position_count = line.word_count - first_position;
        // A line holding just a flag group has no positions. Asking for one element then avoids
        // calloc with a size of 0, which may return null.
        syntax.positions =
            (SyntaxPosition *)calloc(syntax.position_count > 0 ? syntax.position_count : 1, sizeof(SyntaxPosition));
        for (int w = first_position; w < line.word_count; w++)
            read_position(syntax.positions[w - first_position], line.words[w].text, p);
        position_being_read = nullptr;
    }
    // A list without its "#END" ends at the last line rather than reading
    // past the lines.
    if (p < source_line_count) return p;
    show_compile_error(get_message_line(line_index), "COMMAND SYNTAX LIST HAS NO #END");
    return source_line_count - 1;
}

// To be called again whenever the syntax list has been read anew. Forms of 3, 7 and 5 positions
// give a buffer of 7 entries.
void size_match_buffer()
{
    free_match_buffer();
    int longest = 0;
    for (int s = 0; s < command_syntax_count; s++)
        if (command_syntaxes[s].position_count > longest) longest = command_syntaxes[s].position_count;
    // With no syntaxes one entry is still allocated, while the recorded size stays 0.
    syntax_match_buffer = (int *)calloc(longest > 0 ? longest : 1, sizeof(int));
    syntax_match_buffer_size = longest;
}

void free_match_buffer()
{
    free(syntax_match_buffer);
    syntax_match_buffer = nullptr;
    syntax_match_buffer_size = 0;
}
