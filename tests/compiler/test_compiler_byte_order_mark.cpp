// Every file the compiler reads may begin with a UTF-8 byte order mark and
// compiles as without it; a line it cannot read is quoted with its
// unshowable bytes escaped.
#include <gtest/gtest.h>

#include <string>

#include "core/files.h"
#include "tests/compiler/back_fixture.h"

namespace {

// Each file's first line would go wrong with the mark taken for text: a
// directive, a list word, a text tag, a datatable key, a script line.
const char *MARK_LANGUAGE = "#AUTONUMBER VARIABLE -12\nX\n#END\n"
                            "#CREATE_EMTPY_LIST LABEL 1\n"
                            "#CREATE_EMTPY_LIST NUMBER 2\n"
                            "#CREATE_EMTPY_LIST OFFSET 3\n"
                            "#AUTONUMBER IGNORE 4\n=\n#END\n"
                            "#NUMBERED COMMAND -4\n6 LET\n#END\n"
                            "#LIST_FILE COLOURS 7\n"
                            "#LIST_DIR SCRIPTS 8 .TXT\n"
                            "#LIST_DIR TEXTFILES 9 .TXT\n"
                            "#LIST_LIST TEXT 13 TEXTFILES\n"
                            "#LIST_DIR DATATABLES 10 .TXT\n"
                            "#LIST_INDEX_LIST DATATABLE_LABELS 11 DATATABLES\n"
                            "#INTERPRET_DATATABLES DATATABLES\n"
                            "#COMMAND_SYNTAX_LIST\n"
                            "() COMMAND:LET[C] VARIABLE[V] IGNORE:=[C] NUMBER|COLOURS|TEXT|DATATABLE_LABELS[P]\n"
                            "#END\n"
                            "#START_GLOBAL_PARAMETER_LIST\n"
                            "#ADD_TO_GLOBAL_PARAMETER_LIST COLOURS\n"
                            "#ADD_TO_GLOBAL_PARAMETER_LIST TEXT\n"
                            "#ADD_TO_GLOBAL_PARAMETER_LIST DATATABLE_LABELS\n"
                            "#END_GLOBAL_PARAMETER_LIST\n"
                            "#INTERPRET_DIR\n";

struct MarkFile {
    const char *path;
    const char *text;
};

const MarkFile MARK_FILES[] = {
    {"scriptlanguage.txt", MARK_LANGUAGE},
    {"proj/COLOURS.TXT", "RED\nGREEN\n"},
    {"proj/TEXTFILES/MENU.TXT", "TITLE Arcade\nQUIT Bye\n"},
    {"proj/DATATABLES/WAVES.TXT", "#SIZE 1\n.FIRST\n#DATA 5\n"},
    {"proj/SCRIPTS/S.TXT", "LET X = RED\nLET X = QUIT\nLET X = FIRST\n"},
};

const char *MARK_OUTPUTS[] = {"proj/scriptfile.tsl", "proj/processed_scripts_test.txt", "proj/DATATABLE.DAT",
                              "proj/global_parameter_list.txt"};

// Compiles the files, the one named (if any) with the mark; its outputs.
std::vector<std::string> compile_with_mark_on(const TempFolder &folder, const char *marked)
{
    reset_back_end();
    for (const MarkFile &file : MARK_FILES)
        folder.write_file(file.path,
                          (marked && strcmp(marked, file.path) == 0 ? BYTE_ORDER_MARK : "") + std::string(file.text));
    compile_scripts("scriptlanguage.txt");
    std::vector<std::string> outputs;
    for (const char *output : MARK_OUTPUTS) outputs.push_back(folder.read_file(output));
    return outputs;
}

}  // namespace

TEST(CompilerByteOrderMark, EachFileCompilesAsWithoutIt)
{
    TempFolder folder;
    const std::vector<std::string> plain = compile_with_mark_on(folder, nullptr);
    ASSERT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    for (const MarkFile &file : MARK_FILES) {
        EXPECT_EQ(plain, compile_with_mark_on(folder, file.path)) << file.path;
        EXPECT_TRUE(get_recorded_messages().empty()) << file.path << "\n" << recorded_messages_text();
    }
    free_script_data();
}

// The mark inside a line is the line's own bytes; the message shows them.
TEST(CompilerByteOrderMark, AnUnreadableLineIsQuotedEscaped)
{
    TempFolder folder;
    compile_back_project(folder, {{"S", "END_FRAME\nLET X\x01 = " BYTE_ORDER_MARK "1\n#DEFINE\tN\x7F\n"}});
    ASSERT_EQ(2u, get_recorded_messages().size()) << recorded_messages_text();
    // The define is read with the file, before any line is compiled.
    EXPECT_EQ("#DEFINE MISSING 1 ARGUMENT AFTER '#DEFINE\tN\\x7F' IN SCRIPT 'SCRIPTS/S.TXT' ON LINE 3",
              get_recorded_messages()[0]);
    EXPECT_EQ("ERROR = 'LET X\\x01 = \\xEF\\xBB\\xBF1 '\nIN SCRIPT 'SCRIPTS/S.TXT' ON LINE 2",
              get_recorded_messages()[1]);
    free_script_data();
}
