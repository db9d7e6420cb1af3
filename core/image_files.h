// Sprite images read from BMP, PCX and TGA files by our own readers, so that
// every header is checked against the file's size before a pixel is read,
// compressed data never write outside the image, the newer BMP headers (V4,
// V5) load, and every format gives the same true colours: a pixel is its own
// colour, magenta (255, 0, 255) is the mask colour, and palette index 0 is an
// ordinary colour. Allegro's own readers do none of these for every file.
#pragma once
#include <cstddef>

struct BITMAP;

#define IMAGE_REASON_SIZE 128
#define IMAGE_PIXEL_LIMIT (32LL * 1024 * 1024)

// Images of more pixels are refused as damaged: IMAGE_PIXEL_LIMIT, lowered
// only by a fuzz target, for which a valid image of millions of pixels
// takes seconds under the sanitizers while a small one takes every path the
// big one does.
extern long long image_pixel_limit;

// Reads the image file at path (BMP, PCX or TGA, by its extension, as
// Allegro's load_bitmap chooses) into a new 32-bit memory bitmap. Another
// extension is left to Allegro's load_bitmap. Null, with the reason, for a
// file that is missing, is not a regular file, or is damaged.
BITMAP *load_image_file(const char *path, char *reason, int reason_size);

// The same over bytes in memory; extension is "bmp", "pcx" or "tga" in any
// case.
BITMAP *decode_image(const unsigned char *bytes, size_t size, const char *extension, char *reason, int reason_size);

// True when the path's extension is one the readers above handle.
bool is_checked_image_extension(const char *path);
