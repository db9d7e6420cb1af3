#include "tools/shipped_defaults.h"

#include <dirent.h>

#include <cstdio>
#include <string>

#include "core/files.h"
#include "core/terminal_text.h"

bool place_shipped_defaults(const char *project)
{
    const std::string folder = std::string(project) + "/defaults";
    DIR *listing = opendir(folder.c_str());
    if (!listing) return true;
    bool placed = true;
    while (dirent *entry = readdir(listing)) {
        const std::string from = folder + "/" + entry->d_name;
        const std::string to = std::string(project) + "/" + entry->d_name;
        if (!file_exists(from.c_str()) || entry_exists(to.c_str())) continue;
        // Written beside its target and renamed into place, so a run
        // stopped half-way leaves no half a default behind.
        if (!copy_file_replacing(from.c_str(), to.c_str())) {
            print_to_terminal("arcade_prepare: the shipped '%s' could not be copied to '%s'\n", from.c_str(),
                              to.c_str());
            placed = false;
        }
    }
    closedir(listing);
    return placed;
}
