#include "core/state_files.h"

#include <cerrno>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/log.h"

struct UnreadableStateFile {
    std::string path;   // as spelt on disk
    std::string cause;  // as the refused save names it
};

#define DAMAGED_CAUSE "is damaged"

// A run reads a handful of state files, so a list searched whole serves.
static std::vector<UnreadableStateFile> unreadable_state_files;

static int find_unreadable(const std::string &path)
{
    for (size_t i = 0; i < unreadable_state_files.size(); i++)
        if (unreadable_state_files[i].path == path) return (int)i;
    return -1;
}

// Each text is its own kind: two files of one kind each get their box, and
// the same file read or saved again is only logged.
static void tell(const std::string &text) { show_logged_error_message_of_kind(text.c_str(), text.c_str()); }

static void keep_state_file(const std::string &on_disk, const std::string &cause)
{
    int known = find_unreadable(on_disk);
    if (known >= 0) unreadable_state_files[known].cause = cause;
    else unreadable_state_files.push_back({on_disk, cause});
}

void keep_damaged_state_file(const char *path) { keep_state_file(name_file_as_on_disk(path), DAMAGED_CAUSE); }

int check_state_file(const char *kind, const char *path)
{
    std::string on_disk = name_file_as_on_disk(path);
    int error = check_file_readable(on_disk.c_str(), false);
    if (error == 0 || error == ENOENT) {
        // Read whole now, or gone: a save loses nothing this run has not seen.
        int known = find_unreadable(on_disk);
        if (known >= 0) unreadable_state_files.erase(unreadable_state_files.begin() + known);
        return error;
    }
    keep_state_file(on_disk, describe_file_error(error));
    tell(std::string(kind) + " '" + on_disk.substr(0, 300) + "' cannot be read: " + describe_file_error(error) +
         ". It was not loaded, and no save of this run will replace it.");
    return error;
}

bool may_save_state_file(const char *kind, const char *path)
{
    std::string on_disk = name_file_as_on_disk(path);
    int known = find_unreadable(on_disk);
    if (known < 0) return true;
    tell(std::string(kind) + " '" + on_disk.substr(0, 300) + "' was not saved: it could not be read (" +
         unreadable_state_files[known].cause + "), so what it holds would be lost.");
    return false;
}

FILE *open_state_file(const char *path, const char *mode)
{
    FILE *file = open_file(path, mode);
    int error = file || !errno ? 0 : errno;
    if (error && error != ENOENT) keep_state_file(name_file_as_on_disk(path), describe_file_error(error));
    return file;
}

void close_state_file(FILE *file, const char *path)
{
    if (ferror(file)) keep_state_file(name_file_as_on_disk(path), describe_file_error(errno ? errno : EIO));
    fclose(file);
}

void forget_unreadable_state_files() { unreadable_state_files.clear(); }
