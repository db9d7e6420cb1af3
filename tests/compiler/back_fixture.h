// A small language file and helpers for the compiler back end's tests:
// compile a project given as texts and read its output files back.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiler_driver.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/datatables.h"
#include "compiler/listing.h"
#include "compiler/script_source.h"
#include "compiler/syntax_list.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "runtime/script_loader.h"
#include "tests/compiler/front_fixture.h"
#include "tests/support/temp_folder.h"

// Must stay equal to FRONT_PROJECT: reset_front_end copies that name into project_name, while the
// scripts are written under this one.
#define BACK_PROJECT FRONT_PROJECT

// Lists numbered as the run time needs; opcodes are the interpreter's.
inline const char *back_language_text()
{
    // Tests depend on this text literally: some replace exact pieces such as "33 GOTO\n" or insert
    // before "#INTERPRET_DIR", and others check its numbers, such as opcode 10 for FOR and list 9
    // for SPRITES. The SCRIPTS entry with .TXT matches the folder and ending compile_back_project
    // writes.
    return "#CREATE_EMTPY_LIST LABEL 1\n"
           "#CREATE_EMTPY_LIST NUMBER 2\n"
           "#CREATE_EMTPY_LIST OFFSET 3\n"
           "#AUTONUMBER IGNORE 4\n=\nTHEN\nTO\nSTEP\n#END\n"
           "#NUMBERED CONSTANT 5\n1 TRUE\n-1 NONE\n#END\n"
           "#NUMBERED COMPARE_OPERATION 6\n0 <\n2 =\n4 >\n5 !=\n#END\n"
           "#AUTONUMBER VARIABLE -12\nX\nY\nPARENT\nCOUNT\n#END\n"
           "#AUTONUMBER SPRITES 9\nSHIP\n#END\n"
           "#NUMBERED COMMAND -4\n1 END_FRAME\n2 GOSUB\n4 RETURN\n5 IF\n6 LET\n10 FOR\n11 NEXT\n"
           "25 ELSE\n26 ELSE_IF\n27 END_IF\n28 SWITCH\n30 CASE\n32 END_CASE\n33 GOTO\n34 END_SWITCH\n"
           "50 SET_SPRITE\n132 WHILE\n133 LOOP\n#END\n"
           "#LIST_DIR SCRIPTS 8 .TXT\n"
           "#COMMAND_SYNTAX_LIST\n"
           "(>I@Q) COMMAND:IF[C] VARIABLE|NUMBER[P] COMPARE_OPERATION[M] VARIABLE|NUMBER[P] IGNORE:THEN[C]\n"
           "(<I>I@Q) COMMAND:ELSE_IF[C] VARIABLE|NUMBER[P] COMPARE_OPERATION[M] VARIABLE|NUMBER[P] IGNORE:THEN[C]\n"
           "(<I>I@Q) COMMAND:ELSE[C]\n"
           "(<I) COMMAND:END_IF[C]\n"
           "(>W@Q) COMMAND:WHILE[C]\n"
           "(>W@Q) COMMAND:WHILE[C] VARIABLE|NUMBER[P] COMPARE_OPERATION[M] VARIABLE|NUMBER[P]\n"
           "(<W~G) COMMAND:LOOP[C]\n"
           "(<W~Q) COMMAND:LOOP[C] VARIABLE|NUMBER[P] COMPARE_OPERATION[M] VARIABLE|NUMBER[P]\n"
           "(>F) COMMAND:FOR[C] VARIABLE[V] IGNORE:=[C] VARIABLE|NUMBER[P] IGNORE:TO[C] VARIABLE|NUMBER[P]\n"
           "(>F) COMMAND:FOR[C] VARIABLE[V] IGNORE:=[C] VARIABLE|NUMBER[P] IGNORE:TO[C] VARIABLE|NUMBER[P] "
           "IGNORE:STEP[C] VARIABLE|NUMBER[P]\n"
           "(<F) COMMAND:NEXT[C]\n"
           "(>S) COMMAND:SWITCH[C] VARIABLE[P]\n"
           "(>C@Q) COMMAND:CASE[C] NUMBER|CONSTANT[P]\n"
           "(<C) COMMAND:END_CASE[C]\n"
           "(<S) COMMAND:END_SWITCH[C]\n"
           "(G) COMMAND:GOSUB[C] LABEL[L]\n"
           "(G) COMMAND:GOTO[C] LABEL[L]\n"
           "(G) COMMAND:RETURN[C]\n"
           "() COMMAND:END_FRAME[C]\n"
           "() COMMAND:SET_SPRITE[C] SPRITES[P]\n"
           "() COMMAND:LET[C] VARIABLE[V] IGNORE:=[C] VARIABLE|NUMBER|CONSTANT[P]\n"
           "#END\n"
           "#INTERPRET_DIR\n";
}

// The front end's reset, and the back end's tables too.
inline void reset_back_end()
{
    // Tests read messages back through get_recorded_messages, so recording is switched on before
    // the compiler can report anything.
    set_message_box_mode(MESSAGE_BOX_RECORD);
    reset_front_end();
    // A failed ASSERT leaves its test before the closing free_script_data, so a program may still
    // be loaded from there.
    free_script_data();
    debug_mode = 0;
}

// Writes each (name, text) as proj/SCRIPTS/<name>.TXT and compiles the
// project with the language text.
// A strict compile is a prepare's.
inline void compile_back_project(const TempFolder &folder,
                                 const std::vector<std::pair<std::string, std::string>> &scripts,
                                 const std::string &language = back_language_text(), bool strict = false)
{
    reset_back_end();
    // Assigned on each compile, so a strict one does not carry over into the next. It stays set
    // after this function returns, so a strict test puts it back to 0 itself.
    prepare_run = strict;
    folder.write_file("scriptlanguage.txt", language);
    for (const auto &script : scripts)
        folder.write_file(std::string(BACK_PROJECT) + "/SCRIPTS/" + script.first + ".TXT", script.second);
    // The compiled program is not returned; tests load it from SCRIPTFILE.TSL with
    // load_script_file.
    compile_scripts("scriptlanguage.txt");
}

// Gives four bytes per value, lowest first, whatever the byte order of the host: 1 becomes 01 00
// 00 00 and -2 becomes FE FF FF FF. The cast to unsigned keeps the shifts of negative values well
// defined.
inline std::string le32_bytes(const std::vector<int32_t> &values)
{
    std::string out;
    for (int32_t v : values)
        for (int b = 0; b < 4; b++) out += (char)(((uint32_t)v >> (8 * b)) & 0xFF);
    return out;
}

inline std::string recorded_messages_text()
{
    std::string text;
    // A message can itself span lines, as "ERROR = ..." does, so a "---" line marks where each
    // ends. Repeats that went only to the log are not included; get_recorded_kind_repeats holds
    // those.
    for (const std::string &m : get_recorded_messages()) text += m + "\n---\n";
    return text;
}
