/*
 * Reads the width and height an image file declares, from its first bytes alone, so that an
 * oversized picture can be refused before it is decoded. The file's ending picks the format, the
 * format decides how many bytes are read and where the sizes lie, and the sizes are then held
 * against the limits. A file of another kind, or one that cannot be opened, is reported as
 * unchecked rather than bad.
 */
#include "render/image_headers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/files.h"

static long get_le16(const unsigned char *in) { return (long)in[0] | (long)in[1] << 8; }

static long get_le32_signed(const unsigned char *in)
{
    unsigned long value = (unsigned long)in[0] | (unsigned long)in[1] << 8 |
                          (unsigned long)in[2] << 16 | (unsigned long)in[3] << 24;
    // Values from 0x80000000 up stand for negative numbers: 0xFFFFFFF0 becomes -16.
    return value >= 0x80000000ul ? (long)value - 0x100000000l : (long)value;
}

enum ImageKind { IMAGE_KIND_OTHER, IMAGE_KIND_BMP, IMAGE_KIND_PCX, IMAGE_KIND_TGA };

static ImageKind image_kind_of(const char *path)
{
    const char *dot = strrchr(path, '.');
    // A slash after the last dot means the dot belongs to a folder, as in "maps.bmp/tile".
    if (!dot || strchr(dot, '/')) return IMAGE_KIND_OTHER;
    if (strcasecmp(dot, ".bmp") == 0) return IMAGE_KIND_BMP;
    if (strcasecmp(dot, ".pcx") == 0) return IMAGE_KIND_PCX;
    if (strcasecmp(dot, ".tga") == 0) return IMAGE_KIND_TGA;
    return IMAGE_KIND_OTHER;
}

// The header bytes each kind's size fields need.
static int header_size_of(ImageKind kind)
{
    switch (kind) {
    case IMAGE_KIND_BMP: return 26;
    case IMAGE_KIND_PCX: return 12;
    case IMAGE_KIND_TGA: return 18;
    default: return 0;
    }
}

// The header must hold at least header_size_of(kind) bytes. PCX stores inclusive corners, hence
// the + 1: 0 to 319 is 320 wide.
static void read_declared_size(ImageKind kind, const unsigned char *h, long *width, long *height)
{
    if (kind == IMAGE_KIND_BMP) {
        // The OS/2 header holds 16-bit sizes; the Windows one 32-bit sizes,
        // a negative height for rows stored top down.
        if (get_le32_signed(h + 14) == 12) {
            *width = get_le16(h + 18);
            *height = get_le16(h + 20);
        } else {
            *width = get_le32_signed(h + 18);
            *height = labs(get_le32_signed(h + 22));
        }
    } else if (kind == IMAGE_KIND_PCX) {
        *width = get_le16(h + 8) - get_le16(h + 4) + 1;
        *height = get_le16(h + 10) - get_le16(h + 6) + 1;
    } else {
        *width = get_le16(h + 12);
        *height = get_le16(h + 14);
    }
}

ImageHeaderResult check_image_header(const char *path, int *width, int *height)
{
    *width = *height = 0;
    ImageKind kind = image_kind_of(path);
    if (kind == IMAGE_KIND_OTHER) return IMAGE_HEADER_UNCHECKED;
    FILE *file = open_file(path, "rb");
    if (!file) return IMAGE_HEADER_UNCHECKED;
    unsigned char header[32];
    int wanted = header_size_of(kind);
    size_t got = fread(header, 1, (size_t)wanted, file);
    fclose(file);
    // A file shorter than its header is bad, and the unread bytes are never looked at.
    if ((int)got < wanted) return IMAGE_HEADER_BAD;
    long w = 0, h = 0;
    read_declared_size(kind, header, &w, &h);
    *width = (int)(w > IMAGE_SIZE_LIMIT * 2L ? IMAGE_SIZE_LIMIT * 2L : w);
    *height = (int)(h > IMAGE_SIZE_LIMIT * 2L ? IMAGE_SIZE_LIMIT * 2L : h);
    // Checked after the sizes are handed out, so the caller can still name the size of a refused
    // picture. Bounding each side first also bounds the product below.
    if (w <= 0 || h <= 0 || w > IMAGE_SIZE_LIMIT || h > IMAGE_SIZE_LIMIT) return IMAGE_HEADER_BAD;
    if (w * h > (long)IMAGE_PIXEL_LIMIT) return IMAGE_HEADER_BAD;
    return IMAGE_HEADER_FITS;
}
