// The checks a datafile passes before Allegro's loader may read it. The
// loader trusts every count and size it finds: a cut file makes it read
// past the end and call through a null pointer, and a whole file with a
// damaged image header makes it allocate gigabytes or pick a colour depth it
// has no code for.
#include "core/datafiles.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <cstdint>
#include <cstring>

// Reads and drops count bytes; false when the file ends first.
static bool skip_packed_bytes(PACKFILE *file, long count)
{
    static unsigned char buffer[4096];
    while (count > 0) {
        long part = count < (long)sizeof buffer ? count : (long)sizeof buffer;
        if (pack_fread(buffer, part, file) != part) return false;
        count -= part;
    }
    return true;
}

// A big-endian long of the datafile; false when the file ends first.
static bool read_packed_long(PACKFILE *file, long *value)
{
    unsigned char bytes[4];
    if (pack_fread(bytes, 4, file) != 4) return false;
    *value = (long)(int32_t)((uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16 | (uint32_t)bytes[2] << 8 | bytes[3]);
    return true;
}

// A big-endian word read as the loader reads it (a short).
static bool read_packed_short(PACKFILE *file, int *value)
{
    unsigned char bytes[2];
    if (pack_fread(bytes, 2, file) != 2) return false;
    *value = (int)(int16_t)((uint16_t)bytes[0] << 8 | bytes[1]);
    return true;
}

// Skips an object's properties; *type is then the object's own type.
static bool skip_properties(PACKFILE *file, long *type)
{
    if (!read_packed_long(file, type)) return false;
    while (*type == DAT_PROPERTY) {
        long ignored, length;
        if (!read_packed_long(file, &ignored) || !read_packed_long(file, &length)) return false;
        if (length < 0 || !skip_packed_bytes(file, length)) return false;
        if (!read_packed_long(file, type)) return false;
    }
    return true;
}

// The most bytes a compressed chunk of stored bytes can unpack to: eight
// matches of 18 bytes for every 17 bytes of the packed stream.
static long largest_unpacked_size(long stored) { return stored / 17 * 144 + 144; }

// Walks the objects of the datafile open at file (after its "ALL." mark),
// nested datafiles as whole chunks: every property and every chunk lies
// within the file, and each chunk's unpacked size (what the loader
// allocates for it) is one its stored bytes can hold.
static bool datafile_objects_are_whole(PACKFILE *file)
{
    long count, type, unpacked, stored;
    if (!read_packed_long(file, &count) || count < 0) return false;
    for (long i = 0; i < count; i++) {
        if (!skip_properties(file, &type)) return false;
        // The stored size is negative for a compressed chunk; the unpacked size follows.
        if (!read_packed_long(file, &stored) || !read_packed_long(file, &unpacked)) return false;
        if (stored == INT32_MIN || unpacked < 0) return false;
        bool packed = stored < 0;
        if (packed) stored = -stored;
        if (unpacked > (packed ? largest_unpacked_size(stored) : stored)) return false;
        if (!skip_packed_bytes(file, stored)) return false;
    }
    return true;
}

// The bytes a pixel takes in a bitmap object: 32-bit pixels are stored as
// their three colours, and only those with alpha (a negative depth) keep
// the fourth byte.
static int bytes_per_pixel(int bits)
{
    switch (bits) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 24:
    case 32: return 3;
    case -32: return 4;
    default: return 0;
    }
}

// The header of a bitmap or sprite object (depth, width, height) names a
// depth the loader has code for and a size whose pixels fit in the object.
// An RLE sprite's pixels are its own data size, which follows the words.
static bool image_header_fits(PACKFILE *chunk, long unpacked, bool rle)
{
    int bits, width, height;
    if (!read_packed_short(chunk, &bits) || !read_packed_short(chunk, &width) || !read_packed_short(chunk, &height))
        return false;
    int bytes = bytes_per_pixel(bits);
    // The words are read back as unsigned sizes.
    long w = width & 0xFFFF, h = height & 0xFFFF;
    if (bytes == 0 || w == 0 || h == 0) return false;
    if (rle) {
        long size;
        return read_packed_long(chunk, &size) && size >= 0 && size <= unpacked - 10;
    }
    return w * h * bytes <= unpacked - 6;
}

static bool is_unread_kind(long type)
{
    return type == DAT_FILE || type == DAT_FONT || type == DAT_SAMPLE || type == DAT_MIDI || type == DAT_PATCH;
}

static void name_kind(long type, char *kind)
{
    for (int i = 0; i < 4; i++) {
        char c = (char)((type >> (24 - 8 * i)) & 0xFF);
        kind[i] = c >= 32 && c < 127 ? c : '?';
    }
    kind[4] = '\0';
}

// The second walk, through Allegro's own chunks (which unpack a compressed
// object), once the first has shown every chunk to lie within the file.
static int check_object_contents(PACKFILE *file, char *kind)
{
    long count, type;
    if (!read_packed_long(file, &count)) return DATAFILE_DAMAGED;
    for (long i = 0; i < count; i++) {
        if (!skip_properties(file, &type)) return DATAFILE_DAMAGED;
        // Allegro's table of object kinds ends its used entries with this
        // type and no loader: an object of this type would be loaded by a
        // call through a null pointer.
        if (type == DAT_END) return DATAFILE_DAMAGED;
        if (is_unread_kind(type)) {
            name_kind(type, kind);
            return DATAFILE_UNREAD_KIND;
        }
        PACKFILE *chunk = pack_fopen_chunk(file, FALSE);
        if (chunk == nullptr) return DATAFILE_DAMAGED;
        long unpacked = _packfile_datasize;
        bool fits = true;
        if (type == DAT_BITMAP || type == DAT_C_SPRITE || type == DAT_XC_SPRITE)
            fits = image_header_fits(chunk, unpacked, false);
        else if (type == DAT_RLE_SPRITE) fits = image_header_fits(chunk, unpacked, true);
        pack_fclose_chunk(chunk);
        if (!fits) return DATAFILE_DAMAGED;
    }
    return DATAFILE_FIT;
}

static PACKFILE *open_after_mark(const char *path)
{
    // As Allegro's loader opens it: packed or not, the mark read.
    PACKFILE *file = pack_fopen(path, F_READ_PACKED);
    if (file == nullptr) return nullptr;
    long magic;
    if (!read_packed_long(file, &magic) || magic != DAT_MAGIC) {
        pack_fclose(file);
        return nullptr;
    }
    return file;
}

bool is_whole_datafile(const char *path)
{
    PACKFILE *file = open_after_mark(path);
    if (file == nullptr) return false;
    bool whole = datafile_objects_are_whole(file);
    pack_fclose(file);
    return whole;
}

int check_datafile(const char *path, char *kind)
{
    kind[0] = '\0';
    if (!is_whole_datafile(path)) return DATAFILE_DAMAGED;
    PACKFILE *file = open_after_mark(path);
    if (file == nullptr) return DATAFILE_DAMAGED;
    int check = check_object_contents(file, kind);
    pack_fclose(file);
    return check;
}
