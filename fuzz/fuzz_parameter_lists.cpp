// The global parameter list files: the input's first line is
// "gpl_list_size.txt", the rest "global_parameter_list.txt".
#include "core/word_lists.h"
#include "fuzz/fuzz_support.h"

// fuzz-seed-joined: zentha/gpl_list_size.txt zentha/global_parameter_list.txt
FUZZ_TARGET
{
    fuzz_write_split_input("zentha/gpl_list_size.txt", "zentha/global_parameter_list.txt", data, size);
    load_parameter_lists();
    // What start-up's loaders then ask of the lists.
    get_parameter_value("SPRITES", "STARS[ARB]");
    get_parameter_value("NUMBER", "12");
    for (int i = 0; i < get_parameter_list_count(); i++) {
        const char *name = get_parameter_list_name(i);
        get_parameter_entry_name_at(name, 0);
        get_parameter_list_extension(name);
    }
    clear_parameter_lists();
}
