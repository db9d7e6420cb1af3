#include "tools/prepare_checks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "compiler/compiler_driver.h"
#include "compiler/compiler_word_lists.h"
#include "core/files.h"
#include "core/log.h"
#include "core/terminal_text.h"
#include "core/run_flags.h"
#include "core/unresolved_names.h"
#include "core/word_lists.h"
#include "world/report.h"

bool check_project_settings_file()
{
    int error = check_file_readable(make_project_path("project_settings.txt"), true);
    if (error == 0) return true;
    if (error == ENOENT)
        print_to_terminal("arcade_prepare: the project '%s' has no 'project_settings.txt'; nothing was prepared\n",
                          project_name);
    else if (error == EMPTY_FILE_ERROR)
        print_to_terminal("arcade_prepare: '%s/project_settings.txt' is empty; nothing was prepared\n", project_name);
    else
        print_to_terminal("arcade_prepare: '%s/project_settings.txt' cannot be read: %s; nothing was prepared\n",
                          project_name, describe_file_error(error));
    return false;
}

// A word the word-list file would cut at its first blank, so that it could
// never name its file.
static bool holds_blank(const std::string &word) { return word.find_first_of(" \t") != std::string::npos; }

bool check_word_list_folders()
{
    std::set<std::string> named;
    for (const ListedFolder &folder : listed_folders) {
        // A folder that is not there makes an empty list, as it always did.
        if (folder.error != 0 && folder.error != ENOENT) {
            print_to_terminal(
                "arcade_prepare: the folder '%s' that word list '%s' is made from cannot be listed: %s; nothing was prepared\n",
                escape_control_bytes(name_file_as_on_disk(folder.folder.c_str()).c_str()).c_str(),
                escape_control_bytes(folder.list.c_str()).c_str(), describe_file_error(folder.error));
            return false;
        }
        std::string on_disk = name_file_as_on_disk(folder.folder.c_str()) + "/";
        for (const ListedFile &file : folder.files) {
            // A folder listed again (a "#LIST_DIR" on an existing list) names
            // its files once.
            if (holds_blank(file.word) && named.insert(on_disk + file.file).second)
                keep_unresolved_name({on_disk + file.file, "", "file", file.file, folder.list, false, false, -1,
                                      UNRESOLVED_FOLDER_FILE});
        }
    }
    int blanks = tell_unresolved_names();
    if (blanks == 0) return true;
    print_to_terminal("arcade_prepare: %d file name(s) of '%s' hold a blank; nothing was prepared\n", blanks,
                      project_name);
    return false;
}

// One packed file, counted in faults when it is there but cannot be read
// whole, or is empty, with its line. A missing one keeps its reader's
// reading.
static void check_packed_file(const std::string &relative, PackedFileFaults *faults)
{
    std::string path = make_project_path(relative.c_str());
    int error = check_file_readable(path.c_str(), true);
    if (error == 0 || error == ENOENT) return;
    // Named as it is spelt on disk.
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(path.c_str(), resolved, sizeof resolved);
    if (error == EMPTY_FILE_ERROR) {
        print_to_terminal("arcade_prepare: '%s' is empty\n", escape_control_bytes(resolved).c_str());
        faults->empty++;
        return;
    }
    print_to_terminal("arcade_prepare: '%s' cannot be read: %s\n", escape_control_bytes(resolved).c_str(),
                      describe_file_error(error));
    faults->unreadable++;
}

PackedFileFaults check_packed_source_files()
{
    static const char *const LISTS[] = {"SPRITES", "SOUND_FX", "STREAMS", "MUSIC", "PATHS"};
    PackedFileFaults faults;
    for (const char *list : LISTS) {
        int first = -1, end = -1;
        get_parameter_list_range(list, &first, &end);
        const char *extension = get_parameter_list_extension(list);
        std::string folder = get_list_folder(list) + "/";
        for (int entry = first; entry >= 0 && entry < end; entry++) {
            const char *name = get_parameter_entry_name(entry);
            check_packed_file(folder + name + (extension ? extension : ""), &faults);
            // A sheet whose frames a descriptor lists packs that too.
            if (strcmp(list, "SPRITES") == 0 && strstr(name, "[ARB]"))
                check_packed_file(folder + name + ".TXT", &faults);
        }
    }
    return faults;
}

// Where names of the list come from, for a message: the files of a folder
// for a list made from one (it has their extension), else the language file.
static std::string describe_list_source(const std::string &list)
{
    const char *extension = get_parameter_list_extension(list.c_str());
    if (extension && extension[0])
        return "word list '" + list + "' holds the files of '" + get_list_folder(list.c_str()) + "/'";
    return "word list '" + list + "' holds the entries '" LANGUAGE_FILE_NAME "' gives it";
}

// One line of a name that names nothing, as its kind tells it.
static std::string describe_unresolved_name(const UnresolvedName &name)
{
    switch (name.kind) {
    case UNRESOLVED_PREFAB_WORD:
        return "Prefab '" + name.file + "', its line " + std::to_string(name.line) + ": '" + name.name +
               "' is no entry of word list '" + name.list +
               "', where a prefab's words are looked up (it holds the entries '" LANGUAGE_FILE_NAME
               "' gives it), so it counts as -1.";
    case UNRESOLVED_FOLDER_FILE:
        return "'" + name.file + "': a name of word list '" + name.list +
               "' cannot hold a blank (its word would end at the first one)";
    case UNRESOLVED_WORLD_NAME: break;
    }
    std::string text;
    if (name.uid)
        text = name.record + " names " + name.what + " uid " + name.name + ", which none of the " + name.list + " has";
    else if (name.list_missing)
        text = name.record + " names word list '" + name.list + "' for its " + name.what + " '" + name.name +
               "', which the project lacks (its word lists are those '" LANGUAGE_FILE_NAME "' makes)";
    else
        text = name.record + " names " + name.what + " '" + name.name + "', which the project lacks (" +
               describe_list_source(name.list) + ")";
    return std::string(project_name) + "/" + name.file + ": " + text;
}

int tell_unresolved_names()
{
    for (const UnresolvedName &name : unresolved_names)
        print_to_terminal("arcade_prepare: %s\n", escape_control_bytes(describe_unresolved_name(name).c_str()).c_str());
    int told = (int)unresolved_names.size();
    unresolved_names.clear();
    return told;
}

void keep_report_text(KeptReport *report)
{
    report->text = get_report_text();
    report->kept = true;
}

bool write_kept_report(KeptReport *report)
{
    if (!report->kept) return true;
    report->kept = false;
    if (save_file_replacing_outside_set(make_project_path("report.txt"), report->text.data(), report->text.size()))
        return true;
    print_to_terminal("arcade_prepare: '%s/report.txt' could not be written\n", project_name);
    return false;
}
