// Programs for the interpreter tests: hand-built lines loaded through the
// script loader, or scripts compiled with the sample game's language file.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compiler/compiler_driver.h"
#include "compiler/program_argument.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/script_loader.h"
#include "tests/support/temp_folder.h"

using ProgramLineArguments = std::vector<ProgramArgument>;

inline ProgramArgument command_word(int opcode) { return {LIST_COMMAND, opcode, 0}; }
inline ProgramArgument own_variable(int slot, int bits = 0) { return {LIST_VARIABLE, slot, bits}; }
inline ProgramArgument number(int value) { return {2, value, 0}; }
// A math operator (plus, cos, ...) in an expression.
inline ProgramArgument op(int code) { return {LIST_MATH_OPERATION, code, 0}; }

// Loads the lines as one program; script s starts at starts[s].
inline bool load_hand_program(const std::vector<ProgramLineArguments> &lines, const std::vector<int32_t> &starts = {0})
{
    std::vector<int32_t> words;
    int32_t argument_total = 0;
    for (const auto &line : lines) argument_total += (int32_t)line.size();
    int32_t S = (int32_t)starts.size(), L = (int32_t)lines.size();
    words.push_back(S + L + 3 * argument_total);
    words.push_back(S);
    words.push_back(L);
    words.push_back(argument_total);
    for (int32_t s : starts) words.push_back(s);
    for (const auto &line : lines) words.push_back((int32_t)line.size());
    for (const auto &line : lines)
        for (const ProgramArgument &a : line) {
            words.push_back(a.T);
            words.push_back(a.V);
            words.push_back(a.B);
        }
    std::vector<unsigned char> bytes;
    for (int32_t w : words)
        for (int b = 0; b < 4; b++) bytes.push_back((unsigned char)((uint32_t)w >> (8 * b)));
    return load_script_image(bytes.data(), (long)bytes.size());
}

// Compiles the scripts (name, source) with the repository's language file in
// a project of the temporary folder, then loads the program and the word
// lists as a run would. Fails the test when the program does not load.
inline void compile_test_scripts(TempFolder &folder, const std::vector<std::pair<std::string, std::string>> &scripts)
{
    std::strcpy(project_name, "interp");
    std::ifstream language(committed_game_path("scriptlanguage.txt"));
    std::stringstream text;
    text << language.rdbuf();
    folder.write_file("scriptlanguage.txt", text.str());
    for (const char *sub : {"sprites", "tilemaps", "tilesets", "paths", "sound_fx", "streams", "music", "textfiles",
                            "prefabs", "datatables"})
        folder.write_file(std::string("interp/") + sub + "/.keep", "");
    for (const auto &script : scripts) folder.write_file("interp/scripts/" + script.first + ".TXT", script.second);
    compile_scripts("scriptlanguage.txt");
    load_parameter_lists();
    load_script_file("SCRIPTFILE.TSL");
}

// The SCRIPTS value of a compiled script.
inline int script_number(const char *name) { return get_parameter_value("SCRIPTS", name); }
// The slot of a script variable the language file names.
inline int variable_slot(const char *name) { return get_parameter_value("VARIABLE", name); }

// Entity 0 made ready to run script s from its first line, as the only
// used entity. Its other slots keep the template's values.
inline int start_test_entity(int script)
{
    reset_entities_for_new_game();
    int e = 0;
    take_free_entity(e);
    entity_table[e].slots[STATE] = ENTITY_STATE_ACTIVE;
    link_used_entity(e, INSERT_AT_TAIL, -1, -1);
    entity_table[e].slots[SCRIPT] = script;
    entity_table[e].slots[RESUME_LINE] = scr_lookup[script];
    return e;
}
