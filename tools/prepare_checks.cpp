#include "tools/prepare_checks.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "compiler/compiler_driver.h"
#include "core/files.h"
#include "core/log.h"
#include "core/terminal_text.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "world/report.h"

bool check_project_settings_file()
{
    int error = check_file_readable(make_project_path("project_settings.txt"), true);
    if (error == 0) return true;
    if (error == ENOENT)
        print_to_terminal("arcade_prepare: the project '%s' has no 'project_settings.txt'; nothing was prepared\n",
                          project_name);
    else
        print_to_terminal("arcade_prepare: '%s/project_settings.txt' cannot be read: %s; nothing was prepared\n",
                          project_name, describe_file_error(error));
    return false;
}

// A word list's folder, as the loaders open it: the list's name in lower case.
static std::string list_folder(const char *list_name)
{
    std::string folder = list_name;
    for (char &c : folder) c = (char)tolower((unsigned char)c);
    return folder;
}

// One packed file; false (with its line) when it is there but cannot be
// read whole, or is empty. A missing one keeps its reader's reading.
static bool check_packed_file(const std::string &relative)
{
    std::string path = make_project_path(relative.c_str());
    int error = check_file_readable(path.c_str(), true);
    if (error == 0 || error == ENOENT) return true;
    // Named as it is spelt on disk.
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(path.c_str(), resolved, sizeof resolved);
    print_to_terminal("arcade_prepare: '%s' cannot be read: %s\n", escape_control_bytes(resolved).c_str(),
                      describe_file_error(error));
    return false;
}

int check_packed_source_files()
{
    static const char *const LISTS[] = {"SPRITES", "SOUND_FX", "STREAMS", "MUSIC", "PATHS"};
    int faults = 0;
    for (const char *list : LISTS) {
        int first = -1, end = -1;
        get_parameter_list_range(list, &first, &end);
        const char *extension = get_parameter_list_extension(list);
        std::string folder = list_folder(list) + "/";
        for (int entry = first; entry >= 0 && entry < end; entry++) {
            const char *name = get_parameter_entry_name(entry);
            if (!check_packed_file(folder + name + (extension ? extension : ""))) faults++;
            // A sheet whose frames a descriptor lists packs that too.
            if (strcmp(list, "SPRITES") == 0 && strstr(name, "[ARB]") && !check_packed_file(folder + name + ".TXT"))
                faults++;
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
        return "word list '" + list + "' holds the files of '" + list_folder(list.c_str()) + "/'";
    return "word list '" + list + "' holds the entries '" LANGUAGE_FILE_NAME "' gives it";
}

int tell_unresolved_names()
{
    for (const UnresolvedName &name : unresolved_names) {
        std::string text;
        if (name.list_missing)
            text = name.record + " names word list '" + name.list + "' for its " + name.what + " '" + name.name +
                   "', which the project lacks (its word lists are those '" LANGUAGE_FILE_NAME "' makes)";
        else
            text = name.record + " names " + name.what + " '" + name.name + "', which the project lacks (" +
                   describe_list_source(name.list) + ")";
        print_to_terminal("arcade_prepare: %s/%s: %s\n", project_name, name.file.c_str(),
                          escape_control_bytes(text.c_str()).c_str());
    }
    return (int)unresolved_names.size();
}

static bool report_kept = false;
static std::string kept_report;

void keep_report_text()
{
    kept_report = get_report_text();
    report_kept = true;
}

bool write_kept_report()
{
    if (!report_kept) return true;
    report_kept = false;
    if (save_file_replacing_outside_set(make_project_path("report.txt"), kept_report.data(), kept_report.size()))
        return true;
    print_to_terminal("arcade_prepare: '%s/report.txt' could not be written\n", project_name);
    return false;
}
