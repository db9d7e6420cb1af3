/*
 * Reads a whole project file into a malloc'd buffer sized by fstat, and tells a file that does not
 * exist from one that cannot be opened, measured or given memory.
 */
#include "runtime/file_image.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "core/files.h"
#include "core/log.h"

FileImageResult read_project_file_image(const char *file_name, unsigned char **bytes, long *size)
{
    *bytes = nullptr;
    *size = 0;
    const char *path = make_project_path(file_name);
    FILE *file = open_file(path, "rb");
    if (!file) return entry_exists(path) ? FILE_IMAGE_FAILED : FILE_IMAGE_MISSING;
    // open_file opened a regular file, so its size is the number of bytes
    // it holds.
    struct stat st;
    long length = -1;
    if (fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode)) length = (long)st.st_size;
    if (length < 0) {
        fclose(file);
        return FILE_IMAGE_FAILED;
    }
    // An empty file still gets one byte, because malloc(0) may return null and would then look
    // like a failed allocation.
    unsigned char *data = (unsigned char *)malloc(length ? (size_t)length : 1);
    if (!data) {
        fclose(file);
        return FILE_IMAGE_FAILED;
    }
    size_t read = fread(data, 1, (size_t)length, file);
    fclose(file);
    *bytes = data;
    *size = (long)read;
    return FILE_IMAGE_READ;
}
