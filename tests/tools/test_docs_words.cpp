// Every entity variable and every constant of the shipped language file is
// named in docs/: as `WORD`, or inside a run written "`FIRST` to `LAST`"
// of words that stand in that order in the same list (`KEY_A` to `KEY_Z`).
// A word added to the language without a word in the docs fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/support/whole_file.h"
#include "tests/tools/docs_pages.h"

namespace {

// The words of a list of the language file, in their order: the first
// word of each line for an #AUTONUMBER list, the second for a #NUMBERED one.
std::vector<std::string> language_list(const std::string &language, const std::string &heading)
{
    std::vector<std::string> words;
    std::istringstream lines(language);
    std::string line;
    bool inside = false;
    const bool numbered = heading.compare(0, 9, "#NUMBERED") == 0;
    while (std::getline(lines, line)) {
        if (!inside) {
            inside = line.compare(0, heading.size(), heading) == 0;
            continue;
        }
        if (line.compare(0, 4, "#END") == 0) break;
        if (line.compare(0, 2, "//") == 0) continue;
        std::istringstream fields(line);
        std::string first, second;
        if (!(fields >> first)) continue;
        if (!numbered) words.push_back(first);
        else if (fields >> second) words.push_back(second);
    }
    return words;
}

std::string all_docs_pages()
{
    std::string text;
    for (const std::string &name : docs_pages()) text += read_whole_file(source_path("docs/" + name)) + "\n";
    return text;
}

// The words of the list that the docs name, alone or in a run.
std::set<std::string> named_words(const std::string &docs, const std::vector<std::string> &list)
{
    std::set<std::string> named;
    const std::regex word("`([A-Z0-9_]+)`");
    for (auto it = std::sregex_iterator(docs.begin(), docs.end(), word); it != std::sregex_iterator(); ++it)
        named.insert((*it)[1]);
    const std::regex run("`([A-Z0-9_]+)`\\s+to\\s+`([A-Z0-9_]+)`");
    for (auto it = std::sregex_iterator(docs.begin(), docs.end(), run); it != std::sregex_iterator(); ++it) {
        auto first = std::find(list.begin(), list.end(), (*it)[1].str());
        auto last = std::find(list.begin(), list.end(), (*it)[2].str());
        if (first == list.end() || last == list.end() || first > last) continue;
        for (auto w = first; w <= last; ++w) named.insert(*w);
    }
    return named;
}

TEST(DocsWords, EveryEntityVariableAndConstantIsNamedInTheDocs)
{
    const std::string language = read_whole_file(committed_game_path("scriptlanguage.txt"));
    const std::string docs = all_docs_pages();
    for (const char *heading : {"#AUTONUMBER VARIABLE", "#NUMBERED CONSTANT"}) {
        const std::vector<std::string> list = language_list(language, heading);
        ASSERT_GT(list.size(), 100u) << heading << " was not found in the language file";
        const std::set<std::string> named = named_words(docs, list);
        std::string missing;
        for (const std::string &w : list)
            if (!named.count(w)) missing += (missing.empty() ? "" : ", ") + w;
        EXPECT_TRUE(missing.empty()) << "words of " << heading << " that docs/ never names: " << missing;
    }
}

}  // namespace
