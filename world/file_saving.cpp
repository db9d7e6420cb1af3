/*
 * Saves a whole buffer by writing a sibling file and renaming it over the target.
 */
#include "world/file_saving.h"

#include <cstdio>
#include <string>

#include "core/files.h"

bool save_file_replacing(const char *path, const void *bytes, size_t size)
{
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(path, resolved, sizeof resolved);
    std::string temporary = std::string(resolved) + ".new";
    FILE *file = fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool written = fwrite(bytes, 1, size, file) == size;
    written = fflush(file) == 0 && written;
    // The call stands before the test of written, so the file is closed even after a failed write.
    written = fclose(file) == 0 && written;
    if (written && rename(temporary.c_str(), resolved) == 0) return true;
    remove(temporary.c_str());
    return false;
}
