// docs/commands.md against the shipped language file: every command word
// has its entry and every entry names a command, and every script example
// of the docs pages compiles, written into a copy of zentha and prepared by
// arcade_prepare as the run command prepares it; the scripts of the page
// that makes a whole game compile in that game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/whole_file.h"
#include "tests/tools/docs_pages.h"
#include "tests/tools/making_a_game_page.h"

namespace {

std::vector<std::string> split_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The words of the language file's #NUMBERED COMMAND list.
std::set<std::string> language_command_words(const std::string &language)
{
    std::set<std::string> words;
    bool inside = false;
    for (const std::string &line : split_lines(language)) {
        if (line.compare(0, 17, "#NUMBERED COMMAND") == 0) {
            inside = true;
        } else if (inside && line.compare(0, 4, "#END") == 0) {
            break;
        } else if (inside) {
            std::istringstream fields(line);
            std::string number, word;
            if (fields >> number >> word) words.insert(word);
        }
    }
    return words;
}

// The backquoted words of the page's entry headings ("### `A`, `B`").
std::set<std::string> page_entry_words(const std::string &page)
{
    std::set<std::string> words;
    for (const std::string &line : split_lines(page)) {
        if (line.compare(0, 4, "### ") != 0) continue;
        for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open)) {
            size_t close = line.find('`', open + 1);
            if (close == std::string::npos) break;
            words.insert(line.substr(open + 1, close - open - 1));
            open = close + 1;
        }
    }
    return words;
}

std::string joined(const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &w : words) text += (text.empty() ? "" : ", ") + w;
    return text;
}

TEST(CommandsPage, HoldsAnEntryForEveryCommandAndNoneForAWordThatIsNoCommand)
{
    const std::set<std::string> commands =
        language_command_words(read_whole_file(committed_game_path("scriptlanguage.txt")));
    const std::set<std::string> entries = page_entry_words(read_whole_file(source_path("docs/commands.md")));
    ASSERT_GT(commands.size(), 100u) << "the language file's command list was not found";

    std::vector<std::string> missing, unknown;
    std::set_difference(commands.begin(), commands.end(), entries.begin(), entries.end(), std::back_inserter(missing));
    std::set_difference(entries.begin(), entries.end(), commands.begin(), commands.end(), std::back_inserter(unknown));
    EXPECT_TRUE(missing.empty()) << "commands without an entry: " << joined(missing);
    EXPECT_TRUE(unknown.empty()) << "entries of no command: " << joined(unknown);
}

struct ExampleScript {
    std::string page;
    std::string name;  // the script's file name without ".TXT"
    std::string text;
};

// The fenced blocks marked "script" of a page: "```script" or
// "```script NAME", NAME being the file name the example is written to.
std::vector<ExampleScript> example_scripts(const std::string &page_name, const std::string &page)
{
    std::vector<ExampleScript> examples;
    ExampleScript *open = nullptr;
    for (const std::string &line : split_lines(page)) {
        if (open != nullptr) {
            if (line.compare(0, 3, "```") == 0) open = nullptr;
            else open->text += line + "\n";
        } else if (line.compare(0, 9, "```script") == 0) {
            std::string name = line.size() > 10 ? line.substr(10) : "";
            if (name.empty()) name = "EXAMPLE_" + std::to_string(examples.size() + 1);
            examples.push_back({page_name, name, ""});
            open = &examples.back();
        }
    }
    return examples;
}

TEST(CommandsPage, EveryScriptExampleOfTheDocsCompilesWithTheShippedLanguage)
{
    std::vector<ExampleScript> examples;
    for (const std::string &page : docs_pages()) {
        // Its scripts are a game of their own (the test below).
        if (page == "making-a-game.md") continue;
        std::vector<ExampleScript> found = example_scripts(page, read_whole_file(source_path("docs/" + page)));
        examples.insert(examples.end(), found.begin(), found.end());
    }
    ASSERT_FALSE(examples.empty()) << "no script example found in docs/";

    // All examples go into one copy of zentha, beside its own scripts, so
    // that they may name its sprites, texts, sounds and scripts.
    TempFolder folder(true);
    std::set<std::string> names;
    for (const ExampleScript &example : examples) {
        ASSERT_TRUE(names.insert(example.name).second) << "two examples named " << example.name;
        const std::string path = "zentha/scripts/" + example.name + ".TXT";
        ASSERT_TRUE(folder.read_file(path).empty()) << example.name << " would replace a script of zentha";
        folder.write_file(path, example.text);
    }
    const std::string command =
        std::string("ARCADE_MESSAGES=stderr ") + ARCADE_BINARY_DIR + "/arcade_prepare zentha >prepare_output.txt 2>&1";
    int status = std::system(command.c_str());
    const std::string output = folder.read_file("prepare_output.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(std::string::npos, output.find("ERROR")) << output;

    // Each example is in the compiled program: the listing holds a line of it.
    const std::string listing = folder.read_file("zentha/processed_scripts_test.txt");
    for (const ExampleScript &example : examples)
        EXPECT_NE(std::string::npos, listing.find(example.name))
            << example.page << ": " << example.name << " is not in the compiled listing\n"
            << output;
}

// The scripts of docs/making-a-game.md name the sprites, sounds, texts and
// maps of its own game: they compile there, made from the page.
TEST(CommandsPage, TheScriptsOfTheWholeGamePageCompileInItsGame)
{
    TempFolder folder;
    std::vector<std::string> scripts;
    ASSERT_TRUE(make_making_a_game_project(&scripts));
    const std::string command = std::string("cd game && ARCADE_MESSAGES=stderr ") + ARCADE_BINARY_DIR +
                                "/arcade_prepare " MAKING_A_GAME_PROJECT " >../prepare_output.txt 2>&1";
    int status = std::system(command.c_str());
    const std::string output = folder.read_file("prepare_output.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(std::string::npos, output.find("ERROR")) << output;
    // The listing begins each script with its name on a line of its own.
    const std::vector<std::string> lines =
        split_lines(folder.read_file("game/" MAKING_A_GAME_PROJECT "/processed_scripts_test.txt"));
    for (const std::string &script : scripts)
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), script))
            << script << " is not in the compiled listing\n"
            << output;
}

}  // namespace
