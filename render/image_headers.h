// The size an image file declares in its header, read before the platform's
// loader is given the file: that loader trusts the header and fails badly
// on a size it cannot make a bitmap of.
#pragma once

// Wider or taller than this, or more pixels than IMAGE_PIXEL_LIMIT, and a
// sheet is refused: no texture of OpenGL 1.x hardware holds it.
#define IMAGE_SIZE_LIMIT 16384
#define IMAGE_PIXEL_LIMIT (4096 * 4096)

enum ImageHeaderResult { IMAGE_HEADER_FITS, IMAGE_HEADER_BAD, IMAGE_HEADER_UNCHECKED };

// Reads the width and height of a ".BMP", ".PCX" or ".TGA" file (chosen by
// the extension, in any case). IMAGE_HEADER_BAD when the header is cut short
// or its size is empty, negative or past the limits; IMAGE_HEADER_UNCHECKED
// for other extensions and files that cannot be opened (the loader reports
// those itself). *width and *height get what the header says (0 unread).
ImageHeaderResult check_image_header(const char *path, int *width, int *height);
