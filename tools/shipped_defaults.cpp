#include "tools/shipped_defaults.h"

#include <dirent.h>

#include <cstdio>
#include <string>

#include "core/files.h"

// The copy is written beside its target and renamed into place, so a run
// stopped half-way leaves no half a default behind.
static bool place_copy(const std::string &from, const std::string &to)
{
    FILE *in = open_file(from.c_str(), "rb");
    if (!in) return false;
    std::string bytes;
    bool ok = read_rest_of_file(in, &bytes);
    fclose(in);
    ReplacementFile replacement;
    if (!ok || !open_replacement_file(to.c_str(), &replacement)) return false;
    fwrite(bytes.data(), 1, bytes.size(), replacement.file);
    return commit_replacement_file(&replacement) == 1;
}

void place_shipped_defaults(const char *project)
{
    const std::string folder = std::string(project) + "/defaults";
    DIR *listing = opendir(folder.c_str());
    if (!listing) return;
    while (dirent *entry = readdir(listing)) {
        const std::string from = folder + "/" + entry->d_name;
        const std::string to = std::string(project) + "/" + entry->d_name;
        if (!file_exists(from.c_str()) || entry_exists(to.c_str())) continue;
        if (!place_copy(from, to))
            fprintf(stderr, "arcade_prepare: the shipped '%s' could not be copied to '%s'\n", from.c_str(), to.c_str());
    }
    closedir(listing);
}
