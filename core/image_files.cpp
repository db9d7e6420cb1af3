/*
 * Turns the bytes of a BMP, PCX or TGA file into a new 32-bit Allegro bitmap, or into null and a
 * reason written to the caller's buffer. load_image_file resolves the path, reads the file into
 * memory and passes the bytes to decode_image, which picks a reader by extension; a path with
 * another extension goes to Allegro's load_bitmap instead. The readers share one order of work:
 * check the header, check the size, gather palette and pixel data with bounds tests, then create
 * the bitmap and fill it. Because the bitmap comes last, most refusals have nothing to free.
 */
#include "core/image_files.h"

#include <allegro.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/files.h"

// Larger than any texture a card takes; a header that claims more is damaged.
static const int IMAGE_SIDE_LIMIT = 16384;
long long image_pixel_limit = IMAGE_PIXEL_LIMIT;
static const long IMAGE_FILE_LIMIT = 512L * 1024 * 1024;

namespace {

// A view of bytes it does not own, read as little-endian numbers. The u8 to s32 calls do no
// checking, so a has() that covers the same bytes must come first. has() subtracts rather than
// adds, so a huge count taken from a header cannot wrap round and pass.
struct Bytes {
    const unsigned char *data;
    size_t size;
    bool has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    unsigned u8(size_t at) const { return data[at]; }
    unsigned u16(size_t at) const { return data[at] | (unsigned)data[at + 1] << 8; }
    uint32_t u32(size_t at) const { return u16(at) | (uint32_t)u16(at + 2) << 16; }
    int32_t s32(size_t at) const { return (int32_t)u32(at); }
};

struct Rgb8 {
    unsigned char r, g, b;
};

// Refusals say why in reason; the readers return null after one.
struct Reader {
    char *reason;
    int reason_size;
    // Returns null so that a reader can refuse in one return statement. The text is copied, cut to
    // fit and terminated, so why may point to a local buffer; a null or empty reason buffer is
    // left alone.
    BITMAP *refuse(const char *why)
    {
        if (reason && reason_size > 0) snprintf(reason, reason_size, "%s", why);
        return nullptr;
    }
};

// Takes long long so that a negated 32-bit height or a negative PCX width arrives intact. The
// sides are tested before the product, which is therefore at most 16384 * 16384.
bool size_is_sane(long long w, long long h)
{
    return w > 0 && h > 0 && w <= IMAGE_SIDE_LIMIT && h <= IMAGE_SIDE_LIMIT && w * h <= image_pixel_limit;
}

// Writes straight into the row with no clipping: x and y must lie inside the image, and the bitmap
// must be 32 bits deep.
void put(BITMAP *image, int x, int y, Rgb8 c) { ((uint32_t *)image->line[y])[x] = (uint32_t)makecol32(c.r, c.g, c.b); }

// A channel of `bits` bits scaled to 0..255.
unsigned scale_channel(uint32_t value, int bits)
{
    if (bits <= 0) return 0;
    // Wide channels keep their top eight bits: 1023 of 10 bits becomes 1023 >> 2 = 255. Narrow
    // ones are stretched below, so that full stays full: 31 of 5 bits gives 255, and 16 gives 4080
    // / 31 = 131.
    if (bits >= 8) return (value >> (bits - 8)) & 255;
    return value * 255 / ((1u << bits) - 1);
}

struct Mask {
    int shift, bits;
};

Mask mask_of(uint32_t mask)
{
    Mask m = {0, 0};
    // An empty mask has no set bit for the first loop to stop at. Its zero bit count makes
    // scale_channel return 0. For 0x7C00 the loops find shift 10 and 5 bits.
    if (!mask) return m;
    while (!(mask & 1)) mask >>= 1, m.shift++;
    while (mask & 1) mask >>= 1, m.bits++;
    return m;
}

unsigned masked_channel(uint32_t pixel, uint32_t mask, Mask m)
{
    return scale_channel((pixel & mask) >> m.shift, m.bits);
}

// --- BMP -------------------------------------------------------------------

// Run-length data (RLE8, RLE4) written into an index plane; every run,
// delta and literal is checked against the row and the image, and the data
// must end with the end-of-bitmap mark inside the file.
bool decode_bmp_rle(const Bytes &f, size_t p, int w, int h, int bpp, std::vector<unsigned char> &index,
                    const char **why)
{
    // The position counts rows in file order, so row 0 is the bottom one; read_bmp turns the image
    // over when it draws.
    int x = 0, y = 0;
    for (;;) {
        if (!f.has(p, 2)) return *why = "its compressed data end before the image does", false;
        unsigned count = f.u8(p), code = f.u8(p + 1);
        p += 2;
        if (count > 0) {
            // y may equal h here, since an end-of-line mark after the last row is allowed before
            // the end mark; it is writing there that is refused.
            if (y >= h || x + (int)count > w) return *why = "a run of its compressed data leaves the image", false;
            // An RLE4 run alternates the two halves of its byte, high half first: count 3 with
            // code 0x12 writes 1, 2, 1.
            for (unsigned i = 0; i < count; i++)
                index[(size_t)y * w + x++] = bpp == 8 ? code : (i & 1 ? code & 15 : code >> 4);
        } else if (code == 0) {
            // Pixels skipped by an early end of line or by a delta keep index 0, with which
            // read_bmp filled the plane.
            x = 0;
            y++;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (!f.has(p, 2)) return *why = "its compressed data end before the image does", false;
            x += f.u8(p);
            y += f.u8(p + 1);
            p += 2;
            if (x > w || y > h) return *why = "a run of its compressed data leaves the image", false;
        } else {
            // Literal data are padded to an even number of bytes: 5 pixels of RLE4 take 3 bytes
            // and so occupy 4. Without the padding the next code pair would be read one byte
            // early.
            size_t bytes = bpp == 8 ? code : (code + 1) / 2;
            bytes += bytes & 1;
            if (!f.has(p, bytes)) return *why = "its compressed data end before the image does", false;
            if (y >= h || x + (int)code > w) return *why = "a run of its compressed data leaves the image", false;
            for (unsigned i = 0; i < code; i++) {
                unsigned b = f.u8(p + (bpp == 8 ? i : i / 2));
                index[(size_t)y * w + x++] = bpp == 8 ? b : (i & 1 ? b & 15 : b >> 4);
            }
            p += bytes;
        }
    }
}

BITMAP *read_bmp(const Bytes &f, Reader &r)
{
    // 18 bytes are the 14-byte file header and the 4-byte size of the header after it, which
    // decides how the rest is laid out.
    if (!f.has(0, 18) || f.data[0] != 'B' || f.data[1] != 'M') return r.refuse("it is not a BMP file");
    uint32_t offset = f.u32(10), header = f.u32(14);
    if (!f.has(14, header)) return r.refuse("its header runs past the end of the file");
    long long w, h;
    unsigned bpp, compression = 0, colours_used = 0, entry = 4;
    // The 12-byte header has 16-bit sizes and palette entries of 3 bytes instead of 4.
    if (header == 12) {
        w = f.u16(18), h = f.u16(20), bpp = f.u16(24), entry = 3;
    } else if (header >= 40 && header <= 124) {
        // 40 is the classic header; 52 and 56 add the masks; V4 (108) and
        // V5 (124) add colour spaces, which a sprite does not need.
        w = f.s32(18), h = f.s32(22), bpp = f.u16(28), compression = f.u32(30), colours_used = f.u32(46);
    } else {
        return r.refuse("its BMP header is of an unknown kind");
    }
    // A negative height means that the rows are stored top down. It must be made positive before
    // the size check, which refuses anything below 1.
    bool top_down = h < 0;
    if (top_down) h = -h;
    if (!size_is_sane(w, h)) return r.refuse("its size is out of range");

    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    size_t palette_at = 14 + header;
    if (compression == 3) {
        if (bpp != 16 && bpp != 32) return r.refuse("its bit fields are not of 16 or 32 bits");
        // Headers of 52 bytes or more hold the masks inside themselves, at 14 + 40 = 54. After a
        // shorter one they follow the header and push the palette 12 bytes further on.
        size_t masks_at = header >= 52 ? 54 : 14 + header;
        if (!f.has(masks_at, 12)) return r.refuse("its header runs past the end of the file");
        for (int i = 0; i < 3; i++) masks[i] = f.u32(masks_at + 4 * i);
        if (header < 52) palette_at += 12;
    } else if (compression == 1 ? bpp != 8 : compression == 2 ? bpp != 4 : compression != 0) {
        return r.refuse("its compression is not one a BMP reader here knows");
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return r.refuse("its number of bits per pixel is not one of 1, 4, 8, 16, 24 and 32");

    std::vector<Rgb8> palette;
    if (bpp <= 8) {
        // Zero colours used stands for a full palette, 256 entries at 8 bits. The test below keeps
        // the loop from writing past the palette's end.
        unsigned count = colours_used ? colours_used : 1u << bpp;
        if (count > 1u << bpp) return r.refuse("its palette is larger than its pixels can use");
        if (!f.has(palette_at, (size_t)count * entry)) return r.refuse("its palette runs past the end of the file");
        // The palette is made full size whatever the file supplies, so any index of bpp bits falls
        // inside it; entries not supplied stay black.
        palette.assign(1u << bpp, Rgb8{0, 0, 0});
        for (unsigned i = 0; i < count; i++) {
            size_t at = palette_at + (size_t)i * entry;
            palette[i] = Rgb8{(unsigned char)f.u8(at + 2), (unsigned char)f.u8(at + 1), (unsigned char)f.u8(at)};
        }
    }
    if (offset > f.size) return r.refuse("its pixels start past the end of the file");

    int width = (int)w, height = (int)h;
    std::vector<unsigned char> index;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
    // bytes.
    size_t stride = ((size_t)width * bpp + 31) / 32 * 4;
    if (compression == 1 || compression == 2) {
        if (top_down) return r.refuse("its compressed rows run top down");
        index.assign((size_t)width * height, 0);
        const char *why = nullptr;
        if (!decode_bmp_rle(f, offset, width, height, bpp, index, &why)) return r.refuse(why);
    } else if (!f.has(offset, stride * height)) {
        return r.refuse("its pixels run past the end of the file");
    }

    BITMAP *image = create_bitmap_ex(32, width, height);
    if (!image) return r.refuse("there is no memory for it");
    Mask m[3] = {mask_of(masks[0]), mask_of(masks[1]), mask_of(masks[2])};
    for (int row = 0; row < height; row++) {
        int y = top_down ? row : height - 1 - row;
        size_t line = offset + row * stride;
        for (int x = 0; x < width; x++) {
            Rgb8 c;
            // The plane is filled for compressed images alone, and a checked size is never zero,
            // so a non-empty plane marks one.
            if (!index.empty()) {
                c = palette[index[(size_t)row * width + x]];
            } else if (bpp <= 8) {
                size_t bit = (size_t)x * bpp;
                unsigned byte = f.u8(line + bit / 8);
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 gives bit = 4 and
                // a shift of 8 - 4 - 4 = 0, the low half of the byte.
                c = palette[(byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1)];
            } else if (bpp == 24) {
                size_t at = line + (size_t)x * 3;
                c = Rgb8{(unsigned char)f.u8(at + 2), (unsigned char)f.u8(at + 1), (unsigned char)f.u8(at)};
            } else {
                uint32_t pixel = bpp == 16 ? f.u16(line + (size_t)x * 2) : f.u32(line + (size_t)x * 4);
                c = Rgb8{(unsigned char)masked_channel(pixel, masks[0], m[0]),
                         (unsigned char)masked_channel(pixel, masks[1], m[1]),
                         (unsigned char)masked_channel(pixel, masks[2], m[2])};
            }
            put(image, x, y, c);
        }
    }
    return image;
}

// --- PCX -------------------------------------------------------------------

BITMAP *read_pcx(const Bytes &f, Reader &r)
{
    if (!f.has(0, 128) || f.u8(0) != 10 || f.u8(2) != 1) return r.refuse("it is not a PCX file");
    unsigned bpp = f.u8(3), planes = f.u8(65), line_bytes = f.u16(66);
    // The bounds in the header are inclusive, so 0 to 319 is a width of 320. Reversed bounds give
    // zero or less and are refused by the size check.
    long long w = (long long)f.u16(8) - f.u16(4) + 1, h = (long long)f.u16(10) - f.u16(6) + 1;
    if (!size_is_sane(w, h)) return r.refuse("its size is out of range");
    if (bpp != 8 || (planes != 1 && planes != 3 && planes != 4))
        return r.refuse("it is neither a 256-colour nor a true-colour PCX file");
    // The drawing loop reads width bytes from each plane's row, so a shorter row would let it run
    // into the next plane.
    if (line_bytes < w) return r.refuse("its rows are shorter than its width");
    size_t end = f.size;
    std::vector<Rgb8> palette;
    if (planes == 1) {
        // The palette is the last 769 bytes: the mark 12, then 256 colours of 3 bytes. Testing the
        // size first keeps the subtraction from wrapping and leaves end at 128 or more.
        if (f.size < 128 + 769 || f.u8(f.size - 769) != 12) return r.refuse("its palette is missing");
        end = f.size - 769;
        for (int i = 0; i < 256; i++) {
            size_t at = end + 1 + 3 * i;
            palette.push_back(Rgb8{(unsigned char)f.u8(at), (unsigned char)f.u8(at + 1), (unsigned char)f.u8(at + 2)});
        }
    }
    int width = (int)w, height = (int)h;
    size_t total = (size_t)line_bytes * planes * height;
    // Two bytes give at most a run of 63: rows claimed far longer than the
    // data could fill would otherwise be made (hundreds of megabytes for a
    // header of 128 bytes) before the data is found short.
    if (total / 32 > end - 128) return r.refuse("its rows are longer than its compressed data can fill");
    std::vector<unsigned char> plane(total);
    size_t p = 128, n = 0;
    while (n < total) {
        if (p >= end) return r.refuse("its compressed data end before the image does");
        unsigned b = f.u8(p++), count = 1;
        // Two high bits set mark a run, with its length in the low six: 0xC5 0x20 is five bytes of
        // 0x20. A run of length 0 writes nothing but still moves p on, so the loop ends.
        if ((b & 0xC0) == 0xC0) {
            if (p >= end) return r.refuse("its compressed data end before the image does");
            count = b & 0x3F;
            b = f.u8(p++);
        }
        // A run may cross rows; it may not cross the image's end.
        for (unsigned i = 0; i < count && n < total; i++) plane[n++] = (unsigned char)b;
    }
    BITMAP *image = create_bitmap_ex(32, width, height);
    if (!image) return r.refuse("there is no memory for it");
    for (int y = 0; y < height; y++) {
        // A row stores its planes one after another, red, green and blue; a fourth plane is
        // stepped over.
        size_t row = (size_t)y * planes * line_bytes;
        for (int x = 0; x < width; x++) {
            if (planes == 1) {
                put(image, x, y, palette[plane[row + x]]);
            } else {
                put(image, x, y, Rgb8{plane[row + x], plane[row + line_bytes + x], plane[row + 2 * line_bytes + x]});
            }
        }
    }
    return image;
}

// --- TGA -------------------------------------------------------------------

Rgb8 tga_colour(const unsigned char *p, unsigned bytes)
{
    // Two bytes hold 5 bits each of red, green and blue, and the top bit is ignored. One byte is a
    // grey level; longer pixels are stored blue first.
    if (bytes == 2) {
        unsigned v = p[0] | p[1] << 8;
        return Rgb8{(unsigned char)scale_channel((v >> 10) & 31, 5), (unsigned char)scale_channel((v >> 5) & 31, 5),
                    (unsigned char)scale_channel(v & 31, 5)};
    }
    if (bytes == 1) return Rgb8{p[0], p[0], p[0]};
    return Rgb8{p[2], p[1], p[0]};
}

BITMAP *read_tga(const Bytes &f, Reader &r)
{
    if (!f.has(0, 18)) return r.refuse("its header runs past the end of the file");
    unsigned id_length = f.u8(0), map_type = f.u8(1), type = f.u8(2);
    unsigned map_first = f.u16(3), map_length = f.u16(5), map_bits = f.u8(7);
    long long w = f.u16(12), h = f.u16(14);
    unsigned bpp = f.u8(16), descriptor = f.u8(17);
    // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3.
    bool mapped = type == 1 || type == 9, grey = type == 3 || type == 11, rle = type >= 9;
    if (!mapped && !grey && type != 2 && type != 10)
        return r.refuse("its TGA image type is not one a reader here knows");
    if (!size_is_sane(w, h)) return r.refuse("its size is out of range");
    if (mapped ? bpp != 8 || map_type != 1 : grey ? bpp != 8 : bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32)
        return r.refuse("its number of bits per pixel does not fit its image type");
    size_t p = 18 + id_length;
    std::vector<Rgb8> map;
    // A true-colour file may carry a colour map too. It is read all the same, because p must pass
    // it to reach the pixels.
    if (map_type == 1) {
        unsigned entry = (map_bits + 7) / 8;
        if (entry < 2 || entry > 4) return r.refuse("its colour map entries are of an unknown size");
        if (!f.has(p, (size_t)map_length * entry)) return r.refuse("its colour map runs past the end of the file");
        for (unsigned i = 0; i < map_length; i++)
            map.push_back(tga_colour(f.data + p + (size_t)i * entry, entry == 4 ? 3 : entry));
        p += (size_t)map_length * entry;
    }
    int width = (int)w, height = (int)h;
    unsigned bytes = (bpp + 7) / 8;
    size_t total = (size_t)width * height * bytes;
    std::vector<unsigned char> pixels;
    if (!rle) {
        if (!f.has(p, total)) return r.refuse("its pixels run past the end of the file");
        pixels.assign(f.data + p, f.data + p + total);
    } else {
        pixels.resize(total);
        size_t n = 0;
        while (n < total) {
            if (!f.has(p, 1)) return r.refuse("its compressed data end before the image does");
            // The low seven bits hold the count less one. 0x82 repeats one pixel three times; 0x02
            // is followed by three separate pixels.
            unsigned packet = f.u8(p++), count = (packet & 0x7F) + 1;
            size_t need = packet & 0x80 ? bytes : (size_t)count * bytes;
            if (!f.has(p, need)) return r.refuse("its compressed data end before the image does");
            if (n + (size_t)count * bytes > total) return r.refuse("a run of its compressed data leaves the image");
            for (unsigned i = 0; i < count; i++, n += bytes)
                memcpy(&pixels[n], f.data + p + (packet & 0x80 ? 0 : (size_t)i * bytes), bytes);
            p += need;
        }
    }
    BITMAP *image = create_bitmap_ex(32, width, height);
    if (!image) return r.refuse("there is no memory for it");
    bool top_down = descriptor & 0x20, right_to_left = descriptor & 0x10;
    for (int row = 0; row < height; row++) {
        int y = top_down ? row : height - 1 - row;
        for (int column = 0; column < width; column++) {
            int x = right_to_left ? width - 1 - column : column;
            const unsigned char *px = &pixels[((size_t)row * width + column) * bytes];
            Rgb8 c;
            if (mapped) {
                unsigned i = px[0];
                // Pixel values count from map_first: with 16 there, value 18 is entry 2. The first
                // test keeps the subtraction from wrapping. The bitmap exists by now, so this
                // refusal has to destroy it.
                if (i < map_first || i - map_first >= map.size()) {
                    destroy_bitmap(image);
                    return r.refuse("a pixel names a colour outside its colour map");
                }
                c = map[i - map_first];
            } else {
                c = tga_colour(px, bytes == 4 ? 3 : bytes);
            }
            put(image, x, y, c);
        }
    }
    return image;
}

const char *extension_of(const char *path)
{
    // The dot must come after the last slash, so "a.b/c" has no extension.
    const char *dot = strrchr(path, '.');
    const char *slash = strrchr(path, '/');
    return dot && (!slash || dot > slash) ? dot + 1 : "";
}

}  // namespace

bool is_checked_image_extension(const char *path)
{
    const char *e = extension_of(path);
    return !strcasecmp(e, "bmp") || !strcasecmp(e, "pcx") || !strcasecmp(e, "tga");
}

BITMAP *decode_image(const unsigned char *bytes, size_t size, const char *extension, char *reason, int reason_size)
{
    Reader r = {reason, reason_size};
    Bytes f = {bytes, size};
    if (!strcasecmp(extension, "bmp")) return read_bmp(f, r);
    if (!strcasecmp(extension, "pcx")) return read_pcx(f, r);
    if (!strcasecmp(extension, "tga")) return read_tga(f, r);
    return r.refuse("it is not a BMP, PCX or TGA file");
}

// Why the file could not be opened: missing, or there with its cause.
static BITMAP *refuse_unopened(Reader &r, int error)
{
    if (error == ENOENT) return r.refuse("it is missing");
    char why[128];
    snprintf(why, sizeof why, "it cannot be read: %s", describe_file_error(error));
    return r.refuse(why);
}

BITMAP *load_image_file(const char *path, char *reason, int reason_size)
{
    Reader r = {reason, reason_size};
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(path, resolved, sizeof resolved);
    if (!is_checked_image_extension(resolved)) {
        // Opening is tried first so that a missing or unreadable file gets its own reason, apart
        // from one that Allegro cannot decode.
        int error = check_file_opens(resolved);
        if (error != 0) return refuse_unopened(r, error);
        BITMAP *image = load_bitmap(resolved, nullptr);
        return image ? image : r.refuse("Allegro cannot read it");
    }
    FILE *file = open_file(resolved, "rb");
    // errno must be read before another call can change it.
    if (!file) return refuse_unopened(r, errno);
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || st.st_size > IMAGE_FILE_LIMIT) {
        fclose(file);
        return r.refuse("it is too large for an image");
    }
    std::vector<unsigned char> bytes((size_t)st.st_size);
    size_t read = bytes.empty() ? 0 : fread(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    // Passes the count really read, not the size reported, so a short read is met by the readers'
    // bounds checks as a truncated file.
    return decode_image(bytes.data(), read, extension_of(resolved), reason, reason_size);
}
