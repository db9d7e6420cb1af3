// A prepare packs the loose text files as they are: read here by the game's
// own readers, a damaged one is named before it is packed, and the prepare
// fails on the message with every prepared file left as it was.
#include "tools/prepare_text_files.h"

#include <string>

#include "core/settings.h"
#include "core/word_lists.h"
#include "world/path_files.h"
#include "world/paths.h"

// The paths as load_all_paths reads them in a source run, without the bake
// (which reads no file).
static void read_prepared_paths()
{
    int first = -1, end = -1;
    get_parameter_list_range("PATHS", &first, &end);
    const char *extension = get_parameter_list_extension("PATHS");
    for (int entry = first; entry >= 0 && entry < end; entry++) {
        std::string file_name = std::string(get_parameter_entry_name(entry)) + (extension ? extension : "");
        int path = add_path(false);
        if (path < 0) break;
        read_path_text_file(file_name.c_str(), path);
    }
    free_all_paths();
}

void read_prepared_text_files()
{
    load_project_settings();
    reset_settings();
    read_prepared_paths();
}
