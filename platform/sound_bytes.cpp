/*
 * Gives one way to read sound bytes from an open file or a block of memory, told apart by whether
 * the file pointer is null. Either open call records the length and sets the position to 0; reads
 * and seeks then stay inside those bounds. The position is kept here beside the FILE's own, so the
 * bytes must be read through these functions for the two to agree.
 */
#include "platform/sound_bytes.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool open_sound_bytes_file(SoundBytes *bytes, const char *path)
{
    bytes->file = nullptr;
    bytes->memory = nullptr;
    bytes->size = 0;
    bytes->position = 0;
    // Opened without waiting: a named pipe would otherwise hold the open
    // until a writer came. Only a regular file is read.
    int descriptor = open(path, O_RDONLY | O_NONBLOCK);
    if (descriptor < 0) return false;
    struct stat st;
    FILE *file = fstat(descriptor, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(descriptor, "rb") : nullptr;
    if (!file) {
        // No FILE owns the descriptor yet; once fdopen has succeeded, fclose closes both.
        close(descriptor);
        return false;
    }
    if (fseek(file, 0, SEEK_END) != 0) {
        fclose(file);
        return false;
    }
    long size = ftell(file);
    if (size < 0 || fseek(file, 0, SEEK_SET) != 0) {
        fclose(file);
        return false;
    }
    bytes->file = file;
    bytes->size = size;
    return true;
}

void open_sound_bytes_memory(SoundBytes *bytes, const void *data, long size)
{
    bytes->file = nullptr;
    bytes->memory = (const unsigned char *)data;
    bytes->size = data && size > 0 ? size : 0;
    bytes->position = 0;
}

void close_sound_bytes(SoundBytes *bytes)
{
    if (bytes->file) fclose(bytes->file);
    bytes->file = nullptr;
    bytes->memory = nullptr;
    bytes->size = 0;
    bytes->position = 0;
}

long read_sound_bytes(SoundBytes *bytes, void *out, long count)
{
    long left = bytes->size - bytes->position;
    // With size 100 and position 90, a request for 32 becomes 10; at the end the result is 0.
    if (count > left) count = left;
    if (count <= 0) return 0;
    long got;
    if (bytes->file) {
        got = (long)fread(out, 1, (size_t)count, bytes->file);
    } else {
        memcpy(out, bytes->memory + bytes->position, (size_t)count);
        got = count;
    }
    bytes->position += got;
    return got;
}

bool seek_sound_bytes(SoundBytes *bytes, long position)
{
    if (position < 0 || position > bytes->size) return false;
    if (bytes->file && fseek(bytes->file, position, SEEK_SET) != 0) return false;
    bytes->position = position;
    return true;
}
