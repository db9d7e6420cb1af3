// libFuzzer target: the input as a hiscore file named by a text entry,
// loaded into its table, read back and saved again.
#include <cstdlib>

#include "core/text_table.h"
#include "fuzz/fuzz_support.h"
#include "runtime/hiscores.h"

// fuzz-seed: zentha/*hiscores.txt
FUZZ_SET_UP
{
    // One text naming the file, as a script's TEXT value would.
    free_text_table();
    text_table = (TextEntry *)calloc(1, sizeof(TextEntry));
    text_table[0].text = (char *)"fuzz_hiscores.txt";
    text_table[0].length = 17;
    text_count = 1;
}

FUZZ_TARGET
{
    fuzz_write_input("zentha/fuzz_hiscores.txt", data, size);
    if (load_hiscore_table(0)) {
        const HiscoreTable &table = hiscore_tables[hiscore_table_count - 1];
        for (int i = 0; i < table.entry_count; i++) {
            get_hiscore_line(table.unique_id, i, true, true, 3);
            get_hiscore_score_text(table.unique_id, i, false);
        }
        save_hiscore_table(table.unique_id, 0);
    }
    destroy_hiscore_tables();
}
