// Fast lookups for compiling scripts: every script word is looked up in
// several lists, and the command and variable lists hold hundreds of words,
// so the lists are indexed by hash while the scripts compile, and the
// syntaxes by their word count.
#pragma once

// Brings the indexes up to date with the word lists and the syntax list;
// called before every script. The LABEL list is re-indexed every time.
void prepare_word_lookup();
// Drops every index (a new compilation may build lists of the same sizes).
void forget_word_lookup();
// Same result as find_exact_word: the first word equal to the text, or -1.
int find_word_fast(int list_index, const char *word);
// True when syntax s has n positions (and so may match a line of n words).
bool syntax_has_word_count(int syntax, int word_count);
