/*
 * Keeps one hash index per word list, from word text to position. prepare_word_lookup rebuilds the
 * indexes that no longer fit their lists, and find_word_fast uses an index or falls back to the
 * plain search. The keys are views into the lists' own text, not copies, so prepare_word_lookup
 * must run after a script's labels are collected and before its words are looked up.
 */
#include "compiler/word_lookup.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "compiler/compiler_word_lists.h"
#include "compiler/syntax_list.h"

// Short lists are searched as they are; an index pays off only beyond this.
#define INDEXED_LIST_MINIMUM 16

struct ListIndex {
    bool built = false;
    const WordEntry *words = nullptr;
    int count = -1;
    std::unordered_map<std::string_view, int> positions;
};

static std::vector<ListIndex> list_indexes;

void forget_word_lookup() { list_indexes.clear(); }

static void build_list_index(int list)
{
    ListIndex &index = list_indexes[list];
    const WordList &words = word_lists[list];
    index.positions.clear();
    index.words = words.words;
    index.count = words.count;
    index.built = true;
    // The count and pointer are already recorded, so a short list is not rebuilt each time. Its
    // map stays empty, and find_word_fast does not consult it: 15 words are searched directly, 16
    // by index.
    if (words.count < INDEXED_LIST_MINIMUM) return;
    index.positions.reserve(words.count * 2);
    for (int i = 0; i < words.count; i++)
        index.positions.emplace(std::string_view(words.words[i].text), i);  // first one kept
}

void prepare_word_lookup()
{
    if ((int)list_indexes.size() != word_list_count) list_indexes.assign(word_list_count, ListIndex());
    for (int l = 0; l < word_list_count; l++) {
        ListIndex &index = list_indexes[l];
        // A list refilled at the same address with the same count looks unchanged here, hence the
        // unconditional rebuild for labels.
        bool stale = !index.built || index.count != word_lists[l].count || index.words != word_lists[l].words ||
                     (label_list_exists && l == label_list_index);
        if (stale) build_list_index(l);
    }
}

int find_word_fast(int list_index, const char *word)
{
    if (list_index < 0 || list_index >= word_list_count) return -1;
    if (list_index >= (int)list_indexes.size() || !list_indexes[list_index].built ||
        list_indexes[list_index].count != word_lists[list_index].count ||
        list_indexes[list_index].count < INDEXED_LIST_MINIMUM)
        return find_exact_word(list_index, word);
    const auto &positions = list_indexes[list_index].positions;
    auto found = positions.find(std::string_view(word));
    return found == positions.end() ? -1 : found->second;
}

// The index is not checked, so it must lie between 0 and command_syntax_count - 1.
bool syntax_has_word_count(int syntax, int word_count) { return command_syntaxes[syntax].position_count == word_count; }
