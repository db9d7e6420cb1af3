// A prepare packs the loose text files as they are: read here by the game's
// own readers, a damaged one is named before it is packed, and the prepare
// fails on the message with every prepared file left as it was.
#include "tools/prepare_text_files.h"

#include "core/settings.h"
#include "world/path_files.h"
#include "world/paths.h"

void read_prepared_text_files()
{
    load_project_settings();
    reset_settings();
    // As a source run loads them; the bake reads no file, and costs little.
    load_all_paths();
    free_all_paths();
}
