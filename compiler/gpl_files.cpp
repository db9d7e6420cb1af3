#include "compiler/gpl_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/compiler_word_lists.h"
#include "compiler/script_source.h"
#include "core/files.h"
#include "core/log.h"
#include "core/text_helpers.h"
#include "core/unsaved_files.h"

#define GPL_LIST_FILE "global_parameter_list.txt"
#define GPL_SIZE_FILE "gpl_list_size.txt"
// The run-time reader keeps names in 64-character fields.
#define GPL_NAME_LIMIT 63

int global_parameter_list_total = 0;

void start_global_parameter_list()
{
    remove_file(make_project_path(GPL_LIST_FILE));
    remove_file(make_project_path(GPL_SIZE_FILE));
    global_parameter_list_total = 0;
}

void add_to_global_parameter_list(int line_index)
{
    const char *name = get_source_word(line_index, 1);
    int list_index = find_word_list(name);
    if (list_index < 0) {
        show_error_format("ERROR! WORD LIST '%s' NOT FOUND FOR THE GLOBAL PARAMETER LIST! IN SCRIPT '%s' ON LINE %d%s",
                          escape_line_text(name).c_str(), current_script_name, get_source_file_line(line_index),
                          get_source_line_note(line_index));
        return;
    }
    const WordList &list = word_lists[list_index];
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
        if (strlen(list.words[i].text) > GPL_NAME_LIMIT) {
            show_error_format(
                "WORD '%.900s' OF LIST '%s' IS LONGER THAN %d CHARACTERS FOR THE GLOBAL PARAMETER LIST IN SCRIPT '%s' ON LINE %d%s",
                escape_line_text(list.words[i].text).c_str(), escape_line_text(name).c_str(), GPL_NAME_LIMIT,
                current_script_name, get_source_file_line(line_index), get_source_line_note(line_index));
        }
    }
    fprintf(file, "\n");
    if (!commit_replacement_file(&replacement))
        show_unwritten_file("Could not append to Global Parameter List!", make_project_path(GPL_LIST_FILE));
}

void end_global_parameter_list()
{
    ReplacementFile replacement;
    FILE *file = open_appending_replacement_file(make_project_path(GPL_LIST_FILE), &replacement);
    if (file) fprintf(file, "#END_OF_PARAMETER_LIST\n");
    if (!file || !commit_replacement_file(&replacement))
        show_unwritten_file("Could not append an end to Global Parameter List.", make_project_path(GPL_LIST_FILE));
    char size_line[32];
    int length = snprintf(size_line, sizeof size_line, "%i\n", global_parameter_list_total);
    if (!save_file_replacing(make_project_path(GPL_SIZE_FILE), size_line, (size_t)length))
        show_unwritten_file("Could not output GPL list size.", make_project_path(GPL_SIZE_FILE));
}
