// The game of docs/making-a-game.md made as a reader makes it, from the page
// itself: its "sh" blocks run in order in the current folder (a copy of the
// committed game/ is put there first), every "text PATH" block written to
// PATH and every "script NAME" block to the project's scripts/NAME.TXT.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"
#include "tests/support/whole_file.h"

#define MAKING_A_GAME_PROJECT "gems"

struct PageBlock {
    std::string kind;  // "sh", "text" or "script"
    std::string name;  // the file's path, or the script's name
    std::string text;
};

// The fenced blocks of a page, with the words after their opening fence.
inline std::vector<PageBlock> fenced_page_blocks(const std::string &page)
{
    std::vector<PageBlock> blocks;
    std::istringstream lines(page);
    std::string line;
    bool open = false;
    while (std::getline(lines, line)) {
        if (line.compare(0, 3, "```") != 0) {
            if (open) blocks.back().text += line + "\n";
            continue;
        }
        if (open) {
            open = false;
            continue;
        }
        std::istringstream info(line.substr(3));
        PageBlock block;
        info >> block.kind >> block.name;
        blocks.push_back(block);
        open = true;
    }
    return blocks;
}

inline std::string making_a_game_page() { return read_whole_file(source_path("docs/making-a-game.md")); }

inline void make_parent_folders(const std::string &path)
{
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755);
}

// The page's project in "game/" of the current folder; the scripts' names
// in *scripts.
inline ::testing::AssertionResult make_making_a_game_project(std::vector<std::string> *scripts = nullptr)
{
    ::testing::AssertionResult copy = tool_succeeds("sh '" ARCADE_SOURCE_DIR "/tools/copy_game.sh' game");
    if (!copy) return copy;
    std::string shell, files;
    int script_count = 0;
    for (const PageBlock &block : fenced_page_blocks(making_a_game_page())) {
        if (block.kind == "sh") {
            shell += block.text;
            continue;
        }
        std::string path;
        if (block.kind == "text") {
            path = block.name;
        } else if (block.kind == "script") {
            path = "game/" MAKING_A_GAME_PROJECT "/scripts/" + block.name + ".TXT";
            script_count++;
            if (scripts) scripts->push_back(block.name);
        } else {
            continue;
        }
        if (block.name.empty()) return ::testing::AssertionFailure() << "a " << block.kind << " block has no name";
        make_parent_folders(path);
        std::ofstream out(path, std::ios::binary);
        out << block.text;
        if (!out) return ::testing::AssertionFailure() << "could not write " << path;
        files += path + "\n";
    }
    if (shell.find("convert") == std::string::npos || script_count < 5 ||
        files.find("tilemaps/ROOM.TXT") == std::string::npos)
        return ::testing::AssertionFailure() << "the page's blocks are not what they were:\nshell:\n"
                                             << shell << "files:\n"
                                             << files;
    // The page's commands run in sh, each stopping the lot when it fails.
    return tool_succeeds("set -e\n" + shell);
}
