/*
 * Empties the compiler by calling its modules' own free and forget functions, then restores the
 * names its messages use.
 */
#include "compiler/compiler_state.h"

#include "compiler/compile_lines.h"
#include "compiler/compiler_driver.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/datatables.h"
#include "compiler/gpl_files.h"
#include "compiler/listing.h"
#include "compiler/script_source.h"
#include "compiler/syntax_list.h"
#include "compiler/word_lookup.h"

void reset_compiler_state()
{
    free_compiled_lines();
    // Also sets the special list indexes to 0 and empties listed_folders, so no index outlives its
    // list.
    free_word_lists();
    forget_word_lookup();
    free_command_syntaxes();
    free_match_buffer();
    free_source_lines();
    forget_defines();
    set_current_script_name("LANGUAGE FILE");
    free_assembled_program();
    free_script_listing();
    free_datatable_records();
    forget_global_parameter_list();
    set_language_file_path("");
}
