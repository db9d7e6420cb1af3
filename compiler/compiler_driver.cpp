#include "compiler/compiler_driver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/compile_lines.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/datatables.h"
#include "compiler/gpl_files.h"
#include "compiler/header_outputs.h"
#include "compiler/listing.h"
#include "compiler/script_file.h"
#include "compiler/script_source.h"
#include "compiler/syntax_list.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"

// The enumeration blocks of the C header fragment are ten names long.
#define ENUM_GROUP_SIZE 10

bool check_file_exists(const char *path)
{
    FILE *file = open_file(path, "r");
    if (file == nullptr) return false;
    fclose(file);
    return true;
}

static bool is_directive(int line_index, const char *directive)
{
    return strcmp(get_source_word(line_index, 0), directive) == 0;
}

void run_language_directives()
{
    // The language file ends its directives with #INTERPRET_DIR; one that
    // lacks it ends at its last line instead of reading past its lines.
    bool interpret_met = false;
    for (int p = 0; p < source_line_count && !interpret_met; p++) {
        if (get_source_word(p, 0)[0] != '#') continue;
        // Every directive is tested in turn against the current line. A
        // directive that reads a block leaves p on its "#END", which no later
        // test matches.
        if (is_directive(p, "#AUTONUMBER")) p = build_word_list(p, WORD_SOURCE_INLINE, 1, 0);
        if (is_directive(p, "#NUMBERED")) p = build_word_list(p, WORD_SOURCE_INLINE, 0, 0);
        if (is_directive(p, "#BOOLEAN_AUTONUMBERED")) p = build_word_list(p, WORD_SOURCE_INLINE, 1, 1);
        if (is_directive(p, "#LIST_FILE")) p = build_word_list(p, WORD_SOURCE_TEXT_FILE, 1, 0);
        if (is_directive(p, "#LIST_NUMBERED_FILE")) p = build_word_list(p, WORD_SOURCE_TEXT_FILE, 0, 0);
        if (is_directive(p, "#LIST_DIR")) p = build_word_list(p, WORD_SOURCE_FOLDER, 1, 0);
        if (is_directive(p, "#LIST_LIST")) p = build_word_list(p, WORD_SOURCE_LIST_OF_FILES, 1, 0);
        if (is_directive(p, "#LIST_INDEX_LIST")) p = build_word_list(p, WORD_SOURCE_INDEX_LIST, 1, 0);
        if (is_directive(p, "#START_GLOBAL_PARAMETER_LIST")) start_global_parameter_list(p);
        if (is_directive(p, "#ADD_TO_GLOBAL_PARAMETER_LIST")) add_to_global_parameter_list(p);
        if (is_directive(p, "#END_GLOBAL_PARAMETER_LIST")) end_global_parameter_list(p);
        if (is_directive(p, "#ALPHABETISE")) alphabetise_word_list(p);
        if (is_directive(p, "#COMMAND_SYNTAX_LIST")) {
            p = parse_command_syntax_list(p);
            size_match_buffer();
        }
        if (debug_mode && is_directive(p, "#OUTPUT_COMMAND_SYNTAX_LIST")) write_command_syntax_list(p);
        // #OUTPUT_UNUSED_COMMANDS_LIST is accepted and does nothing.
        if (is_directive(p, "#INTERPRET_DIR")) interpret_met = true;
        if (debug_mode && is_directive(p, "#START_C_DEFINE_FILE")) remove_generated_headers();
        if (debug_mode && is_directive(p, "#OUTPUT_ENUMS")) write_enums_header(p, ENUM_GROUP_SIZE);
        if (debug_mode && is_directive(p, "#OUTPUT_CASES")) write_cases_header(p);
        if (is_directive(p, "#INTERPRET_DATATABLES")) {
            read_datatable_sources(p);
            write_datatable_file();
        }
        if (is_directive(p, "#CREATE_EMTPY_LIST")) create_empty_word_list(p);
    }
    if (!interpret_met && source_line_count > 0) {
        show_compile_error(get_message_line(source_line_count - 1),
                           "#INTERPRET_DIR MISSING: DIRECTIVES END AT THE LAST LINE");
    }
    check_parameter_list_block();
}

void compile_listed_script(int position)
{
    const WordList &scripts = word_lists[scripts_list_index];
    // Joined with the platform's separator, where Windows used a backslash.
    std::string relative = std::string(scripts.name) + "/" + scripts.words[position].text + scripts.extension;
    set_current_script_name(relative.c_str());
    load_script_source(make_project_path(relative.c_str()), 1, 1);
    compile_script_structure();
    write_processed_listing(position);
    add_script_start();
    append_script_to_program();
}

bool load_language_file(const char *language_file_path)
{
    remove_processed_listing();
    if (!check_file_exists(language_file_path)) {
        // Missing, the run goes on without a compile, silently; there but
        // unreadable, it is named.
        if (errno != ENOENT) show_unreadable_file(language_file_path, errno);
        return false;
    }

    free_word_lists();
    free_command_syntaxes();
    free_match_buffer();
    forget_global_parameter_list();
    set_language_file_path(language_file_path);
    set_current_script_name("LANGUAGE FILE");
    load_script_source(language_file_path, 0, 0);
    run_language_directives();
    return true;
}

void compile_listed_scripts()
{
    // Without a SCRIPTS list the role would fall to the first list, whose
    // words are no scripts: compile none instead.
    if (find_word_list("SCRIPTS") < 0) {
        show_error_message("NO 'SCRIPTS' WORD LIST IN THE LANGUAGE FILE: NO SCRIPTS COMPILED");
    } else {
        for (int s = 0; s < word_lists[scripts_list_index].count; s++) compile_listed_script(s);
    }
    write_script_file();
    free_source_lines();
    free_compiled_lines();
    free_match_buffer();
}

bool compile_scripts(const char *language_file_path)
{
    if (load_language_file(language_file_path)) compile_listed_scripts();
    return false;
}
