// libFuzzer target: the input as a word-list file, listed by a language
// file both as words and as value and word pairs.
#include <cstring>

#include "compiler/compiler_driver.h"
#include "compiler/compiler_word_lists.h"
#include "compiler/script_source.h"
#include "fuzz/fuzz_support.h"

static const char LANGUAGE[] = "#LIST_FILE WORDS 1\n#LIST_NUMBERED_FILE WORDS 2\n#INTERPRET_DIR\n";

// fuzz-seed: zentha/textfiles/*.TXT
FUZZ_TARGET
{
    fuzz_write_input("fuzzed_word_lists.txt", (const uint8_t *)LANGUAGE, strlen(LANGUAGE));
    fuzz_write_input("zentha/WORDS.TXT", data, size);
    load_language_file("fuzzed_word_lists.txt");
    free_source_lines();
    free_word_lists();
}
