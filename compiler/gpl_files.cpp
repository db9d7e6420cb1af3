/*
 * Exports word lists as text for the run time: each list added goes into one file as a heading, a
 * size and "WORD = value" lines, and the closing step writes the total word count to a second
 * file. Directives drive it in the order start, any number of additions, end; forgetting resets
 * the shared state before a compile. That state is a running total and a three-step block marker,
 * which in a prepare decides whether additions and ends may write, and lets a check after the last
 * directive report a block that is absent or still open.
 */
#include "compiler/gpl_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/compiler_driver.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/script_source.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_helpers.h"
#include "core/unsaved_files.h"

#define GPL_LIST_FILE "global_parameter_list.txt"
#define GPL_SIZE_FILE "gpl_list_size.txt"
// The run-time reader keeps names in 64-character fields.
#define GPL_NAME_LIMIT 63

int global_parameter_list_total = 0;

// Where the language file's parameter-list block stands as its directives
// run, the line that started it, and whether a line outside it was named
// already this compile.
enum ParameterListBlock { PARAMETER_BLOCK_NOT_MET, PARAMETER_BLOCK_OPEN, PARAMETER_BLOCK_ENDED };
static ParameterListBlock parameter_list_block = PARAMETER_BLOCK_NOT_MET;
static MessageLine parameter_block_start = {0, false};
static bool parameter_block_fault_named = false;

void forget_global_parameter_list()
{
    global_parameter_list_total = 0;
    parameter_list_block = PARAMETER_BLOCK_NOT_MET;
    parameter_block_start = {0, false};
    parameter_block_fault_named = false;
}

void start_global_parameter_list(int line_index)
{
    // Additions only append, so both old files must go first; otherwise the new lists would follow
    // those of an earlier run. A second start therefore also throws away what the first block
    // wrote.
    remove_file(make_project_path(GPL_LIST_FILE));
    remove_file(make_project_path(GPL_SIZE_FILE));
    global_parameter_list_total = 0;
    parameter_list_block = PARAMETER_BLOCK_OPEN;
    parameter_block_start = get_message_line(line_index);
}

// A prepare's compile writes the lists only inside their block: outside it, an
// addition lands on the file an earlier run left and an end ends it, and
// what the game then reads is not this compile's lists. Named once, at the
// first such line.
static bool is_outside_parameter_block(int line_index)
{
    // Outside a prepare this is false whatever the block's state, so additions and ends go ahead
    // even with no start.
    if (!prepare_run || parameter_list_block == PARAMETER_BLOCK_OPEN) return false;
    if (!parameter_block_fault_named)
        show_compile_error(
            get_message_line(line_index),
            "THE LANGUAGE FILE '%s' HAS NO #START_GLOBAL_PARAMETER_LIST BEFORE THIS LINE: ITS WORD LISTS WOULD GO ON AN EARLIER RUN'S FILE",
            escape_line_text(language_file_path).c_str());
    parameter_block_fault_named = true;
    return true;
}

void check_parameter_list_block()
{
    if (!prepare_run) return;
    // Stays quiet when an addition or end outside the block was already reported, since that
    // message has told of the absent start.
    if (parameter_list_block == PARAMETER_BLOCK_NOT_MET && !parameter_block_fault_named) {
        show_error_format(
            "THE LANGUAGE FILE '%s' HAS NO #START_GLOBAL_PARAMETER_LIST ... #END_GLOBAL_PARAMETER_LIST BLOCK: IT WRITES NO WORD LISTS FOR THE GAME",
            escape_line_text(language_file_path).c_str());
    } else if (parameter_list_block == PARAMETER_BLOCK_OPEN) {
        show_compile_error(
            parameter_block_start,
            "THE LANGUAGE FILE '%s' HAS NO #END_GLOBAL_PARAMETER_LIST AFTER THIS LINE: ITS WORD LISTS HAVE NO END AND NO SIZE",
            escape_line_text(language_file_path).c_str());
    }
}

void add_to_global_parameter_list(int line_index)
{
    const char *name = get_source_word(line_index, 1);
    int list_index = find_word_list(name);
    if (list_index < 0) {
        show_compile_error(get_message_line(line_index),
                           "ERROR! WORD LIST '%s' NOT FOUND FOR THE GLOBAL PARAMETER LIST!",
                           escape_line_text(name).c_str());
        return;
    }
    // Comes after the lookup, so an unknown list name is reported even outside the block, and
    // before the total changes, so a refused list adds nothing to it.
    if (is_outside_parameter_block(line_index)) return;
    const WordList &list = word_lists[list_index];
    // The total counts words, not lists: adding lists of 12 and 30 words makes it 42.
    global_parameter_list_total += list.count;
    // Appended through a whole new copy: the old file stays until the new
    // one is whole.
    ReplacementFile replacement;
    FILE *file = open_appending_replacement_file(make_project_path(GPL_LIST_FILE), &replacement);
    if (file == nullptr) {
        show_unwritten_file("Could not append to Global Parameter List!", make_project_path(GPL_LIST_FILE));
        return;
    }
    fprintf(file, "#PARAMETER LIST NAME = %s\n", name);
    if (list.is_directory) fprintf(file, "#PARAMETER LIST EXTENSION = %s\n", list.extension);
    fprintf(file, "#PARAMETER LIST SIZE = %d\n", list.count);
    for (int i = 0; i < list.count; i++) {
        fprintf(file, "%s = %d\n", list.words[i].text, list.values[i]);
        // A 63-character word still fits a 64-character field with its terminator; 64 characters
        // is the first length reported. The word is already written by then, and the loop goes on
        // so that each overlong word gets its own message.
        if (strlen(list.words[i].text) > GPL_NAME_LIMIT) {
            show_compile_error(get_message_line(line_index),
                               "WORD '%.900s' OF LIST '%s' IS LONGER THAN %d CHARACTERS FOR THE GLOBAL PARAMETER LIST",
                               escape_line_text(list.words[i].text).c_str(), escape_line_text(name).c_str(),
                               GPL_NAME_LIMIT);
        }
    }
    fprintf(file, "\n");
    if (!commit_replacement_file(&replacement))
        show_unwritten_file("Could not append to Global Parameter List!", make_project_path(GPL_LIST_FILE));
}

void end_global_parameter_list(int line_index)
{
    if (is_outside_parameter_block(line_index)) return;
    parameter_list_block = PARAMETER_BLOCK_ENDED;
    ReplacementFile replacement;
    FILE *file = open_appending_replacement_file(make_project_path(GPL_LIST_FILE), &replacement);
    if (file) fprintf(file, "#END_OF_PARAMETER_LIST\n");
    // The short-circuit keeps the commit from running on a replacement that did not open. A
    // failure here is reported and the size file is still attempted.
    if (!file || !commit_replacement_file(&replacement))
        show_unwritten_file("Could not append an end to Global Parameter List.", make_project_path(GPL_LIST_FILE));
    // The longest int takes 11 characters, so with newline and terminator 13 bytes are enough. The
    // length from snprintf leaves out the terminator, so no zero byte reaches the file.
    char size_line[32];
    int length = snprintf(size_line, sizeof size_line, "%i\n", global_parameter_list_total);
    if (!save_file_replacing(make_project_path(GPL_SIZE_FILE), size_line, (size_t)length))
        show_unwritten_file("Could not output GPL list size.", make_project_path(GPL_SIZE_FILE));
}
