#include "runtime/file_image.h"

#include <cstdio>
#include <cstdlib>

#include "core/files.h"
#include "core/log.h"

FileImageResult read_project_file_image(const char *file_name, unsigned char **bytes, long *size) {
    *bytes = nullptr;
    *size = 0;
    FILE *file = open_file(make_project_path(file_name), "rb");
    if (!file) return FILE_IMAGE_MISSING;
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
    if (length < 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return FILE_IMAGE_FAILED;
    }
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
