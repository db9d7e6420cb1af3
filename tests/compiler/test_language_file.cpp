// The sample game's language file against the interpreter's opcode table:
// every opcode with a command has a word and a line form, no word names an
// opcode without a command, and the lists the run time relies on carry the
// numbers it tests.
#include <gtest/gtest.h>

#include <set>

#include "compiler/compiler_driver.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/program_argument.h"
#include "compiler/syntax_list.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "runtime/opcodes.h"
#include "tests/support/temp_folder.h"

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
    struct { const char *name; int number; } fixed[] = {
        {"VARIABLE", LIST_VARIABLE}, {"MATH_OPERATION", LIST_MATH_OPERATION}, {"LIMIT", LIST_LIMIT}};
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
