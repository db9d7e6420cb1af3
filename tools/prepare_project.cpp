// Prepares a project for the direct start from its sources, with the
// program's own code: the scripts are compiled as in a source run (the
// tokenised script file, the word-list files and "DATATABLE.DAT"), the
// tileset text files are written as "tilesets.dat", the prefab sources as
// "prefabs.dat" (an editor run's shutdown writes it so), and the loose files are
// then packed into the datafiles by the same batch file a
// source run with output_datfiles writes at exit.
//
// Run from the working folder: arcade_prepare <project>
#include <allegro.h>

#include <cerrno>
#include <cstdlib>

#include <cstdio>
#include <cstring>

#include "compiler/compiler_driver.h"
#include "compiler/listing.h"
#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "runtime/prefabs.h"
#include "world/tileset_files.h"

static bool is_plain_project_name(const char *name) {
    size_t length = strlen(name);
    if (length == 0 || length >= PROJECT_NAME_SIZE) return false;
    if (strchr(name, '/') || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
    return true;
}

int main(int argc, char **argv) {
    const char *name = argc > 1 ? argv[1] : "zentha";
    if (!is_plain_project_name(name)) {
        fprintf(stderr, "arcade_prepare: '%s' is not a project name\n", name);
        return 2;
    }
    // Unattended: a message must never wait for a box to be closed.
    if (get_message_box_mode() == MESSAGE_BOX_SHOW) set_message_box_mode(MESSAGE_BOX_STDERR);

    snprintf(project_name, sizeof project_name, "%s", name);
    if (!folder_exists(project_name)) {
        fprintf(stderr, "arcade_prepare: no project folder '%s' here\n", project_name);
        return 2;
    }
    // A source run that packs its datafiles, without debug outputs.
    parse_scripts = 1;
    load_from_datfiles = 0;
    output_datfiles = 1;
    debug_mode = 0;
    editor_chosen = 0;

    if (!check_file_exists(LANGUAGE_FILE_NAME)) {
        fprintf(stderr, "arcade_prepare: no '%s' in the working folder\n", LANGUAGE_FILE_NAME);
        return 2;
    }
    // Every compiler failure is a message and the compile goes on; a program
    // with a faulty line must not be started as if it were whole.
    long messages_before = count_shown_messages();
    compile_scripts(LANGUAGE_FILE_NAME);
    long compile_messages = count_shown_messages() - messages_before;
    // The batch file names the entries of the run-time word lists, and the
    // compiled text table goes into "data.dat" with them.
    load_parameter_lists();
    load_text_files();
    write_compiled_texts();
    // The packed configuration reads its tilesets from "tilesets.dat".
    load_all_tilesets();
    save_tilesets_dat();
    destroy_all_tilesets();
    // And its prefabs from "prefabs.dat".
    load_prefab_sources();
    write_prefabs_dat();
    free_prefabs();
    // The images are checked and staged as Allegro bitmaps before they are
    // packed, which needs Allegro's system driver (no screen).
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        fprintf(stderr, "arcade_prepare: Allegro could not be started\n");
        return 1;
    }
    set_color_depth(32);
    int packed = write_data_compile_batch();

    free_text_table();
    free_parameter_lists();
    free_script_listing();
    if (compile_messages > 0)
        fprintf(stderr, "arcade_prepare: the compile of '%s' reported %ld error(s); see the messages above\n", name,
                compile_messages);
    if (!packed) fprintf(stderr, "arcade_prepare: packing the datafiles of '%s' failed\n", name);
    return compile_messages == 0 && packed ? 0 : 1;
}
