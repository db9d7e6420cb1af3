#include "tools/prepare_checks.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiler_driver.h"
#include "core/files.h"
#include "core/log.h"
#include "core/terminal_text.h"
#include "core/text_helpers.h"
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
    else if (error == EMPTY_FILE_ERROR)
        print_to_terminal("arcade_prepare: '%s/project_settings.txt' is empty; nothing was prepared\n", project_name);
    else
        print_to_terminal("arcade_prepare: '%s/project_settings.txt' cannot be read: %s; nothing was prepared\n",
                          project_name, describe_file_error(error));
    return false;
}

// The folders the language file's "#LIST_DIR <list> <number> <extension>"
// lines make word lists from: each list's name and extension.
struct ListFolder {
    std::string list, extension;
};

static std::vector<ListFolder> read_list_folders()
{
    std::vector<ListFolder> folders;
    FILE *file = open_file(LANGUAGE_FILE_NAME, "rb");
    if (!file) return folders;
    skip_byte_order_mark(file);
    char line[1024];
    while (read_file_line(file, line, sizeof line)) {
        char directive[32] = "", list[256] = "", number[32] = "", extension[256] = "";
        if (sscanf(line, "%31s %255s %31s %255s", directive, list, number, extension) < 2) continue;
        if (upper_text(directive) == "#LIST_DIR") folders.push_back({list, extension});
    }
    fclose(file);
    return folders;
}

// A name the word-list file would cut at its first blank, so that its word
// could never name the file.
static bool holds_blank(const std::string &name) { return name.find_first_of(" \t") != std::string::npos; }

static bool ends_with_upper(const std::string &name, const std::string &end)
{
    std::string upper = upper_text(name), wanted = upper_text(end);
    return upper.size() >= wanted.size() && upper.compare(upper.size() - wanted.size(), wanted.size(), wanted) == 0;
}

bool check_word_list_folders()
{
    int blanks = 0;
    for (const ListFolder &folder : read_list_folders()) {
        char resolved[RESOLVED_PATH_SIZE];
        resolve_file_case(make_project_path(folder.list.c_str()), resolved, sizeof resolved);
        // A folder that is not there makes an empty list, as it always did.
        if (!entry_exists(resolved)) continue;
        DIR *listing = opendir(resolved);
        if (!listing) {
            print_to_terminal(
                "arcade_prepare: the folder '%s' that word list '%s' is made from cannot be listed: %s; nothing was prepared\n",
                escape_control_bytes(resolved).c_str(), escape_control_bytes(folder.list.c_str()).c_str(),
                describe_file_error(errno));
            return false;
        }
        std::vector<std::string> names;
        while (dirent *entry = readdir(listing))
            if (holds_blank(entry->d_name) && ends_with_upper(entry->d_name, folder.extension))
                names.push_back(entry->d_name);
        closedir(listing);
        std::sort(names.begin(), names.end());
        for (const std::string &name : names) {
            std::string path = std::string(resolved) + "/" + name;
            print_to_terminal(
                "arcade_prepare: '%s': a name of word list '%s' cannot hold a blank (its word would end at the first one)\n",
                escape_control_bytes(path.c_str()).c_str(), escape_control_bytes(folder.list.c_str()).c_str());
            blanks++;
        }
    }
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

int tell_unresolved_names()
{
    for (const UnresolvedName &name : unresolved_names) {
        std::string text;
        if (name.uid)
            text =
                name.record + " names " + name.what + " uid " + name.name + ", which none of the " + name.list + " has";
        else if (name.list_missing)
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
