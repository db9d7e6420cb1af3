// The settings and text files of docs/making-a-game.md's project read in
// silence, as the page gives them, with two-byte line ends and with a byte
// order mark: the damage rule raises no false alarm on them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/core_state.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/making_a_game_page.h"

namespace {

bool ends_with(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The page's file as it is, with two-byte line ends and with a mark.
std::vector<std::string> copies_of(const std::string &text)
{
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return {text, crlf, "\xEF\xBB\xBF" + text};
}

// A TEXTFILES list of the one file and a TEXT list with room for its lines.
void write_text_lists(const TempFolder &folder)
{
    const int room = 100;
    std::string lists = "#PARAMETER LIST NAME = TEXTFILES\n#PARAMETER LIST EXTENSION = .TXT\n"
                        "#PARAMETER LIST SIZE = 1\nPAGE = 0\n#PARAMETER LIST NAME = TEXT\n#PARAMETER LIST SIZE = " +
                        std::to_string(room) + "\n";
    for (int i = 0; i < room; i++) lists += "T" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    folder.write_file("proj/global_parameter_list.txt", lists + "#END_OF_PARAMETER_LIST\n");
    folder.write_file("proj/gpl_list_size.txt", std::to_string(room + 1) + "\n");
}

TEST(DocsSourceTexts, ThePagesSettingsAndTextsReadInSilence)
{
    int settings = 0, texts = 0;
    for (const PageBlock &block : fenced_page_blocks(making_a_game_page())) {
        bool is_settings = block.kind == "text" && ends_with(block.name, "/project_settings.txt");
        bool is_texts = block.kind == "text" && block.name.find("/textfiles/") != std::string::npos;
        if (!is_settings && !is_texts) continue;
        settings += is_settings ? 1 : 0;
        texts += is_texts ? 1 : 0;
        for (const std::string &copy : copies_of(block.text)) {
            SCOPED_TRACE(block.name + (copy == block.text ? "" : copy[0] == '\xEF' ? ", marked" : ", CRLF"));
            TempFolder folder;
            reset_core_state();
            strcpy(project_name, "proj");
            if (is_settings) {
                folder.write_file("proj/project_settings.txt", copy);
                load_project_settings();
                EXPECT_STRNE("", system_font_name);
            } else {
                write_text_lists(folder);
                load_parameter_lists();
                folder.write_file("proj/textfiles/PAGE.TXT", copy);
                load_text_files();
            }
            EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
            free_text_table();
            reset_core_state();
        }
    }
    EXPECT_EQ(1, settings) << "the page's settings file is not where it was";
    EXPECT_GE(texts, 1) << "the page's text file is not where it was";
}

}  // namespace
