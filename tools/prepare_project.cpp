// Prepares a project for the direct start from its sources, with the
// program's own code: the scripts are compiled as in a source run (the
// tokenised script file, the word-list files and "DATATABLE.DAT"), the
// tileset and tilemap text files are written as "tilesets.dat" and
// "tilemaps.dat", the prefab sources as "prefabs.dat" (an editor run's
// shutdown writes them so), and the loose files are then packed into the
// datafiles by the same batch file a source run with output_datfiles
// writes at exit.
//
// A prepare is all or nothing: the prepared files are written into the
// project folder as they are made, so the folder's own files are kept aside
// first and put back as they were when anything failed.
//
// Run from the working folder: arcade_prepare <project>
#include <allegro.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiler_driver.h"
#include "compiler/listing.h"
#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/terminal_text.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "runtime/prefabs.h"
#include "world/tilemap_files.h"
#include "world/tileset_files.h"

static bool is_plain_project_name(const char *name) {
    size_t length = strlen(name);
    if (length == 0 || length >= PROJECT_NAME_SIZE) return false;
    if (strchr(name, '/') || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
    return true;
}

// Everything a prepare writes lies directly in the project folder (the
// compiler's outputs, the compiled texts and the datafiles); the sources
// lie in its sub-folders.
struct KeptFiles {
    std::string folder;  // where the copies are, "" when none could be made
    std::vector<std::string> names;
};

// The copy is written beside its target and renamed over it, so a target
// is either its old self or the whole copy.
static bool copy_file(const std::string &from, const std::string &to) {
    FILE *in = fopen(from.c_str(), "rb");
    if (!in) return false;
    std::string bytes;
    bool ok = read_rest_of_file(in, &bytes);
    fclose(in);
    ReplacementFile replacement;
    if (!ok || !open_replacement_file(to.c_str(), &replacement)) return false;
    fwrite(bytes.data(), 1, bytes.size(), replacement.file);
    return commit_replacement_file(&replacement) == 1;
}

static std::vector<std::string> list_plain_files(const std::string &folder) {
    std::vector<std::string> names;
    DIR *listing = opendir(folder.c_str());
    if (!listing) return names;
    while (dirent *entry = readdir(listing)) {
        struct stat info;
        std::string path = folder + "/" + entry->d_name;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) names.push_back(entry->d_name);
    }
    closedir(listing);
    return names;
}

static bool keep_project_files(const std::string &project, KeptFiles *kept) {
    char folder[] = "/tmp/arcade_prepare_XXXXXX";
    if (!mkdtemp(folder)) return false;
    kept->folder = folder;
    kept->names = list_plain_files(project);
    for (const std::string &name : kept->names)
        if (!copy_file(project + "/" + name, kept->folder + "/" + name)) return false;
    return true;
}

static void forget_kept_files(KeptFiles *kept) {
    if (kept->folder.empty()) return;
    for (const std::string &name : kept->names) unlink((kept->folder + "/" + name).c_str());
    rmdir(kept->folder.c_str());
    kept->folder.clear();
}

// Each file comes back whole or not at all; a file the prepare made is
// removed.
static bool restore_project_files(const std::string &project, const KeptFiles &kept) {
    bool ok = true;
    for (const std::string &name : list_plain_files(project)) {
        bool was_there = false;
        for (const std::string &old : kept.names) was_there = was_there || old == name;
        if (!was_there && unlink((project + "/" + name).c_str()) != 0) ok = false;
    }
    for (const std::string &name : kept.names) {
        if (!copy_file(kept.folder + "/" + name, project + "/" + name)) ok = false;
    }
    return ok;
}

static int fail_prepare(const char *project, KeptFiles *kept) {
    if (!restore_project_files(project, *kept)) {
        print_to_terminal("arcade_prepare: not every prepared file of '%s' could be put back; the earlier ones are in %s\n",
                project, kept->folder.c_str());
        return 1;
    }
    print_to_terminal("arcade_prepare: the prepared files of '%s' were left as they were\n", project);
    forget_kept_files(kept);
    return 1;
}

int main(int argc, char **argv) {
    const char *name = argc > 1 ? argv[1] : "zentha";
    if (!is_plain_project_name(name)) {
        print_to_terminal("arcade_prepare: '%s' is not a project name\n", name);
        return 2;
    }
    // Unattended: a message must never wait for a box to be closed.
    if (get_message_box_mode() == MESSAGE_BOX_SHOW) set_message_box_mode(MESSAGE_BOX_STDERR);

    snprintf(project_name, sizeof project_name, "%s", name);
    if (!folder_exists(project_name)) {
        print_to_terminal("arcade_prepare: no project folder '%s' here\n", project_name);
        return 2;
    }
    // A source run that packs its datafiles, without debug outputs.
    parse_scripts = 1;
    load_from_datfiles = 0;
    output_datfiles = 1;
    debug_mode = 0;
    editor_chosen = 0;

    if (!check_file_exists(LANGUAGE_FILE_NAME)) {
        print_to_terminal("arcade_prepare: no '%s' in the working folder\n", LANGUAGE_FILE_NAME);
        return 2;
    }
    KeptFiles kept;
    if (!keep_project_files(project_name, &kept)) {
        forget_kept_files(&kept);
        print_to_terminal("arcade_prepare: the prepared files of '%s' could not be kept aside; nothing was prepared\n",
                project_name);
        return 1;
    }
    // Every compiler failure is a message and the compile goes on; a program
    // with a faulty line must not be started as if it were whole.
    long messages_before = count_shown_messages();
    compile_scripts(LANGUAGE_FILE_NAME);
    long compile_messages = count_shown_messages() - messages_before;
    if (compile_messages > 0) {
        free_script_listing();
        print_to_terminal("arcade_prepare: the compile of '%s' reported %ld error(s); see the messages above\n", name,
                compile_messages);
        return fail_prepare(project_name, &kept);
    }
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
    // And its tilemaps from "tilemaps.dat".
    load_all_tilemaps();
    save_tilemaps_dat();
    destroy_all_tilemaps();
    // The images are checked and staged as Allegro bitmaps before they are
    // packed, which needs Allegro's system driver (no screen).
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        print_to_terminal("arcade_prepare: Allegro could not be started\n");
        return fail_prepare(project_name, &kept);
    }
    set_color_depth(32);
    int packed = write_data_compile_batch();

    free_text_table();
    free_parameter_lists();
    free_script_listing();
    if (!packed) {
        print_to_terminal("arcade_prepare: packing the datafiles of '%s' failed\n", name);
        return fail_prepare(project_name, &kept);
    }
    forget_kept_files(&kept);
    return 0;
}
