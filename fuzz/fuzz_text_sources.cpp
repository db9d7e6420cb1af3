// libFuzzer target: the input as a text source of the project's "TEXTFILES"
// folder, read into the text table with the sample game's word lists and
// every text looked at.
#include <cstdlib>
#include <cstring>

#include "core/text_table.h"
#include "core/word_lists.h"
#include "fuzz/fuzz_support.h"

FUZZ_SET_UP { load_parameter_lists(); }

// fuzz-seed: zentha/textfiles/*.TXT
FUZZ_TARGET
{
    fuzz_write_input("zentha/textfiles/ZENTHA.TXT", data, size);
    load_text_files();
    for (int i = 0; i < text_count; i++)
        if (text_table[i].length < 0 || (size_t)text_table[i].length != strlen(text_table[i].text)) abort();
    free_text_table();
}
