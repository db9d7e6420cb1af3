// The sample game's language file against the interpreter's opcode table:
// every opcode with a command has a word and a line form, no word names an
// opcode without a command, and the lists the run time relies on carry the
// numbers it tests.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "compiler/compiler_driver.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/program_argument.h"
#include "compiler/script_commands.h"
#include "compiler/syntax_list.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "runtime/opcodes.h"
#include "tests/support/temp_folder.h"

namespace {

// The lines "VALUE WORD" of the language file's "#NUMBERED name" block, read
// as text (not through the compiler): each value with its words.
std::multimap<int, std::string> read_numbered_list(const char *name)
{
    std::ifstream file(committed_game_path("scriptlanguage.txt"));
    std::multimap<int, std::string> entries;
    std::string line;
    bool inside = false;
    while (std::getline(file, line)) {
        size_t comment = line.find("//");
        if (comment != std::string::npos) line.erase(comment);
        std::istringstream words(line);
        std::string first, second, third;
        words >> first >> second >> third;
        if (!inside) {
            inside = first == "#NUMBERED" && second == name;
            continue;
        }
        if (first == "#END") break;
        if (!first.empty()) entries.emplace(std::stoi(first), second);
    }
    return entries;
}

bool has_word(const std::multimap<int, std::string> &list, int value, const std::string &word)
{
    auto range = list.equal_range(value);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == word) return true;
    return false;
}

}  // namespace

// Both ways: every command of the table has its opcode in the command list,
// under its name (the assignment is written LET), and every opcode of the
// list is a command of the table; opcodes neither names have no command.
TEST(LanguageFile, CommandTableIsTheNumberedCommandList)
{
    std::multimap<int, std::string> listed = read_numbered_list("COMMAND");
    ASSERT_FALSE(listed.empty()) << "no #NUMBERED COMMAND list in " << committed_game_path("scriptlanguage.txt");
    for (const ScriptCommandName &command : SCRIPT_COMMANDS) {
        std::string word = command.opcode == OPCODE_ASSIGN ? "LET" : command.name;
        EXPECT_TRUE(has_word(listed, command.opcode, word))
            << command.name << " (" << command.opcode << ") is not in the language file's command list";
    }
    for (const auto &entry : listed)
        EXPECT_NE(nullptr, command_name(entry.first))
            << entry.second << " names opcode " << entry.first << ", which the command table does not know";
}

// The operator and comparison tables against the MATH_OPERATION and
// COMPARE_OPERATION lists, both ways; a list may give a code second words.
TEST(LanguageFile, OperatorTablesAreTheNumberedOperatorLists)
{
    struct Table {
        const char *list;
        const ScriptOperatorWord *entries;
        size_t count;
    } tables[] = {{"MATH_OPERATION", MATH_OPERATIONS, sizeof MATH_OPERATIONS / sizeof MATH_OPERATIONS[0]},
                  {"COMPARE_OPERATION", COMPARISONS, sizeof COMPARISONS / sizeof COMPARISONS[0]}};
    for (const Table &table : tables) {
        std::multimap<int, std::string> listed = read_numbered_list(table.list);
        ASSERT_FALSE(listed.empty()) << "no #NUMBERED " << table.list << " list";
        std::set<int> codes;
        for (size_t i = 0; i < table.count; i++) {
            const ScriptOperatorWord &entry = table.entries[i];
            EXPECT_TRUE(has_word(listed, entry.code, entry.word))
                << table.list << ": " << entry.name << " is " << entry.code << " \"" << entry.word
                << "\" in the table only";
            codes.insert(entry.code);
        }
        for (const auto &entry : listed)
            EXPECT_TRUE(codes.count(entry.first))
                << table.list << ": \"" << entry.second << "\" (" << entry.first << ") is not in the table";
    }
}

TEST(LanguageFile, OpcodesWordsAndSyntaxesAgree)
{
    TempFolder folder(true);
    snprintf(project_name, sizeof project_name, "zentha");
    debug_mode = 0;
    compile_scripts("scriptlanguage.txt");
    EXPECT_TRUE(get_recorded_messages().empty())
        << "first message: " << (get_recorded_messages().empty() ? "" : get_recorded_messages()[0]);

    int commands = find_word_list("COMMAND");
    ASSERT_GE(commands, 0);
    EXPECT_EQ(LIST_COMMAND, word_lists[commands].number);

    // Words of the command list that some line form names as a fixed word.
    std::set<int> words_with_syntax;
    for (int s = 0; s < command_syntax_count; s++)
        for (int p = 0; p < command_syntaxes[s].position_count; p++) {
            const SyntaxPosition &position = command_syntaxes[s].positions[p];
            for (int a = 0; a < position.alternative_count; a++)
                if (position.alternatives[a].list == commands && position.alternatives[a].word >= 0)
                    words_with_syntax.insert(position.alternatives[a].word);
        }

    std::set<int> opcodes_with_word;
    for (int w = 0; w < word_lists[commands].count; w++) {
        int opcode = word_lists[commands].values[w];
        const char *word = word_lists[commands].words[w].text;
        EXPECT_TRUE(opcode_has_command(opcode)) << word << " names opcode " << opcode;
        EXPECT_TRUE(words_with_syntax.count(w)) << word << " has no line form";
        opcodes_with_word.insert(opcode);
    }
    for (int opcode = 0; opcode < OPCODE_COUNT; opcode++)
        if (opcode_has_command(opcode)) {
            EXPECT_TRUE(opcodes_with_word.count(opcode)) << "opcode " << opcode;
        }
    EXPECT_EQ(208u, opcodes_with_word.size());
}

TEST(LanguageFile, RunTimeListNumbers)
{
    TempFolder folder(true);
    snprintf(project_name, sizeof project_name, "zentha");
    debug_mode = 0;
    compile_scripts("scriptlanguage.txt");
    struct {
        const char *name;
        int number;
    } fixed[] = {{"VARIABLE", LIST_VARIABLE}, {"MATH_OPERATION", LIST_MATH_OPERATION}, {"LIMIT", LIST_LIMIT}};
    for (const auto &list : fixed) {
        int index = find_word_list(list.name);
        ASSERT_GE(index, 0) << list.name;
        EXPECT_EQ(list.number, word_lists[index].number) << list.name;
    }
    // All 256 slots named in slot order, so a position is its slot.
    int variables = find_word_list("VARIABLE");
    ASSERT_EQ(256, word_lists[variables].count);
    for (int slot = 0; slot < 256; slot++) EXPECT_EQ(slot, word_lists[variables].values[slot]);
    EXPECT_STREQ("X", word_lists[variables].words[25].text);
    EXPECT_STREQ("RESUME_LINE", word_lists[variables].words[74].text);
    int controls = find_word_list("CONTROL_CONSTANTS");
    ASSERT_GE(controls, 0);
    EXPECT_EQ(20, word_lists[controls].count);
    // The boot script is a script of the project.
    int scripts = find_word_list("SCRIPTS");
    ASSERT_GE(scripts, 0);
    EXPECT_GE(find_exact_word(scripts, "STARTUP"), 0);
}
