// libFuzzer target: any bytes as the project's "cptf.txt", read back into the
// text table and every text looked at.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_table.h"

static void enter_work_folder()
{
    static bool entered = false;
    if (entered) return;
    char pattern[] = "/tmp/fuzz_text_table_XXXXXX";
    const char *folder = mkdtemp(pattern);
    if (!folder || chdir(folder) != 0) abort();
    if (system("mkdir -p proj") != 0) abort();
    strcpy(project_name, "proj");
    set_message_box_mode(MESSAGE_BOX_RECORD);
    entered = true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    enter_work_folder();
    FILE *file = fopen("proj/cptf.txt", "wb");
    if (!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    read_compiled_texts();
    size_t total = 0;
    for (int i = -1; i <= text_count; i++) total += strlen(get_text(i));
    for (int i = 0; i < text_count; i++)
        if (text_table[i].length < 0 || (size_t)text_table[i].length != strlen(text_table[i].text)) abort();
    (void)total;
    free_text_table();
    clear_recorded_messages();
    return 0;
}
