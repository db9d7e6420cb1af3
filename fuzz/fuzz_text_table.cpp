// libFuzzer target: any bytes as the project's "cptf.txt", read back into the
// text table and every text looked at.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/text_table.h"
#include "fuzz/fuzz_support.h"

// fuzz-seed: zentha/cptf.txt
FUZZ_TARGET
{
    fuzz_write_input("zentha/cptf.txt", data, size);
    read_compiled_texts();
    size_t total = 0;
    for (int i = -1; i <= text_count; i++) total += strlen(get_text(i));
    for (int i = 0; i < text_count; i++)
        if (text_table[i].length < 0 || (size_t)text_table[i].length != strlen(text_table[i].text)) abort();
    (void)total;
    free_text_table();
}
