// Small helpers for the compiler front end's tests: run a language file
// given as text and read word lists back as one comparable text.
#pragma once
#include <cstring>
#include <string>

#include "compiler/compiler_driver.h"
#include "compiler/compiler_state.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/gpl_files.h"
#include "compiler/script_source.h"
#include "compiler/syntax_list.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "tests/support/temp_folder.h"

#define FRONT_PROJECT "proj"

// Starts from empty compiler tables in a fresh project "proj".
inline void reset_front_end()
{
    reset_compiler_state();
    strcpy(project_name, FRONT_PROJECT);
    clear_recorded_messages();
}

// Writes the text as the language file and runs its directives.
inline void run_language_text(const TempFolder &folder, const std::string &text)
{
    reset_front_end();
    folder.write_file("scriptlanguage.txt", text);
    load_script_source("scriptlanguage.txt", 0, 0);
    run_language_directives();
}

// "WORD=VALUE WORD=VALUE ..." of the list, or "(none)" when it is missing.
inline std::string words_of(const char *list_name)
{
    int index = find_word_list(list_name);
    if (index < 0) return "(none)";
    std::string text;
    for (int i = 0; i < word_lists[index].count; i++) {
        if (i > 0) text += " ";
        text += std::string(word_lists[index].words[i].text) + "=" + std::to_string(word_lists[index].values[i]);
    }
    return text;
}

// The words of the stored source line, joined by "|".
inline std::string line_words(int line)
{
    std::string text;
    for (int w = 0; w < (line < source_line_count ? source_lines[line].word_count : 0); w++) {
        if (w > 0) text += "|";
        text += source_lines[line].words[w].text;
    }
    return text;
}

// A message said in a box, or in the log as a repeat of a kind shown.
inline bool has_message_containing(const std::string &part)
{
    for (const std::string &message : get_recorded_messages())
        if (message.find(part) != std::string::npos) return true;
    for (const std::string &message : get_recorded_kind_repeats())
        if (message.find(part) != std::string::npos) return true;
    return false;
}
