// libFuzzer target: the input as a tileset text file, read into a tileset.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "core/log.h"
#include "core/run_flags.h"
#include "world/tileset_files.h"
#include "world/tilesets.h"

// The project folder is a temporary one named by its whole path, so that the
// fuzzer's own folders (given relative to the working folder) stay reachable.
static std::string input_path;

static bool make_temporary_project()
{
    char folder[] = "/tmp/fuzz_tileset_text_XXXXXX";
    if (!mkdtemp(folder)) return false;
    snprintf(project_name, sizeof project_name, "%s/proj", folder);
    mkdir(project_name, 0755);
    mkdir((std::string(project_name) + "/tilesets").c_str(), 0755);
    input_path = std::string(project_name) + "/tilesets/FUZZ.TXT";
    set_message_box_mode(MESSAGE_BOX_RECORD);
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = make_temporary_project();
    if (!ready) return 0;
    FILE *file = fopen(input_path.c_str(), "wb");
    if (!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    int tileset = create_tileset(false);
    load_tileset_text("FUZZ.TXT", tileset);
    // What was read must write out again.
    std::string text = format_tileset_text(tileset);
    (void)text;
    destroy_all_tilesets();
    clear_recorded_messages();
    return 0;
}
