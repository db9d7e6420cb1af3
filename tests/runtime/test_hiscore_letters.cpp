// Hiscore entries shown as letter entities through compiled scripts: the
// line, the name and the score spawned as chains, then written over.
#include <gtest/gtest.h>

#include <string>

#include "core/log.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/hiscore_letters.h"
#include "runtime/hiscores.h"
#include "runtime/interpreter.h"
#include "tests/runtime/interp_fixture.h"

namespace {

// The characters of the chain of letters from first on.
std::string chain_text(int first)
{
    int frame = get_parameter_value("VARIABLE", "FRAME");
    int next = get_parameter_value("VARIABLE", "NEXT_SIBLING");
    std::string text;
    for (int e = first, n = 0; is_entity_index(e) && n < 64; e = entity_table[e].slots[next], n++)
        text += (char)(entity_table[e].slots[frame] + 32);
    return text;
}

TEST(HiscoreLetters, EntriesAreShownAndRewrittenAsLetters)
{
    TempFolder folder;
    folder.write_file("interp/textfiles/GAME.TXT", "ANN_NAME ANN\nBO_NAME BO\n");
    compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
                                  {"LETTER", "END_FRAME\n"},
                                  {"BOARD", "CREATE_HISCORE_TABLE 3 2 4 5 0\n"
                                            "LET TEMP_A = INSERT_HISCORE_TEXT 3 420 ANN_NAME\n"
                                            "LET TEMP_A = INSERT_HISCORE_TEXT 3 77 BO_NAME\n"
                                            // blanks, tag, script, insert mode, flags, table, entry,
                                            // zero fill, name first, gap, x, y, dx, dy
                                            "SHOW_HISCORE_LINE 1 1 LETTER 0 0 3 0 1 1 2 0 0 8 0\n"
                                            "SHOW_HISCORE_NAME 1 2 LETTER 0 0 0 3 1 0 20 8 0\n"
                                            "SHOW_HISCORE_SCORE 1 3 LETTER 0 0 0 3 1 0 40 8 0 0\n"
                                            "SHOW_HISCORE_NAME 1 4 LETTER 0 0 0 3 9 0 60 8 0\n"
                                            "END_FRAME\n"}});
    load_text_files();
    init_command_table();
    reset_entities_for_new_game();
    // As a game's boot prefab does: no family links in the template.
    for (int link : {PARENT, FIRST_CHILD, LAST_CHILD, PREV_SIBLING, NEXT_SIBLING}) entity_template.slots[link] = -1;
    clear_recorded_messages();
    forget_shown_messages();
    int board = create_boot_entity("BOARD", 0, 0, 1, 2, 0);
    run_entity_script(board, -1);
    int first_child = entity_table[board].slots[get_parameter_value("VARIABLE", "FIRST_CHILD")];
    ASSERT_TRUE(is_entity_index(first_child));
    std::string all = chain_text(first_child);
    EXPECT_EQ(all.substr(0, 10), "ANN  00420") << all;
    EXPECT_NE(all.find("BO   77"), std::string::npos) << all;
    ASSERT_EQ(get_recorded_messages().size(), 2u);  // entry 9 of a two-entry table
    EXPECT_EQ(get_recorded_messages()[1], "No returned name due to inaccurate hiscore table information");

    // Written over in place: the line's letters take the new top entry.
    insert_hiscore_entry(3, "CY", 999);
    update_hiscore_line_letters(first_child, 3, 0, true, true, 2);
    EXPECT_EQ(chain_text(first_child).substr(0, 10), "CY  009990") << "only the letters of the text change";
    destroy_hiscore_tables();
    free_text_table();
    clear_entity_template();
}

}  // namespace
